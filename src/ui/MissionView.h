#pragma once

#include <QTableView>

// lvMain: the table of missions, with row-set selection that stays fast over a million rows.
class MissionView : public QTableView {
    Q_OBJECT
public:
    explicit MissionView(QWidget *parent = nullptr);

    // The selected rows, ascending, each once. QItemSelectionModel::selectedRows() would check
    // every row against every range, which takes minutes for a scattered half of a million.
    QList<int> selectedRowSet() const;
    // Selects exactly these rows (ascending), makes `current` the current row and shows it.
    void selectRowSet(const QList<int> &rows, int current);
    // Scrolls to a row, also one the model has just added.
    void showRow(int row, ScrollHint hint = EnsureVisible);
    int currentRow() const;
    // Makes `row` the current row (or none, for -1) without touching the selection, in the
    // current column or else `column`.
    void setCurrentRow(int row, int column = 0);

    // The current cell and the scroll position, which a model reset forgets.
    struct Place {
        int row = -1;
        int column = 0;
        int scroll = 0;
    };
    Place place() const;
    void restorePlace(const Place &place);
};
