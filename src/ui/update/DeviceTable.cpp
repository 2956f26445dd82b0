#include "ui/update/DeviceTable.h"

#include "core/text/StringTable.h"
#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "ui/common/PlainText.h"
#include "ui/common/UiStyle.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <algorithm>
#include <numeric>

namespace DeviceTable {

namespace {

// The widths the values need: a name of station, addresses, the address state, a MAC address, identifiers.
constexpr int ValueWidths[GatewayColumn] = {124, 100, 100, 170, 122, 80, 80};
// The name column gives room to the headings of the others down to this; the mark column keeps this.
constexpr int MinNameWidth = 96;
constexpr int MinMarkWidth = 60;
// The whole heading, kept with the heading item while a shorter one is shown.
constexpr int FullHeadingRole = Qt::UserRole;

// The width a heading takes in its section, margins included, as the header measures it.
int headingWidth(const QHeaderView *header, const QString &text)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = text;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

// The heading of one column, cut with "…" to the section's width when it does not fit.
void fitHeading(QTableWidget *table, int column)
{
    QTableWidgetItem *item = table->horizontalHeaderItem(column);
    if (!item)
        return;
    const QHeaderView *header = table->horizontalHeader();
    const QString full = item->data(FullHeadingRole).toString();
    const int room = header->sectionSize(column);
    QString shown = full;
    if (headingWidth(header, full) > room) {
        const int margins = headingWidth(header, full) - header->fontMetrics().horizontalAdvance(full);
        shown = header->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, room - margins));
    }
    if (item->text() != shown)
        item->setText(shown);
    item->setToolTip(shown == full ? QString() : PlainText::hint(full));
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}

QTableWidget *create(QWidget *parent)
{
    auto *table = new QTableWidget(0, ColumnCount, parent);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setMinimumSectionSize(40);
    // A selected row reaches into every column, and the header would paint every heading bold: wider
    // than the room measured for it, and cut at both ends. Headings stay in the font they are fitted in.
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    for (int c = 0; c < GatewayColumn; ++c)
        table->setColumnWidth(c, ValueWidths[c]);
    // A column the user makes narrower cuts its heading rather than hiding both of its ends.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, table,
                     [table](int column, int, int) { fitHeading(table, column); });
    return table;
}

void setHeadings(QTableWidget *table, const StringTable &strings)
{
    // Entry 829 holds the other headings, separated by "|".
    QStringList headings = strings.at(829).split(QLatin1Char('|'));
    while (headings.size() < ColumnCount - 1)
        headings << QString();
    headings.insert(AddressStateColumn, strings.at(DcpTexts::AddressStateHeading));

    QHeaderView *header = table->horizontalHeader();
    int needed[ColumnCount] = {};
    for (int c = 0; c < ColumnCount; ++c) {
        const QString text = headings.value(c);
        auto *item = new QTableWidgetItem(text);
        item->setData(FullHeadingRole, text);
        table->setHorizontalHeaderItem(c, item);
        needed[c] = headingWidth(header, text);
    }

    // Room for the columns: the table's width inside its frame, less a vertical scroll bar that a long
    // list brings; the last column stretches over what is left.
    const int room = table->width() - 2 * table->frameWidth()
                     - table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table->verticalScrollBar());
    int widths[GatewayColumn];
    for (int c = 0; c < GatewayColumn; ++c)
        widths[c] = qMax(ValueWidths[c], needed[c]);
    const int lastColumn = qMax(needed[GatewayColumn], MinMarkWidth);
    auto overflow = [&] { return std::accumulate(std::begin(widths), std::end(widths), 0) + lastColumn - room; };
    if (overflow() > 0)
        widths[NameColumn] = std::max({MinNameWidth, needed[NameColumn], widths[NameColumn] - overflow()});
    // Still too wide: the columns keep the widths their values need and the headings are cut.
    if (overflow() > 0)
        std::copy(std::begin(ValueWidths), std::end(ValueWidths), std::begin(widths));
    for (int c = 0; c < GatewayColumn; ++c)
        table->setColumnWidth(c, widths[c]);
    for (int c = 0; c < ColumnCount; ++c)
        fitHeading(table, c);
}

void fill(QTableWidget *table, const QList<Dcp::Device> &devices, const StringTable &strings)
{
    table->clearContents();
    table->setRowCount(int(devices.size()));
    QFont bold = table->font();
    bold.setBold(true);
    const QString none;
    for (int r = 0; r < devices.size(); ++r) {
        const Dcp::Device &d = devices[r];
        const bool ours = GatewayIdentity::isGateway(d);
        table->setItem(r, NameColumn, cell(d.nameOfStation));
        table->setItem(r, IpColumn, cell(d.hasIp ? Dcp::ipText(d.ip) : none));
        table->setItem(r, MaskColumn, cell(d.hasIp ? Dcp::ipText(d.mask) : none));
        QTableWidgetItem *state = cell(DcpTexts::addressState(d, strings));
        state->setToolTip(PlainText::hint(state->text())); // a language's longer text may not fit
        table->setItem(r, AddressStateColumn, state);
        table->setItem(r, MacColumn, cell(Dcp::macText(d.mac)));
        table->setItem(r, VendorColumn, cell(d.hasDeviceId ? GatewayIdentity::idText(d.vendorId) : none));
        table->setItem(r, DeviceColumn, cell(d.hasDeviceId ? GatewayIdentity::idText(d.deviceId) : none));
        QTableWidgetItem *mark = cell(QString());
        mark->setData(Qt::UserRole, ours);
        if (ours)
            mark->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
        table->setItem(r, GatewayColumn, mark);
        if (ours)
            for (int c = 0; c < ColumnCount; ++c)
                table->item(r, c)->setFont(bold);
    }
}

}
