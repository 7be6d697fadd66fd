#include "MissionModel.h"

#include <algorithm>
#include <vector>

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

Qt::ItemFlags MissionModel::flags(const QModelIndex &index) const {
    // Rows are dragged to be moved; nothing is dropped onto a row, only between rows.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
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

MissionRow MissionModel::replaceRow(int index, MissionRow row) {
    std::swap(m_rows[index], row);
    emit dataChanged(this->index(index, 0), this->index(index, MissionRow::kCellCount - 1));
    return row;
}

qsizetype MissionModel::countRuns(const QList<int> &rows) {
    qsizetype runs = rows.isEmpty() ? 0 : 1;
    for (qsizetype i = 1; i < rows.size(); ++i)
        runs += rows[i] != rows[i - 1] + 1;
    return runs;
}

qle::MissionList MissionModel::takeRowSet(const QList<int> &rows) {
    qle::MissionList taken;
    if (rows.isEmpty())
        return taken;
    if (rows.size() == m_rows.size()) {
        // Everything: the rows change hands without a copy.
        beginResetModel();
        taken.swap(m_rows);
        endResetModel();
        return taken;
    }
    taken.reserve(rows.size());

    // Each removed run moves every row behind it; past a few runs one pass that keeps the rest
    // costs less, and the view is told of it as a reset.
    if (countRuns(rows) > kMaxRunsSignalled) {
        beginResetModel();
        qsizetype out = rows.front();
        qsizetype next = 0;
        for (qsizetype in = rows.front(); in < m_rows.size(); ++in) {
            if (next < rows.size() && rows[next] == in) {
                taken.append(std::move(m_rows[in]));
                ++next;
                continue;
            }
            m_rows[out++] = std::move(m_rows[in]);
        }
        m_rows.resize(out);
        endResetModel();
        return taken;
    }

    for (int r : rows)
        taken.append(std::move(m_rows[r]));
    // From the end, so the numbers of the runs still to go stay valid.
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
    return taken;
}

void MissionModel::putRowSet(const QList<int> &at, qle::MissionList rows) {
    Q_ASSERT(at.size() == rows.size());
    if (at.isEmpty())
        return;
    const qsizetype total = m_rows.size() + rows.size();
    if (m_rows.isEmpty()) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    if (countRuns(at) > kMaxRunsSignalled) {
        beginResetModel();
        qle::MissionList merged;
        merged.reserve(total);
        qsizetype next = 0;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < total; ++i) {
            if (next < at.size() && at[next] == i)
                merged.append(std::move(rows[next++]));
            else
                merged.append(std::move(m_rows[kept++]));
        }
        m_rows = std::move(merged);
        endResetModel();
        return;
    }

    // From the start, so each run goes in where the rows before it already stand.
    qsizetype begin = 0;
    while (begin < at.size()) {
        qsizetype end = begin + 1;
        while (end < at.size() && at[end] == at[end - 1] + 1)
            ++end;
        const int first = at[begin];
        beginInsertRows({}, first, first + int(end - begin) - 1);
        m_rows.insert(first, end - begin, MissionRow());
        for (qsizetype i = begin; i < end; ++i)
            m_rows[first + (i - begin)] = std::move(rows[i]);
        endInsertRows();
        begin = end;
    }
}

void MissionModel::moveRowSet(const QList<int> &from, const QList<int> &to) {
    Q_ASSERT(from.size() == to.size());
    if (from.isEmpty() || from == to)
        return;
    const int count = int(from.size());
    if (countRuns(from) == 1 && countRuns(to) == 1) {
        const int first = from.front();
        const int last = from.back();
        const int target = to.front();
        // Qt counts the destination before the move.
        beginMoveRows({}, first, last, {}, target < first ? target : target + count);
        if (target < first)
            std::rotate(m_rows.begin() + target, m_rows.begin() + first, m_rows.begin() + last + 1);
        else
            std::rotate(m_rows.begin() + first, m_rows.begin() + last + 1,
                        m_rows.begin() + target + count);
        endMoveRows();
        return;
    }

    // Only the span between the first and the last row concerned changes. Its rows are put in
    // their new order where they stand, and every persistent index (the selection, the current
    // row) goes with its row, as Qt would move it. A layout change would have the selection model
    // save and rebuild every selected row, which for a scattered half of a million takes seconds.
    const int low = std::min(from.front(), to.front());
    const int high = std::max(from.back(), to.back());
    const int span = high - low + 1;
    // Where each row of the span goes, counted from `low`.
    std::vector<int> dest(static_cast<size_t>(span));
    qsizetype nextMoved = 0;
    qsizetype nextTaken = 0;
    int free = 0;
    for (int i = 0; i < span; ++i) {
        if (nextMoved < count && from[nextMoved] == low + i) {
            dest[size_t(i)] = to[nextMoved++] - low;
            continue;
        }
        // The others fill the places no moved row takes, in their order.
        while (nextTaken < count && to[nextTaken] == low + free) {
            ++nextTaken;
            ++free;
        }
        dest[size_t(i)] = free++;
    }

    // One index at a time: Qt's list form takes every index out of its table before putting any
    // back, and putting a million back into the emptied table costs minutes.
    for (const QModelIndex &index : persistentIndexList()) {
        const int row = index.row();
        if (row >= low && row <= high && dest[size_t(row - low)] != row - low)
            changePersistentIndex(index,
                                  this->index(low + dest[size_t(row - low)], index.column()));
    }

    MissionRow *rows = m_rows.data() + low;
    for (int i = 0; i < span; ++i) {
        while (dest[size_t(i)] != i) {
            const int d = dest[size_t(i)];
            std::swap(rows[i], rows[d]);
            std::swap(dest[size_t(i)], dest[size_t(d)]);
        }
    }
    emit dataChanged(index(low, 0), index(high, MissionRow::kCellCount - 1));
}

void MissionModel::setColumnTitle(int column, const QString &title) {
    if (column < 0 || column >= MissionRow::kCellCount ||
        m_titles[static_cast<size_t>(column)] == title)
        return;
    m_titles[static_cast<size_t>(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
