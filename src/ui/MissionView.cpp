#include "MissionView.h"

#include "EdgeOverlay.h"

#include "format/CodePage.h"
#include "missionlist/MissionList.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <utility>

MissionView::MissionView(QWidget *parent) : QTableView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // Scrolling during a drag moves the rows under a cursor that stands still.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_dropRow >= 0)
            showDropIndicator(dropRowAt(viewport()->mapFromGlobal(QCursor::pos())));
    });
    fitRowHeight();
    // Keeps every line of the frame in sight at 125 % and 150 %.
    if (parent)
        new EdgeOverlay(this, frameWidth(), [this](QPainter *painter) { drawFrame(painter); });
}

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
    for (const qle::RowRun &run : qle::rowRuns(rows))
        selection.append(QItemSelectionRange(model()->index(run.first, 0),
                                             model()->index(run.last(), lastColumn)));
    // Qt compares an old and a new selection range by range; with one of them empty it does not.
    selectionModel()->clearSelection();
    selectionModel()->select(selection, QItemSelectionModel::Select);
    // Settled, as a mouse press would: Qt keeps the last selection made apart and merges it into
    // a copy each time the selection is read (a paint, a move), which with a scattered half of a
    // million rows costs a tenth of a second a time. Left apart, it is also what a following
    // Shift+arrow replaces: the rows an edit selected would drop out of the selection
    // (tst_edits shiftExtendsASelectionMadeForTheRows).
    selectionModel()->select(QModelIndex(), QItemSelectionModel::Select);
    setCurrentRow(current);
    if (current >= 0)
        showRow(current);
}

void MissionView::showRow(int row, ScrollHint hint) {
    // The scroll range follows a changed row count only when the view lays itself out, which it
    // does later on its own: without this a row just read or added at the end is scrolled to
    // only as far as the old range reaches, and stays out of view (tst_edits
    // rowsShownAsSoonAsTheyArrive).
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

int MissionView::dropRowAt(QPoint position) const {
    const int row = rowAt(position.y());
    if (row < 0)
        return model()->rowCount();
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row) - 1;
    // The same halves as Qt's own drop indicator for rows that take no drop themselves.
    return position.y() < (top + bottom) / 2 ? row : row + 1;
}

void MissionView::keyboardSearch(const QString &search) {
    if (currentIndex().isValid() && currentIndex().column() != 0)
        selectionModel()->setCurrentIndex(model()->index(currentIndex().row(), 0),
                                          QItemSelectionModel::NoUpdate);
    QTableView::keyboardSearch(search);
}

std::pair<int, int> MissionView::shownRows() const {
    const int last = rowAt(viewport()->height() - 1);
    return {std::max(rowAt(0), 0), last < 0 ? model()->rowCount() - 1 : last};
}

void MissionView::startDrag(Qt::DropActions) {
    if (!selectionModel()->hasSelection())
        return;
    // The picture under the cursor: the selected rows the viewport shows.
    const auto [firstShown, lastShown] = shownRows();
    QRect shown;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const int top = std::max(range.top(), firstShown);
        const int bottom = std::min(range.bottom(), lastShown);
        if (top <= bottom)
            shown |=
                QRect(0, rowViewportPosition(top), viewport()->width(),
                      rowViewportPosition(bottom) + rowHeight(bottom) - rowViewportPosition(top));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(new RowDragData(this));
    if (!shown.isEmpty()) {
        drag->setPixmap(viewport()->grab(shown));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - shown.topLeft());
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    showDropIndicator(-1);
}

bool MissionView::isOwnDrag(const QDropEvent *event) const {
    const auto *rows = qobject_cast<const RowDragData *>(event->mimeData());
    return rows && rows->source() == this && (event->possibleActions() & Qt::MoveAction);
}

void MissionView::acceptOwnDrag(QDragMoveEvent *event) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    showDropIndicator(dropRowAt(event->position().toPoint()));
}

namespace {

// The one local TGA file a drag carries, or empty.
QString draggedPicture(const QMimeData *data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive) && !QFileInfo(path).isDir()
               ? path
               : QString();
}

// A picture is named by its path, never moved: a file manager told "move" would delete it.
bool acceptAsCopy(QDropEvent *event) {
    const Qt::DropActions possible = event->possibleActions();
    if (!(possible & (Qt::CopyAction | Qt::LinkAction)))
        return false;
    event->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

} // namespace

int MissionView::pictureRowAt(const QDropEvent *event) const {
    if (draggedPicture(event->mimeData()).isEmpty())
        return -1;
    return rowAt(event->position().toPoint().y());
}

void MissionView::dragEnterEvent(QDragEnterEvent *event) {
    if (!isOwnDrag(event)) {
        // A picture is taken from its start, so that the moves over the rows come here.
        if (draggedPicture(event->mimeData()).isEmpty() || !acceptAsCopy(event))
            event->ignore();
        return;
    }
    // Qt scrolls the list while a drag rests near an edge only in this state, which its own
    // dragEnterEvent, not called here, would set (tst_edits dragNearEdgeScrolls).
    setState(DraggingState);
    acceptOwnDrag(event);
}

void MissionView::dragMoveEvent(QDragMoveEvent *event) {
    if (!isOwnDrag(event)) {
        if (pictureRowAt(event) < 0 || !acceptAsCopy(event))
            event->ignore();
        return;
    }
    // Qt's handling first, for its auto-scroll near the edges; it takes no drop itself, the
    // model offering none, so the event's answer is given here.
    QTableView::dragMoveEvent(event);
    acceptOwnDrag(event);
}

void MissionView::dragLeaveEvent(QDragLeaveEvent *event) {
    showDropIndicator(-1);
    QTableView::dragLeaveEvent(event);
}

void MissionView::dropEvent(QDropEvent *event) {
    if (!isOwnDrag(event)) {
        const int row = pictureRowAt(event);
        if (row >= 0 && acceptAsCopy(event))
            emit pictureDropped(row, draggedPicture(event->mimeData()));
        else
            event->ignore();
        return;
    }
    // What Qt's own dropEvent, not called here, does to end the drag: without stopAutoScroll the
    // list goes on scrolling after the drop (tst_edits dragNearEdgeScrolls). Qt resets the state
    // itself once QDrag::exec returns, so nothing seen depends on the second call; it keeps the
    // view out of DraggingState between the drop and that return.
    stopAutoScroll();
    setState(NoState);
    showDropIndicator(-1);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit rowsDropped(dropRowAt(event->position().toPoint()));
}

void MissionView::showDropIndicator(int row) {
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    viewport()->update();
}

void MissionView::paintEvent(QPaintEvent *event) {
    QTableView::paintEvent(event);
    if (m_dropRow < 0 || model()->rowCount() == 0)
        return;
    const int last = model()->rowCount() - 1;
    const int y = m_dropRow <= last ? rowViewportPosition(m_dropRow)
                                    : rowViewportPosition(last) + rowHeight(last);
    QPainter painter(viewport());
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(0, y, viewport()->width(), 0);
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

void MissionView::setModel(QAbstractItemModel *model) {
    QTableView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_removing = false; });
}

void MissionView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) {
    // The selection model hears of the removal after the view and moves the current row then.
    m_removing = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void MissionView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (!m_removing) {
        QTableView::currentChanged(current, previous);
        return;
    }
    m_removing = false;
    // A deleted current row passes to the row above it; the rows in view stay in view.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    QTableView::currentChanged(current, previous);
    setAutoScroll(scrolls);
}

QModelIndex MissionView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // A table's Home and End move along the columns of a row, where the list shows no cell of
    // its own; here they go to the first and the last row.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model()->rowCount() > 0) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model()->index(cursorAction == MoveHome ? 0 : model()->rowCount() - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void MissionView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key != Qt::Key_Home && key != Qt::Key_End) || model()->rowCount() == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Ctrl+Home and Ctrl+End are Home and End: with Ctrl an extended selection moves only the
    // focus frame, and a following Delete would remove rows left selected out of view.
    QKeyEvent plain(event->type(), key, event->modifiers() & ~Qt::ControlModifier, event->text(),
                    event->isAutoRepeat(), ushort(event->count()));
    const QModelIndex target =
        moveCursor(key == Qt::Key_Home ? MoveHome : MoveEnd, plain.modifiers());
    if (target != currentIndex()) {
        QTableView::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    // Qt selects only when the current cell moves, and the target row is often current already
    // without being selected: right after Open, after Ctrl+click or Ctrl+Space let go of it. Home
    // and End select their row all the same; with Shift it joins the selection.
    const bool extend = plain.modifiers().testFlag(Qt::ShiftModifier);
    selectionModel()->setCurrentIndex(
        target, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                    QItemSelectionModel::Rows);
    scrollTo(target);
    event->accept();
}

void MissionView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
    QTableView::changeEvent(event);
}

void MissionView::fitRowHeight() {
    // Every character of the code page, but its control characters.
    static const QString characters = [] {
        QByteArray bytes;
        for (int byte = 0x20; byte <= 0xFF; ++byte)
            bytes.append(char(byte));
        QString text = qle::CodePage::editor().decode(bytes);
        text.removeIf([](QChar c) { return !c.isPrint(); });
        return text;
    }();
    // Qt centres a line in its cell by the font's ascent and descent, and the cell clips what
    // goes beyond it. A line has a pixel and a half of room above and below it, and the grid line
    // takes a pixel more. Some fonts draw the marks over capitals (Ś, Ż) above their ascent, or
    // tails below their descent, the more so on a dense screen, where the glyphs are drawn at
    // their real size: there the room grows to keep a pixel clear of them. Glyph boxes come in
    // whole pixels, rounded outwards: a fraction beyond is room enough already.
    const QFontMetricsF metrics(font());
    const QRectF ink = metrics.tightBoundingRect(characters);
    const qreal beyond =
        std::max({0.0, -ink.top() - metrics.ascent(), ink.bottom() - metrics.descent()});
    const int room = std::max(3, 2 * (qFloor(beyond) + 1));
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + room + 1);
}
