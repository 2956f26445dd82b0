#include "ui/update/TFAssignAddress.h"

#include "core/comm/AddressRules.h"
#include "core/comm/ParGenRules.h"
#include "core/text/TextRules.h"
#include "core/discovery/DcpTexts.h"
#include "core/shell/Globals.h"
#include "ui/common/ElidedText.h"
#include "ui/common/OctetChain.h"
#include "ui/common/PlainText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int OctetWidth = 44;
constexpr int OctetStep = 56;

}

TFAssignAddress::TFAssignAddress(Globals &globals, Prompts &prompts, QWidget *parent)
    : DcpSetDialog(globals, prompts, parent)
{
    setObjectName(QStringLiteral("FAssignAddress"));
    const auto label = [this](const char *name, int y) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(12, y, Width - 24, 18);
        return l;
    };
    L_IP_Address = label("L_Assign_IP_Address", 40);
    L_Subnet_Mask = label("L_Assign_Subnet_Mask", 88);
    CB_Gateway = new QCheckBox(this);
    CB_Gateway->setObjectName(QStringLiteral("CB_Assign_Gateway"));
    CB_Gateway->setGeometry(12, 134, Width - 24, 20);
    const int rows[] = {58, 106, 156};
    const char *names[] = {"E_Assign_IP", "E_Assign_SM", "E_Assign_GAT"};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4; ++i) {
            auto *octet = new QLineEdit(this);
            octet->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(names[row])).arg(i + 1));
            octet->setGeometry(12 + i * OctetStep, rows[row], OctetWidth, 22);
            m_octets[size_t(row * 4 + i)] = octet;
            if (i < 3) {
                auto *dot = new QLabel(QStringLiteral("."), this);
                dot->setGeometry(12 + i * OctetStep + OctetWidth + 3, rows[row] + 2, 6, 18);
            }
        }
    }
    new OctetChain(QList<QLineEdit *>(m_octets.begin(), m_octets.end()), this);
    setTabOrder(m_octets[7], CB_Gateway);
    setTabOrder(CB_Gateway, m_octets[8]);
    placeFooter(178);
    Set_Lang();
}

void TFAssignAddress::Set_Lang()
{
    DcpSetDialog::Set_Lang();
    setWindowTitle(m_globals.str(DcpTexts::AssignAddressTitle));
    // Texts of a language may be longer than the dialog is wide: cut with "…", shown whole as the hint.
    ElidedText::setText(L_IP_Address, m_globals.str(530), Width - 24);
    ElidedText::setText(L_Subnet_Mask, m_globals.str(531), Width - 24);
    ElidedText::setText(CB_Gateway, m_globals.str(532), Width - 24);
    PlainText::setHint(CB_Gateway, m_globals.str(435));
    // The hints of the communication settings' octet fields, in the same order.
    for (int i = 0; i < 12; ++i)
        PlainText::setHint(m_octets[size_t(i)], m_globals.str(427 + i + (i >= 8 ? 1 : 0)));
}

void TFAssignAddress::fill(const ParGenFields &f)
{
    for (int i = 0; i < 4; ++i) {
        m_octets[size_t(i)]->setText(f.ip[size_t(i)]);
        m_octets[size_t(4 + i)]->setText(f.subnetMask[size_t(i)]);
        m_octets[size_t(8 + i)]->setText(f.gateway[size_t(i)]);
    }
    CB_Gateway->setChecked(f.gatewayInUse);
    m_octets[0]->selectAll();
}

ParGenFields TFAssignAddress::fields() const
{
    // The other fields keep the defaults, which pass their rules: only the address rules can fail.
    ParGenFields f;
    for (int i = 0; i < 4; ++i) {
        f.ip[size_t(i)] = m_octets[size_t(i)]->text();
        f.subnetMask[size_t(i)] = m_octets[size_t(4 + i)]->text();
        f.gateway[size_t(i)] = m_octets[size_t(8 + i)]->text();
    }
    f.gatewayInUse = CB_Gateway->isChecked();
    return f;
}

QString TFAssignAddress::check() const
{
    const ParGenFields f = fields();
    if (const int failure = ParGenRules::firstFailure(f))
        return m_globals.str(failure);
    const AddressRules::Fault fault = AddressRules::check(f);
    if (fault == AddressRules::Fault::None)
        return QString();
    return m_globals.str(AddressRules::CannotAssign) + QLatin1Char('\n')
        + AddressRules::faultText(fault, m_globals.strings);
}

quint32 TFAssignAddress::value(int firstOctet) const
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | quint32(TextRules::parseInteger(m_octets[size_t(firstOctet + i)]->text()).value_or(0) & 0xFF);
    return v;
}

quint32 TFAssignAddress::ip() const
{
    return value(0);
}

quint32 TFAssignAddress::mask() const
{
    return value(4);
}

quint32 TFAssignAddress::gateway() const
{
    return CB_Gateway->isChecked() ? value(8) : 0;
}

QString TFAssignAddress::question() const
{
    const QString gw = CB_Gateway->isChecked() ? Dcp::ipText(gateway()) : m_globals.str(DcpTexts::NoGateway);
    return m_globals.str(DcpTexts::AddressQuestion)
        .arg(Dcp::ipText(ip()), Dcp::ipText(mask()), gw, Dcp::macText(m_device.mac),
             DcpTexts::currentName(m_device, m_globals.strings));
}

QString TFAssignAddress::heldByAnother() const
{
    const quint32 wanted = ip();
    const QString macs = othersWhere([&](const Dcp::Device &d) { return d.hasIp && wanted != 0 && d.ip == wanted; });
    return macs.isEmpty() ? QString() : m_globals.str(DcpTexts::AddressHeldByAnother).arg(macs);
}

QWidget *TFAssignAddress::firstField() const
{
    return m_octets[0];
}
