#include "ui/update/TFDeviceSearch.h"

#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/common/UiStyle.h"
#include "ui/update/DeviceTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

constexpr int Width = 700;
constexpr int Height = 330;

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

    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setTextFormat(Qt::PlainText);
    L_Status->setWordWrap(true);
    L_Status->setGeometry(12, 250, Width - 24, 34);

    Btn_Blink = new QPushButton(this);
    Btn_Blink->setObjectName(QStringLiteral("Btn_Blink"));
    Btn_Blink->setIcon(UiStyle::icon(UiStyle::Glyph::Info, 16));
    Btn_Blink->setAutoDefault(false);
    Btn_Blink->setGeometry(12, Height - 38, 120, 28);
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

    connect(Btn_Find, &QPushButton::clicked, this, &TFDeviceSearch::Btn_FindClick);
    connect(Btn_Blink, &QPushButton::clicked, this, &TFDeviceSearch::Btn_BlinkClick);
    connect(Btn_Use, &QPushButton::clicked, this, &TFDeviceSearch::Btn_UseClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ASG_Devices, &QTableWidget::itemSelectionChanged, this, &TFDeviceSearch::updateButtons);
    connect(ASG_Devices, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Btn_Use->isEnabled())
            Btn_UseClick();
    });

    setTabOrder(CB_Interface, Btn_Find);
    setTabOrder(Btn_Find, ASG_Devices);
    setTabOrder(ASG_Devices, Btn_Blink);
    setTabOrder(Btn_Blink, Btn_Use);
    setTabOrder(Btn_Use, Btn_Close);

    Set_Lang();
    updateButtons();
}

TFDeviceSearch::~TFDeviceSearch() = default;

void TFDeviceSearch::Set_Lang()
{
    setWindowTitle(m_globals.str(809));
    L_Interface->setText(m_globals.str(810));
    Btn_Find->setText(m_globals.str(811));
    Btn_Blink->setText(m_globals.str(812));
    Btn_Use->setText(m_globals.str(813));
    Btn_Close->setText(m_globals.str(819));
    const QStringList heads = m_globals.str(829).split(QLatin1Char('|'));
    ASG_Devices->setHorizontalHeaderLabels(heads.mid(0, DeviceTable::ColumnCount));
}

void TFDeviceSearch::setLink(std::unique_ptr<EthernetLink> link)
{
    m_link = std::move(link);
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
    m_closedWhileBusy = false;
    setBusy(true);
    DcpDiscovery discovery(*m_link);
    discovery.setProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    const DcpDiscovery::Search found = discovery.identifyAll(m_interface, m_responseDelayMs);
    setBusy(false);
    if (m_closedWhileBusy)
        return;
    if (!found.error.ok()) {
        showFailure(found.error);
        return;
    }
    showDevices(found.devices);
    if (found.devices.isEmpty())
        L_Status->setText(m_globals.str(836));
}

void TFDeviceSearch::showFailure(const EthernetLink::Error &error)
{
    const bool permission = error.kind == EthernetLink::Error::Kind::NoPermission
                            || error.kind == EthernetLink::Error::Kind::NoCaptureDriver;
    const QString text = permission ? m_globals.str(830)
                         : error.kind == EthernetLink::Error::Kind::IncompleteCaptureDriver
                             ? m_globals.str(853).arg(error.detail)
                             : error.detail;
    L_Status->setText(text);
    m_prompts.error(this, text);
}

void TFDeviceSearch::showDevices(const QList<Dcp::Device> &devices)
{
    m_devices = devices;
    DeviceTable::fill(ASG_Devices, devices);
    if (!devices.isEmpty())
        ASG_Devices->selectRow(0);
    updateButtons();
}

const Dcp::Device *TFDeviceSearch::selectedDevice() const
{
    const QList<QTableWidgetItem *> items = ASG_Devices->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = items.first()->row();
    return row >= 0 && row < m_devices.size() ? &m_devices[row] : nullptr;
}

void TFDeviceSearch::updateButtons()
{
    const Dcp::Device *d = selectedDevice();
    Btn_Blink->setEnabled(!m_busy && d);
    // A device without an address (0.0.0.0) cannot be updated over the network.
    Btn_Use->setEnabled(!m_busy && d && d->hasIp && d->ip != 0);
}

void TFDeviceSearch::Btn_BlinkClick()
{
    const Dcp::Device *d = selectedDevice();
    if (m_busy || !d)
        return;
    const MacAddress mac = d->mac;
    m_closedWhileBusy = false;
    setBusy(true);
    DcpDiscovery discovery(*m_link);
    discovery.setProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    const DcpDiscovery::Blink blink = discovery.signal(m_interface, mac);
    setBusy(false);
    if (m_closedWhileBusy)
        return;
    if (!blink.error.ok())
        showFailure(blink.error);
    else if (blink.outcome == DcpDiscovery::Blink::Outcome::NoAnswer)
        m_prompts.warning(this, m_globals.str(836));
    else if (blink.outcome == DcpDiscovery::Blink::Outcome::Refused)
        m_prompts.warning(this, m_globals.str(831));
}

void TFDeviceSearch::Btn_UseClick()
{
    const Dcp::Device *d = selectedDevice();
    if (m_busy || !d || !d->hasIp || d->ip == 0)
        return;
    m_chosen = d->ip;
    accept();
}

void TFDeviceSearch::done(int result)
{
    if (m_busy)
        m_closedWhileBusy = true;
    QDialog::done(result);
}
