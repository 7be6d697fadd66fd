#include "MissionModel.h"

#include <algorithm>

using qle::MissionRow;

MissionModel::MissionModel(QObject *parent) : QAbstractTableModel(parent) {
    for (int c = 0; c < MissionRow::kCellCount; ++c)
        m_titles[static_cast<size_t>(c)] = qle::cellTitle(c);
}

int MissionModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MissionModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : MissionRow::kCellCount;
}

QVariant MissionModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_rows[index.row()].cell(index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == MissionRow::Textid)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MissionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= MissionRow::kCellCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole && section == MissionRow::Textid)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void MissionModel::setRows(qle::MissionList rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MissionModel::appendRow(const MissionRow &row) {
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void MissionModel::setRow(int index, const MissionRow &row) {
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = row;
    emit dataChanged(this->index(index, 0), this->index(index, MissionRow::kCellCount - 1));
}

void MissionModel::removeRowSet(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    qsizetype runs = rows.isEmpty() ? 0 : 1;
    for (qsizetype i = 1; i < rows.size(); ++i)
        runs += rows[i] != rows[i - 1] + 1;

    // Each removed run moves every row behind it; past a few runs one pass that keeps the rest
    // costs less, and the view is told of it as a reset.
    constexpr qsizetype kMaxRunsRemovedOneByOne = 32;
    if (runs > kMaxRunsRemovedOneByOne) {
        beginResetModel();
        qsizetype out = rows.front();
        qsizetype next = 0;
        for (qsizetype in = rows.front(); in < m_rows.size(); ++in) {
            if (next < rows.size() && rows[next] == in) {
                ++next;
                continue;
            }
            m_rows[out++] = std::move(m_rows[in]);
        }
        m_rows.resize(out);
        endResetModel();
        return;
    }

    // From the end, so the indexes of the runs still to go stay valid.
    qsizetype end = rows.size();
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        const int first = rows[begin];
        const int last = rows[end - 1];
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        end = begin;
    }
}

void MissionModel::setColumnTitle(int column, const QString &title) {
    if (column < 0 || column >= MissionRow::kCellCount ||
        m_titles[static_cast<size_t>(column)] == title)
        return;
    m_titles[static_cast<size_t>(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
