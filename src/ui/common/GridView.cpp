#include "ui/common/GridView.h"

#include "core/fields/TableHelpers.h"
#include "ui/common/GridDelegate.h"
#include "ui/common/GridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>

namespace {
// Column headings that do not fit their column end in "..." instead of being cut at both sides.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        const int room = sectionSize(logicalIndex) - margin;
        if (option->fontMetrics.horizontalAdvance(option->text) > room)
            option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
    }
};
}

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new GridDelegate(this))
{
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No SelectedClicked: Qt holds that editor back for the double-click time and drops the keys typed
    // meanwhile. A click on the current cell opens it at once (mouseReleaseEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fitting a column on a double click is the program option's decision, on the border as elsewhere.
    // Qt 6.4 makes that connection by name, later versions by member pointer: undo whichever was made.
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int)));
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, this, &QTableView::resizeColumnToContents);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { Table_Header_Auto_Size(0, column); });
    connect(header, &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { Table_Header_Auto_Size(0, column); });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        const int column = header->logicalIndexAt(pos);
        if (column >= 0)
            emit headerMenuRequested(column, header->mapToGlobal(pos));
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Table_Header_Auto_Size(index.row() + 1, index.column()); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // selectRow() does nothing in single-cell selection mode, so the row is selected by hand.
        if (index.column() == 0 && m_model)
            selectionModel()->select(QItemSelection(index, m_model->index(index.row(), m_model->columnCount() - 1)),
                                     QItemSelectionModel::ClearAndSelect);
    });
    m_delegate->enterMovesOn = [this] { return enterJumpsToNextField && enterJumpsToNextField(); };
    connect(m_delegate, &GridDelegate::enterPressed, this, [this] { Table_Enter_Jump(Qt::Key_Return); });
}

void GridView::setGridModel(GridModel *model)
{
    m_model = model;
    setModel(model);
}

int GridView::currentTableRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

bool GridView::Table_Enter_Jump(int key)
{
    const QModelIndex current = currentIndex();
    const TableHelpers::EnterJump jump = TableHelpers::enterJump(
        enterJumpsToNextField && enterJumpsToNextField(), key == Qt::Key_Return || key == Qt::Key_Enter,
        m_model ? m_model->table().rowCount() : 0, m_model ? m_model->table().visibleColumns() : QList<int>(),
        current.isValid() ? current.row() + 1 : 0, current.isValid() ? current.column() : 0);
    if (jump.moves())
        setCurrentIndex(m_model->index(jump.row - 1, jump.column));
    return jump.swallowKey;
}

void GridView::Table_Header_Auto_Size(int row, int column)
{
    if (column >= 0 && TableHelpers::headerAutoSizes(doubleClickAutoSize && doubleClickAutoSize(), row))
        resizeColumnToContents(column);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (Table_Enter_Jump(event->key())) {
        event->accept();
        return;
    }
    // Enter belongs to the table: it opens the cell's editor and never reaches the window's OK button.
    // A list cell opens closed, as by any other key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (state() != QAbstractItemView::EditingState && (currentIndex().flags() & Qt::ItemIsEditable)) {
            m_movingByKey = true;
            edit(currentIndex());
            m_movingByKey = false;
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onCurrent = event->button() == Qt::LeftButton && index.isValid() && index == currentIndex()
        && state() != QAbstractItemView::EditingState;
    m_pressedCurrent = onCurrent ? QPersistentModelIndex(index) : QPersistentModelIndex();
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex pressed = std::exchange(m_pressedCurrent, QPersistentModelIndex());
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The second click of a double click is told apart by the editor it lands on (GridDelegate).
    if (event->button() == Qt::LeftButton && pressed.isValid() && index == pressed
        && state() != QAbstractItemView::EditingState && (index.flags() & Qt::ItemIsEditable)) {
        m_delegate->setOpenedByClick(true);
        edit(index);
        m_delegate->setOpenedByClick(false);
    }
}

bool GridView::movingWraps(bool next)
{
    const QModelIndex from = currentIndex();
    if (!from.isValid())
        return false;
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid() || to == from)
        return true;
    const bool after = to.row() > from.row() || (to.row() == from.row() && to.column() > from.column());
    return next != after;
}

bool GridView::focusNextPrevChild(bool next)
{
    // From the last cell Tab goes on to the window's next control, as from any other control, and
    // Shift+Tab from the first cell to the one before; elsewhere they move from cell to cell.
    if (tabKeyNavigation() && movingWraps(next))
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A list drops down at once when its cell was clicked; reached by Tab from the cell before, or opened
    // by a key, it stays closed (Alt+Down opens it) so that the keys that follow are not taken by it.
    const bool byKey = m_movingByKey || (event && event->type() == QEvent::KeyPress);
    m_delegate->setOpenListAtOnce(!byKey);
    return QTableView::edit(index, trigger, event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (tabbed && movingWraps(hint == QAbstractItemDelegate::EditNextItem)) {
        // Tab in the last cell's editor: the cell is committed already; the keyboard leaves the table.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QAbstractScrollArea::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    m_movingByKey = tabbed;
    QTableView::closeEditor(editor, hint);
    m_movingByKey = false;
}

void GridView::commitOpenEditor()
{
    if (QWidget *editor = m_delegate->openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
