#pragma once

#include "missionlist/MissionList.h"

#include <QCoreApplication>
#include <QUndoCommand>

class MissionModel;

// One change of the mission list, undoable. The change is made before the command goes on the
// undo stack (apply), so a change that throws leaves nothing behind; the stack's first redo is
// then skipped. A command changes the model only: the selection and the current row follow
// their rows by themselves, and what the list should show besides is left in outcome() for the
// window.
class MissionEdit : public QUndoCommand {
public:
    explicit MissionEdit(MissionModel *model) : m_model(model) {}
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

    // What the list shows after the edit was last made, undone or redone: these rows selected
    // (none: the selection as it is) with the current row among them, and this row in view (-1:
    // the current row when rows are selected, otherwise none).
    struct Outcome {
        QList<int> selected;
        int shown = -1;
    };
    const Outcome &outcome() const { return m_outcome; }

protected:
    virtual void redoEdit() = 0;
    virtual void undoEdit() = 0;
    MissionModel *m_model;
    Outcome m_outcome;

private:
    bool m_applied = false;
};

// Adds a row at the end; it ends up selected, current and in view, so that Modify and Delete act
// on the row just added rather than on one selected before, out of view.
class AddMission : public MissionEdit {
    Q_DECLARE_TR_FUNCTIONS(AddMission)

public:
    AddMission(MissionModel *model, qle::MissionRow row);

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    qle::MissionRow m_row;
};

// A Modify that leaves the row as it was is no change: it never reaches the undo history.
class ModifyMission : public MissionEdit {
    Q_DECLARE_TR_FUNCTIONS(ModifyMission)

public:
    ModifyMission(MissionModel *model, int index, qle::MissionRow row);

protected:
    void redoEdit() override;
    void undoEdit() override { swapRow(); }

private:
    void swapRow();
    int m_index;
    // The row that is not in the list: the new one before redo, the old one after.
    qle::MissionRow m_row;
};

// Removes rows; undone, they stand where they stood, selected.
class DeleteMissions : public MissionEdit {
    Q_DECLARE_TR_FUNCTIONS(DeleteMissions)

public:
    DeleteMissions(MissionModel *model, const QList<int> &rows);

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    QList<int> rowNumbers() const;
    // The places as runs of rows: deleting everything then costs the undo history only the rows.
    QList<qle::RowRun> m_runs;
    // Held only while the rows are out of the list, so they are in memory once.
    qle::MissionList m_removed;
};

// Moves rows to other places; the moved rows end up selected and in view.
class MoveMissions : public MissionEdit {
    Q_DECLARE_TR_FUNCTIONS(MoveMissions)

public:
    MoveMissions(MissionModel *model, QList<int> from, QList<int> to);

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    QList<int> m_from;
    QList<int> m_to;
};

// Puts rows in at places one after another; the pasted rows end up selected and in view.
class PasteMissions : public MissionEdit {
    Q_DECLARE_TR_FUNCTIONS(PasteMissions)

public:
    PasteMissions(MissionModel *model, QList<int> at, qle::MissionList rows);

protected:
    void redoEdit() override;
    void undoEdit() override;

private:
    QList<int> m_at;
    // Held only while the rows are out of the list.
    qle::MissionList m_rows;
};
