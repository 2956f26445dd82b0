#include "ui/update/DcpSetDialog.h"

#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "core/shell/Globals.h"
#include "ui/common/ElidedText.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/UiStyle.h"
#include "ui/common/ScreenFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

DcpSetDialog::DcpSetDialog(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_globals(globals)
    , m_prompts(prompts)
{
    setModal(true);
    UiStyle::applyWindowLook(this);
    // Which device the values are for: its MAC address and its name of station now.
    L_Device = new QLabel(this);
    L_Device->setObjectName(QStringLiteral("L_Assign_Device"));
    PlainText::keep(L_Device);
    L_Device->setGeometry(12, 10, Width - 24, 20);
    QFont bold = L_Device->font();
    bold.setBold(true);
    L_Device->setFont(bold);

    CB_Permanent = new QCheckBox(this);
    CB_Permanent->setObjectName(QStringLiteral("CB_Assign_Permanent"));
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_Assign_OK"));
    Btn_OK->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Assign_Cancel"));
    Btn_Cancel->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &DcpSetDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ScreenFit::install(this, {Btn_OK, Btn_Cancel});
}

void DcpSetDialog::placeFooter(int fieldsBottom)
{
    CB_Permanent->setGeometry(12, fieldsBottom + 10, Width - 24, 22);
    const int buttons = fieldsBottom + 44;
    Btn_Cancel->setGeometry(Width - 12 - 100, buttons, 100, 28);
    Btn_OK->setGeometry(Width - 12 - 100 - 8 - 100, buttons, 100, 28);
    setFixedSize(Width, buttons + 28 + 12);
}

void DcpSetDialog::Set_Lang()
{
    CB_Permanent->setText(m_globals.str(DcpTexts::Permanent));
    PlainText::setHint(CB_Permanent, m_globals.str(DcpTexts::PermanentHint));
    Btn_OK->setText(m_globals.str(402));
    Btn_Cancel->setText(m_globals.str(403));
}

void DcpSetDialog::setDevice(const Dcp::Device &device, const QList<Dcp::Device> &listed)
{
    m_device = device;
    m_others.clear();
    for (const Dcp::Device &d : listed)
        if (d.mac != device.mac)
            m_others << d;
}

QString DcpSetDialog::othersWhere(const std::function<bool(const Dcp::Device &)> &held) const
{
    QStringList macs;
    for (const Dcp::Device &d : m_others)
        if (held(d))
            macs << Dcp::macText(d.mac);
    return macs.join(QStringLiteral(", "));
}

Dcp::Storage DcpSetDialog::storage() const
{
    return CB_Permanent->isChecked() ? Dcp::Storage::Permanent : Dcp::Storage::Temporary;
}

void DcpSetDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // A name of station may be longer than the dialog is wide: cut with "…", shown whole as the hint.
        ElidedText::setText(L_Device,
                            Dcp::macText(m_device.mac) + QStringLiteral("   ")
                                + DcpTexts::currentName(m_device, m_globals.strings),
                            Width - 24);
        // A file that cannot be read is said so; the fields then start from the dialog's defaults.
        const Result<ParGenFields> read = ParGen::readForDialog(m_globals.parGenPath);
        fill(read.ok() ? read.value() : ParGenFields());
        CB_Permanent->setChecked(true);
        firstField()->setFocus(Qt::OtherFocusReason);
        if (!read.ok())
            QTimer::singleShot(0, this, [this, error = read.error()] { m_prompts.error(this, error); });
    }
    QDialog::showEvent(event);
}

void DcpSetDialog::Btn_OKClick()
{
    const QString fault = check();
    if (!fault.isEmpty()) {
        m_prompts.error(this, fault);
        return;
    }
    QString text = question();
    if (storage() == Dcp::Storage::Temporary)
        text += QLatin1Char(' ') + m_globals.str(DcpTexts::TemporaryNote);
    if (!GatewayIdentity::isGateway(m_device))
        text += QStringLiteral("\n\n") + m_globals.str(DcpTexts::NotOurGateway);
    if (const QString held = heldByAnother(); !held.isEmpty())
        text += QStringLiteral("\n\n") + held;
    if (m_prompts.confirmYesNo(this, text) == Prompts::Answer::Yes)
        accept();
}
