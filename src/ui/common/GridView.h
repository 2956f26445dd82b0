#pragma once
#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>

class GridDelegate;
class GridModel;

// The view of a GridModel: column headings as the header, column 0 as the row headings. A click on a
// row heading selects the row; Enter may move to the next cell and a double click on a heading may fit
// the column to its content, each as its program option says at the moment of the event. A click on
// the current cell opens its editor at once, so that the keys typed right after it reach the editor;
// Tab from the last cell and Shift+Tab from the first leave the table.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    using QTableView::edit;

    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }
    GridDelegate *gridDelegate() const { return m_delegate; }

    // The options, read at each key press and each double click.
    std::function<bool()> enterJumpsToNextField;
    std::function<bool()> doubleClickAutoSize;

    // Enter: to the next column of the row, or to column 1 of the next row (row 1 after the last).
    // True when the key was taken (the option is on and the key is Enter).
    bool Table_Enter_Jump(int key);
    // Row 0 is the heading row: its double click fits the column to its widest content.
    void Table_Header_Auto_Size(int row, int column);

    // The table row (from 1) of the current cell, 0 when there is none.
    int currentTableRow() const;

    // Commits and closes the cell that is being edited, if any, as leaving it would.
    void commitOpenEditor();

signals:
    // A right click on the heading of a column.
    void headerMenuRequested(int column, const QPoint &globalPos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Tab (next) or Shift+Tab from the current cell would wrap around to the other end of the table.
    bool movingWraps(bool next);

    GridModel *m_model = nullptr;
    QPersistentModelIndex m_pressedCurrent; // the current cell, pressed with the left button
    GridDelegate *m_delegate;
    bool m_movingByKey = false;
};
