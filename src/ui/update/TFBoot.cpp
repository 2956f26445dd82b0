#include "ui/update/TFBoot.h"

#include "core/fields/FieldHelpers.h"
#include "core/shell/Globals.h"
#include "core/update/IcmpEchoClient.h"
#include "core/update/ProgramLauncher.h"
#include "core/shell/Workspace.h"
#include "core/update/UpdateJob.h"
#include "ui/common/ComPorts.h"
#include "ui/common/InputDiscard.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"
#include "ui/update/TFDeviceSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QWidget *panel(QWidget *parent, const char *name, int height)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    p->setFixedHeight(height);
    return p;
}

bool canTakeFocus(const QWidget *w)
{
    return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

}

TFBoot::TFBoot(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_echoClient(createPlatformIcmpEchoClient())
    , m_timing(ReachabilityCheck::systemTiming())
    , m_launcher(std::make_unique<ProgramLauncher>())
{
    setObjectName(QStringLiteral("FBoot"));
    setModal(true);
    UiStyle::applyWindowLook(this);
    // Window messages keep flowing during the check, so the dialog repaints and stays responsive.
    m_timing.processEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };

    P_Title = new TitlePanel(m_globals.softwareCode, this);
    buildIpAddressPanel();
    buildOptionsPanel();
    buildSerialPanel();
    buildButtonPanel();

    Set_Lang();
    arrangePanels();
    ScreenFit::install(this, {P_Button});
}

TFBoot::~TFBoot() = default;

void TFBoot::buildIpAddressPanel()
{
    P_IP_Address = panel(this, "P_IP_Address", IpAddressPanelHeight);
    L_IP_Address = new QLabel(P_IP_Address);
    L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
    PlainText::keep(L_IP_Address);
    L_IP_Address->setGeometry(16, 4, ClientWidth - 32, 16);
    static const char *names[4] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    int x = 16;
    for (int i = 0; i < 4; ++i) {
        E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
        E_IP[i]->setObjectName(QLatin1String(names[i]));
        E_IP[i]->setGeometry(x, 22, 44, 21);
        E_IP[i]->installEventFilter(this);
        x += 44;
        if (i < 3) {
            auto *dot = new QLabel(QStringLiteral("."), P_IP_Address);
            dot->setFont(UiStyle::font(10, true));
            dot->setAlignment(Qt::AlignCenter);
            dot->setGeometry(x, 22, 10, 21);
            x += 10;
        }
    }
    Btn_Search = new QPushButton(P_IP_Address);
    Btn_Search->setObjectName(QStringLiteral("Btn_Search"));
    Btn_Search->setAutoDefault(false);
    Btn_Search->setGeometry(x + 14, 20, 110, 25);
    connect(Btn_Search, &QPushButton::clicked, this, &TFBoot::Btn_SearchClick);
    m_deviceSearch = new TFDeviceSearch(m_globals, m_prompts, this);
}

void TFBoot::buildOptionsPanel()
{
    P_Options = panel(this, "P_Options", OptionsPanelHeight);
    L_Update_Option = new QLabel(P_Options);
    L_Update_Option->setObjectName(QStringLiteral("L_Update_Option"));
    PlainText::keep(L_Update_Option);
    L_Update_Option->setGeometry(16, 4, ClientWidth - 32, 16);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
    CB_Update_Options->setEditable(false);
    CB_Update_Options->setGeometry(16, 22, 240, 22);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    CB_Update_Option_Read_Back->setGeometry(16, 48, ClientWidth - 32, 20);
}

void TFBoot::buildSerialPanel()
{
    P_Serial = panel(this, "P_Serial", SerialPanelHeight);
    L_COM_Port = new QLabel(QStringLiteral("COM Port"), P_Serial);
    L_COM_Port->setObjectName(QStringLiteral("L_COM_Port"));
    L_COM_Port->setGeometry(16, 4, 200, 16);
    CB_COM_Port = new QComboBox(P_Serial);
    CB_COM_Port->setObjectName(QStringLiteral("CB_COM_Port"));
    CB_COM_Port->setGeometry(16, 22, 120, 22);
    Btn_COM_List = new QPushButton(P_Serial);
    Btn_COM_List->setObjectName(QStringLiteral("Btn_COM_List"));
    Btn_COM_List->setIcon(UiStyle::icon(UiStyle::Glyph::Update, 16));
    Btn_COM_List->setAutoDefault(false);
    Btn_COM_List->setGeometry(144, 20, 28, 26);
    connect(Btn_COM_List, &QPushButton::clicked, this, &TFBoot::update_ComPort);
}

void TFBoot::buildButtonPanel()
{
    P_Button = panel(this, "P_Button", ButtonPanelHeight);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    Btn_Update = new QPushButton(P_Button);
    Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    Btn_Update->setIcon(UiStyle::icon(UiStyle::Glyph::Update, 16));
    // Enter in an address field must not start an update or close the dialog.
    Btn_Cancel->setAutoDefault(false);
    Btn_Update->setAutoDefault(false);
    Btn_Cancel->setGeometry(ClientWidth - 8 - 110, 6, 110, 28);
    Btn_Update->setGeometry(ClientWidth - 8 - 110 - 8 - 190, 6, 190, 28);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
}

void TFBoot::Set_Lang()
{
    const StringTable &s = m_globals.strings;
    const bool serial = m_formType == SerialForm;
    setWindowTitle(s.at(serial ? 800 : 802));
    P_Title->setDescription(s.at(serial ? 801 : 803));
    L_IP_Address->setText(s.at(806));
    Btn_Search->setText(s.at(811));
    m_deviceSearch->Set_Lang();
    for (int i = 0; i < 4; ++i)
        PlainText::setHint(E_IP[i], s.at(821 + i));
    L_Update_Option->setText(s.at(814));
    CB_Update_Options->clear();
    CB_Update_Options->addItems({s.at(815), s.at(816), s.at(817)});
    CB_Update_Options->setCurrentIndex(0);
    PlainText::setHint(CB_Update_Options, s.at(832));
    CB_Update_Option_Read_Back->setText(s.at(818));
    PlainText::setHint(CB_Update_Option_Read_Back, s.at(833));
    Btn_Cancel->setText(s.at(819));
    PlainText::setHint(Btn_Cancel, s.at(834));
    Btn_Update->setText(s.at(820));
    PlainText::setHint(Btn_Update, s.at(835));
}

void TFBoot::setFormType(int formType)
{
    m_formType = formType;
}

void TFBoot::setEchoClient(std::unique_ptr<IcmpEchoClient> client)
{
    m_echoClient = std::move(client);
}

void TFBoot::setReachabilityTiming(ReachabilityCheck::Timing timing)
{
    m_timing = std::move(timing);
}

void TFBoot::setProgramLauncher(std::unique_ptr<ProgramLauncher> launcher)
{
    m_launcher = std::move(launcher);
}

// The panels of the form stacked under the title, the buttons at the bottom; the client area is as
// high as the panels shown.
void TFBoot::arrangePanels()
{
    for (QWidget *p : {P_IP_Address, P_Options, P_Serial})
        p->hide();
    QList<QWidget *> stack;
    if (m_formType == SerialForm)
        stack = {P_Serial, P_Options};
    else
        stack = {P_IP_Address, P_Options};

    int y = 0;
    P_Title->setGeometry(0, y, ClientWidth, TitlePanel::Height);
    y += TitlePanel::Height;
    for (QWidget *p : stack) {
        p->setGeometry(0, y, ClientWidth, p->height());
        p->show();
        y += p->height();
    }
    P_Button->setGeometry(0, y, ClientWidth, ButtonPanelHeight);
    y += ButtonPanelHeight;
    setFixedSize(ClientWidth, y);

    // Tab order follows the panels: title, address, serial, options, buttons.
    QList<QWidget *> chain = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], Btn_Search, CB_COM_Port, Btn_COM_List,
                              CB_Update_Options, CB_Update_Option_Read_Back, Btn_Update, Btn_Cancel};
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TFBoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFBoot::FormShow()
{
    Set_Lang();
    P_Title->codeLabel()->setText(m_globals.softwareCode);
    P_Title->codeLabel()->adjustSize();
    arrangePanels();
    WindowPlacement::centreOnScreen(this, parentWidget());

    if (m_formType == SerialForm) {
        update_ComPort();
    } else {
        const QString &last = m_globals.lastDeviceAddress;
        if (!last.isEmpty()) {
            const Ipv4Split parts = Split_IPv4(last);
            if (parts.success)
                for (int i = 0; i < 4; ++i)
                    E_IP[i]->setText(parts.octets[i]);
        }
    }

    if (m_rememberedOption >= 0 && m_rememberedOption < CB_Update_Options->count())
        CB_Update_Options->setCurrentIndex(m_rememberedOption);
    CB_Update_Option_Read_Back->setChecked(m_rememberedReadBack);

    QWidget *first = m_formType == SerialForm ? static_cast<QWidget *>(CB_COM_Port) : E_IP[0];
    if (canTakeFocus(first))
        first->setFocus(Qt::OtherFocusReason);
}

void TFBoot::update_ComPort()
{
    CB_COM_Port->clear();
    for (const QString &n : List_COM_Ports())
        CB_COM_Port->addItem(QStringLiteral("COM") + n);
    if (CB_COM_Port->count() > 0)
        CB_COM_Port->setCurrentIndex(0);
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit *field : E_IP)
            if (watched == field)
                return KeyPress(field, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

// A "." is never typed into an address field; in the first three it moves on to the next field.
bool TFBoot::KeyPress(QLineEdit *field, QKeyEvent *event)
{
    if (event->text() != QStringLiteral("."))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (field == E_IP[i] && canTakeFocus(E_IP[i + 1])) {
            E_IP[i + 1]->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

QString TFBoot::addressText() const
{
    return E_IP[0]->text() + QLatin1Char('.') + E_IP[1]->text() + QLatin1Char('.') + E_IP[2]->text()
           + QLatin1Char('.') + E_IP[3]->text();
}

void TFBoot::Btn_SearchClick()
{
    if (m_checkRunning || m_deviceSearch->exec() != QDialog::Accepted)
        return;
    if (const std::optional<quint32> address = m_deviceSearch->chosenAddress())
        for (int i = 0; i < 4; ++i)
            E_IP[i]->setText(QString::number((*address >> (24 - 8 * i)) & 0xFF));
}

void TFBoot::rememberChoices()
{
    m_rememberedOption = CB_Update_Options->currentIndex();
    m_rememberedReadBack = CB_Update_Option_Read_Back->isChecked();
}

void TFBoot::Btn_UpdateClick()
{
    // Clicks keep arriving while the check processes events; a second update must not start inside the
    // first one.
    if (m_checkRunning)
        return;
    if (m_formType == SerialForm) {
        rememberChoices();
        return;
    }
    updateOverEthernet();
}

void TFBoot::updateOverEthernet()
{
    // The update program cannot write a firmware image that is not there: say so before anything starts.
    const QString firmware = UpdateJob::firmwareImageFor(m_globals.masterFolder);
    if (CB_Update_Options->currentIndex() != UpdateJob::Configuration && !QFileInfo(firmware).isFile()) {
        m_prompts.error(this, m_globals.str(FirmwareMissingText).arg(QDir::toNativeSeparators(firmware)));
        return;
    }
    // Nor is a program started that may not find its job.
    const Workspace::UpdaterPlace updater = Workspace::findUpdateProgram(m_globals);
    if (updater.found && !updater.besideJob) {
        m_prompts.error(this, m_globals.str(UpdaterApartText)
                                  .arg(updater.program, QDir::toNativeSeparators(updater.jobFolder)));
        return;
    }

    const QString address = addressText();
    m_checkRunning = true;
    m_closedDuringCheck = false;
    ReachabilityCheck check(*m_echoClient, m_timing);
    // Closing the dialog ends the check at once; a check left running under a closed dialog would keep
    // its exec() from returning while the main window takes clicks again.
    check.setStopRequested([this] { return m_closedDuringCheck; });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool reachable = check.Send_Ping(address);
    QGuiApplication::restoreOverrideCursor();
    m_pingRes = check.ping_res();
    m_checkRunning = false;

    // Closed with Cancel while the check ran: the user does not want the update any more.
    if (m_closedDuringCheck)
        return;

    if (!reachable) {
        if (check.clientUnavailable())
            m_prompts.error(this, m_globals.str(CannotCheckText).arg(check.clientError()));
        else if (m_pingRes == ReachabilityCheck::NotAnswered)
            m_prompts.warning(this, m_globals.str(836));
        else
            m_prompts.error(this, m_globals.str(837));
        return;
    }

    m_globals.lastDeviceAddress = address;
    rememberChoices();

    UpdateJob job;
    job.deviceAddress = address;
    job.updateOption = m_rememberedOption;
    job.readBack = m_rememberedReadBack;
    job.firmwareImagePath = firmware;
    job.configurationImagePath = UpdateJob::configurationImageFor(m_globals.activeConfigFolder);
    if (const Status s = Compile_XML_Parameter(job, updater.jobFolder); !s.ok()) {
        m_prompts.error(this, s.error());
        return;
    }

    // The wait handles no events: the busy cursor is all the user sees until the program ends, and what
    // the user clicked or typed meanwhile is dropped, not replayed.
    // Started in its job's folder and handed the job's path, so that it finds the job either way.
    const QString program = updater.program;
    m_launcher->setWorkingFolder(updater.jobFolder);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ProgramLauncher::Outcome outcome = m_launcher->Start_Program(
        program, ProgramLauncher::argumentText(UpdateJob::jobFilePath(updater.jobFolder)), false);
    InputDiscard::discardPendingInput();
    QGuiApplication::restoreOverrideCursor();
    if (outcome == ProgramLauncher::Outcome::NotStarted)
        m_prompts.error(this, m_globals.str(CannotStartText)
                                  .arg(QDir::toNativeSeparators(program), m_launcher->startError()));
}

void TFBoot::done(int result)
{
    if (m_checkRunning)
        m_closedDuringCheck = true;
    QDialog::done(result);
}
