#include "MissionView.h"

#include "EdgeOverlay.h"

#include <QAccessible>
#include <QBitArray>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <algorithm>
#include <climits>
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
    qsizetype begin = 0;
    while (begin < rows.size()) {
        qsizetype end = begin + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.append(QItemSelectionRange(model()->index(rows[begin], 0),
                                             model()->index(rows[end - 1], lastColumn)));
        begin = end;
    }
    // Qt compares an old and a new selection range by range; with one of them empty it does not.
    selectionModel()->clearSelection();
    selectionModel()->select(selection, QItemSelectionModel::Select);
    // Settled, as a mouse press would: Qt keeps the last selection made apart and merges it into
    // a copy each time the selection is read (a paint, a move), which with a scattered half of a
    // million rows costs a tenth of a second a time.
    selectionModel()->select(QModelIndex(), QItemSelectionModel::Select);
    setCurrentRow(current);
    if (current >= 0)
        showRow(current);
}

void MissionView::rowsRearranged() {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
#endif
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

bool MissionView::takeOwnDrag(QDragMoveEvent *event) {
    if (!isOwnDrag(event)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    showDropIndicator(dropRowAt(event->position().toPoint()));
    return true;
}

void MissionView::dragEnterEvent(QDragEnterEvent *event) {
    takeOwnDrag(event);
}

void MissionView::dragMoveEvent(QDragMoveEvent *event) {
    if (!takeOwnDrag(event))
        return;
    const QPoint at = event->position().toPoint();
    const int margin = autoScrollMargin();
    if (hasAutoScroll() && (at.y() < margin || at.y() > viewport()->height() - margin))
        startAutoScroll();
}

void MissionView::dragLeaveEvent(QDragLeaveEvent *event) {
    showDropIndicator(-1);
    m_hover = QPersistentModelIndex();
    QTableView::dragLeaveEvent(event);
}

void MissionView::dropEvent(QDropEvent *event) {
    if (!isOwnDrag(event)) {
        event->ignore();
        return;
    }
    stopAutoScroll();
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
    if (paintsOwnCells())
        paintCells(event);
    else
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

bool MissionView::paintsOwnCells() const {
    // Hidden rows or columns, alternating colours and spanned cells are left to Qt, which this
    // window never uses.
    if (!m_ownCellPainting || !model() || verticalHeader()->sectionsHidden() ||
        horizontalHeader()->sectionsHidden() || alternatingRowColors())
        return false;
    const auto [firstRow, lastRow] = shownRows();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < model()->columnCount(); ++column)
            if (rowSpan(row, column) != 1 || columnSpan(row, column) != 1)
                return false;
    return true;
}

// Paints as QTableView::paintEvent does for a table without spans, hidden sections or alternating
// colours: the same cells in the same order, with the same options, then the grid.
void MissionView::paintCells(QPaintEvent *event) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QPoint offset = dirtyRegionOffset();
    const int gridSize = showGrid() ? 1 : 0;
    const QColor gridColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QPen gridPen(gridColor, 1, gridStyle());
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    const bool rightToLeft = isRightToLeft();

    QPainter painter(viewport());
    if (columns->count() == 0 || rows->count() == 0 || !itemDelegate())
        return;

    const int x = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int y = rows->length() - rows->offset() - 1;
    const int firstVisualRow = std::max(rows->visualIndexAt(0), 0);
    int lastVisualRow = rows->visualIndexAt(rows->height());
    if (lastVisualRow == -1)
        lastVisualRow = model()->rowCount(rootIndex()) - 1;
    // The first and last visual column between two x positions of the viewport.
    const auto visualColumns = [&](int fromX, int toX) {
        int first = columns->visualIndexAt(fromX);
        int last = columns->visualIndexAt(toX);
        if (rightToLeft)
            std::swap(first, last);
        return std::pair(first == -1 ? 0 : first, last == -1 ? columns->count() - 1 : last);
    };
    const auto [firstVisualColumn, lastVisualColumn] = visualColumns(0, columns->width());
    const int columnsShown = lastVisualColumn - firstVisualColumn + 1;
    // A cell that two rectangles of the region share is painted once.
    QBitArray drawn((lastVisualRow - firstVisualRow + 1) * columnsShown);

    // The selected ranges among the rows shown, taken once for all cells.
    int lowRow = INT_MAX;
    int highRow = -1;
    for (int visual = firstVisualRow; visual <= lastVisualRow; ++visual) {
        lowRow = std::min(lowRow, rows->logicalIndex(visual));
        highRow = std::max(highRow, rows->logicalIndex(visual));
    }
    QList<QItemSelectionRange> selected;
    if (selectionModel() && highRow >= 0)
        for (const QItemSelectionRange &range : selectionModel()->selection())
            if (range.bottom() >= lowRow && range.top() <= highRow)
                selected.append(range);

    const QRegion region = event->region().translated(offset);
    for (QRect dirtyArea : region) {
        dirtyArea.setBottom(std::min(dirtyArea.bottom(), y));
        if (rightToLeft)
            dirtyArea.setLeft(std::max(dirtyArea.left(), viewport()->width() - x));
        else
            dirtyArea.setRight(std::min(dirtyArea.right(), x));
        if (!dirtyArea.isValid())
            continue;

        const auto [left, right] = visualColumns(dirtyArea.left(), dirtyArea.right());
        int bottom = rows->visualIndexAt(dirtyArea.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirtyArea.top());
        if (top == -1 || top > bottom)
            continue;

        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = rows->logicalIndex(visualRow);
            const int rowY = rowViewportPosition(row) + offset.y();
            const int rowH = rowHeight(row) - gridSize;
            for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
                const int bit =
                    (visualRow - firstVisualRow) * columnsShown + visualColumn - firstVisualColumn;
                if (bit < 0 || bit >= drawn.size() || drawn.testBit(bit))
                    continue;
                drawn.setBit(bit);
                const int column = columns->logicalIndex(visualColumn);
                const int columnX = columnViewportPosition(column) + offset.x();
                const int columnW = columnWidth(column) - gridSize;
                const QModelIndex index = model()->index(row, column, rootIndex());
                if (!index.isValid())
                    continue;
                option.rect =
                    QRect(columnX + (showGrid() && rightToLeft ? 1 : 0), rowY, columnW, rowH);
                drawCell(painter, option, index, selected);
            }
        }

        if (!showGrid())
            continue;
        const QPen oldPen = painter.pen();
        painter.setPen(gridPen);
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = rows->logicalIndex(visualRow);
            const int lineY = rowViewportPosition(row) + offset.y() + rowHeight(row) - gridSize;
            const QLineF line(dirtyArea.left(), lineY, dirtyArea.right(), lineY);
            painter.drawLine(line.translated(0.5, 0.5));
        }
        for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
            const int column = columns->logicalIndex(visualColumn);
            int lineX = columnViewportPosition(column) + offset.x();
            if (!rightToLeft)
                lineX += columnWidth(column) - gridSize;
            const QLineF line(lineX, dirtyArea.top(), lineX, dirtyArea.bottom());
            painter.drawLine(line.translated(0.5, 0.5));
        }
        if (style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this)) {
            if (columns->isHidden()) {
                const int rowY = rowViewportPosition(rows->logicalIndex(top)) + offset.y();
                if (rowY == dirtyArea.top())
                    painter.drawLine(dirtyArea.left(), rowY, dirtyArea.right(), rowY);
            }
            if (rows->isHidden()) {
                const int column = columns->logicalIndex(left);
                int columnX = columnViewportPosition(column) + offset.x();
                if (rightToLeft)
                    columnX += columnWidth(left) - 1;
                if (columnX == (rightToLeft ? dirtyArea.right() : dirtyArea.left()))
                    painter.drawLine(columnX, dirtyArea.top(), columnX, dirtyArea.bottom());
            }
        }
        painter.setPen(oldPen);
    }
}

void MissionView::drawCell(QPainter &painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index,
                           const QList<QItemSelectionRange> &selected) const {
    QStyleOptionViewItem cell = option;
    const Qt::ItemFlags flags = model()->flags(index);
    if ((flags & Qt::ItemIsSelectable) &&
        std::any_of(selected.begin(), selected.end(),
                    [&](const QItemSelectionRange &range) { return range.contains(index); }))
        cell.state |= QStyle::State_Selected;
    if (index == m_hover)
        cell.state |= QStyle::State_MouseOver;
    if (option.state & QStyle::State_Enabled) {
        if (!(flags & Qt::ItemIsEnabled))
            cell.state &= ~QStyle::State_Enabled;
        cell.palette.setCurrentColorGroup((flags & Qt::ItemIsEnabled) ? QPalette::Normal
                                                                      : QPalette::Disabled);
    }
    if (index == currentIndex() && (hasFocus() || viewport()->hasFocus()))
        cell.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
    itemDelegateForIndex(index)->paint(&painter, cell, index);
}

void MissionView::hoverAt(QPoint position) {
    m_hover = indexAt(position);
}

bool MissionView::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        hoverAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void MissionView::mouseMoveEvent(QMouseEvent *event) {
    // A move that starts a drag, or one while it waits to start, leaves the hovered cell.
    const bool dragging = state() == DraggingState;
    QTableView::mouseMoveEvent(event);
    if (!dragging)
        hoverAt(event->position().toPoint());
}

void MissionView::hoverUnderCursor() {
    // Rows scrolled under a mouse that stands still.
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(at))
        hoverAt(at);
}

void MissionView::verticalScrollbarValueChanged(int value) {
    QTableView::verticalScrollbarValueChanged(value);
    hoverUnderCursor();
}

void MissionView::horizontalScrollbarValueChanged(int value) {
    QTableView::horizontalScrollbarValueChanged(value);
    hoverUnderCursor();
}
