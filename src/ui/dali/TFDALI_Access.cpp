// The DALI Access window as a whole: creation, texts, opening and the change of page.
#include "ui/dali/TFDALI_Access.h"
#include "ui/dali/TFDALI_AccessColumns.h"

#include "core/shell/Globals.h"
#include "ui/common/GridDelegate.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/PlainText.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/TableKeys.h"
#include "ui/common/TitlePanel.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

using namespace TFDALI_AccessColumns;

namespace {
constexpr int ButtonPanelHeight = 40;
constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 28;
constexpr int PageControlTop = TitlePanel::Height;

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(ButtonWidth, ButtonHeight);
    // Enter presses the button that has the focus, and OK everywhere else but in the tables.
    b->setAutoDefault(true);
    return b;
}

// The buttons keep their places whatever the language: a caption too long for its button ends in "...".
void setCaption(QPushButton *button, const QString &text)
{
    const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int room = button->width() - iconRoom - 12;
    button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, room));
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
}

TFDALI_Access::TFDALI_Access(Globals &globals, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_globals(globals)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("TFDALI_Access"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    UiStyle::applyWindowLook(this);
    buildWindow();
    Init_Form_Type();
    setFixedHeight(ClientHeight);
    Set_Lang();
    PC_DALI->setCurrentIndex(SelectDevicePage);
    Init_Table();
    ScreenFit::install(this, {P_Button});
}

TFDALI_Access::~TFDALI_Access() = default;

void TFDALI_Access::buildWindow()
{
    P_Title = new TitlePanel(m_globals.softwareCode, this);

    L_NBI_Title = makeLabel(this, "L_NBI_Title");
    L_NBI_Value = makeLabel(this, "L_NBI_Value");
    L_NBO_Title = makeLabel(this, "L_NBO_Title");
    L_NBO_Value = makeLabel(this, "L_NBO_Value");
    L_NBI_Value->setText(QStringLiteral("132"));
    L_NBI_Title->move(700, 12);
    L_NBI_Value->move(800, 12);
    L_NBO_Title->move(700, 34);
    L_NBO_Value->move(800, 34);

    PC_DALI = new QTabWidget(this);
    PC_DALI->setObjectName(QStringLiteral("PC_DALI"));
    TS_Select_Device = new QWidget;
    TS_Select_Device->setObjectName(QStringLiteral("TS_Select_Device"));
    TS_Set_Access = new QWidget;
    TS_Set_Access->setObjectName(QStringLiteral("TS_Set_Access"));
    TS_Functions = new QWidget;
    TS_Functions->setObjectName(QStringLiteral("TS_Functions"));
    PC_DALI->addTab(TS_Select_Device, QString());
    PC_DALI->addTab(TS_Set_Access, QString());
    PC_DALI->addTab(TS_Functions, QString());
    connect(PC_DALI, &QTabWidget::currentChanged, this, &TFDALI_Access::PC_DALIChange);

    buildDevicePage(TS_Select_Device);
    buildRulePages();
    buildButtonPanel();
    buildHeaderMenus();
    for (GridView *view : {ACG_DALI_Device, ASG, ACG}) {
        TableKeys::confirmWith(view, Btn_OK);
        TableKeys::switchPagesFrom(view, PC_DALI);
        connect(view->gridDelegate(), &GridDelegate::entryRefused, this,
                [this, view](const QModelIndex &index, const QString &typed) { noteRefusal(view, index, typed); });
        // A refused cell the user has changed since is settled.
        GridModel *model = view->gridModel();
        connect(model, &GridModel::cellEdited, this,
                [this, model](int row, int column) { forgetRefusal(model, row, column); });
    }
}

void TFDALI_Access::buildButtonPanel()
{
    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_OK = makeButton(P_Button, "Btn_OK");
    Btn_Cancel = makeButton(P_Button, "Btn_Cancel");
    Btn_SelectAll = makeButton(P_Button, "Btn_SelectAll");
    Btn_ClearAll = makeButton(P_Button, "Btn_ClearAll");
    Btn_DALI_Maps = makeButton(P_Button, "Btn_DALI_Maps");
    Btn_DelRow = makeButton(P_Button, "Btn_DelRow");
    Btn_InsRow = makeButton(P_Button, "Btn_InsRow");
    Btn_CopyRow = makeButton(P_Button, "Btn_CopyRow");
    Btn_PasteRow = makeButton(P_Button, "Btn_PasteRow");
    Btn_OK->setIcon(UiStyle::icon(UiStyle::Glyph::Ok, 16));
    Btn_Cancel->setIcon(UiStyle::icon(UiStyle::Glyph::Cancel, 16));
    Btn_OK->setDefault(true);
    const int top = (ButtonPanelHeight - ButtonHeight) / 2;
    Btn_OK->move(16, top);
    Btn_Cancel->move(134, top);

    // Right of the row buttons: what the last cell left refused, while the keyboard goes on.
    L_Status = makeLabel(P_Button, "L_Status");
    L_Status->setWordWrap(true);
    L_Status->setGeometry(606 + ButtonWidth + 16, 2, ClientWidth - 606 - ButtonWidth - 16 - 12, ButtonPanelHeight - 4);
    L_Status->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QPalette warning = L_Status->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    L_Status->setPalette(warning);

    connect(Btn_OK, &QPushButton::clicked, this, &TFDALI_Access::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_SelectAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_SelectAllClick);
    connect(Btn_ClearAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_ClearAllClick);
    connect(Btn_DALI_Maps, &QPushButton::clicked, this, &TFDALI_Access::Btn_DALI_MapsClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFDALI_Access::Btn_PasteRowClick);
}

void TFDALI_Access::Init_Form_Type()
{
    // This product shows the label, Enable, Min-Max Value and Recall Level; the byte counters stay hidden.
    for (int c : {DevAddress, DevDimming, DevMinMax, DevRecall}) {
        const bool hidden = c == DevAddress || c == DevDimming;
        m_deviceModel->setHidden(c, hidden);
        ACG_DALI_Device->setColumnHidden(c, hidden);
    }
    for (QLabel *l : {L_NBI_Title, L_NBI_Value, L_NBO_Title, L_NBO_Value})
        l->hide();
    setFixedWidth(ClientWidth);
    P_Title->setGeometry(0, 0, ClientWidth, TitlePanel::Height);
    P_Button->setGeometry(0, ClientHeight - ButtonPanelHeight, ClientWidth, ButtonPanelHeight);
    PC_DALI->setGeometry(0, PageControlTop, ClientWidth, ClientHeight - ButtonPanelHeight - PageControlTop);
}

void TFDALI_Access::Set_Lang()
{
    const StringTable &s = m_globals.strings;
    setWindowTitle(s.at(600));
    P_Title->setDescription(s.at(601));
    setCaption(Btn_OK, s.at(602));
    setCaption(Btn_Cancel, s.at(603));
    setCaption(Btn_SelectAll, s.at(604));
    setCaption(Btn_ClearAll, s.at(605));
    PlainText::setHint(Btn_OK, s.at(606));
    PlainText::setHint(Btn_Cancel, s.at(607));
    PlainText::setHint(Btn_SelectAll, s.at(608));
    PlainText::setHint(Btn_ClearAll, s.at(609));
    setCaption(Btn_DALI_Maps, s.at(753));
    PlainText::setHint(Btn_DALI_Maps, s.at(754));
    // The row buttons' captions are fixed texts of the window.
    Btn_DelRow->setText(QStringLiteral("Delete Row"));
    Btn_InsRow->setText(QStringLiteral("Insert Row"));
    Btn_CopyRow->setText(QStringLiteral("Copy Row"));
    Btn_PasteRow->setText(QStringLiteral("Paste Row"));
    L_NBI_Title->setText(s.at(751));
    L_NBO_Title->setText(s.at(752));
    for (QLabel *l : {L_NBI_Title, L_NBI_Value, L_NBO_Title, L_NBO_Value})
        l->adjustSize();

    PC_DALI->setTabText(SelectDevicePage, s.at(2555));
    PC_DALI->setTabText(SetAccessPage, s.at(2556));
    PC_DALI->setTabText(FunctionsPage, s.at(2557));

    for (int c = 0; c < DeviceColumns; ++c)
        m_deviceModel->column(c).header = s.at(758 + c);
    m_deviceModel->headersChanged();
    for (int r = 1; r <= DeviceRows; ++r)
        m_deviceModel->setText(r, DevLabel, s.at(609 + r));
    fitDeviceTable();

    setRuleTexts();
}

void TFDALI_Access::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FormShow();
        WindowPlacement::centreOnScreen(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void TFDALI_Access::FormShow()
{
    m_mapsFolder = m_globals.activeConfigFolder;
    Load_DALI_Config();
    resetRuleTables();
    Load_DALI2_Config();
    m_doCopy = false;
    if (PC_DALI->currentIndex() == SelectDevicePage)
        ACG_DALI_Device->setFocus();
    Write_Byte_Used();
    PC_DALIChange();
    m_openedTables = shownTables();
    m_refusals.clear();
    L_Status->clear();
}

void TFDALI_Access::PC_DALIChange()
{
    const bool devicePage = PC_DALI->currentIndex() == SelectDevicePage;
    const int top = (ButtonPanelHeight - ButtonHeight) / 2;
    const int x[] = {252, 370, 488, 606};
    QPushButton *deviceButtons[] = {Btn_SelectAll, Btn_ClearAll, Btn_DALI_Maps};
    QPushButton *rowButtons[] = {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 3; ++i) {
        deviceButtons[i]->move(x[i], top);
        deviceButtons[i]->setVisible(devicePage);
    }
    for (int i = 0; i < 4; ++i) {
        rowButtons[i]->move(x[i], top);
        rowButtons[i]->setVisible(!devicePage);
    }
    Compile_Function();
}
