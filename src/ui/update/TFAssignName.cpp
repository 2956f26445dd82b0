#include "ui/update/TFAssignName.h"

#include "core/comm/StationName.h"
#include "core/discovery/DcpTexts.h"
#include "core/shell/Globals.h"
#include "ui/common/ElidedText.h"
#include "ui/common/LowerCaseValidator.h"
#include "ui/common/PlainText.h"

#include <QLabel>
#include <QLineEdit>

TFAssignName::TFAssignName(Globals &globals, Prompts &prompts, QWidget *parent)
    : DcpSetDialog(globals, prompts, parent)
{
    setObjectName(QStringLiteral("FAssignName"));
    L_Name = new QLabel(this);
    L_Name->setObjectName(QStringLiteral("L_Assign_Name"));
    L_Name->setTextFormat(Qt::PlainText);
    L_Name->setGeometry(12, 40, Width - 24, 18);
    E_Name = new QLineEdit(this);
    E_Name->setObjectName(QStringLiteral("E_Assign_Name"));
    E_Name->setGeometry(12, 60, Width - 24, 22);
    // As in the communication settings; a name from the file is shown as it stands, and the rule
    // says what is wrong with it.
    E_Name->setValidator(new LowerCaseValidator(E_Name));
    placeFooter(82);
    Set_Lang();
}

void TFAssignName::Set_Lang()
{
    DcpSetDialog::Set_Lang();
    setWindowTitle(m_globals.str(DcpTexts::AssignNameTitle));
    ElidedText::setText(L_Name, m_globals.str(534), Width - 24);
    PlainText::setHint(E_Name, m_globals.str(537));
}

QString TFAssignName::name() const
{
    return E_Name->text();
}

void TFAssignName::fill(const ParGenFields &fields)
{
    E_Name->setText(fields.nameOfStation);
    E_Name->selectAll();
}

QString TFAssignName::check() const
{
    const StationName::Fault fault = StationName::check(name());
    if (fault == StationName::Fault::None)
        return QString();
    return m_globals.str(DcpTexts::NameRefused) + QLatin1Char('\n') + StationName::faultText(fault, m_globals.strings);
}

QString TFAssignName::question() const
{
    return m_globals.str(DcpTexts::NameQuestion)
        .arg(name(), Dcp::macText(m_device.mac), DcpTexts::currentName(m_device, m_globals.strings));
}

QString TFAssignName::heldByAnother() const
{
    const QString wanted = name();
    const QString macs = othersWhere([&](const Dcp::Device &d) { return d.nameOfStation == wanted; });
    return macs.isEmpty() ? QString() : m_globals.str(DcpTexts::NameHeldByAnother).arg(macs);
}

QWidget *TFAssignName::firstField() const
{
    return E_Name;
}
