#include "MissionModel.h"

#include "PictureTips.h"

#include "missionlist/Captions.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

using qle::kCellCaptions;
using qle::MissionRow;

MissionModel::MissionModel(QObject *parent) : QAbstractTableModel(parent) {}

QString MissionModel::columnCaption(int column) {
    if (column == MissionRow::Textid)
        return QString::fromLatin1(kCellCaptions[column]);
    return tr(kCellCaptions[column]);
}

QString MissionModel::columnCaption(int column, Language language) {
    if (column == MissionRow::Textid)
        return QString::fromLatin1(kCellCaptions[column]);
    return textIn(language, "MissionModel", kCellCaptions[column]);
}

void MissionModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, MissionRow::kCellCount - 1);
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
    // A file name's picture, where there are folders to find it in.
    const bool picture = index.column() == MissionRow::Filename && m_pictures &&
                         m_pictures->active() &&
                         (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole);
    if (picture) {
        const QString name = m_rows[index.row()].filename();
        if (name.isEmpty())
            return {};
        return role == Qt::ToolTipRole ? m_pictures->toolTip(name) : m_pictures->description(name);
    }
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
        return columnCaption(section);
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

bool MissionModel::runByRun(const QList<int> &rows, qsizetype count) {
    const qsizetype runs = qle::rowRuns(rows).size();
    return runs <= 1 || runs * count <= kMostRowsShiftedRunByRun;
}

namespace {

// The numbers first .. first + count - 1.
QList<int> rowRange(int first, qsizetype count) {
    QList<int> rows(count);
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

} // namespace

qle::MissionList MissionModel::takeRowSet(const QList<int> &rows) {
    qle::MissionList taken;
    if (rows.isEmpty())
        return taken;
    const int count = int(m_rows.size());
    if (!runByRun(rows, count)) {
        // Gathered at the end in their order, then taken as one run.
        const int first = count - int(rows.size());
        moveRowSet(rows, rowRange(first, rows.size()));
        return takeRowSet(rowRange(first, rows.size()));
    }
    if (rows.size() == count) {
        // Everything: the rows change hands without a copy.
        beginRemoveRows({}, 0, count - 1);
        taken.swap(m_rows);
        endRemoveRows();
        return taken;
    }
    taken.reserve(rows.size());
    for (int r : rows)
        taken.append(std::move(m_rows[r]));
    // From the end, so the numbers of the runs still to go stay valid.
    const QList<qle::RowRun> runs = qle::rowRuns(rows);
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows({}, run->first, run->last());
        m_rows.remove(run->first, run->count);
        endRemoveRows();
    }
    return taken;
}

void MissionModel::putRowSet(const QList<int> &at, qle::MissionList rows) {
    Q_ASSERT(at.size() == rows.size());
    if (at.isEmpty())
        return;
    const int count = int(m_rows.size());
    if (m_rows.isEmpty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
        return;
    }
    if (!runByRun(at, count + at.size())) {
        // Put at the end as one run, then moved to their places.
        const QList<int> end = rowRange(count, at.size());
        putRowSet(end, std::move(rows));
        moveRowSet(end, at);
        return;
    }
    // From the start, so each run goes in where the rows before it already stand.
    qsizetype next = 0;
    for (const qle::RowRun &run : qle::rowRuns(at)) {
        beginInsertRows({}, run.first, run.last());
        m_rows.insert(run.first, run.count, MissionRow());
        for (int i = 0; i < run.count; ++i)
            m_rows[run.first + i] = std::move(rows[next++]);
        endInsertRows();
    }
}

void MissionModel::moveRowSet(const QList<int> &from, const QList<int> &to) {
    Q_ASSERT(from.size() == to.size());
    if (from.isEmpty() || from == to)
        return;
    const int count = int(from.size());
    if (qle::rowRuns(from).size() == 1 && qle::rowRuns(to).size() == 1) {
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

    // Rows that part or meet: a change of layout. Only the span between the first and the last
    // row concerned changes, and every row of it keeps all its cells, which the hint tells the
    // selection (it then follows each row by one index, not one a cell).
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

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // One index at a time: changePersistentIndexList takes every index out of Qt's table before
    // putting any back, and with half a million selected rows the refill takes minutes.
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
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MissionModel::setPictureTips(PictureTips *pictures) {
    m_pictures = pictures;
    connect(pictures, &PictureTips::ready, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, MissionRow::Filename),
                             index(int(m_rows.size()) - 1, MissionRow::Filename),
                             {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    });
}
