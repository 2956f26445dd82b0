#pragma once
#include "core/discovery/DcpFrame.h"

#include <QList>

class QTableWidget;
class QWidget;
class StringTable;

// The list of found devices in the device search window: one read-only row per device, our gateways
// in bold with a check mark (and true under Qt::UserRole) in the last column.
namespace DeviceTable {

enum Column {
    NameColumn,
    IpColumn,
    MaskColumn,
    AddressStateColumn,
    MacColumn,
    VendorColumn,
    DeviceColumn,
    GatewayColumn,
    ColumnCount
};

QTableWidget *create(QWidget *parent);
void fill(QTableWidget *table, const QList<Dcp::Device> &devices, const StringTable &strings);

// Puts the column headings of the language on the table. A column widens for its heading where the
// table has room (taken from the name column and the last one); a heading that still does not fit its
// column is cut with "…" and shown whole as its hint, also after the user resized the column.
void setHeadings(QTableWidget *table, const StringTable &strings);

}
