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

void DeleteMissions::redoEdit() {
    m_place = m_view->place();
    MissionView::Place after = m_place;
    after.row = currentAfterRemoval(m_place.row, m_rows, m_model->rowCount());
    m_removed = m_model->takeRowSet(m_rows);
    m_view->restorePlace(after);
}

void DeleteMissions::undoEdit() {
    m_model->putRowSet(m_rows, std::move(m_removed));
    m_removed = {};
    m_view->restorePlace(m_place);
    m_view->selectRowSet(m_rows, m_place.row);
}

void MoveMissions::move(const QList<int> &from, const QList<int> &to) {
    const int oldCurrent = m_view->currentRow();
    m_model->moveRowSet(from, to);
    const auto it = std::lower_bound(from.begin(), from.end(), oldCurrent);
    const int current = it != from.end() && *it == oldCurrent ? to[it - from.begin()] : to.front();
    m_view->selectRowSet(to, current);
}
