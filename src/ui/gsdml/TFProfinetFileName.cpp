#include "ui/gsdml/TFProfinetFileName.h"

#include "core/gsdml/GsdmlFileName.h"
#include "core/shell/Globals.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
constexpr int ClientWidth = 540;
constexpr int ClientHeight = 205;

QLabel *makeLabel(QWidget *parent, const char *name, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    PlainText::keep(label);
    label->move(x, y);
    return label;
}
}

TFProfinetFileName::TFProfinetFileName(Globals &globals, Prompts &prompts, QWidget *parent)
    : TFProfinetFileName(globals, prompts, QDate::currentDate(), parent)
{
}

TFProfinetFileName::TFProfinetFileName(Globals &globals, Prompts &prompts, const QDate &creationDate,
                                       QWidget *parent)
    : QDialog(parent)
    , m_globals(globals)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("TFProfinetFileName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    UiStyle::applyWindowLook(this);
    setFixedSize(ClientWidth, ClientHeight);

    m_title = new TitlePanel(m_globals.softwareCode, this);
    m_title->setGeometry(0, 0, ClientWidth, TitlePanel::Height);

    m_label1 = makeLabel(this, "Label1", 16, 78);
    m_label2 = makeLabel(this, "Label2", 16, 102);
    m_fix1 = makeLabel(this, "L_XML_Fix1", 16, 124);
    m_label4 = makeLabel(this, "Label4", 230, 102);
    m_label5 = makeLabel(this, "Label5", 400, 102);
    m_fix2 = makeLabel(this, "L_XML_Fix2", 400, 124);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("E_XML_User"));
    m_user->setGeometry(230, 120, 160, 22);

    m_buttons = new ButtonPanel(this);
    m_buttons->setObjectName(QStringLiteral("P_Button"));
    m_buttons->setGeometry(0, ClientHeight - ButtonPanel::Height, ClientWidth, ButtonPanel::Height);

    m_fix1->setText(QLatin1String(GsdmlFileName::FixedPart));
    m_fix1->adjustSize();
    m_fix2->setText(GsdmlFileName::datePart(creationDate));
    m_fix2->adjustSize();

    connect(m_buttons->okButton(), &QPushButton::clicked, this, &TFProfinetFileName::Btn_OKClick);
    connect(m_buttons->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    ScreenFit::install(this, {m_buttons});
}

void TFProfinetFileName::Set_Lang()
{
    const StringTable &s = m_globals.strings;
    setWindowTitle(s.at(1000));
    m_title->setDescription(s.at(1001));
    m_buttons->okButton()->setText(s.at(1002));
    m_buttons->cancelButton()->setText(s.at(1003));
    m_label1->setText(s.at(1004));
    m_label2->setText(s.at(1005));
    m_label4->setText(s.at(1006));
    m_label5->setText(s.at(1007));
    PlainText::setHint(m_user, s.at(1008));
    PlainText::setHint(m_buttons->okButton(), s.at(1009));
    PlainText::setHint(m_buttons->cancelButton(), s.at(1010));
    for (QLabel *label : {m_label1, m_label2, m_label4, m_label5})
        label->adjustSize();
}

void TFProfinetFileName::Btn_OKClick()
{
    m_nameFileXml = GsdmlFileName::Name_File_XML(m_fix1->text(), m_user->text(), m_fix2->text());
    accept();
}

void TFProfinetFileName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window.
    if (!event->spontaneous())
        WindowPlacement::centreOnScreen(this, parentWidget());
}
