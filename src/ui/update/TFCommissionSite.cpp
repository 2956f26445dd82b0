#include "ui/update/TFCommissionSite.h"

#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/DcpTexts.h"
#include "core/shell/Globals.h"
#include "core/site/SiteCommissioner.h"
#include "core/site/SiteRecord.h"
#include "core/site/SiteTexts.h"
#include "ui/common/LinkOpener.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/UiStyle.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int Width = 900;
constexpr int Height = 540;
constexpr int TableTop = 96;
constexpr int TableHeight = 330;
enum Column { Configuration, Mac, NameNow, AddressNow, ToSend, State, ColumnCount };

QString addressOf(const Dcp::Device &d)
{
    return d.hasIp ? SiteConfigurations::addressText({d.ip, d.mask, d.gateway}) : QString();
}

}

TFCommissionSite::TFCommissionSite(Globals &globals, Prompts &prompts, EthernetLink &link, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_link(&link)
{
    setObjectName(QStringLiteral("FCommissionSite"));
    setModal(true);
    UiStyle::applyWindowLook(this);
    setFixedSize(Width, Height);

    const auto button = [this](const char *name, UiStyle::Glyph glyph, int x, int y, int w) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(UiStyle::icon(glyph, 16));
        b->setAutoDefault(false);
        b->setGeometry(x, y, w, 28);
        return b;
    };
    Btn_Load_Map = button("Btn_Load_Map", UiStyle::Glyph::Open, 12, 10, 200);
    L_Map = new QLabel(this);
    L_Map->setObjectName(QStringLiteral("L_Map"));
    L_Map->setTextFormat(Qt::PlainText);
    L_Map->setGeometry(222, 14, Width - 222 - 12 - 160, 20);
    Btn_Search = button("Btn_Search", UiStyle::Glyph::Update, Width - 12 - 150, 10, 150);

    L_Problems = new QLabel(this);
    L_Problems->setObjectName(QStringLiteral("L_Problems"));
    L_Problems->setTextFormat(Qt::PlainText);
    L_Problems->setWordWrap(true);
    L_Problems->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_Problems->setGeometry(12, 44, Width - 24, TableTop - 48);

    ASG_Site = new QTableWidget(0, ColumnCount, this);
    ASG_Site->setObjectName(QStringLiteral("ASG_Site"));
    ASG_Site->setGeometry(12, TableTop, Width - 24, TableHeight);
    ASG_Site->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ASG_Site->setSelectionBehavior(QAbstractItemView::SelectRows);
    ASG_Site->setSelectionMode(QAbstractItemView::SingleSelection);
    ASG_Site->verticalHeader()->hide();
    ASG_Site->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[column, width] : {std::pair {Configuration, 150}, std::pair {Mac, 130}, std::pair {NameNow, 120},
                                        std::pair {AddressNow, 190}, std::pair {ToSend, 130}})
        ASG_Site->setColumnWidth(column, width);

    const int actionsTop = TableTop + TableHeight + 8;
    CB_Permanent = new QCheckBox(this);
    CB_Permanent->setObjectName(QStringLiteral("CB_Permanent"));
    CB_Permanent->setChecked(true);
    CB_Permanent->setGeometry(12, actionsTop + 4, 200, 22);
    Btn_Commission = button("Btn_Commission", UiStyle::Glyph::Settings, 220, actionsTop, 170);
    PB_Progress = new QProgressBar(this);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setGeometry(400, actionsTop + 2, Width - 400 - 12 - 130, 24);
    PB_Progress->setValue(0);
    Btn_Stop = button("Btn_Stop", UiStyle::Glyph::Cancel, Width - 12 - 120, actionsTop, 120);

    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setTextFormat(Qt::PlainText);
    L_Status->setWordWrap(true);
    L_Status->setGeometry(12, actionsTop + 36, Width - 24, 34);

    Btn_Close = button("Btn_Close", UiStyle::Glyph::Cancel, Width - 12 - 110, Height - 38, 110);
    Btn_Open_Record = button("Btn_Open_Record", UiStyle::Glyph::Open, Width - 12 - 110 - 8 - 150, Height - 38, 150);

    connect(Btn_Load_Map, &QPushButton::clicked, this, &TFCommissionSite::Btn_Load_MapClick);
    connect(Btn_Search, &QPushButton::clicked, this, &TFCommissionSite::Btn_SearchClick);
    connect(Btn_Commission, &QPushButton::clicked, this, &TFCommissionSite::Btn_CommissionClick);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFCommissionSite::Btn_StopClick);
    connect(Btn_Open_Record, &QPushButton::clicked, this, &TFCommissionSite::Btn_Open_RecordClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Btn_Load_Map, Btn_Search);
    setTabOrder(Btn_Search, ASG_Site);
    setTabOrder(ASG_Site, CB_Permanent);
    setTabOrder(CB_Permanent, Btn_Commission);
    setTabOrder(Btn_Commission, Btn_Stop);
    setTabOrder(Btn_Stop, Btn_Open_Record);
    setTabOrder(Btn_Open_Record, Btn_Close);

    Set_Lang();
}

TFCommissionSite::~TFCommissionSite() = default;

void TFCommissionSite::Set_Lang()
{
    setWindowTitle(m_globals.str(SiteTexts::WindowTitle));
    Btn_Load_Map->setText(m_globals.str(SiteTexts::LoadMap));
    Btn_Search->setText(m_globals.str(SiteTexts::SearchAgain));
    CB_Permanent->setText(m_globals.str(DcpTexts::Permanent));
    PlainText::setHint(CB_Permanent, m_globals.str(DcpTexts::PermanentHint));
    Btn_Commission->setText(m_globals.str(SiteTexts::Commission));
    Btn_Stop->setText(m_globals.str(SiteTexts::Stop));
    Btn_Open_Record->setText(m_globals.str(SiteTexts::OpenRecord));
    Btn_Close->setText(m_globals.str(SiteTexts::Close));
    ASG_Site->setHorizontalHeaderLabels({m_globals.str(SiteTexts::ColumnConfiguration), m_globals.str(SiteTexts::ColumnMac),
                                         m_globals.str(SiteTexts::ColumnNameNow), m_globals.str(SiteTexts::ColumnAddressNow),
                                         m_globals.str(SiteTexts::ColumnToSend), m_globals.str(SiteTexts::ColumnState)});
    showPlan();
}

void TFCommissionSite::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Each opening plans afresh, once the window is painted.
    m_plan = SitePlan();
    m_states.clear();
    m_recordPage.clear();
    PB_Progress->setValue(0);
    L_Status->clear();
    showPlan();
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            makePlan();
    });
}

void TFCommissionSite::done(int result)
{
    // Esc and the close box while devices are in flight: the window stays, Stop ends the run.
    if (m_busy)
        return;
    QDialog::done(result);
}

void TFCommissionSite::makePlan()
{
    if (m_busy)
        return;
    m_busy = true;
    m_commissioned = false;
    m_states.clear();
    updateButtons();
    L_Status->setText(m_globals.str(SiteTexts::Searching));
    QStringList unknown;
    const QList<SiteConfiguration> configurations = SiteConfigurations::readAll(m_globals.projectsFolder, {}, &unknown);
    SiteMap map;
    QString mapFailure;
    if (!m_mapFile.isEmpty()) {
        const Result<SiteMap> read = SiteMaps::read(m_mapFile, m_globals.strings);
        if (read)
            map = read.value();
        else
            mapFailure = read.error();
    }
    QList<SiteProblem> own = SitePlanner::siteProblems(configurations, map, unknown, m_globals.strings);
    if (!mapFailure.isEmpty())
        own.prepend({QStringLiteral("map-unreadable"), QString(), mapFailure});
    if (!own.isEmpty() || m_interface.isEmpty()) {
        m_plan = SitePlanner::unsearched(configurations, own);
        L_Status->clear();
    } else {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        DcpDiscovery discovery(*m_link);
        discovery.setProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
        const DcpDiscovery::Search found = discovery.identifyAll(m_interface, m_responseDelayMs);
        QGuiApplication::restoreOverrideCursor();
        if (found.error.ok()) {
            m_plan = SitePlanner::plan(configurations, map, unknown, found.devices, m_globals.strings);
            L_Status->clear();
        } else {
            m_plan = SitePlanner::unsearched(configurations, {});
            L_Status->setText(found.error.detail);
            m_prompts.error(this, found.error.detail.isEmpty() ? m_globals.str(830) : found.error.detail);
        }
    }
    m_busy = false;
    showPlan();
    // The next step has the focus: the commissioning when the plan can run, else the map.
    (Btn_Commission->isEnabled() ? Btn_Commission : Btn_Load_Map)->setFocus();
}

void TFCommissionSite::showPlan()
{
    QStringList problems;
    for (const SiteProblem &p : m_plan.problems)
        problems << p.text;
    if (!problems.isEmpty())
        problems.prepend(m_globals.str(SiteTexts::HasProblems));
    L_Problems->setText(problems.join(QLatin1Char('\n')));
    L_Problems->setToolTip(problems.join(QLatin1Char('\n')));
    ASG_Site->setRowCount(int(m_plan.pairs.size()));
    for (int row = 0; row < m_plan.pairs.size(); ++row) {
        const SitePair &pair = m_plan.pairs[row];
        const SiteConfiguration &c = m_plan.configurations[pair.configuration];
        const bool d = pair.device.has_value();
        const QStringList cells {c.name, d ? Dcp::macText(pair.device->mac) : QString(),
                                 d ? pair.device->nameOfStation : QString(), d ? addressOf(*pair.device) : QString(),
                                 m_plan.searched ? SitePlanner::sendText(pair, m_globals.strings) : QString(),
                                 m_states.value(row)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            ASG_Site->setItem(row, column, item);
        }
    }
    updateButtons();
}

void TFCommissionSite::setRowState(int row, const QString &state)
{
    while (m_states.size() <= row)
        m_states << QString();
    m_states[row] = state;
    if (QTableWidgetItem *item = ASG_Site->item(row, State)) {
        item->setText(state);
        item->setToolTip(state);
    }
}

void TFCommissionSite::updateButtons()
{
    bool sends = false;
    for (const SitePair &p : m_plan.pairs)
        sends = sends || p.sends();
    Btn_Load_Map->setEnabled(!m_busy);
    Btn_Search->setEnabled(!m_busy && !m_interface.isEmpty());
    CB_Permanent->setEnabled(!m_busy);
    Btn_Commission->setEnabled(!m_busy && !m_commissioned && m_plan.searched && m_plan.runnable() && sends);
    Btn_Stop->setEnabled(m_running && !m_stopRequested);
    Btn_Open_Record->setEnabled(!m_busy && !m_recordPage.isEmpty());
    Btn_Close->setEnabled(!m_busy);
}

void TFCommissionSite::Btn_Load_MapClick()
{
    if (m_busy)
        return;
    const QString file = m_prompts.openFileName(this, m_globals.str(SiteTexts::LoadMap),
                                                QFileInfo(m_globals.projectsFolder).absolutePath(),
                                                QStringLiteral("CSV (*.csv);;* (*)"));
    if (file.isEmpty())
        return;
    m_mapFile = file;
    L_Map->setText(QDir::toNativeSeparators(file));
    makePlan();
}

void TFCommissionSite::Btn_SearchClick()
{
    makePlan();
}

void TFCommissionSite::Btn_CommissionClick()
{
    int sending = 0;
    for (const SitePair &p : m_plan.pairs)
        sending += p.sends() ? 1 : 0;
    if (m_busy || m_commissioned || !m_plan.searched || !m_plan.runnable() || sending == 0)
        return;
    if (m_prompts.confirmYesNo(this, m_globals.str(SiteTexts::Question).arg(sending).arg(m_interface))
        != Prompts::Answer::Yes)
        return;
    const QString workspace = QFileInfo(m_globals.projectsFolder).absolutePath();
    SiteRecord::Header header {QString::fromLatin1(Globals::ProgramVersion), m_interface, workspace,
                               !CB_Permanent->isChecked(), QDateTime::currentDateTime()};
    SiteRecord record(SiteRecord::defaultBase(workspace, header.started), header, m_globals.strings);
    if (const Status s = record.begin(); !s) {
        m_prompts.error(this, s.error());
        return;
    }
    m_busy = true;
    m_running = true;
    m_stopRequested = false;
    m_states = QStringList();
    for (int row = 0; row < m_plan.pairs.size(); ++row)
        setRowState(row, m_plan.pairs[row].sends() ? m_globals.str(SiteTexts::Waiting) : QString());
    PB_Progress->setRange(0, int(m_plan.pairs.size()));
    PB_Progress->setValue(0);
    L_Status->clear();
    updateButtons();

    SiteCommissioner::Options options;
    options.storage = CB_Permanent->isChecked() ? Dcp::Storage::Permanent : Dcp::Storage::Temporary;
    options.setTimeoutMs = m_setTimeoutMs;
    SiteCommissioner commissioner(*m_link, options);
    commissioner.setPoll([this] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_stopRequested;
    });
    QString recordError;
    const EthernetLink::Error error = commissioner.run(m_interface, m_plan, [&](const SiteOutcome &o) {
        const SiteRecordEntry e = SiteRecord::entry(m_plan, o, m_globals.strings);
        if (const Status s = record.add(e); !s && recordError.isEmpty())
            recordError = s.error();
        setRowState(o.pair, e.resultText);
        // The row shows what the device holds now, as far as its answers tell.
        if (m_plan.pairs[o.pair].device)
            for (const auto &[column, text] : {std::pair {int(NameNow), o.after.nameOfStation},
                                               std::pair {int(AddressNow), addressOf(o.after)}})
                if (QTableWidgetItem *item = ASG_Site->item(o.pair, column))
                    item->setText(text);
        PB_Progress->setValue(PB_Progress->value() + 1);
    });
    const Status finished = record.finish(QDateTime::currentDateTime());
    m_busy = false;
    m_running = false;
    // The plan is of the devices as they were: a new search makes the next one.
    m_commissioned = true;
    m_recordPage = finished ? record.htmlPath() : QString();
    const SiteRecord::Totals t = SiteRecord::totals(record.entries());
    L_Status->setText(m_globals.str(SiteTexts::Totals).arg(t.verified).arg(t.alreadyRight).arg(t.failed).arg(t.noDevice).arg(t.all));
    updateButtons();
    if (!error.ok())
        m_prompts.error(this, error.detail.isEmpty() ? m_globals.str(830) : error.detail);
    if (!recordError.isEmpty() || !finished)
        m_prompts.error(this, !recordError.isEmpty() ? recordError : finished.error());
}

void TFCommissionSite::Btn_StopClick()
{
    m_stopRequested = true;
    updateButtons();
}

void TFCommissionSite::Btn_Open_RecordClick()
{
    if (!m_recordPage.isEmpty())
        LinkOpener::open(QUrl::fromLocalFile(m_recordPage));
}
