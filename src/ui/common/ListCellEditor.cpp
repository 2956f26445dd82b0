#include "ui/common/ListCellEditor.h"

#include "core/fields/ListEntry.h"
#include "core/text/TextRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

ListCellEditor::ListCellEditor(Kind kind, const QStringList &entries, QWidget *parent)
    : QComboBox(parent)
    , m_kind(kind)
    , m_entries(entries)
{
    // Always editable: the typed letters stay visible in the cell. It also keeps the list to VisibleRows:
    // Fusion (like macOS) drops a non-editable combo box's list as a popup over it, as tall as the screen,
    // and ignores maxVisibleItems (its SH_ComboBox_Popup hint is true only for non-editable ones).
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(entries);
    setMaxVisibleItems(VisibleRows);
    if (kind == Kind::Fixed) {
        auto *completer = new QCompleter(model(), this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setFilterMode(Qt::MatchStartsWith);
        setCompleter(completer);
    } else {
        // Any text may be typed: no completion that would turn "Mo" into an event name.
        setCompleter(nullptr);
    }
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_picked = false; });
    connect(this, &QComboBox::activated, this, [this](int row) {
        // Up and Down also activate an entry; only a click on the dropped-down list picks one.
        if (!std::exchange(m_clicking, false) || row < 0)
            return;
        takeEntry(row);
        emit entryClicked();
    });
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    // The window the list drops down in, which takes every click while it is open.
    view()->parentWidget()->installEventFilter(this);
}

void ListCellEditor::setCellText(const QString &text)
{
    m_original = text;
    m_picked = false;
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
    // Typing replaces the cell's text, as in a text cell.
    lineEdit()->selectAll();
}

bool ListCellEditor::changed() const
{
    return m_picked || currentText() != m_original;
}

std::optional<QString> ListCellEditor::cellText() const
{
    if (m_kind == Kind::Editable) {
        // An entry typed whole in other letters is that entry ("short press" is the event Short Press,
        // which the rule check knows); any other text, a value among them, stays as typed.
        const QString typed = currentText();
        const QString trimmed = TextRules::trim(typed);
        for (const QString &entry : m_entries)
            if (entry.compare(trimmed, Qt::CaseInsensitive) == 0)
                return entry;
        return typed;
    }
    return ListEntry::forTyped(m_entries, currentText());
}

void ListCellEditor::takeEntry(int row)
{
    m_pickedInPopup = true;
    setCurrentIndex(row);
    setEditText(itemText(row)); // also when the row was current already and other text was typed since
    m_picked = true;
}

void ListCellEditor::showPopup()
{
    if (m_kind == Kind::Fixed && changed())
        if (const std::optional<QString> entry = cellText(); entry && !entry->isEmpty())
            setCurrentIndex(findText(*entry, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // An editable combo box drops a list only as wide as itself, and a narrow column then cuts its
    // entries ("High Vol...ischarge", "2 -...ain"): the list takes the width its widest entry needs.
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(width);
    m_movedByKeys = false;
    m_pickedInPopup = false;
    m_beforePopup = {currentIndex(), currentText()};
    m_shownAt.start();
    QComboBox::showPopup();
}

void ListCellEditor::hidePopup()
{
    // The highlight that follows the mouse over the list moves the combo box's own entry too: a list
    // closed without a pick gives the cell back the text it had when the list dropped down.
    const bool restore = view()->isVisible() && !m_pickedInPopup;
    QComboBox::hidePopup();
    if (restore && (currentIndex() != m_beforePopup.first || currentText() != m_beforePopup.second)) {
        setCurrentIndex(m_beforePopup.first);
        setEditText(m_beforePopup.second);
    }
}

void ListCellEditor::keyPressEvent(QKeyEvent *event)
{
    m_clicking = false;
    m_keyPressed = true;
    QComboBox::keyPressEvent(event);
}

void ListCellEditor::wheelEvent(QWheelEvent *event)
{
    // Handed to the table under the editor, which scrolls; an open list has the wheel to itself and
    // never gets here.
    QWidget *under = parentWidget();
    if (!under) {
        event->ignore();
        return;
    }
    const QPointF at = mapTo(under, event->position().toPoint());
    QWheelEvent scroll(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                       event->modifiers(), event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(under, &scroll);
    event->accept();
}

bool ListCellEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Called before the list's own handling, which was installed first.
    if (watched == view() && event->type() == QEvent::KeyPress && listKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        // The list would take its highlighted entry on Return already here, before the key press;
        // Return is left to listKeyPress, and Ctrl+Return to the window's shortcut.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            key->setAccepted(!(key->modifiers() & Qt::ControlModifier));
            return true;
        }
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease)
        m_clicking = true;
    if (watched == view()->parentWidget() && secondClickOnCell(event))
        return true;
    return QComboBox::eventFilter(watched, event);
}

bool ListCellEditor::secondClickOnCell(QEvent *event) const
{
    // The list dropped at the first click on the cell; the second one of a double click lands on the
    // cell again, outside the list, and would close it at once.
    const QEvent::Type type = event->type();
    if (!m_openedByClick || !m_shownAt.isValid() || m_shownAt.elapsed() > QApplication::doubleClickInterval()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease))
        return false;
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    const QWidget *popup = view()->parentWidget();
    return !popup->rect().contains(popup->mapFromGlobal(global)) && rect().contains(mapFromGlobal(global));
}

bool ListCellEditor::listKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const bool takesEntry =
        key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool typed = key == Qt::Key_Backspace || key == Qt::Key_Delete
        || (!event->text().isEmpty() && event->text().at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
    if (!takesEntry && !typed) {
        // Arrows, Page Up and Down, Home, End, Esc: the list's own. Moving the highlight makes a choice.
        static constexpr int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                        Qt::Key_End};
        if (std::find(std::begin(moves), std::end(moves), key) != std::end(moves)
            && !(event->modifiers() & Qt::AltModifier))
            m_movedByKeys = true;
        return false;
    }
    m_keyPressed = true;
    if (takesEntry) {
        if (const int row = view()->currentIndex().row(); row >= 0 && m_movedByKeys)
            takeEntry(row);
    } else if (!changed()) {
        lineEdit()->selectAll();
    }
    hidePopup();
    // The key goes on to the cell: Return and Tab commit it, a letter joins the search.
    QKeyEvent again(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(this, &again);
    return true;
}
