#include "ui/update/TFDeviceSearch.h"

#include "core/discovery/DcpTexts.h"
#include "core/site/SiteTexts.h"
#include "core/discovery/RawFramesAdvice.h"
#include "core/shell/Globals.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/TableKeys.h"
#include "ui/common/UiStyle.h"
#include "ui/common/ScreenFit.h"
#include "ui/update/DeviceTable.h"
#include "ui/update/TFAssignAddress.h"
#include "ui/update/TFAssignName.h"
#include "ui/update/TFCommissionSite.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

constexpr int Width = 880;
constexpr int Height = 372;
constexpr int ActionsTop = 254;
constexpr int ActionGap = 12;


}

TFDeviceSearch::TFDeviceSearch(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_link(createPlatformEthernetLink())
{
    setObjectName(QStringLiteral("FDeviceSearch"));
    setModal(true);
    UiStyle::applyWindowLook(this);
    setFixedSize(Width, Height);

    L_Interface = new QLabel(this);
    L_Interface->setObjectName(QStringLiteral("L_Interface"));
    L_Interface->setTextFormat(Qt::PlainText);
    L_Interface->setGeometry(12, 14, 130, 20);
    CB_Interface = new QComboBox(this);
    CB_Interface->setObjectName(QStringLiteral("CB_Interface"));
    CB_Interface->setGeometry(146, 12, 330, 24);
    Btn_Find = new QPushButton(this);
    Btn_Find->setObjectName(QStringLiteral("Btn_Find"));
    Btn_Find->setIcon(UiStyle::icon(UiStyle::Glyph::Update, 16));
    Btn_Find->setAutoDefault(false);
    Btn_Find->setGeometry(486, 10, 120, 28);

    ASG_Devices = DeviceTable::create(this);
    ASG_Devices->setObjectName(QStringLiteral("ASG_Devices"));
    ASG_Devices->setGeometry(12, 46, Width - 24, 200);

    // What can be done with the chosen device, in a row below the list.
    // Placed by placeActions() once they have their texts.
    const auto action = [this](const char *name, UiStyle::Glyph glyph) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(UiStyle::icon(glyph, 16));
        b->setAutoDefault(false);
        return b;
    };
    Btn_Blink = action("Btn_Blink", UiStyle::Glyph::Info);
    Btn_Assign_Name = action("Btn_Assign_Name", UiStyle::Glyph::Settings);
    Btn_Assign_Address = action("Btn_Assign_Address", UiStyle::Glyph::Settings);
    Btn_Assign_Both = action("Btn_Assign_Both", UiStyle::Glyph::Settings);
    Btn_Reset = action("Btn_Reset", UiStyle::Glyph::Close);

    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setTextFormat(Qt::PlainText);
    L_Status->setWordWrap(true);
    L_Status->setGeometry(12, ActionsTop + 34, Width - 24, 34);

    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    Btn_Close->setAutoDefault(false);
    Btn_Close->setGeometry(Width - 12 - 110, Height - 38, 110, 28);
    Btn_Use = new QPushButton(this);
    Btn_Use->setObjectName(QStringLiteral("Btn_Use"));
    Btn_Use->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
    Btn_Use->setDefault(true);
    Btn_Use->setGeometry(Width - 12 - 110 - 8 - 110, Height - 38, 110, 28);

    Btn_Commission_Site = new QPushButton(this);
    Btn_Commission_Site->setObjectName(QStringLiteral("Btn_Commission_Site"));
    Btn_Commission_Site->setIcon(UiStyle::icon(UiStyle::Glyph::Settings, 16));
    Btn_Commission_Site->setAutoDefault(false);
    Btn_Commission_Site->setGeometry(12, Height - 38, 180, 28);

    m_assignName = new TFAssignName(m_globals, m_prompts, this);
    m_commissionSite = new TFCommissionSite(m_globals, m_prompts, *m_link, this);
    m_assignAddress = new TFAssignAddress(m_globals, m_prompts, this);

    connect(Btn_Find, &QPushButton::clicked, this, &TFDeviceSearch::Btn_FindClick);
    connect(Btn_Blink, &QPushButton::clicked, this, &TFDeviceSearch::Btn_BlinkClick);
    connect(Btn_Assign_Name, &QPushButton::clicked, this, &TFDeviceSearch::Btn_Assign_NameClick);
    connect(Btn_Assign_Address, &QPushButton::clicked, this, &TFDeviceSearch::Btn_Assign_AddressClick);
    connect(Btn_Assign_Both, &QPushButton::clicked, this, &TFDeviceSearch::Btn_Assign_BothClick);
    connect(Btn_Reset, &QPushButton::clicked, this, &TFDeviceSearch::Btn_ResetClick);
    connect(Btn_Use, &QPushButton::clicked, this, &TFDeviceSearch::Btn_UseClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Commission_Site, &QPushButton::clicked, this, &TFDeviceSearch::Btn_Commission_SiteClick);
    connect(ASG_Devices, &QTableWidget::itemSelectionChanged, this, &TFDeviceSearch::updateButtons);
    connect(ASG_Devices, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Btn_Use->isEnabled())
            Btn_UseClick();
    });

    // The list is chosen from by row: Tab leaves it for the buttons, and Ctrl+Return uses the chosen row.
    ASG_Devices->setTabKeyNavigation(false);
    TableKeys::confirmWith(ASG_Devices, Btn_Use);

    setTabOrder(CB_Interface, Btn_Find);
    setTabOrder(Btn_Find, ASG_Devices);
    setTabOrder(ASG_Devices, Btn_Blink);
    setTabOrder(Btn_Blink, Btn_Assign_Name);
    setTabOrder(Btn_Assign_Name, Btn_Assign_Address);
    setTabOrder(Btn_Assign_Address, Btn_Assign_Both);
    setTabOrder(Btn_Assign_Both, Btn_Reset);
    setTabOrder(Btn_Reset, Btn_Commission_Site);
    setTabOrder(Btn_Commission_Site, Btn_Use);
    setTabOrder(Btn_Use, Btn_Close);

    Set_Lang();
    updateButtons();
    ScreenFit::install(this, {Btn_Use, Btn_Close});
}

TFDeviceSearch::~TFDeviceSearch() = default;

void TFDeviceSearch::Set_Lang()
{
    setWindowTitle(m_globals.str(809));
    L_Interface->setText(m_globals.str(810));
    Btn_Find->setText(m_globals.str(811));
    Btn_Blink->setText(m_globals.str(812));
    Btn_Assign_Name->setText(m_globals.str(DcpTexts::AssignName));
    Btn_Assign_Address->setText(m_globals.str(DcpTexts::AssignAddress));
    Btn_Assign_Both->setText(m_globals.str(DcpTexts::AssignNameAndAddress));
    Btn_Reset->setText(m_globals.str(DcpTexts::FactoryReset));
    Btn_Use->setText(m_globals.str(813));
    Btn_Close->setText(m_globals.str(819));
    placeActions();
    Btn_Commission_Site->setText(m_globals.str(SiteTexts::CommissionSiteButton));
    DeviceTable::setHeadings(ASG_Devices, m_globals.strings);
    // The rows' address states are texts of the language too.
    DeviceTable::fill(ASG_Devices, m_devices, m_globals.strings);
    updateButtons();
    m_assignName->Set_Lang();
    m_assignAddress->Set_Lang();
    m_commissionSite->Set_Lang();
}

// The row of actions fills the window's width; each button gets the room its text needs and an equal
// share of what is left, so that a longer text in one language does not cut another button's.
void TFDeviceSearch::placeActions()
{
    const QList<QPushButton *> row {Btn_Blink, Btn_Assign_Name, Btn_Assign_Address, Btn_Assign_Both, Btn_Reset};
    const int room = Width - 24 - int(row.size() - 1) * ActionGap;
    int needed = 0;
    for (QPushButton *b : row)
        needed += b->sizeHint().width();
    const int share = (room - needed) / int(row.size());
    int x = 12;
    for (QPushButton *b : row) {
        const int w = b == row.last() ? Width - 12 - x : qMax(0, b->sizeHint().width() + share);
        b->setGeometry(x, ActionsTop, w, 28);
        x += w + ActionGap;
    }
}

void TFDeviceSearch::setLink(std::unique_ptr<EthernetLink> link)
{
    m_link = std::move(link);
    m_commissionSite->setLink(*m_link);
}

void TFDeviceSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Each opening starts afresh with a search on the interface of last time, once the window is painted.
void TFDeviceSearch::FormShow()
{
    m_chosen.reset();
    showDevices({});
    L_Status->clear();
    const EthernetLink::Error error = fillInterfaces();
    QTimer::singleShot(0, this, [this, error] {
        if (!isVisible())
            return;
        if (!error.ok())
            showFailure(error);
        else if (CB_Interface->count() == 0)
            L_Status->setText(m_globals.str(836));
        else
            Btn_FindClick();
    });
}

EthernetLink::Error TFDeviceSearch::fillInterfaces()
{
    EthernetLink::Error error;
    const QList<EthernetLink::Interface> all = m_link->interfaces(error);
    CB_Interface->clear();
    for (const EthernetLink::Interface &i : all) {
        const QString title = i.description.isEmpty() ? i.name : i.description;
        CB_Interface->addItem(title + QStringLiteral("  [") + Dcp::macText(i.mac) + QLatin1Char(']'), i.name);
    }
    const int remembered = CB_Interface->findData(m_interface);
    CB_Interface->setCurrentIndex(remembered >= 0 ? remembered : 0);
    Btn_Find->setEnabled(CB_Interface->count() > 0);
    return error;
}

QString TFDeviceSearch::chosenInterface() const
{
    return CB_Interface->currentData().toString();
}

void TFDeviceSearch::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    for (QWidget *w : {static_cast<QWidget *>(CB_Interface), static_cast<QWidget *>(Btn_Find)})
        w->setEnabled(!busy);
    updateButtons();
}

void TFDeviceSearch::Btn_FindClick()
{
    // Clicks keep arriving while the search serves the window.
    if (m_busy || chosenInterface().isEmpty())
        return;
    m_interface = chosenInterface();
    showDevices({});
    L_Status->clear();
    DcpDiscovery::Search found;
    if (!whileBusy([&](DcpDiscovery &discovery) {
            discovery.setDeviceLimit(m_deviceLimit);
            found = discovery.identifyAll(m_interface, m_responseDelayMs);
        }))
        return;
    if (!found.error.ok()) {
        showFailure(found.error);
        return;
    }
    showDevices(found.devices);
    if (found.devices.isEmpty())
        L_Status->setText(m_globals.str(836));
    else if (found.limitReached)
        L_Status->setText(m_globals.str(DcpTexts::LimitReached).arg(m_deviceLimit));
}

bool TFDeviceSearch::whileBusy(const std::function<void(DcpDiscovery &)> &exchange, Leaving leaving)
{
    m_closedWhileBusy = false;
    m_holdOpen = leaving == Leaving::AfterTheAnswer;
    Btn_Close->setEnabled(!m_holdOpen);
    // What the line said is about the exchange before; this one says its own when it ends.
    L_Status->clear();
    setBusy(true);
    DcpDiscovery discovery(*m_link);
    discovery.setProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    exchange(discovery);
    m_holdOpen = false;
    Btn_Close->setEnabled(true);
    setBusy(false);
    return !m_closedWhileBusy;
}

void TFDeviceSearch::showFailure(const EthernetLink::Error &error)
{
    using Kind = EthernetLink::Error::Kind;
    const QString text = error.kind == Kind::NoPermission      ? m_globals.str(RawFramesAdviceText)
                         : error.kind == Kind::NoCaptureDriver ? m_globals.str(NpcapMissingText)
                         : error.kind == Kind::IncompleteCaptureDriver
                             ? m_globals.str(853).arg(error.detail)
                             : error.detail;
    L_Status->setText(text);
    m_prompts.error(this, text);
}

void TFDeviceSearch::showDevices(const QList<Dcp::Device> &devices)
{
    m_devices = devices;
    DeviceTable::fill(ASG_Devices, devices, m_globals.strings);
    if (!devices.isEmpty())
        ASG_Devices->selectRow(0);
    updateButtons();
}

int TFDeviceSearch::selectedRow() const
{
    const QList<QTableWidgetItem *> items = ASG_Devices->selectedItems();
    const int row = items.isEmpty() ? -1 : items.first()->row();
    return row >= 0 && row < m_devices.size() ? row : -1;
}

const Dcp::Device *TFDeviceSearch::selectedDevice() const
{
    const int row = selectedRow();
    return row >= 0 ? &m_devices[row] : nullptr;
}

void TFDeviceSearch::updateButtons()
{
    const Dcp::Device *d = selectedDevice();
    for (QPushButton *b : {Btn_Blink, Btn_Assign_Name, Btn_Assign_Address, Btn_Reset})
        b->setEnabled(!m_busy && d);
    Btn_Assign_Both->setEnabled(!m_busy && d);
    Btn_Commission_Site->setEnabled(!m_busy && CB_Interface->count() > 0);
    // A device without an address (0.0.0.0 or not set) cannot be updated over the network, one whose
    // address another device answers for would have the update reach the other one, and one without a
    // name of station does not use the address it was given. The hint says which is missing.
    Btn_Use->setEnabled(!m_busy && d && Dcp::addressActive(*d));
    const int hint = !d || Dcp::addressActive(*d) ? DcpTexts::UseHint
                     : !Dcp::addressUsable(*d)     ? DcpTexts::UseNeedsAddress
                                                   : DcpTexts::UseNeedsName;
    PlainText::setHint(Btn_Use, m_globals.str(hint));
}

void TFDeviceSearch::Btn_UseClick()
{
    const Dcp::Device *d = selectedDevice();
    if (m_busy || !d || !Dcp::addressActive(*d))
        return;
    // Another product's address goes to the update only when the user says so, as for a Set.
    if (const QString foreign = DcpTexts::notOurGateway(*d, m_globals.strings); !foreign.isEmpty()) {
        const QString question =
            foreign + QStringLiteral("\n\n") + m_globals.str(DcpTexts::UseForeignQuestion).arg(Dcp::ipText(d->ip));
        if (m_prompts.confirmYesNo(this, question) != Prompts::Answer::Yes)
            return;
    }
    m_chosen = d->ip;
    accept();
}

// The whole workspace on the interface of this window; the list shows afterwards what the devices hold.
void TFDeviceSearch::Btn_Commission_SiteClick()
{
    if (m_busy || chosenInterface().isEmpty())
        return;
    m_interface = chosenInterface();
    m_commissionSite->setInterface(m_interface);
    m_commissionSite->setResponseDelay(m_responseDelayMs);
    m_commissionSite->setSetTimeout(m_setTimeoutMs);
    m_commissionSite->exec();
    if (isVisible())
        Btn_FindClick();
}

void TFDeviceSearch::done(int result)
{
    // Esc and the close box while a Set waits for its answer: the window stays (its Close is off).
    if (m_holdOpen)
        return;
    if (m_busy)
        m_closedWhileBusy = true;
    QDialog::done(result);
}
