#include "EditorFixture.h"

#include <QMenuBar>

#include <functional>

// Changing the list in the window: delete, the buttons that follow the selection, keys, moves by
// key and by drag, type to find, undo and redo.

using namespace editortest;

class TestEdits : public EditorFixture {
    Q_OBJECT
private slots:
    void deleteRemovesSelectedRowsInOrder();
    void deleteCountsEachRowOnce();
    void deleteKeepsCurrentRowAndScroll_data();
    void deleteKeepsCurrentRowAndScroll();
    void addShowsNewRow();
    void keysAndDoubleClick_data();
    void keysAndDoubleClick();
    void moveRules_data();
    void moveRules();
    void buttonsFollowAnySelection_data();
    void buttonsFollowAnySelection();
    void homeAndEndSelectRows_data();
    void homeAndEndSelectRows();
    void homeAndEndSelectCurrentRow_data();
    void homeAndEndSelectCurrentRow();
    void dragNearEdgeScrolls_data();
    void dragNearEdgeScrolls();
    void rowsShownAsSoonAsTheyArrive_data();
    void rowsShownAsSoonAsTheyArrive();
    void shiftExtendsASelectionMadeForTheRows();
    void modifyThatChangesNothing_data();
    void modifyThatChangesNothing();
    void typeToFindSearchesNames();
    void undoRedoRoundTrips_data();
    void undoRedoRoundTrips();
    void redoKeys_data();
    void redoKeys();
    void undoActionsFollowStack();
};

void TestEdits::deleteRemovesSelectedRowsInOrder() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({0, 2, 3});
    m_w->frmMain.btnDelete->click();
    QCOMPARE(rows(), (QList<MissionRow>{MissionRow(u"m2", u"m2.tga", u"2"),
                                        MissionRow(u"m5", u"m5.tga", u"5")}));
    QVERIFY(!m_w->frmMain.btnMod->isEnabled());
    QVERIFY(!m_w->frmMain.btnDelete->isEnabled());
}

void TestEdits::deleteCountsEachRowOnce() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(10));
    // Two ranges that share rows 2 and 3.
    QItemSelection selection;
    selection.append(QItemSelectionRange(f.missions->index(1, 0), f.missions->index(3, 2)));
    selection.append(QItemSelectionRange(f.missions->index(2, 0), f.missions->index(5, 2)));
    f.lvMain->selectionModel()->select(selection, QItemSelectionModel::Select);
    f.btnDelete->click();
    QCOMPARE(rowNumbers(rows()), (QList<int>{0, 6, 7, 8, 9}));
}

void TestEdits::deleteKeepsCurrentRowAndScroll_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentAfter");
    // Every `step`-th row of the first 80 is deleted; the current row is not selected.
    QTest::newRow("few runs, current below them") << 20 << 150 << 146;
    QTest::newRow("many runs, current below them") << 2 << 150 << 110;
    QTest::newRow("many runs, current among them") << 2 << 41 << 20;
    QTest::newRow("many runs, current deleted") << 2 << 40 << 19;
    QTest::newRow("many runs, first row deleted and current") << 2 << 0 << 0;
}

void TestEdits::deleteKeepsCurrentRowAndScroll() {
    QFETCH(int, step);
    QFETCH(int, current);
    QFETCH(int, currentAfter);
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(200));
    QItemSelection selection;
    for (int r = 0; r < 80; r += step)
        selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
    f.lvMain->selectionModel()->select(selection, QItemSelectionModel::Select);
    f.lvMain->selectionModel()->setCurrentIndex(f.missions->index(current, 1),
                                                QItemSelectionModel::NoUpdate);
    f.lvMain->verticalScrollBar()->setValue(50);
    const int left = 200 - 80 / step;

    f.btnDelete->click();
    QCOMPARE(f.missions->rowCount(), left);
    QCOMPARE(f.lvMain->currentIndex().row(), currentAfter);
    QCOMPARE(f.lvMain->currentIndex().column(), 1);
    QCOMPARE(f.lvMain->verticalScrollBar()->value(), 50);
    QVERIFY(!f.lvMain->selectionModel()->hasSelection());
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
}

void TestEdits::addShowsNewRow() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(1000));
    selectRows({1});
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    f.btnAdd->click();
    QCOMPARE(f.missions->rowCount(), 1001);
    const QRect shown = f.lvMain->visualRect(f.missions->index(1000, 0));
    QVERIFY(f.lvMain->viewport()->rect().contains(shown));
    // Selected and current: Modify and Delete act on the row in view.
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{1000});
    QCOMPARE(f.lvMain->currentRow(), 1000);
}

void TestEdits::keysAndDoubleClick_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("rowsLeft");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saved");
    const QList<int> all{1, 2, 3, 4, 5};
    // clang-format off
    QTest::newRow("Delete key")                   << "Delete" << true  << QList<int>{1, 3} << QList<int>{1, 3, 5} << false << false;
    QTest::newRow("Delete key, nothing selected") << "Delete" << true  << QList<int>{}     << all                 << false << false;
    QTest::newRow("double-click modifies")        << "double" << true  << QList<int>{2}    << all                 << true  << false;
    QTest::newRow("Ctrl+S saves")                 << "Ctrl+S" << true  << QList<int>{0}    << QList<int>{2, 3, 4, 5} << false << true;
    QTest::newRow("Ctrl+S before any Open")       << "Ctrl+S" << false << QList<int>{}     << QList<int>{}        << false << false;
    // clang-format on
}

void TestEdits::keysAndDoubleClick() {
    QFETCH(QString, input);
    QFETCH(bool, opened);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, rowsLeft);
    QFETCH(bool, modified);
    QFETCH(bool, saved);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    if (opened)
        open(path("load.def"));
    if (input == "Ctrl+S") {
        // Something to save: the first row goes.
        selectRows({0});
        if (opened)
            f.btnDelete->click();
    }
    if (!selected.isEmpty() && input != "Ctrl+S") {
        QItemSelection selection;
        for (int r : selected)
            selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
        f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    bool dialogShown = false;
    if (input == "double") {
        runDialog(
            [&dialogShown](TfrmDo &d) {
                dialogShown = true;
                d.edtName->setText("changed");
            },
            &TfrmDo::btnDo);
        const QRect rect = f.lvMain->visualRect(f.missions->index(selected.front(), 1));
        // A double-click is a click, then the double-click event.
        QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    } else if (input == "Delete") {
        f.lvMain->setFocus();
        QTest::keyClick(f.lvMain, Qt::Key_Delete);
    } else {
        f.btnAdd->setFocus();
        QTest::keyClick(f.btnAdd, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(rowNumbers(rows()), rowsLeft);
    QCOMPARE(dialogShown, modified);
    if (modified)
        QCOMPARE(rows()[selected.front()].name(), QStringLiteral("changed"));
    if (opened)
        QCOMPARE(readBytes(path("load.def")), saved ? fiveRecords().mid(68) : fiveRecords());
}

namespace {

// How rows are moved in a test: given the view, it moves the selected rows (or tries to).
using Gesture = std::function<void(MissionView *)>;

Gesture altKey(Qt::Key key) {
    return [key](MissionView *view) { QTest::keyClick(view, key, Qt::AltModifier); };
}

// A click on a row's first cell.
Gesture clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [row, modifiers](MissionView *view) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
}

Gesture inTurn(const QList<Gesture> &steps) {
    return [steps](MissionView *view) {
        for (const Gesture &step : steps)
            step(view);
    };
}

// A drag of the selected rows to a point of the viewport, where the drop line must stand before
// row `lineBefore`; let go there, or dragged out of the list when `dropped` is false.
Gesture dragTo(std::function<QPoint(MissionView *)> point, int lineBefore, bool dropped = true) {
    return [=](MissionView *view) {
        const QPoint at = point(view);
        RowDragData rowsData(view);
        QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::MoveAction);
        QCOMPARE(view->dropIndicatorRow(), lineBefore);
        if (dropped) {
            QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::MoveAction);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view->viewport(), &leave);
        }
        QCOMPARE(view->dropIndicatorRow(), -1);
    };
}

// Where a person would let go: just inside the top of a row, the lower half of a row, or the
// empty space below a row.
std::function<QPoint(MissionView *)> topOf(int row) {
    return [row](MissionView *v) { return QPoint(20, v->rowViewportPosition(row) + 1); };
}
std::function<QPoint(MissionView *)> lowerHalfOf(int row) {
    return [row](MissionView *v) {
        return QPoint(20, v->rowViewportPosition(row) + v->rowHeight(row) - 2);
    };
}
std::function<QPoint(MissionView *)> below(int row) {
    return [row](MissionView *v) {
        return QPoint(20, v->rowViewportPosition(row) + 3 * v->rowHeight(row));
    };
}

} // namespace

Q_DECLARE_METATYPE(Gesture)

void TestEdits::moveRules_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    using L = QList<int>;
    const L same{0, 1, 2, 3, 4, 5};
    const Gesture up = altKey(Qt::Key_Up);
    const Gesture down = altKey(Qt::Key_Down);
    // clang-format off
    QTest::newRow("one row up")            << up                            << L{2}       << L{0, 2, 1, 3, 4, 5} << L{1};
    QTest::newRow("one row down")          << down                          << L{2}       << L{0, 1, 3, 2, 4, 5} << L{3};
    QTest::newRow("scattered up")          << up                            << L{1, 3, 4} << L{1, 0, 3, 4, 2, 5} << L{0, 2, 3};
    QTest::newRow("scattered down")        << down                          << L{0, 2}    << L{1, 0, 3, 2, 4, 5} << L{1, 3};
    QTest::newRow("top edge stops")        << up                            << L{0, 3}    << same                << L{0, 3};
    QTest::newRow("bottom edge stops")     << down                          << L{2, 5}    << same                << L{2, 5};
    QTest::newRow("drop before")           << dragTo(topOf(1), 1)           << L{3, 4}    << L{0, 3, 4, 1, 2, 5} << L{1, 2};
    QTest::newRow("drop after, at the end")<< dragTo(lowerHalfOf(5), 6)     << L{1}       << L{0, 2, 3, 4, 5, 1} << L{5};
    QTest::newRow("drop below the rows")   << dragTo(below(5), 6)           << L{0, 1}    << L{2, 3, 4, 5, 0, 1} << L{4, 5};
    QTest::newRow("scattered gather")      << dragTo(topOf(3), 3)           << L{0, 5}    << L{1, 2, 0, 5, 3, 4} << L{2, 3};
    QTest::newRow("drop inside the block") << dragTo(topOf(2), 2)           << L{1, 2, 3} << same                << L{1, 2, 3};
    QTest::newRow("drop just after block") << dragTo(topOf(4), 4)           << L{1, 2, 3} << same                << L{1, 2, 3};
    QTest::newRow("dragged outside")       << dragTo(topOf(4), 4, false)    << L{1}       << same                << L{1};
    // clang-format on
}

void TestEdits::moveRules() {
    QFETCH(Gesture, gesture);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, selectedAfter);
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    f.missions->setRows(numberedRows(6));
    QItemSelection selection;
    for (int r : selected)
        selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view->setFocus();

    gesture(view);
    if (QTest::currentTestFailed())
        return;
    const bool moved = order != QList<int>({0, 1, 2, 3, 4, 5});
    QCOMPARE(rowNumbers(rows()), order);
    QCOMPARE(view->selectedRowSet(), selectedAfter);
    if (moved)
        QVERIFY(view->selectedRowSet().contains(view->currentIndex().row()));
    // A move is a change: undone, the list is as it was.
    QCOMPARE(f.undoStack->isClean(), !moved);
    // The moved rows selected again as one range a run, as a click and a shift-click leave them:
    // undo and redo take the selection along without spreading a range over rows that part.
    QItemSelection runs;
    for (qsizetype i = 0; i < selectedAfter.size();) {
        qsizetype end = i + 1;
        while (end < selectedAfter.size() && selectedAfter[end] == selectedAfter[end - 1] + 1)
            ++end;
        runs.select(f.missions->index(selectedAfter[i], 0),
                    f.missions->index(selectedAfter[end - 1], 2));
        i = end;
    }
    view->selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect);
    f.undoStack->undo();
    QCOMPARE(rowNumbers(rows()), (QList<int>{0, 1, 2, 3, 4, 5}));
    if (moved) {
        QCOMPARE(view->selectedRowSet(), selected);
        f.undoStack->redo();
        QCOMPARE(rowNumbers(rows()), order);
        QCOMPARE(view->selectedRowSet(), selectedAfter);
        QVERIFY(selectedAfter.contains(view->currentIndex().row()));
    }
}

void TestEdits::buttonsFollowAnySelection_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QList<int>>("selected");
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        return [k, modifiers](MissionView *view) { QTest::keyClick(view, k, modifiers); };
    };
    using L = QList<int>;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // clang-format off
    QTest::newRow("Ctrl+click deselects one of two")  << inTurn({clickRow(1), clickRow(3, ctrl), clickRow(3, ctrl)})   << L{1};
    QTest::newRow("click inside a selection")         << inTurn({clickRow(1), clickRow(3, shift), clickRow(2)})        << L{2};
    QTest::newRow("Shift+Up gives back a row")        << inTurn({clickRow(1), key(Qt::Key_Down, shift),
                                                                   key(Qt::Key_Down, shift), key(Qt::Key_Up, shift)}) << L{1, 2};
    QTest::newRow("Ctrl+Space deselects one of two")  << inTurn({clickRow(1), clickRow(3, ctrl), key(Qt::Key_Space, ctrl)}) << L{1};
    QTest::newRow("Ctrl+click deselects the only row") << inTurn({clickRow(1), clickRow(1, ctrl)})                  << L{};
    // clang-format on
}

// Modify, Delete and the Delete key act whenever a row is selected, whatever the gesture that
// left it selected.
void TestEdits::buttonsFollowAnySelection() {
    QFETCH(Gesture, gesture);
    QFETCH(QList<int>, selected);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    f.lvMain->setFocus();
    gesture(f.lvMain);
    QCOMPARE(f.lvMain->selectedRowSet(), selected);
    QCOMPARE(f.btnMod->isEnabled(), !selected.isEmpty());
    QCOMPARE(f.btnDelete->isEnabled(), !selected.isEmpty());
    QTest::keyClick(f.lvMain, Qt::Key_Delete);
    QList<int> left{1, 2, 3, 4, 5};
    for (int r : selected)
        left.removeOne(r + 1);
    QCOMPARE(rowNumbers(rows()), left);
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
}

void TestEdits::homeAndEndSelectRows_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // From row 40 of 100, in the middle column.
    // clang-format off
    QTest::newRow("Home")             << (Qt::NoModifier | Qt::Key_Home)                        << 0  << 0;
    QTest::newRow("End")              << (Qt::NoModifier | Qt::Key_End)                         << 99 << 99;
    QTest::newRow("Ctrl+Home")        << (Qt::ControlModifier | Qt::Key_Home)                   << 0  << 0;
    QTest::newRow("Ctrl+End")         << (Qt::ControlModifier | Qt::Key_End)                    << 99 << 99;
    QTest::newRow("Shift+Home")       << (Qt::ShiftModifier | Qt::Key_Home)                     << 0  << 40;
    QTest::newRow("Shift+End")        << (Qt::ShiftModifier | Qt::Key_End)                      << 40 << 99;
    QTest::newRow("Ctrl+Shift+End")   << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_End) << 40 << 99;
    QTest::newRow("Ctrl+Shift+Home")  << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Home) << 0 << 40;
    // clang-format on
}

// Home and End go to the first or last row and select it, as in a list; with Shift they extend
// the selection. Delete then removes what is selected, which the list shows.
void TestEdits::homeAndEndSelectRows() {
    QFETCH(QKeyCombination, key);
    QFETCH(int, first);
    QFETCH(int, last);
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(100));
    f.lvMain->setFocus();
    f.lvMain->showRow(40);
    const QRect start = f.lvMain->visualRect(f.missions->index(40, 1));
    QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, start.center());
    QTest::keyClick(f.lvMain, key.key(), key.keyboardModifiers());

    QList<int> selected;
    for (int r = first; r <= last; ++r)
        selected.append(r);
    QCOMPARE(f.lvMain->selectedRowSet(), selected);
    const int current = key.key() == Qt::Key_Home ? 0 : 99;
    QCOMPARE(f.lvMain->currentRow(), current);
    const QRect shown = f.lvMain->visualRect(f.missions->index(current, 0));
    QVERIFY(f.lvMain->viewport()->rect().contains(shown));
    QTest::keyClick(f.lvMain, Qt::Key_Delete);
    QCOMPARE(f.missions->rowCount(), 100 - selected.size());
}

void TestEdits::homeAndEndSelectCurrentRow_data() {
    QTest::addColumn<Gesture>("before");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QList<int>>("selected");
    const Gesture opened = [](MissionView *) {};
    const Gesture lastLetGo =
        inTurn({clickRow(1), clickRow(4, Qt::ControlModifier), clickRow(4, Qt::ControlModifier)});
    const Gesture firstLetGo =
        inTurn({clickRow(0), [](MissionView *view) {
                    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
                }});
    using L = QList<int>;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Five rows; each time the row the key goes to is current already, and not selected.
    // clang-format off
    QTest::newRow("Home right after Open")              << opened     << (Qt::NoModifier | Qt::Key_Home) << L{0};
    QTest::newRow("Ctrl+Home right after Open")         << opened     << (ctrl | Qt::Key_Home)           << L{0};
    QTest::newRow("Shift+Home right after Open")        << opened     << (shift | Qt::Key_Home)          << L{0};
    QTest::newRow("End, last row let go by Ctrl+click")      << lastLetGo << (Qt::NoModifier | Qt::Key_End) << L{4};
    QTest::newRow("Ctrl+End, last row let go by Ctrl+click") << lastLetGo << (ctrl | Qt::Key_End)        << L{4};
    QTest::newRow("Shift+End, last row let go by Ctrl+click") << lastLetGo << (shift | Qt::Key_End)      << L{1, 4};
    QTest::newRow("Home, first row let go by Ctrl+Space")      << firstLetGo << (Qt::NoModifier | Qt::Key_Home) << L{0};
    QTest::newRow("Ctrl+Home, first row let go by Ctrl+Space") << firstLetGo << (ctrl | Qt::Key_Home)    << L{0};
    // clang-format on
}

// Home and End select their row also when it is the current one already: Qt selects only when
// the current cell moves. Modify and Delete then act on it.
void TestEdits::homeAndEndSelectCurrentRow() {
    QFETCH(Gesture, before);
    QFETCH(QKeyCombination, key);
    QFETCH(QList<int>, selected);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    f.lvMain->setFocus();
    before(f.lvMain);
    const int target = key.key() == Qt::Key_Home ? 0 : 4;
    QCOMPARE(f.lvMain->currentRow(), target);
    QVERIFY(!f.lvMain->selectedRowSet().contains(target));

    QTest::keyClick(f.lvMain, key.key(), key.keyboardModifiers());
    QCOMPARE(f.lvMain->selectedRowSet(), selected);
    QCOMPARE(f.lvMain->currentRow(), target);
    QVERIFY(f.btnMod->isEnabled());
    QVERIFY(f.btnDelete->isEnabled());
    // Shift+Down goes on from the row the key selected.
    if (!key.keyboardModifiers().testFlag(Qt::ShiftModifier) && target == 0) {
        QTest::keyClick(f.lvMain, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.lvMain->selectedRowSet(), (QList<int>{0, 1}));
    }
}

void TestEdits::dragNearEdgeScrolls_data() {
    QTest::addColumn<std::function<QPoint(MissionView *)>>("point");
    QTest::addColumn<int>("direction");
    const auto edge = [](bool top) {
        return std::function<QPoint(MissionView *)>(
            [top](MissionView *v) { return QPoint(20, top ? 2 : v->viewport()->height() - 3); });
    };
    QTest::newRow("resting at the foot") << edge(false) << 1;
    QTest::newRow("resting at the top") << edge(true) << -1;
    QTest::newRow("resting in the middle")
        << std::function<QPoint(MissionView *)>(
               [](MissionView *v) { return QPoint(20, v->viewport()->height() / 2); })
        << 0;
}

// A drag of rows resting near the top or the foot of the list scrolls it, so rows can be
// dropped beyond the page that shows.
void TestEdits::dragNearEdgeScrolls() {
    QFETCH(std::function<QPoint(MissionView *)>, point);
    QFETCH(int, direction);
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    f.missions->setRows(numberedRows(300));
    view->selectRowSet({150}, 150);
    view->scrollTo(f.missions->index(150, 0), QAbstractItemView::PositionAtCenter);
    QScrollBar *bar = view->verticalScrollBar();
    const int start = bar->value();
    const QPoint at = point(view);
    // Qt follows the resting pointer itself.
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    RowDragData rowsData(view);
    QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(move.isAccepted());
    if (direction > 0)
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > start + 2, 3000);
    else if (direction < 0)
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() < start - 2, 3000);
    else
        QTest::qWait(300);
    if (direction == 0)
        QCOMPARE(bar->value(), start);
    // Let go: the rows go where the line stands, and the scrolling stops.
    QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    const int after = bar->value();
    QTest::qWait(150);
    QCOMPARE(bar->value(), after);
    QCOMPARE(f.missions->rowCount(), 300);
}

void TestEdits::rowsShownAsSoonAsTheyArrive_data() {
    QTest::addColumn<bool>("appended");
    QTest::newRow("the rows of a file just read") << false;
    QTest::newRow("a row just added at the end") << true;
}

// A row asked to be shown the moment it arrives is scrolled to, though the list has not laid
// itself out for the new row count yet: the view would stop at the end of the rows it had.
void TestEdits::rowsShownAsSoonAsTheyArrive() {
    QFETCH(bool, appended);
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    f.missions->setRows(numberedRows(100));
    if (appended) {
        QCoreApplication::processEvents();
        view->showRow(99);
        f.missions->appendRow(MissionRow(u"new", u"new.tga", u"100"));
    }
    const int last = f.missions->rowCount() - 1;
    view->showRow(last);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(f.missions->index(last, 0))));
    QCoreApplication::processEvents();
    QVERIFY(view->viewport()->rect().contains(view->visualRect(f.missions->index(last, 0))));
}

// Rows the list selects for an edit (moved, pasted, brought back by Undo) are a selection made
// and done, as a click leaves one: Shift+Down adds to them, it does not take them away.
void TestEdits::shiftExtendsASelectionMadeForTheRows() {
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    f.missions->setRows(numberedRows(10));
    view->setFocus();
    selectRows({0});
    view->selectRowSet({3, 6}, 3);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->selectedRowSet(), (QList<int>{0, 1, 2, 3, 4, 6}));
}

// A Modify that leaves the row as it was is no change: nothing to undo, nothing unsaved, and
// what could be redone before can still be.
void TestEdits::modifyThatChangesNothing_data() {
    QTest::addColumn<std::function<void(TfrmDo &)>>("typing");
    QTest::addColumn<bool>("changed");
    using Typing = std::function<void(TfrmDo &)>;
    QTest::newRow("nothing typed") << Typing([](TfrmDo &) {}) << false;
    QTest::newRow("the same name typed again") << Typing([](TfrmDo &d) {
        d.edtName->clear();
        QTest::keyClicks(d.edtName, "m2");
    }) << false;
    QTest::newRow("name changed") << Typing([](TfrmDo &d) { d.edtName->setText("other"); }) << true;
    // The list shows the text ID as typed, so another way of writing it is a change.
    QTest::newRow("text ID written differently")
        << Typing([](TfrmDo &d) { d.edtTextid->setText("02"); }) << true;
}

void TestEdits::modifyThatChangesNothing() {
    QFETCH(std::function<void(TfrmDo &)>, typing);
    QFETCH(bool, changed);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Something to redo: a row deleted, and the delete undone.
    selectRows({4});
    f.btnDelete->click();
    f.undoStack->undo();
    selectRows({1});
    runDialog(typing, &TfrmDo::btnDo);
    f.btnMod->click();
    // A change takes the place of what could be redone; no change leaves it to redo.
    QCOMPARE(f.undoStack->canUndo(), changed);
    QCOMPARE(f.undoStack->canRedo(), !changed);
    QCOMPARE(f.undoStack->isClean(), !changed);
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{1});
    if (changed) {
        f.undoStack->undo();
        QCOMPARE(rows()[1], MissionRow(u"m2", u"m2.tga", u"2"));
    }
    // Closing asks nothing when nothing changed.
    if (!changed)
        QVERIFY(f.close());
}

// Typing the start of a mission name jumps to it, whichever cell of a row was clicked last.
void TestEdits::typeToFindSearchesNames() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows({MissionRow(u"alpha", u"a.tga", u"1"), MissionRow(u"beta", u"b.tga", u"2"),
                         MissionRow(u"bravo", u"br.tga", u"3"),
                         MissionRow(u"charlie", u"c.tga", u"4")});
    const QRect textid = f.lvMain->visualRect(f.missions->index(0, 2));
    QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, textid.center());
    QCOMPARE(f.lvMain->currentIndex().column(), 2);
    QTest::keyClicks(f.lvMain, "br");
    QCOMPARE(f.lvMain->currentIndex().row(), 2);
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{2});
    QVERIFY(f.btnMod->isEnabled());
}

void TestEdits::undoRedoRoundTrips_data() {
    // One edit of the opened 100-row list, given which time it is made.
    using Edit = std::function<void(int)>;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("times");
    // The edits find the windows when they run: each test function has its own.
    const auto selectEvery = [this](int first, int last, int step) {
        TfrmMain &main = m_w->frmMain;
        QItemSelection selection;
        for (int r = first; r < std::min(last, main.missions->rowCount()); r += step)
            selection.select(main.missions->index(r, 0), main.missions->index(r, 2));
        main.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    };
    const Edit add = [this](int t) {
        runDialog(
            [t](TfrmDo &d) {
                d.edtName->setText(QStringLiteral("new%1").arg(t));
                d.edtTextid->setText(QString::number(t));
            },
            &TfrmDo::btnDo);
        m_w->frmMain.btnAdd->click();
    };
    const Edit modify = [this](int) {
        selectRows({7});
        runDialog([](TfrmDo &d) { d.edtTextid->setText("4242"); }, &TfrmDo::btnDo);
        m_w->frmMain.btnMod->click();
    };
    const auto deleteEvery = [this, selectEvery](int step) {
        return Edit([this, selectEvery, step](int t) {
            selectEvery(t, 1000, step);
            m_w->frmMain.btnDelete->click();
        });
    };
    const Edit move = [this, selectEvery](int) {
        selectEvery(5, 95, 3);
        QTest::keyClick(m_w->frmMain.lvMain, Qt::Key_Down, Qt::AltModifier);
    };
    const Edit drag = [this, selectEvery](int) {
        selectEvery(5, 95, 3);
        m_w->frmMain.dropSelectedRows(0);
    };
    QTest::newRow("Add") << add << 1;
    QTest::newRow("three Adds") << add << 3;
    QTest::newRow("Modify") << modify << 1;
    QTest::newRow("Delete a few rows") << deleteEvery(30) << 1;
    QTest::newRow("Delete many runs") << deleteEvery(2) << 1;
    QTest::newRow("Delete every row") << deleteEvery(1) << 1;
    QTest::newRow("Delete twice") << deleteEvery(30) << 2;
    QTest::newRow("move scattered rows down") << move << 3;
    QTest::newRow("drag rows to the top") << drag << 1;
}

// Undo gives back the bytes from before the edits, redo the bytes after them; undoing back to
// what was saved leaves nothing unsaved.
void TestEdits::undoRedoRoundTrips() {
    QFETCH(std::function<void(int)>, edit);
    QFETCH(int, times);
    TfrmMain &f = m_w->frmMain;
    QByteArray original;
    for (int i = 0; i < 100; ++i)
        original += record("m" + QByteArray::number(i), "f" + QByteArray::number(i), quint32(i));
    writeBytes(path("load.def"), original);
    open(path("load.def"));
    const auto saved = [&] {
        chooseFile(path("copy.def"));
        if (QFile::exists(path("copy.def")))
            whenModal<QMessageBox>(
                [](QMessageBox *overwrite) { overwrite->button(QMessageBox::Yes)->click(); });
        f.btnSaveas->click();
        // Back from the file dialog, as the window manager would do it.
        f.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&f));
        f.lvMain->setFocus();
        return readBytes(path("copy.def"));
    };
    const auto keys = [&](QKeyCombination key, int count) {
        for (int i = 0; i < count; ++i)
            QTest::keyClick(f.lvMain, key.key(), key.keyboardModifiers());
    };

    f.lvMain->setFocus();
    for (int t = 0; t < times; ++t)
        edit(t);
    const QByteArray after = saved();
    QVERIFY(after != original);

    // Every key the platform binds to undo and to redo.
    const QList<QKeySequence> undoKeys = QKeySequence::keyBindings(QKeySequence::Undo);
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    QVERIFY(!undoKeys.isEmpty() && !redoKeys.isEmpty());
    for (qsizetype i = 0; i < std::max(undoKeys.size(), redoKeys.size()); ++i) {
        keys(undoKeys[i % undoKeys.size()][0], times);
        QCOMPARE(saved(), original);
        keys(redoKeys[i % redoKeys.size()][0], times);
        QCOMPARE(saved(), after);
    }

    // Save As counts as saved; undoing from there leaves changes unsaved, and undoing back to
    // the saved list leaves none.
    keys(undoKeys[0][0], times);
    QString asked;
    answerQuestion(QMessageBox::Cancel, &asked);
    f.Zakocz1->trigger();
    QCOMPARE(asked, QStringLiteral("Save changes to load.def?"));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    keys(redoKeys[0][0], times);
    QVERIFY(f.close());
}

void TestEdits::redoKeys_data() {
    QTest::addColumn<QKeyCombination>("key");
    // Windows' key, on every platform, and the platform's own keys beside it.
    QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    for (const QKeySequence &platform : QKeySequence::keyBindings(QKeySequence::Redo))
        QTest::addRow("the platform's %s", qPrintable(platform.toString())) << platform[0];
}

// Each key redoes, once: a key bound twice to the one action would be ambiguous and do nothing.
// Offscreen, Qt binds Windows' keys; on an X server, those of X11 desktops.
void TestEdits::redoKeys() {
    QFETCH(QKeyCombination, key);
    TfrmMain &f = m_w->frmMain;
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    f.btnAdd->click();
    f.undoStack->undo();
    QCOMPARE(f.missions->rowCount(), 0);
    // Back from the dialog, as the window manager would do it: window shortcuts need it active.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.lvMain->setFocus();
    QTest::keyClick(f.lvMain, key.key(), key.keyboardModifiers());
    QCOMPARE(f.missions->rowCount(), 1);
    QCOMPARE(f.undoStack->index(), 1);
}

// Undo and Redo are the undo stack's own actions: enabled when there is something to undo or
// redo, named after it, and shown in no menu.
void TestEdits::undoActionsFollowStack() {
    TfrmMain &f = m_w->frmMain;
    const auto actionFor = [&f](QKeySequence::StandardKey key) -> QAction * {
        for (QAction *action : f.actions())
            if (action->shortcuts().contains(QKeySequence::keyBindings(key).value(0)))
                return action;
        return nullptr;
    };
    QAction *undo = actionFor(QKeySequence::Undo);
    QAction *redo = actionFor(QKeySequence::Redo);
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    f.btnAdd->click();
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Add"));
    undo->trigger();
    QCOMPARE(f.missions->rowCount(), 0);
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo Add"));
    QCOMPARE(f.mnMain->actions(),
             (QList<QAction *>{f.Plik1->menuAction(), f.Language1->menuAction(),
                               f.Pomoc1->menuAction()}));
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
