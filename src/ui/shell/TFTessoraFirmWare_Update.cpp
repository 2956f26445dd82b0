// The main window's software options and the online version check with its announcement link.
#include "ui/shell/TFTessoraFirmWare.h"

#include "core/shell/Globals.h"
#include "core/shell/VersionCheck.h"
#include "ui/shell/TFSoftOptions.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

void TFTessoraFirmWare::createUpdateCheck()
{
    m_versionCheck = new VersionCheck(this);
    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFTessoraFirmWare::Timer_UpdateTimer);
}

void TFTessoraFirmWare::Software_Options()
{
    // OK has switched the version-check timer already, through the dialog's enableUpdateTimer.
    if (!m_windows.softOptions || execDialog(m_windows.softOptions) != QDialog::Accepted)
        return;
    Save_Setting();
}

void TFTessoraFirmWare::setUpdateTimer(bool on)
{
    m_updateTimerOn = on;
    if (!on) {
        Timer_Update->stop();
        // A check asked before the options were switched off is not answered any more; it counts as
        // the check it was for the next wait. The announcement stays as the last answer left it.
        if (m_updateCheck) {
            delete m_updateCheck;
            m_updateChecked = true;
            Timer_Update->setInterval(m_nextUpdateInterval);
        }
    } else if (!Timer_Update->isActive() && !m_updateCheck) {
        Timer_Update->start(); // the interval in force: one minute before the first check, then two hours
    }
}

void TFTessoraFirmWare::setUpdateIntervals(int firstMs, int nextMs)
{
    m_nextUpdateInterval = nextMs;
    Timer_Update->setInterval(m_updateChecked ? nextMs : firstMs);
}

void TFTessoraFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    if (m_updateCheck)
        return;
    m_updateCheck = new QObject(this);
    m_versionCheck->Check_Version(m_globals.softwareCode, QString::fromLatin1(Globals::ProgramVersion), m_updateCheck,
                                  [this](bool newer) {
                                      delete m_updateCheck;
                                      m_updateChecked = true;
                                      showUpdateLink(newer);
                                      Timer_Update->setInterval(m_nextUpdateInterval);
                                      if (m_updateTimerOn)
                                          Timer_Update->start();
                                  });
}

void TFTessoraFirmWare::setUpdateLinkText()
{
    LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(m_versionCheck->downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                m_globals.str(19).toHtmlEscaped()));
    LL_Update->adjustSize();
}

void TFTessoraFirmWare::showUpdateLink(bool newer)
{
    setUpdateLinkText();
    LL_Update->setVisible(newer);
    if (newer)
        LL_Update->raise();
}
