#include "ui/shell/TFOpenConf.h"

#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/common/TitlePanel.h"
#include "ui/shell/OpenConfArchive.h"
#include "ui/common/UiStyle.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/ScreenFit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <tuple>

TFOpenConf::TFOpenConf(Globals &globals, QWidget *parent, Prompts *prompts)
    : QDialog(parent)
    , m_globals(globals)
    , m_ownPrompts(prompts ? nullptr : std::make_unique<DialogPrompts>())
    , m_prompts(prompts ? *prompts : *m_ownPrompts)
{
    setObjectName(QStringLiteral("FOpenConf"));
    UiStyle::applyWindowLook(this);

    m_title = new TitlePanel(globals.softwareCode, this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PlainText::keep(Label1);
    Label1->move(16, 70);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    m_buttons = new ButtonPanel(this);
    Btn_OK = m_buttons->okButton();
    Btn_Cancel = m_buttons->cancelButton();

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    // A click on the empty area below the entries clears the selection: OK then opens nothing.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Btn_Export = new QPushButton(m_buttons);
    Btn_Export->setObjectName(QStringLiteral("Btn_Export"));
    Btn_Import = new QPushButton(m_buttons);
    Btn_Import->setObjectName(QStringLiteral("Btn_Import"));
    for (QPushButton *b : {Btn_Export, Btn_Import}) {
        b->setAutoDefault(false); // Enter stays with OK
        b->setFixedSize(60, 28);
    }
    Btn_Export->move(8, (ButtonPanel::Height - 28) / 2);
    Btn_Import->move(72, (ButtonPanel::Height - 28) / 2);
    connect(Btn_Export, &QPushButton::clicked, this, &TFOpenConf::Btn_ExportClick);
    connect(Btn_Import, &QPushButton::clicked, this, &TFOpenConf::Btn_ImportClick);

    resize(377, 351);
    Set_Lang();
    ScreenFit::install(this);
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_globals.str(200));
    m_title->setDescription(m_globals.str(201));
    Label1->setText(m_globals.str(202));
    Label1->adjustSize();
    PlainText::setHint(ListBox1, m_globals.str(205));
    Btn_OK->setText(m_globals.str(203));
    PlainText::setHint(Btn_OK, m_globals.str(206));
    Btn_Cancel->setText(m_globals.str(204));
    PlainText::setHint(Btn_Cancel, m_globals.str(207));
    // The two small buttons cut a longer language text with "…"; their hints say what they do.
    for (const auto &[button, text, hint] : {std::tuple{Btn_Export, 208, 210}, std::tuple{Btn_Import, 209, 211}}) {
        button->setText(button->fontMetrics().elidedText(m_globals.str(text), Qt::ElideRight, button->width() - 10));
        PlainText::setHint(button, m_globals.str(hint));
    }
}

TFOpenConf::~TFOpenConf() = default;

void TFOpenConf::Btn_ExportClick()
{
    OpenConfArchive::exportConfiguration(this, m_globals, m_prompts, Name_Conf);
}

void TFOpenConf::Btn_ImportClick()
{
    const std::optional<QString> name = OpenConfArchive::importConfiguration(this, m_globals, m_prompts);
    if (!name)
        return;
    // The list shows the new configuration, chosen, so that OK opens it.
    FormShow();
    const int index = int(m_names.indexOf(*name));
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        Name_Conf = *name;
    }
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_title->setGeometry(0, 0, width(), TitlePanel::Height);
    m_buttons->setGeometry(0, height() - ButtonPanel::Height, width(), ButtonPanel::Height);
    // A narrow window leaves no room beside OK: the two small buttons give way rather than cover it.
    const int okLeft = width() - 8 - Btn_Cancel->width() - 8 - Btn_OK->width();
    for (QPushButton *b : {Btn_Export, Btn_Import})
        b->setVisible(b->x() + b->width() + 8 <= okLeft);
    ListBox1->setGeometry(16, 94, qMax(40, width() - 32), qMax(40, height() - 94 - ButtonPanel::Height - 8));
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        WindowPlacement::centreOnScreen(this, parentWidget());
    FormShow();
}

void TFOpenConf::FormShow()
{
    m_names = Workspace::Load_Existing_Configuration(m_globals.projectsFolder);
    ListBox1->blockSignals(true);
    ListBox1->clear();
    ListBox1->addItems(m_names);
    int index = Workspace::Search_Open_Conf(m_names, Workspace::openFolderName(m_globals));
    if (index < 0 && !m_names.isEmpty())
        index = 0;
    ListBox1->setCurrentRow(index);
    ListBox1->blockSignals(false);
    Name_Conf = index >= 0 ? m_names.at(index) : QString();
}

// The chosen name is what the list shows selected; the current item alone, without a selection, is not.
void TFOpenConf::ListBox1Click()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    Name_Conf = selected.isEmpty() ? QString() : selected.first()->text();
    // Nor does the list keep the current item's light frame then, which would look like a choice.
    if (selected.isEmpty() && ListBox1->currentItem())
        ListBox1->selectionModel()->clearCurrentIndex();
}
