/*
 * Carries out edits of the mission list through MissionModel and reverses them with the opposite
 * call. Deleted and pasted rows are moved between command and model rather than copied, so redo
 * and undo must alternate, on the same list state each time.
 */
#include "MissionEdits.h"

#include "MissionModel.h"

AddMission::AddMission(MissionModel *model, qle::MissionRow row)
    : MissionEdit(model), m_row(std::move(row)) {
    setText(tr("Add"));
}

void AddMission::redoEdit() {
    m_model->appendRow(m_row);
    const int added = m_model->rowCount() - 1;
    m_outcome = {{added}, added};
}

// Later edits are already undone by now, so the added row is the last one again.
void AddMission::undoEdit() {
    m_model->takeRowSet({m_model->rowCount() - 1});
    m_outcome = {};
}

ModifyMission::ModifyMission(MissionModel *model, int index, qle::MissionRow row)
    : MissionEdit(model), m_index(index), m_row(std::move(row)) {
    setText(tr("Modify"));
}

void ModifyMission::redoEdit() {
    // An obsolete command is dropped instead of kept, and the list stays clean.
    if (m_model->rows()[m_index] == m_row) {
        setObsolete(true);
        return;
    }
    swapRow();
}

// replaceRow hands back the row it displaced, so the same swap serves redo and undo.
void ModifyMission::swapRow() {
    m_row = m_model->replaceRow(m_index, std::move(m_row));
    m_outcome = {{}, m_index};
}

DeleteMissions::DeleteMissions(MissionModel *model, const QList<int> &rows)
    : MissionEdit(model), m_runs(qle::rowRuns(rows)) {
    setText(tr("Delete"));
    m_runs.squeeze();
}

// Expands the runs again: first 2 with count 3, then first 8 with count 1, give 2, 3, 4, 8.
QList<int> DeleteMissions::rowNumbers() const {
    QList<int> rows;
    qsizetype total = 0;
    for (const qle::RowRun &run : m_runs)
        total += run.count;
    rows.reserve(total);
    for (const qle::RowRun &run : m_runs)
        for (int i = 0; i < run.count; ++i)
            rows.append(run.first + i);
    return rows;
}

void DeleteMissions::redoEdit() {
    m_removed = m_model->takeRowSet(rowNumbers());
    m_outcome = {};
}

// The numbers are those from before the deletion, which is how putRowSet counts places; they go
// into the outcome only after it has used them.
void DeleteMissions::undoEdit() {
    QList<int> rows = rowNumbers();
    m_model->putRowSet(rows, std::move(m_removed));
    m_removed = {};
    m_outcome = {std::move(rows), -1};
}

MoveMissions::MoveMissions(MissionModel *model, QList<int> from, QList<int> to)
    : MissionEdit(model), m_from(std::move(from)), m_to(std::move(to)) {
    setText(tr("Move"));
}

// The row at from[i] goes to to[i], so the lists must be equally long, and undo just exchanges
// them.
void MoveMissions::redoEdit() {
    m_model->moveRowSet(m_from, m_to);
    m_outcome = {m_to, -1};
}

void MoveMissions::undoEdit() {
    m_model->moveRowSet(m_to, m_from);
    m_outcome = {m_from, -1};
}

PasteMissions::PasteMissions(MissionModel *model, QList<int> at, qle::MissionList rows)
    : MissionEdit(model), m_at(std::move(at)), m_rows(std::move(rows)) {
    setText(tr("Paste"));
}

// Places count in the finished list: pasting P, Q at 1 and 3 into A, B, C gives A, P, B, Q, C.
void PasteMissions::redoEdit() {
    m_model->putRowSet(m_at, std::move(m_rows));
    m_rows = {};
    m_outcome = {m_at, -1};
}

void PasteMissions::undoEdit() {
    m_rows = m_model->takeRowSet(m_at);
    m_outcome = {};
}
