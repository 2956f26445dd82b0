#pragma once
#include "core/shell/Globals.h"
#include "ui/update/TFBoot.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestLink.h"
#include "NamedControl.h"
#include "ScriptedPrompts.h"

#include <QPushButton>
#include <QTableWidget>

#include <memory>

// What the suites of the device search share: the test link, an update dialog made afresh for each
// case in English, and the search window's controls by name.
class DeviceSearchSuite : public QObject {
protected:
    std::unique_ptr<DcpTestLink> m_net;
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFBoot> m_boot;

    // A new update dialog, with the configuration's ParGen.xml at parGenPath where one is given.
    void makeDialog(int responseDelay, const QString &parGenPath = QString())
    {
        m_globals = Globals();
        m_globals.strings.Build_English_Table();
        m_globals.softwareCode = QStringLiteral("GS30517");
        if (!parGenPath.isEmpty())
            m_globals.parGenPath = parGenPath;
        m_prompts = ScriptedPrompts();
        m_boot = std::make_unique<TFBoot>(m_globals, m_prompts);
        search()->setResponseDelay(responseDelay);
    }

    TFDeviceSearch *search() const { return m_boot->deviceSearch(); }
    QTableWidget *table() const { return namedControl<QTableWidget>(search(), "ASG_Devices"); }
    QPushButton *button(const char *name) const { return namedControl<QPushButton>(search(), name); }
};
