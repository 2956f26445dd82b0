#include "ui/shell/TFNew_Project.h"

#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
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

TFNew_Project::TFNew_Project(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , m_globals(globals)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("FNew_Project"));
    UiStyle::applyWindowLook(this);
    setFixedSize(331, 162);

    m_title = new TitlePanel(globals.softwareCode, this);
    m_title->setGeometry(0, 0, width(), TitlePanel::Height);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PlainText::keep(Label1);
    Label1->move(16, 70);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);

    auto *buttons = new ButtonPanel(this);
    buttons->setGeometry(0, height() - ButtonPanel::Height, width(), ButtonPanel::Height);
    Btn_OK = buttons->okButton();
    Btn_Cancel = buttons->cancelButton();

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name field runs OK through the default button, so it is handled once.

    Set_Lang();
    ScreenFit::install(this, {buttons});
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(m_globals.str(100));
    m_title->setDescription(m_globals.str(101));
    Label1->setText(m_globals.str(102));
    Label1->adjustSize();
    PlainText::setHint(E_New_Proj, m_globals.str(108));
    Btn_OK->setText(m_globals.str(103));
    PlainText::setHint(Btn_OK, m_globals.str(109));
    Btn_Cancel->setText(m_globals.str(104));
    PlainText::setHint(Btn_Cancel, m_globals.str(110));
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        WindowPlacement::centreOnScreen(this, parentWidget());
    FormShow();
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const int failure = Workspace::createConfiguration(m_globals, E_New_Proj->text());
    if (failure != 0) {
        m_prompts.error(this, m_globals.str(failure));
        return;
    }
    accept();
}
