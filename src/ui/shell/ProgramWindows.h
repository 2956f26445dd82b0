#pragma once
#include "core/shell/Workspace.h"

#include <QString>

#include <memory>

class GuideKey;
class Globals;
class Prompts;
class TFAbout;
class TFBoot;
class TFDALI_Access;
class TFGuide;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFProfinetFileName;
class TFSoftOptions;
class TFTessoraFirmWare;

// The configurator's windows as the program assembles them: each created once, the main window first
// (its creation fills the string table and the workspace that the others read while they apply their
// texts), joined to the main window, and the guide on F1 in any window and on the About window's button.
// The other windows are the main window's children.
class ProgramWindows {
public:
    ProgramWindows(Globals &globals, Prompts &prompts, const Workspace::Layout &layout, const QString &guidePage);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    TFTessoraFirmWare *mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<TFTessoraFirmWare> m_main;
    std::unique_ptr<TFGuide> m_guide;
    std::unique_ptr<GuideKey> m_guideKey;
};
