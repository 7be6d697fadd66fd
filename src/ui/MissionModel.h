#pragma once

#include "missionlist/MissionList.h"

#include <QAbstractTableModel>

#include <array>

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

    const qle::MissionList &rows() const { return m_rows; }
    void setRows(qle::MissionList rows);
    void appendRow(const qle::MissionRow &row);
    void setRow(int index, const qle::MissionRow &row);
    // Removes the given rows (any order, no repeats) in contiguous runs, last run first.
    void removeRowSet(QList<int> rows);
    void setColumnTitle(int column, const QString &title);

private:
    qle::MissionList m_rows;
    std::array<QString, qle::MissionRow::kCellCount> m_titles;
};
