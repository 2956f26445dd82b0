#pragma once
#include "ui/update/DcpSetDialog.h"

#include <array>

class QLineEdit;

// "Assign address…" of the device search: address, subnet mask and default gateway for the chosen
// device, from the configuration, judged by the octet rules of the communication settings and by the
// address rules of IPv4 and PROFINET.
class TFAssignAddress final : public DcpSetDialog {
    Q_OBJECT
public:
    TFAssignAddress(Globals &globals, Prompts &prompts, QWidget *parent = nullptr);

    // Host byte order, once check() passed; a gateway that is not in use is 0.
    quint32 ip() const;
    quint32 mask() const;
    quint32 gateway() const;
    void Set_Lang() override;

protected:
    void fill(const ParGenFields &fields) override;
    QString check() const override;
    QString question() const override;
    QString heldByAnother() const override;
    QWidget *firstField() const override;

private:
    ParGenFields fields() const;
    quint32 value(int firstOctet) const;

    QLabel *L_IP_Address = nullptr;
    QLabel *L_Subnet_Mask = nullptr;
    QCheckBox *CB_Gateway = nullptr;
    // Address, mask and gateway, four octets each, in that order.
    std::array<QLineEdit *, 12> m_octets {};
};
