#include "ui/common/GridModel.h"
#include "ui/common/PlainText.h"

#include <QApplication>
#include <QPalette>

namespace {
const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");
}

GridModel::GridModel(int rows, int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_table(rows + 1, columns)
{
    m_table.columns[0].editor = CellEditor::None;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

bool GridModel::showsCheck(int row, int c) const
{
    return m_table.cell(row, c).hasCheck || m_table.columns[c].editor == CellEditor::Check;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row() + 1;
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return showsCheck(r, c) ? QVariant() : QVariant(m_table.text(r, c));
    case Qt::CheckStateRole:
        if (!showsCheck(r, c))
            return {};
        return m_table.isTicked(r, c) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        // The row headings look like the header unless their table gives them a colour of their own.
        if (m_columns[c].tint.isValid())
            return m_columns[c].tint;
        return c == 0 ? QVariant(QApplication::palette().color(QPalette::Button)) : QVariant();
    case Qt::TextAlignmentRole:
        return c == 0 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    TableCell &cell = m_table.cell(r, c);
    if (role == Qt::CheckStateRole && showsCheck(r, c)) {
        const bool on = value.value<Qt::CheckState>() == Qt::Checked;
        if (cell.hasCheck)
            cell.checked = on;
        else
            cell.text = on ? Yes : No;
    } else if (role == Qt::EditRole && !showsCheck(r, c)) {
        if (cell.text == value.toString())
            return true;
        cell.text = value.toString();
    } else {
        return false;
    }
    emit dataChanged(index, index);
    emit cellEdited(r, c);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = index.row() + 1;
    const int c = index.column();
    if (c == 0 || m_table.columns[c].editor == CellEditor::None || m_table.cell(r, c).readOnly)
        return f;
    if (showsCheck(r, c))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::ToolTipRole && section >= 1 && !m_columns[section].hint.isEmpty())
        return PlainText::hint(m_columns[section].hint);
    return {};
}

void GridModel::headersChanged()
{
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void GridModel::setText(int row, int c, const QString &text)
{
    if (m_table.text(row, c) == text)
        return;
    m_table.setText(row, c, text);
    const QModelIndex i = index(row - 1, c);
    emit dataChanged(i, i);
}

void GridModel::fillColumn(int c, const QString &text)
{
    for (int r = 1; r < m_table.rowCount(); ++r)
        m_table.setText(r, c, text);
    emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

void GridModel::allChanged()
{
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
