#pragma once
#include "ui/common/GridModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

// The editors of a GridModel's cells, picked when a cell is about to be edited: a line edit, a drop-down
// list that accepts only its entries, or an editable drop-down (ListCellEditor). A list cell commits on
// Tab, Return, leaving the cell or a click on an entry; a text that no entry of a fixed list begins with
// leaves the cell as it was (entryRefused). Tab, Return or a click that leaves a dropped-down list
// without a choice leaves the cell as it was too. Check boxes are painted centred and toggled by a click or
// the space bar.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(QObject *parent = nullptr);

    // The entries of a drop-down cell, asked each time its editor opens (a list may follow another cell).
    std::function<QStringList(const QModelIndex &)> itemsFor;
    // Asked when Enter is pressed in an open editor: true when Enter is to move on to the next cell.
    std::function<bool()> enterMovesOn;

    // Whether the next drop-down list editor opens its list at once (a click on the cell) or waits for
    // Alt+Down (reached by Tab or a key, so that the keys that follow are not taken by the list).
    void setOpenListAtOnce(bool atOnce) { m_openListAtOnce = atOnce; }
    // Whether the next editor is opened by a single click on its cell: then a second click that makes it
    // a double click leaves the editor as the first one opened it (all text selected, the list dropped).
    void setOpenedByClick(bool byClick) { m_openedByClick = byClick; }

    // The editor that is open now, if any.
    QWidget *openEditor() const { return m_openEditor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The user picked an entry from a drop-down (not typed it).
    void entryChosen(const QModelIndex &index, const QString &text) const;
    // Enter closed an editor and the table is to move to the next cell.
    void enterPressed() const;
    // A fixed list's cell was left with a text that none of its entries begins with; the cell kept its text.
    void entryRefused(const QModelIndex &index, const QString &typed) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    static QRect checkRect(const QStyleOptionViewItem &option);

    bool m_openListAtOnce = true;
    bool m_openedByClick = false;
    mutable QPointer<QWidget> m_openEditor;
    mutable QPointer<QWidget> m_clickOpened; // the editor a single click opened, and when
    mutable QElapsedTimer m_clickOpenedAt;
};
