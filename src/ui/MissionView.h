#pragma once

#include <QMimeData>
#include <QTableView>

#include <utility>

// What a drag of rows out of a MissionView carries: only which view they come from. The rows
// are the view's selection; no other program and no other view takes them.
class RowDragData : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char *kMimeType = "application/x-quorvix-mission-rows";
    explicit RowDragData(const QWidget *source) : m_source(source) {
        setData(QString::fromLatin1(kMimeType), {});
    }
    const QWidget *source() const { return m_source; }

private:
    const QWidget *m_source;
};

// lvMain: a QTableView with what Qt lacks for the list: a fast read of a large selection, moving
// rows by drag with a drop line between rows, type-to-find in the names, and Home and End going
// to the first and last row as in a list.
class MissionView : public QTableView {
    Q_OBJECT
public:
    explicit MissionView(QWidget *parent = nullptr);

    // The selected rows, ascending, each once. QItemSelectionModel::selectedRows() would check
    // every row against every range, which takes 0.47 s for a scattered half of 10,000 rows.
    QList<int> selectedRowSet() const;
    // Selects exactly these rows (ascending), makes `current` the current row and shows it.
    void selectRowSet(const QList<int> &rows, int current);
    // Scrolls to a row, also one the model has just added.
    void showRow(int row, ScrollHint hint = EnsureVisible);
    void setModel(QAbstractItemModel *model) override;
    int currentRow() const;
    // Makes `row` the current row (or none, for -1) without touching the selection, in the
    // current column or else `column`.
    void setCurrentRow(int row, int column = 0);

    // The drop position under a point of the viewport: the number of the row the dropped rows go
    // before (the row count for the end), judged by the upper and lower half of the row there.
    int dropRowAt(QPoint position) const;
    // The row before which the indicator of a drag in progress stands, or -1.
    int dropIndicatorRow() const { return m_dropRow; }
    // Typing searches the first column, whichever cell is current.
    void keyboardSearch(const QString &search) override;

signals:
    // The selected rows were dragged and dropped before row `row`.
    void rowsDropped(int row);
    // A picture file from another program was dropped onto row `row`.
    void pictureDropped(int row, const QString &path);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void changeEvent(QEvent *event) override;

private:
    // Rows are of one height, which holds every character a load.def can hold whole.
    void fitRowHeight();
    // The first and last row the viewport shows, or the last row when the rows end above its foot.
    std::pair<int, int> shownRows() const;
    // Only this view's own rows are taken; anything else (files from a file manager) is left to
    // the window behind the view.
    bool isOwnDrag(const QDropEvent *event) const;
    // Accepts a drag of the list's own rows and shows where they would go.
    void acceptOwnDrag(QDragMoveEvent *event);
    // The row a picture file from another program would name, or -1: the drop is then left to
    // the window behind the list.
    int pictureRowAt(const QDropEvent *event) const;
    void showDropIndicator(int row);
    int m_dropRow = -1;
    // Set while the model removes rows: the current row that goes with them hands over to a
    // neighbour without scrolling the list.
    bool m_removing = false;
};
