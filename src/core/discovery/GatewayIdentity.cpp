#include "core/discovery/GatewayIdentity.h"

#include "ProductSettings.h"
#include "core/gsdml/GsdmlDocument.h"

namespace GatewayIdentity {

namespace {

quint16 hexSetting(const char *text)
{
    return quint16(QByteArray(text).toUInt(nullptr, 0));
}

}

quint16 vendorId()
{
    static const quint16 id = hexSetting(ProductSettings::VendorId);
    return id;
}

quint16 deviceId()
{
    static const quint16 id = hexSetting(GsdmlDocument::DeviceId);
    return id;
}

bool isGateway(const Dcp::Device &device)
{
    return device.hasDeviceId && device.vendorId == vendorId() && device.deviceId == deviceId();
}

QString idText(quint16 id)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

}
