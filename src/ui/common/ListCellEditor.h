#pragma once
#include <QComboBox>
#include <QElapsedTimer>
#include <QStringList>
#include <optional>

// The editor of a drop-down cell. Typed letters gather in the cell as one search over the entries:
// a fixed list completes them to the first entry that begins with them, whatever the letter case; an
// editable list keeps them as typed. Typing while the list is dropped down closes it and goes on in
// the cell. Nothing is committed here: the delegate commits on Tab, Return and leaving the cell, and
// on a click on an entry of the dropped-down list. Tab and Return in the dropped-down list take the
// highlighted entry only when the user moved to it with the keys: the highlight a list opens with, or
// that follows the mouse, is no choice. The wheel over the closed editor scrolls the table.
class ListCellEditor : public QComboBox {
    Q_OBJECT
public:
    enum class Kind { Fixed, Editable };
    // A dropped-down list is never taller than this.
    static constexpr int VisibleRows = 16;

    ListCellEditor(Kind kind, const QStringList &entries, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The cell's text as the editor opens on it; typing replaces it.
    void setCellText(const QString &text);
    // The text differs from the cell's, or an entry was picked from the list.
    bool changed() const;
    // The text was picked from the dropped-down list (clicked, or taken with Return or Tab), not typed.
    bool picked() const { return m_picked; }
    // What the cell is to hold: for a fixed list its entry for the text (nullopt when no entry begins
    // with it), for an editable list the text as typed.
    std::optional<QString> cellText() const;

    // Opens on the entry the typed text stands for, as wide as the widest entry needs.
    void showPopup() override;
    void hidePopup() override;

    // A key was pressed in the editor since it opened.
    bool keyPressed() const { return m_keyPressed; }
    // Opened by a single click on its cell: the second click of a double click keeps the list dropped.
    void setOpenedByClick(bool byClick) { m_openedByClick = byClick; }

signals:
    // An entry of the dropped-down list was clicked.
    void entryClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listKeyPress(QKeyEvent *event);
    bool secondClickOnCell(QEvent *event) const;
    void takeEntry(int row);

    Kind m_kind;
    QStringList m_entries;
    QString m_original;
    bool m_picked = false;
    bool m_clicking = false; // a mouse button was released over the dropped-down list
    bool m_keyPressed = false;
    bool m_movedByKeys = false; // the highlight of the dropped-down list was moved with the keys
    bool m_openedByClick = false;
    bool m_pickedInPopup = false;
    std::pair<int, QString> m_beforePopup; // the entry and text as the list dropped down
    QElapsedTimer m_shownAt;
};
