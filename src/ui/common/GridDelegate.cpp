#include "ui/common/GridDelegate.h"
#include "ui/common/ListCellEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTimer>

namespace {
// Set on a list editor once it holds the cell's text.
constexpr const char *OpenedProperty = "tessoraOpened";

CellEditor editorOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model ? model->editor(index.column()) : CellEditor::Text;
}
}

GridDelegate::GridDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const CellEditor kind = editorOf(index);
    if (kind != CellEditor::List && kind != CellEditor::EditableList) {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        m_openEditor = edit;
        if (m_openedByClick) {
            m_clickOpened = edit;
            m_clickOpenedAt.start();
        }
        return edit;
    }
    auto *combo = new ListCellEditor(kind == CellEditor::EditableList ? ListCellEditor::Kind::Editable
                                                                      : ListCellEditor::Kind::Fixed,
                                     itemsFor ? itemsFor(index) : QStringList(), parent);
    combo->setFrame(false);
    auto *self = const_cast<GridDelegate *>(this);
    connect(combo, &ListCellEditor::entryClicked, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    m_openEditor = combo;
    combo->setOpenedByClick(m_openedByClick);
    // A list opens at once, as a drop-down cell does on its first click; once it is placed on the cell,
    // unless keys typed since have gone into the cell already.
    if (kind == CellEditor::List && m_openListAtOnce)
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible() && !combo->keyPressed())
                combo->showPopup();
        });
    Q_UNUSED(option)
    return combo;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_openEditor == editor)
        m_openEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *list = qobject_cast<ListCellEditor *>(editor)) {
        // Only when the editor opens: later changes of the model must not undo what is being typed.
        if (!list->property(OpenedProperty).toBool()) {
            list->setProperty(OpenedProperty, true);
            list->setCellText(text);
        }
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<ListCellEditor *>(editor)) {
        // A cell passed through keeps its text, even one that is not an entry (loaded from a file).
        if (!list->changed())
            return;
        const std::optional<QString> text = list->cellText();
        if (!text) {
            emit entryRefused(index, list->currentText());
            return;
        }
        model->setData(index, *text, Qt::EditRole);
        if (list->picked())
            emit entryChosen(index, *text);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

QRect GridDelegate::checkRect(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    QRect r(0, 0, w, h);
    r.moveCenter(option.rect.center());
    return r;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background and selection as for any cell, then the box in the middle of the cell.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QStyleOptionViewItem box = option;
    // The view hands every cell the same style object; a style that animates a box's change of state
    // keeps that state on it, and would paint one cell's box (or its transition) into the next cell.
    box.styleObject = nullptr;
    box.rect = checkRect(option);
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus);
    box.state |= state.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // the press and release already toggled the box
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool on = state.value<Qt::CheckState>() != Qt::Checked;
    return model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    // The second click of a double click on the current cell: the first one opened the editor with its
    // text selected, and the double click keeps it so, rather than selecting one word.
    if (editor && editor == m_clickOpened && event->type() == QEvent::MouseButtonDblClick
        && m_clickOpenedAt.elapsed() <= QApplication::doubleClickInterval()) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->selectAll();
        return true;
    }
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool movesOn = enter && enterMovesOn && enterMovesOn();
        // Return commits a list cell at once; it never drops the list down.
        if (movesOn || (enter && qobject_cast<ListCellEditor *>(editor))) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (movesOn)
                emit enterPressed();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
