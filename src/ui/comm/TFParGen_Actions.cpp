// The communication settings window: showing, the keys of the octet fields, OK and Cancel.
#include "ui/comm/TFParGen.h"

#include "core/comm/OutputBytes.h"
#include "core/comm/AddressRules.h"
#include "core/comm/ParGenRules.h"
#include "core/comm/StationName.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/common/WindowPlacement.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

ParGenFields TFParGen::fields() const
{
    ParGenFields f;
    for (int i = 0; i < 4; ++i) {
        f.ip[size_t(i)] = m_octets[size_t(i)]->text();
        f.subnetMask[size_t(i)] = m_octets[size_t(4 + i)]->text();
        f.gateway[size_t(i)] = m_octets[size_t(8 + i)]->text();
    }
    f.gatewayInUse = CB_PROFINET_EN_GAT->isChecked();
    f.port = E_PROFINET_Port->text();
    f.nameOfStation = E_Profinet_Name_Station->text();
    f.nbIn = E_NB_IN_PROFINET->text();
    f.nbOut = E_NB_OUT_PROFINET->text();
    f.daliConsolePort = E_DALI_Console_Port->text();
    f.daliDisableScan = CB_DALI_Disable_Scan->isChecked();
    f.daliEnableDali2 = CB_DALI_En_DALI2->isChecked();
    return f;
}

void TFParGen::setFields(const ParGenFields &f)
{
    for (int i = 0; i < 4; ++i) {
        m_octets[size_t(i)]->setText(f.ip[size_t(i)]);
        m_octets[size_t(4 + i)]->setText(f.subnetMask[size_t(i)]);
        m_octets[size_t(8 + i)]->setText(f.gateway[size_t(i)]);
    }
    CB_PROFINET_EN_GAT->setChecked(f.gatewayInUse);
    E_PROFINET_Port->setText(f.port);
    E_Profinet_Name_Station->setText(f.nameOfStation);
    E_NB_IN_PROFINET->setText(f.nbIn);
    E_NB_OUT_PROFINET->setText(f.nbOut);
    E_DALI_Console_Port->setText(f.daliConsolePort);
    CB_DALI_Disable_Scan->setChecked(f.daliDisableScan);
    CB_DALI_En_DALI2->setChecked(f.daliEnableDali2);
}

void TFParGen::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FormShow();
        WindowPlacement::centreOnScreen(this, parentWidget());
        Btn_OK->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void TFParGen::FormShow()
{
    m_inShow = true;
    // A file that is not well-formed leaves the fields as they were; a missing one gives the defaults.
    const Result<ParGenFields> read = ParGen::readForDialog(m_globals.parGenPath);
    if (read.ok()) {
        ParGenFields shown = read.value();
        shown.port = QString::fromLatin1(ParGen::FixedPort);
        setFields(shown);
    } else {
        m_pendingErrors << read.error();
    }
    Load_DALI_Config();
    m_isChange = false;
    Move_GroupBoxs();
    m_inShow = false;
    // Errors met while showing appear over the window, once it is on the screen.
    if (!m_pendingErrors.isEmpty())
        QTimer::singleShot(0, this, &TFParGen::showPendingErrors);
}

void TFParGen::showPendingErrors()
{
    const QStringList errors = std::exchange(m_pendingErrors, {});
    for (const QString &error : errors)
        m_prompts.error(this, error);
}

void TFParGen::Load_DALI_Config()
{
    const Result<int> count =
        Count_Output_Bytes(m_globals.daliAccessPath, m_globals.dali2AccessPath, CB_DALI_En_DALI2->isChecked());
    if (count.ok())
        E_NB_OUT_PROFINET->setText(QString::number(count.value()));
    else if (m_inShow)
        m_pendingErrors << count.error();
    else
        m_prompts.error(this, count.error());
}

bool TFParGen::event(QEvent *event)
{
    // A window that opens with its top edge above the screen is brought down to the top.
    if (event->type() == QEvent::WindowActivate && frameGeometry().top() < 0)
        move(frameGeometry().left(), 0);
    return QDialog::event(event);
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit *octet : m_octets)
            if (watched == octet)
                return octetKeyPress(octet, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::octetKeyPress(QLineEdit *field, QKeyEvent *key)
{
    if (key->text() != QLatin1String("."))
        return false;
    // "." is never typed into an octet: it moves on to the next octet, whose text is then replaced by typing.
    const auto at = std::find(m_octets.begin(), m_octets.end(), field);
    const auto next = at + 1;
    if (next != m_octets.end() && (*next)->isEnabled() && (*next)->isVisible()) {
        (*next)->setFocus(Qt::TabFocusReason);
        (*next)->selectAll();
    }
    return true;
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button, with its question when something changed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFParGen::Controllo_Dati()
{
    const int failure = ParGenRules::firstFailure(fields());
    if (failure == 0)
        return true;
    m_prompts.error(this, m_globals.str(failure));
    return false;
}

bool TFParGen::confirmNameOfStation()
{
    const StationName::Fault fault = StationName::check(E_Profinet_Name_Station->text());
    if (fault == StationName::Fault::None)
        return true;
    const QString question = m_globals.str(StationName::WarningIntro) + QLatin1String("\n")
        + StationName::faultText(fault, m_globals.strings) + QLatin1String("\n\n")
        + m_globals.str(StationName::WarningQuestion);
    if (m_prompts.confirmYesNo(this, question) == Prompts::Answer::Yes)
        return true;
    // Back to the name field, which a collapsed group would keep out of sight and out of reach.
    if (!m_profinetVisible)
        setProfinetExpanded(true);
    E_Profinet_Name_Station->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TFParGen::confirmAddress()
{
    const AddressRules::Fault fault = AddressRules::check(fields());
    if (fault == AddressRules::Fault::None)
        return true;
    const QString question = m_globals.str(AddressRules::WarningIntro) + QLatin1String("\n")
        + AddressRules::faultText(fault, m_globals.strings) + QLatin1String("\n\n")
        + m_globals.str(AddressRules::WarningQuestion);
    if (m_prompts.confirmYesNo(this, question) == Prompts::Answer::Yes)
        return true;
    // Back to the first field of what the rule is about: the mask, the gateway or the address.
    if (!m_profinetVisible)
        setProfinetExpanded(true);
    const bool gateway = fault == AddressRules::Fault::GatewayOutside || fault == AddressRules::Fault::GatewayIsAddress;
    QLineEdit *field = m_octets[fault == AddressRules::Fault::MaskNotContiguous ? 4 : gateway ? 8 : 0];
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}

void TFParGen::Btn_OKClick()
{
    if (!Controllo_Dati())
        return;
    // An address a device refuses is saved only when the user says so (a file may be meant for a
    // network to come); the octet rules above decide what can be saved at all.
    if (!confirmAddress())
        return;
    // The name is saved as typed, also when the user keeps one that PROFINET does not accept.
    if (!confirmNameOfStation())
        return;
    const Status written = ParGen::write(m_globals.parGenPath, fields());
    if (!written.ok()) {
        m_prompts.error(this, written.error());
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick()
{
    if (m_isChange && m_prompts.confirmYesNo(this, m_globals.str(424)) != Prompts::Answer::Yes)
        return;
    reject();
}
