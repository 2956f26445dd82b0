#include "ui/shell/TFSoftOptions.h"

#include "core/shell/Globals.h"
#include "ui/common/ClickableLabel.h"
#include "ui/common/ElidedText.h"
#include "ui/common/PlainText.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;

// A text longer than its place is cut with "…" and shown whole as the hint.
void fit(QAbstractButton *button, const QString &text)
{
    ElidedText::setText(button, text, button->width());
    PlainText::setHint(button, button->text() == text ? QString() : text);
}

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
}

TFSoftOptions::TFSoftOptions(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , m_globals(globals)
    , m_prompts(prompts)
{
    FormCreate();
}

void TFSoftOptions::FormCreate()
{
    setObjectName(QStringLiteral("FSoftOptions"));
    UiStyle::applyWindowLook(this);
    setFixedSize(ClientWidth, ClientHeight);

    m_title = new TitlePanel(m_globals.softwareCode, this);
    m_title->setGeometry(0, 0, width(), TitlePanel::Height);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(8, TitlePanel::Height + 4, width() - 16,
                            height() - TitlePanel::Height - ButtonPanel::Height - 8);
    TS_Language = buildLanguagePage();
    TS_Con_Options = buildConnectionPage();
    TS_Soft_Settings = buildSettingsPage();
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());

    auto *buttons = new ButtonPanel(this);
    buttons->setGeometry(0, height() - ButtonPanel::Height, width(), ButtonPanel::Height);
    Btn_OK = buttons->okButton();
    Btn_Cancel = buttons->cancelButton();
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    ScreenFit::install(this, {buttons});
}

QWidget *TFSoftOptions::buildLanguagePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Language"));
    page->setAutoFillBackground(true);
    L_Sel_Lang = plainLabel(page, "L_Sel_Lang");
    L_Sel_Lang->setGeometry(12, 8, 460, 16);

    // Slots 1 to 3 form the left column from top to bottom, slots 4 to 6 the right one.
    for (int k = 0; k < SlotCount; ++k) {
        const int x = k < 3 ? 16 : 252;
        const int y = 32 + (k % 3) * 56;
        I_L[k] = new ClickableLabel(page);
        I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setGeometry(x, y, 48, 48);
        I_L[k]->setCursor(Qt::PointingHandCursor);
        L_L[k] = new ClickableLabel(page);
        L_L[k]->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->setTextFormat(Qt::PlainText);
        L_L[k]->setGeometry(x + 56, y + 16, SlotLabelWidth, 16);
        L_L[k]->setCursor(Qt::PointingHandCursor);
        connect(I_L[k], &ClickableLabel::clicked, this, [this, k] { LangClick(k + 1); });
        connect(L_L[k], &ClickableLabel::clicked, this, [this, k] { LangClick(k + 1); });
    }

    L_Page_Lang = plainLabel(page, "L_Page_Lang");
    L_Page_Lang->setGeometry(16, 206, 200, 16);
    Btn_Prev = new QPushButton(page);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setGeometry(268, 200, 100, 26);
    Btn_Next = new QPushButton(page);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setGeometry(374, 200, 100, 26);
    for (QPushButton *b : {Btn_Prev, Btn_Next}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &TFSoftOptions::Btn_NextClick);
    }
    return page;
}

QWidget *TFSoftOptions::buildConnectionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Con_Options"));
    page->setAutoFillBackground(true);
    CB_En_Con = new QCheckBox(page);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->setGeometry(16, 16, 460, 20);
    CB_Update = new QCheckBox(page);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->setGeometry(40, 42, 436, 20);
    Btn_Check_Update = new QPushButton(page);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGeometry(16, 80, 260, 28);
    Btn_Check_Update->setAutoDefault(false);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(page);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setGeometry(16, 120, 460, 32);
    LL_Check_Update->setWordWrap(true);
    LL_Check_Update->setOpenExternalLinks(false);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    LL_Check_Update->hide();
    return page;
}

QWidget *TFSoftOptions::buildSettingsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Soft_Settings"));
    page->setAutoFillBackground(true);
    CB_Soft_Set_Jump_Table = new QCheckBox(page);
    CB_Soft_Set_Jump_Table->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    CB_Soft_Set_Jump_Table->setGeometry(16, 16, 460, 20);
    CB_DoubleClick_Auto_Size = new QCheckBox(page);
    CB_DoubleClick_Auto_Size->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    CB_DoubleClick_Auto_Size->setGeometry(16, 42, 460, 20);

    // One handler for all four check boxes: the enabled states follow every change.
    for (QCheckBox *b : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(b, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    return page;
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(m_globals.str(300));
    ElidedText::setText(m_title->descriptionLabel(), m_globals.str(301), width() - 2 * m_title->descriptionLabel()->x());
    fit(Btn_OK, m_globals.str(312));
    fit(Btn_Cancel, m_globals.str(313));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), m_globals.str(302));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), m_globals.str(303));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), m_globals.str(319));
    setSelectedText();
    setPageText(1, 1);
    fit(Btn_Prev, m_globals.str(307));
    fit(Btn_Next, m_globals.str(308));
    fit(CB_En_Con, m_globals.str(309));
    fit(CB_Update, m_globals.str(310));
    fit(Btn_Check_Update, m_globals.str(311));
    showCheck(m_checkShown);
    fit(CB_Soft_Set_Jump_Table, m_globals.str(320));
    fit(CB_DoubleClick_Auto_Size, m_globals.str(321));
}

void TFSoftOptions::setSelectedText()
{
    ElidedText::setText(L_Sel_Lang, m_globals.str(304) + Language_In_Use, L_Sel_Lang->width());
}

void TFSoftOptions::setPageText(int page, int pages)
{
    ElidedText::setText(L_Page_Lang,
                        m_globals.str(305) + QString::number(page) + m_globals.str(306) + QString::number(pages),
                        L_Page_Lang->width());
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    WindowPlacement::centreOnScreen(this, parentWidget());
    FormShow();
}

void TFSoftOptions::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Closed by OK, Cancel, Esc or the close box: an answer that comes later is not shown.
    if (!event->spontaneous())
        abandonCheck();
}

void TFSoftOptions::FormShow()
{
    Language_In_Use = m_globals.languageName;
    Create_Lang_List();
    showCheck(CheckShown::Nothing);
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(m_globals.enableInternet);
    CB_Update->setChecked(m_globals.checkUpdateAtStart);
    CB_Soft_Set_Jump_Table->setChecked(m_globals.enterJumpsToNextField);
    CB_DoubleClick_Auto_Size->setChecked(m_globals.doubleClickAutoSize);
    Update_CheckBox();
}

void TFSoftOptions::Btn_OKClick()
{
    m_globals.languageName = Language_In_Use;
    m_globals.enableInternet = CB_En_Con->isChecked();
    // The check mark counts even while the box is disabled.
    m_globals.checkUpdateAtStart = CB_Update->isChecked();
    if (enableUpdateTimer)
        enableUpdateTimer(m_globals.enableInternet && m_globals.checkUpdateAtStart);
    m_globals.enterJumpsToNextField = CB_Soft_Set_Jump_Table->isChecked();
    m_globals.doubleClickAutoSize = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}
