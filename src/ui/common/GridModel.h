#pragma once
#include "core/fields/TableRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

// A view's model over the plain contents of a rule or device table. The table's row 0 (the column
// headings) is the view's header; model row i is table row i + 1. Column 0 holds the row headings and is
// never edited. Only the presentation lives here (headings, hints, tints); the cells, editors and hidden
// columns are the table's own, so that the core's row operations and checks work on them directly.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString header;
        QString hint; // shown over the header cell only
        QColor tint;  // invalid: the view's base colour, or the button face for the row headings
    };

    // rows and columns without the heading row, with the row-heading column.
    GridModel(int rows, int columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    Column &column(int c) { return m_columns[c]; }
    const Column &column(int c) const { return m_columns[c]; }
    void headersChanged();
    CellEditor editor(int c) const { return m_table.columns[c].editor; }
    void setEditor(int c, CellEditor editor) { m_table.columns[c].editor = editor; }
    void setHidden(int c, bool hidden) { m_table.columns[c].hidden = hidden; }

    // Table row numbers (from 1) from here on.
    const TableRows &table() const { return m_table; }
    const QString &text(int row, int c) const { return m_table.text(row, c); }
    void setText(int row, int c, const QString &text);
    // Sets one column of every row to the same text; one repaint.
    void fillColumn(int c, const QString &text);
    // Runs a change over the whole table (row operations, opening); the views repaint once and keep
    // their current cell, since the shape never changes.
    template <class F>
    decltype(auto) change(F &&f)
    {
        struct Repaint {
            GridModel *m;
            ~Repaint() { m->allChanged(); }
        } repaint{this};
        return f(m_table);
    }

signals:
    // The user changed a cell through an editor or a check box (table row numbering).
    void cellEdited(int row, int column);

private:
    void allChanged();
    bool showsCheck(int row, int c) const;

    QList<Column> m_columns;
    TableRows m_table;
};
