#include "ui/update/DeviceTable.h"

#include "core/common/StringTable.h"
#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "ui/common/PlainText.h"
#include "ui/common/UiStyle.h"

#include <QHeaderView>
#include <QTableWidget>

namespace DeviceTable {

namespace {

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
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    const int widths[] = {124, 100, 100, 170, 122, 80, 80};
    for (int c = 0; c < GatewayColumn; ++c)
        table->setColumnWidth(c, widths[c]);
    return table;
}

void setHeadings(QTableWidget *table, const StringTable &strings)
{
    // Entry 829 holds the other headings, separated by "|".
    QStringList heads = strings.at(829).split(QLatin1Char('|'));
    while (heads.size() < ColumnCount - 1)
        heads << QString();
    heads.insert(AddressStateColumn, strings.at(DcpTexts::AddressStateHeading));
    table->setHorizontalHeaderLabels(heads.mid(0, ColumnCount));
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
