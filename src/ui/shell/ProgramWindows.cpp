#include "ui/shell/ProgramWindows.h"

#include "ui/comm/TFParGen.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/GuideKey.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFGuide.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include <QApplication>

ProgramWindows::ProgramWindows(Globals &globals, Prompts &prompts, const Workspace::Layout &layout,
                               const QString &guidePage)
    : m_main(std::make_unique<TFTessoraFirmWare>(globals, prompts, layout))
{
    TFTessoraFirmWare *owner = m_main.get();
    TFTessoraFirmWare::Windows windows;
    windows.newProject = new TFNew_Project(globals, prompts, owner);
    windows.openConf = new TFOpenConf(globals, owner, &prompts);
    windows.about = new TFAbout(globals, owner);
    windows.softOptions = new TFSoftOptions(globals, prompts, owner);
    windows.parGen = new TFParGen(globals, prompts, owner);
    windows.daliAccess = new TFDALI_Access(globals, prompts, owner);
    windows.boot = new TFBoot(globals, prompts, owner);
    windows.profinetFileName = new TFProfinetFileName(globals, prompts, owner);
    windows.boot->setReadBack(true);
    owner->setWindows(windows);

    m_guide = std::make_unique<TFGuide>(globals, prompts, guidePage);
    m_guideKey = std::make_unique<GuideKey>(*m_guide);
    qApp->installEventFilter(m_guideKey.get());
    windows.about->openGuide = [guide = m_guide.get()](QWidget *over) { guide->showSection(QString(), over); };
}

ProgramWindows::~ProgramWindows()
{
    qApp->removeEventFilter(m_guideKey.get());
}
