#pragma once

#include "Languages.h"

#include "missionlist/MissionList.h"

#include <QAbstractTableModel>

class PictureTips;

// The rows behind lvMain. Column 0 is the list view's Caption, column 1 SubItems[0] and column 2
// SubItems[1]: the cells of MissionRow in that order.
class MissionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MissionModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const qle::MissionList &rows() const { return m_rows; }
    void setRows(qle::MissionList rows);
    void appendRow(const qle::MissionRow &row);
    // Puts a row in place of another and gives back the one it replaced.
    qle::MissionRow replaceRow(int index, qle::MissionRow row);

    // The row-set operations take row numbers in ascending order, each once. Every persistent
    // index (a selection, the current row, a proxy's mapping) goes with its row.

    // Removes the rows and gives them back in their order.
    qle::MissionList takeRowSet(const QList<int> &rows);
    // The inverse of takeRowSet: the rows go in so that they stand at the numbers `at`.
    void putRowSet(const QList<int> &at, qle::MissionList rows);
    // Moves the rows at `from` to the numbers `to` (as many), keeping their order; the other rows
    // keep theirs in the places left. One block is a row move, anything else a layout change.
    void moveRowSet(const QList<int> &from, const QList<int> &to);

    // Rows are taken or put run by run while the runs times the rows stay within this; past it
    // they are gathered at the end by one layout change and taken or put there as one run. Qt
    // shifts every row behind each run in the model, the vertical header and the selection:
    // measured 5 ns a row a run (1,000 runs over 1,000,000 rows: 5.1 s to delete, 3.7 s to undo),
    // while the gathering takes 0.1 to 0.2 s at a million rows whatever the runs. Within this,
    // a step costs at most about 20 ms.
    static constexpr qsizetype kMostRowsShiftedRunByRun = 4'000'000;

    // The column captions, which the list's header shows and a pasted header line is recognised
    // by: in the interface's language, or in a given one.
    static QString columnCaption(int column);
    static QString columnCaption(int column, Language language);
    // The header shows the captions in the interface's language, once it has changed.
    void retranslate();
    // The file name cells' tooltips and accessible descriptions come from here, and change with
    // each search it finishes and each picture it reads.
    void setPictureTips(PictureTips *pictures);

private:
    // Whether rows at these numbers in a list of `count` rows go in or out run by run.
    static bool runByRun(const QList<int> &rows, qsizetype count);
    qle::MissionList m_rows;
    PictureTips *m_pictures = nullptr;
};
