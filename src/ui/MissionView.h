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
    // Rows changed places, perhaps without a row-move signal (MissionModel::moveRowSet): assistive
    // technology is told to read the cells again, as Qt tells it after a move.
    void rowsRearranged();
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

    // The drop position under a point of the viewport: the number of the row the dropped rows go
    // before (the row count for the end), judged by the upper and lower half of the row there.
    int dropRowAt(QPoint position) const;
    // The row before which the indicator of a drag in progress stands, or -1.
    int dropIndicatorRow() const { return m_dropRow; }
    // Typing searches the first column, whichever cell is current.
    void keyboardSearch(const QString &search) override;
    // The cells are painted as QTableView paints them, with the selection looked up once a paint
    // rather than once a cell: Qt's own painting checks each cell against every selected range,
    // which takes a quarter of a second a paint with half of a million rows selected apart. Off,
    // QTableView paints (tests compare the two).
    void setOwnCellPainting(bool on) { m_ownCellPainting = on; }

signals:
    // The selected rows were dragged and dropped before row `row`.
    void rowsDropped(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;

private:
    bool paintsOwnCells() const;
    void paintCells(QPaintEvent *event);
    void drawCell(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const QList<QItemSelectionRange> &selected) const;
    void hoverAt(QPoint position);
    void hoverUnderCursor();
    // The first and last row the viewport shows, or the last row when the rows end above its foot.
    std::pair<int, int> shownRows() const;
    // Only this view's own rows are taken; anything else (files from a file manager) is left to
    // the window behind the view.
    // Accepts a drag of the list's own rows and shows where they would go; false for any other.
    bool takeOwnDrag(QDragMoveEvent *event);
    bool isOwnDrag(const QDropEvent *event) const;
    void showDropIndicator(int row);
    int m_dropRow = -1;
    bool m_ownCellPainting = true;
    // The cell QAbstractItemView shows as under the mouse, followed from the same events; Qt keeps
    // its own out of reach.
    QPersistentModelIndex m_hover;
};
