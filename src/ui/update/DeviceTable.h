#pragma once
#include "core/discovery/DcpFrame.h"

#include <QList>

class QTableWidget;
class QWidget;

// The list of found devices in the device search window: one read-only row per device, our gateways
// in bold with a check mark (and true under Qt::UserRole) in the last column.
namespace DeviceTable {

enum Column { NameColumn, IpColumn, MaskColumn, MacColumn, VendorColumn, DeviceColumn, GatewayColumn, ColumnCount };

QTableWidget *create(QWidget *parent);
void fill(QTableWidget *table, const QList<Dcp::Device> &devices);

}
