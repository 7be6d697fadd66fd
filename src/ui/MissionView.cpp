#include "MissionView.h"

#include <QScrollBar>

#include <algorithm>

MissionView::MissionView(QWidget *parent) : QTableView(parent) {}

QList<int> MissionView::selectedRowSet() const {
    QList<int> rows;
    // A row that two ranges cover is counted once.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void MissionView::selectRowSet(const QList<int> &rows, int current) {
    QItemSelection selection;
    const int lastColumn = model()->columnCount() - 1;
    qsizetype begin = 0;
    while (begin < rows.size()) {
        qsizetype end = begin + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.append(QItemSelectionRange(model()->index(rows[begin], 0),
                                             model()->index(rows[end - 1], lastColumn)));
        begin = end;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    setCurrentRow(current);
    if (current >= 0)
        showRow(current);
}

void MissionView::showRow(int row, ScrollHint hint) {
    // The scroll range follows a changed row count only when the view lays itself out, which it
    // does later on its own.
    updateGeometries();
    scrollTo(model()->index(row, 0), hint);
}

int MissionView::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void MissionView::setCurrentRow(int row, int column) {
    if (currentIndex().isValid())
        column = currentIndex().column();
    selectionModel()->setCurrentIndex(row >= 0 ? model()->index(row, column) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
}

MissionView::Place MissionView::place() const {
    return {currentRow(), std::max(currentIndex().column(), 0), verticalScrollBar()->value()};
}

void MissionView::restorePlace(const Place &place) {
    setCurrentRow(place.row, place.column);
    updateGeometries();
    verticalScrollBar()->setValue(place.scroll);
}
