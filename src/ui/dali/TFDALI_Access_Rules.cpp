// The rule pages of the DALI Access window: the Set Access and Functions tables, their lists and editors,
// their loading from DALI2_Access.xml, and the row buttons.
#include "ui/dali/TFDALI_Access.h"

#include "core/files/FileReader.h"
#include "core/fields/TableHelpers.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/Dali2Vocabulary.h"
#include "core/shell/Globals.h"
#include "ui/common/GridDelegate.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/Prompts.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int SetAccessColumns = 13;
constexpr int FunctionColumns = 8;

// Set Access columns that matter to the window itself.
enum { SaEnable = 1, SaDevSen = 2, SaType = 3, SaFunction = 9, SaNumBytes = 11 };
// Functions columns.
enum { FnFunction = 1, FnCondition = 2, FnValue = 3, FnChannel = 4, FnMnemonic = 7 };

// The headers' string-table entries, by column.
constexpr int SetAccessHeaders[SetAccessColumns] = {2500, 2501, 2502, 2503, 2504, 2505, 2510,
                                                    2507, 2508, 2513, 2509, 2558, 2514};
constexpr int SetAccessHints[SetAccessColumns] = {0,    2515, 2516, 2517, 2518, 2519, 2524,
                                                  2521, 2522, 2527, 2523, 2559, 2528};
constexpr int FunctionHeaders[FunctionColumns] = {2539, 2540, 2541, 2542, 2560, 2561, 2543, 2544};
constexpr int FunctionHints[FunctionColumns] = {0, 2545, 2546, 2547, 2562, 2563, 2548, 2549};

// The columns' designed widths, in pixels.
constexpr int SetAccessWidths[SetAccessColumns] = {40, 50, 80, 120, 80, 60, 70, 70, 70, 70, 70, 70, 130};
constexpr int FunctionWidths[FunctionColumns] = {40, 120, 170, 150, 130, 80, 100, 220};

GridView *makeRuleView(QWidget *page, const char *name, GridModel *model, Globals &globals)
{
    auto *view = new GridView(page);
    view->setObjectName(QLatin1String(name));
    view->setGridModel(model);
    view->enterJumpsToNextField = [&globals] { return globals.enterJumpsToNextField; };
    view->doubleClickAutoSize = [&globals] { return globals.doubleClickAutoSize; };
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(view);
    view->setCurrentIndex(model->index(0, 1));
    return view;
}
}

void TFDALI_Access::buildRulePages()
{
    using E = CellEditor;
    m_setAccessModel = new GridModel(SetAccessRows, SetAccessColumns, this);
    const E saEditors[SetAccessColumns] = {E::None, E::Check, E::List, E::List, E::Text, E::Text, E::Text,
                                           E::Text, E::Text, E::List, E::Text, E::List, E::Text};
    const QColor enable(255, 216, 176), object(224, 250, 254), timing(168, 255, 168), function(213, 213, 255),
        position(252, 214, 244), white(Qt::white);
    const QColor saTints[SetAccessColumns] = {QColor(), enable, object, object, object,   object,  timing,
                                              timing,   timing, function, position, position, white};
    for (int c = 0; c < SetAccessColumns; ++c) {
        m_setAccessModel->setEditor(c, saEditors[c]);
        m_setAccessModel->column(c).tint = saTints[c];
    }
    ASG = makeRuleView(TS_Set_Access, "ASG", m_setAccessModel, m_globals);
    ASG->gridDelegate()->itemsFor = [this](const QModelIndex &index) {
        return setAccessListFor(index.row() + 1, index.column());
    };

    m_functionsModel = new GridModel(FunctionRows, FunctionColumns, this);
    const E fnEditors[FunctionColumns] = {E::None, E::List, E::List, E::EditableList,
                                          E::List, E::Text, E::Text, E::Text};
    const QColor operation(224, 250, 254), condition(168, 255, 168), target(255, 255, 168), next(255, 216, 176);
    // N has the colour of the untinted Mnemonic cells.
    const QColor plain = QApplication::palette().color(QPalette::Base);
    const QColor fnTints[FunctionColumns] = {plain,  operation, condition, condition,
                                             target, target,    next,      QColor()};
    for (int c = 0; c < FunctionColumns; ++c) {
        m_functionsModel->setEditor(c, fnEditors[c]);
        m_functionsModel->column(c).tint = fnTints[c];
    }
    ACG = makeRuleView(TS_Functions, "ACG", m_functionsModel, m_globals);
    for (int c = 0; c < FunctionColumns; ++c)
        ACG->setColumnWidth(c, FunctionWidths[c]);
    ACG->gridDelegate()->itemsFor = [this](const QModelIndex &index) { return functionsListFor(index.column()); };
    connect(ACG->gridDelegate(), &GridDelegate::entryChosen, this,
            [this](const QModelIndex &index, const QString &text) {
                if (index.column() == FnValue)
                    SetConditionOnEvent(index.row() + 1, text);
            });
}

void TFDALI_Access::Init_Table()
{
    for (int c = 0; c < SetAccessColumns; ++c)
        ASG->setColumnWidth(c, SetAccessWidths[c]);
    fitRuleHeadings();
    // Row numbers and the Enable boxes; the drop-down lists are the vocabulary's own, fixed texts.
    resetRuleTables();
}

QStringList TFDALI_Access::setAccessListFor(int row, int column) const
{
    switch (column) {
    case SaDevSen:
        return Dali2Vocabulary::DevSen();
    case SaType: {
        // The list follows the row's Dev/Sen at the moment the cell is edited.
        const QString kind = m_setAccessModel->text(row, SaDevSen);
        if (kind == Dali2Vocabulary::DevSen().at(0))
            return Dali2Vocabulary::DevType();
        if (kind == Dali2Vocabulary::DevSen().at(1))
            return Dali2Vocabulary::SenType();
        return {};
    }
    case SaFunction:
        return m_selFunct;
    case SaNumBytes:
        return Dali2Vocabulary::NumBytes();
    default:
        return {};
    }
}

QStringList TFDALI_Access::functionsListFor(int column) const
{
    switch (column) {
    case FnFunction:
        return Dali2Vocabulary::FunctionNames();
    case FnCondition:
        return Dali2Vocabulary::ConditionNames();
    case FnValue:
        return Dali2Vocabulary::EventNames();
    case FnChannel:
        return Dali2Vocabulary::ChannelNames();
    default:
        return {};
    }
}

void TFDALI_Access::SetConditionOnEvent(int row, const QString &event)
{
    const QString condition = Dali2Vocabulary::requiredCondition(event);
    if (!condition.isEmpty())
        m_functionsModel->setText(row, FnCondition, condition);
}

void TFDALI_Access::resetRuleTables()
{
    // Empty cells under the row numbers; Set Access has its Enable boxes as well.
    const auto clear = [](TableRows &t) {
        for (int r = 1; r < t.rowCount(); ++r) {
            for (int c = 0; c < t.columnCount(); ++c)
                t.cell(r, c) = TableCell();
            t.setText(r, 0, QString::number(r));
        }
    };
    m_setAccessModel->change([&clear](TableRows &t) {
        clear(t);
        t.addCheckBoxes(SaEnable, true);
    });
    m_functionsModel->change(clear);
}

void TFDALI_Access::Load_DALI2_Config()
{
    if (!FileReader::isPresent(m_globals.dali2AccessPath))
        return;
    const Result<Dali2Rules> read = Dali2Access::readForDialog(m_globals.dali2AccessPath);
    if (!read.ok()) {
        m_prompts.error(this, read.error());
        return;
    }
    m_functionsModel->change([&read](TableRows &t) {
        for (int i = 0; i < read->functions.size() && i + 1 < t.rowCount(); ++i) {
            const FunctionRule &f = read->functions[i];
            const QString texts[] = {f.Function, f.Condition, f.Value, f.Channel, f.Val, f.Next_Function, f.Mnemonic};
            for (int c = 1; c < FunctionColumns; ++c)
                t.setText(i + 1, c, texts[c - 1]);
        }
    });
    m_setAccessModel->change([&read](TableRows &t) {
        for (int i = 0; i < read->setAccess.size() && i + 1 < t.rowCount(); ++i) {
            const SetAccessRule &a = read->setAccess[i];
            t.cell(i + 1, SaEnable).checked = a.Enable;
            const QString texts[] = {a.DeviceSensor, a.Type,     a.ChannelNumber, a.Instance, a.Command, a.TimeSend,
                                     a.TimeOut,      a.Function, a.Position,      a.NumBytes, a.Mnemonic};
            for (int c = 2; c < SetAccessColumns; ++c)
                t.setText(i + 1, c, texts[c - 2]);
        }
    });
}

void TFDALI_Access::Compile_Function()
{
    m_selFunct.clear();
    m_selFunct.reserve(FunctionRows + 1);
    m_selFunct << QStringLiteral("0 - None");
    for (int r = 1; r <= FunctionRows; ++r)
        m_selFunct << QString::number(r) + QStringLiteral(" - ") + m_functionsModel->text(r, FnMnemonic);
}

GridView *TFDALI_Access::activeRuleTable() const
{
    switch (PC_DALI->currentIndex()) {
    case SetAccessPage:
        return ASG;
    case FunctionsPage:
        return ACG;
    default:
        return nullptr;
    }
}

void TFDALI_Access::setRuleTexts()
{
    const StringTable &s = m_globals.strings;
    for (int c = 0; c < SetAccessColumns; ++c) {
        m_setAccessModel->column(c).header = s.at(SetAccessHeaders[c]);
        m_setAccessModel->column(c).hint = c ? s.at(SetAccessHints[c]) : QString();
    }
    m_setAccessModel->headersChanged();
    for (int c = 0; c < FunctionColumns; ++c) {
        m_functionsModel->column(c).header = s.at(FunctionHeaders[c]);
        m_functionsModel->column(c).hint = c ? s.at(FunctionHints[c]) : QString();
    }
    m_functionsModel->headersChanged();
    fitRuleHeadings();
}

// A column keeps its designed width unless its heading needs more: a translation, or a style with wider
// margins around a heading, must not cut it.
void TFDALI_Access::fitRuleHeadings()
{
    const std::pair<GridView *, const int *> tables[] = {{ASG, SetAccessWidths}, {ACG, FunctionWidths}};
    for (const auto &[view, widths] : tables) {
        if (!view)
            continue;
        const QHeaderView *header = view->horizontalHeader();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            view->setColumnWidth(c, std::max(widths[c], header->sectionSizeHint(c)));
    }
}

void TFDALI_Access::Btn_DelRowClick()
{
    GridView *view = activeRuleTable();
    const int row = view ? view->currentTableRow() : 0;
    if (row < 1)
        return;
    const QString question = m_globals.str(2554).replace(QLatin1String("%d"), QString::number(row));
    if (m_prompts.confirmYesNo(this, question) != Prompts::Answer::Yes)
        return;
    if (view == ASG)
        m_setAccessModel->change([row](TableRows &t) { TableHelpers::Check_Table_Delete_Row(t, row, true); });
    else
        m_functionsModel->change([row](TableRows &t) { TableHelpers::Column_Table_Delete_Row(t, row); });
}

void TFDALI_Access::Btn_InsRowClick()
{
    GridView *view = activeRuleTable();
    const int row = view ? view->currentTableRow() : 0;
    if (row < 1)
        return;
    if (view == ASG)
        m_setAccessModel->change([row](TableRows &t) { TableHelpers::Check_Table_Insert_Row(t, row, true); });
    else
        m_functionsModel->change([row](TableRows &t) { TableHelpers::Column_Table_Insert_Row(t, row, false); });
}

void TFDALI_Access::Btn_CopyRowClick()
{
    GridView *view = activeRuleTable();
    const int row = view ? view->currentTableRow() : 0;
    if (row < 1)
        return;
    if (view == ASG) {
        TableHelpers::Check_Table_Copy_Row(m_setAccessModel->table(), row);
        m_doCopy = true;
    } else {
        TableHelpers::Column_Table_Copy_Row(m_functionsModel->table(), row);
        m_doCopyFun = true;
    }
}

void TFDALI_Access::Btn_PasteRowClick()
{
    GridView *view = activeRuleTable();
    const int row = view ? view->currentTableRow() : 0;
    if (row < 1)
        return;
    const TableHelpers::ConfirmOverwrite confirm = [this] {
        return m_prompts.confirmYesNo(this, m_globals.str(900)) == Prompts::Answer::Yes;
    };
    const TableHelpers::PasteOutcome outcome =
        view == ASG ? m_setAccessModel->change([&](TableRows &t) {
            return TableHelpers::Check_Table_Paste_Row(t, row, m_doCopy, confirm);
        })
                    : m_functionsModel->change([&](TableRows &t) {
                          return TableHelpers::Column_Table_Paste_Row(t, row, m_doCopyFun, confirm);
                      });
    if (const int message = TableHelpers::pasteMessage(outcome))
        m_prompts.error(this, m_globals.str(message));
}
