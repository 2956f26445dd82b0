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
void setHeadings(QTableWidget *table, const StringTable &strings);
void fill(QTableWidget *table, const QList<Dcp::Device> &devices, const StringTable &strings);

}
