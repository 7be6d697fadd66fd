#pragma once

#include "MissionView.h"

#include "missionlist/MissionList.h"

#include <QUndoCommand>

class MissionModel;

// One change of the mission list, undoable. The change is made before the command goes on the
// undo stack (apply), so a change that throws leaves nothing behind; the stack's first redo is
// then skipped.
class MissionEdit : public QUndoCommand {
public:
    MissionEdit(MissionModel *model, MissionView *view) : m_model(model), m_view(view) {}
    void apply() {
        redoEdit();
        m_applied = true;
    }
    void redo() final {
        if (m_applied)
            m_applied = false;
        else
            redoEdit();
    }
    void undo() final { undoEdit(); }

protected:
    virtual void redoEdit() = 0;
    virtual void undoEdit() = 0;
    MissionModel *m_model;
    MissionView *m_view;

private:
    bool m_applied = false;
};

class AddMission : public MissionEdit {
public:
    AddMission(MissionModel *model, MissionView *view, qle::MissionRow row)
        : MissionEdit(model, view), m_row(std::move(row)) {}

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    qle::MissionRow m_row;
};

class ModifyMission : public MissionEdit {
public:
    ModifyMission(MissionModel *model, MissionView *view, int index, qle::MissionRow row)
        : MissionEdit(model, view), m_index(index), m_row(std::move(row)) {}

protected:
    void redoEdit() override { swapRow(); }
    void undoEdit() override { swapRow(); }

private:
    void swapRow();
    int m_index;
    // The row that is not in the list: the new one before redo, the old one after.
    qle::MissionRow m_row;
};

// Removes rows; the current row and the scroll position stay where they were, as far as the rows
// left allow.
class DeleteMissions : public MissionEdit {
public:
    DeleteMissions(MissionModel *model, MissionView *view, const QList<int> &rows);

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    // The places as runs of rows: deleting everything then costs the undo history only the rows.
    struct Run {
        int first;
        int count;
    };
    QList<int> rowNumbers() const;
    QList<Run> m_runs;
    // Held only while the rows are out of the list, so they are in memory once.
    qle::MissionList m_removed;
    MissionView::Place m_place;
};

// Moves rows to other places; the moved rows end up selected and in view. `from` is what the view
// has selected when the command is made.
class MoveMissions : public MissionEdit {
public:
    MoveMissions(MissionModel *model, MissionView *view, QList<int> from, QList<int> to)
        : MissionEdit(model, view), m_from(std::move(from)), m_to(std::move(to)) {}

protected:
    void redoEdit() override { move(m_from, m_to); }
    void undoEdit() override { move(m_to, m_from); }

private:
    void move(const QList<int> &from, const QList<int> &to);
    QList<int> m_from;
    QList<int> m_to;
    bool m_fromSelection = true;
};

// Where the current row goes when `removed` (ascending) are removed: the row itself when it stays,
// otherwise the row above its run, or the row below when the run starts at the top, as Qt does
// when it is told of the removal run by run. -1 when no row is left.
int currentAfterRemoval(int current, const QList<int> &removed, int rowCount);

// Puts rows in at places one after another. Only the list changes: whoever pastes selects the rows.
class PasteMissions : public MissionEdit {
public:
    PasteMissions(MissionModel *model, QList<int> at, qle::MissionList rows)
        : MissionEdit(model, nullptr), m_at(std::move(at)), m_rows(std::move(rows)) {}

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    QList<int> m_at;
    // Held only while the rows are out of the list.
    qle::MissionList m_rows;
};
