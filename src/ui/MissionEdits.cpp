#include "MissionEdits.h"

#include "MissionModel.h"
#include "MissionView.h"

#include <algorithm>

int currentAfterRemoval(int current, const QList<int> &removed, int rowCount) {
    if (current < 0)
        return -1;
    const auto it = std::lower_bound(removed.begin(), removed.end(), current);
    const int before = int(it - removed.begin());
    if (it == removed.end() || *it != current)
        return current - before;
    qsizetype first = before;
    while (first > 0 && removed[first - 1] == removed[first] - 1)
        --first;
    if (removed[first] > 0)
        return removed[first] - 1 - int(first);
    return rowCount > removed.size() ? 0 : -1;
}

void AddMission::redoEdit() {
    m_model->appendRow(m_row);
    m_view->showRow(m_model->rowCount() - 1);
}

void AddMission::undoEdit() {
    m_model->takeRowSet({m_model->rowCount() - 1});
}

void ModifyMission::swapRow() {
    m_row = m_model->replaceRow(m_index, std::move(m_row));
    m_view->showRow(m_index);
}

DeleteMissions::DeleteMissions(MissionModel *model, MissionView *view, const QList<int> &rows)
    : MissionEdit(model, view) {
    for (int row : rows) {
        if (!m_runs.isEmpty() && m_runs.back().first + m_runs.back().count == row)
            ++m_runs.back().count;
        else
            m_runs.append({row, 1});
    }
    m_runs.squeeze();
}

QList<int> DeleteMissions::rowNumbers() const {
    QList<int> rows;
    qsizetype total = 0;
    for (const Run &run : m_runs)
        total += run.count;
    rows.reserve(total);
    for (const Run &run : m_runs)
        for (int i = 0; i < run.count; ++i)
            rows.append(run.first + i);
    return rows;
}

void DeleteMissions::redoEdit() {
    const QList<int> rows = rowNumbers();
    m_place = m_view->place();
    MissionView::Place after = m_place;
    after.row = currentAfterRemoval(m_place.row, rows, m_model->rowCount());
    m_removed = m_model->takeRowSet(rows);
    m_view->restorePlace(after);
}

void DeleteMissions::undoEdit() {
    const QList<int> rows = rowNumbers();
    m_model->putRowSet(rows, std::move(m_removed));
    m_removed = {};
    m_view->restorePlace(m_place);
    m_view->selectRowSet(rows, m_place.row);
}

namespace {

// Whether rows next to each other before the move are next to each other after it, so that any
// range of selected rows among them stays one range.
bool keepsRuns(const QList<int> &from, const QList<int> &to) {
    for (qsizetype i = 1; i < from.size(); ++i)
        if (from[i] == from[i - 1] + 1 && to[i] != to[i - 1] + 1)
            return false;
    return true;
}

} // namespace

void MoveMissions::move(const QList<int> &from, const QList<int> &to) {
    const int oldCurrent = m_view->currentRow();
    // The selection goes with the rows it holds when it holds exactly the rows that move (always
    // so the first time: the command is made from the selection) and none of its ranges is taken
    // apart. Otherwise it is dropped before the move and made anew.
    const bool selectionMoves =
        keepsRuns(from, to) && (m_fromSelection || m_view->selectedRowSet() == from);
    m_fromSelection = false;
    if (!selectionMoves)
        m_view->clearSelection();
    m_model->moveRowSet(from, to);
    m_view->rowsRearranged();
    const auto it = std::lower_bound(from.begin(), from.end(), oldCurrent);
    const int current = it != from.end() && *it == oldCurrent ? to[it - from.begin()] : to.front();
    if (selectionMoves) {
        m_view->setCurrentRow(current);
        m_view->showRow(current);
    } else {
        m_view->selectRowSet(to, current);
    }
}

void PasteMissions::redoEdit() {
    m_model->putRowSet(m_at, std::move(m_rows));
    m_rows = {};
}

void PasteMissions::undoEdit() {
    m_rows = m_model->takeRowSet(m_at);
}
