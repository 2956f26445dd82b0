#pragma once
#include "core/discovery/DcpFrame.h"

// Whether a device found on the network is one of our gateways: the vendor identifier of the product
// and the device identifier its GSDML file declares.
namespace GatewayIdentity {

quint16 vendorId();
quint16 deviceId();
bool isGateway(const Dcp::Device &device);

QString idText(quint16 id); // "0x01A7"

}
