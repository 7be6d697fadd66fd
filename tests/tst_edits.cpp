#include "EditorFixture.h"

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
    void selectionDrivesModifyAndDelete();
    void addShowsNewRow();
    void keysAndDoubleClick_data();
    void keysAndDoubleClick();
    void moveRules_data();
    void moveRules();
    void typeToFindSearchesNames();
    void undoRedoRoundTrips_data();
    void undoRedoRoundTrips();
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

void TestEdits::selectionDrivesModifyAndDelete() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({1, 3});
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    // Ctrl+click on one of two selected rows: the other stays selected, yet both buttons follow
    // the last notification, which was a deselection.
    const QRect rect = f.lvMain->visualRect(f.missions->index(3, 0));
    QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    QCOMPARE(f.lvMain->selectionModel()->selectedRows().size(), 1);
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
    selectRows({4});
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    open(path("load.def"));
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
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{1});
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

void TestEdits::moveRules_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dropBefore");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    using L = QList<int>;
    const L same{0, 1, 2, 3, 4, 5};
    // clang-format off
    QTest::newRow("one row up")            << "Alt+Up"   << L{2}       << 0 << L{0, 2, 1, 3, 4, 5} << L{1};
    QTest::newRow("one row down")          << "Alt+Down" << L{2}       << 0 << L{0, 1, 3, 2, 4, 5} << L{3};
    QTest::newRow("scattered up")          << "Alt+Up"   << L{1, 3, 4} << 0 << L{1, 0, 3, 4, 2, 5} << L{0, 2, 3};
    QTest::newRow("scattered down")        << "Alt+Down" << L{0, 2}    << 0 << L{1, 0, 3, 2, 4, 5} << L{1, 3};
    QTest::newRow("top edge stops")        << "Alt+Up"   << L{0, 3}    << 0 << same                << L{0, 3};
    QTest::newRow("bottom edge stops")     << "Alt+Down" << L{2, 5}    << 0 << same                << L{2, 5};
    QTest::newRow("drop before")           << "drop"     << L{3, 4}    << 1 << L{0, 3, 4, 1, 2, 5} << L{1, 2};
    QTest::newRow("drop after, at the end")<< "drop"     << L{1}       << 6 << L{0, 2, 3, 4, 5, 1} << L{5};
    QTest::newRow("drop below the rows")   << "drop low" << L{0, 1}    << 6 << L{2, 3, 4, 5, 0, 1} << L{4, 5};
    QTest::newRow("scattered gather")      << "drop"     << L{0, 5}    << 3 << L{1, 2, 0, 5, 3, 4} << L{2, 3};
    QTest::newRow("drop inside the block") << "drop"     << L{1, 2, 3} << 2 << same                << L{1, 2, 3};
    QTest::newRow("drop just after block") << "drop"     << L{1, 2, 3} << 4 << same                << L{1, 2, 3};
    QTest::newRow("dragged outside")       << "leave"    << L{1}       << 4 << same                << L{1};
    // clang-format on
}

void TestEdits::moveRules() {
    QFETCH(QString, input);
    QFETCH(QList<int>, selected);
    QFETCH(int, dropBefore);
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

    if (input.startsWith("Alt")) {
        QTest::keyClick(view, input == "Alt+Up" ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
    } else {
        // Where a person would let go: just inside the top of the row the rows go before, the
        // lower half of the last row for the end, or the empty space below the rows.
        QPoint at;
        if (input == "drop low")
            at = QPoint(20, view->rowViewportPosition(5) + 3 * view->rowHeight(5));
        else if (dropBefore < 6)
            at = QPoint(20, view->rowViewportPosition(dropBefore) + 1);
        else
            at = QPoint(20, view->rowViewportPosition(5) + view->rowHeight(5) - 2);
        RowDragData rowsData(view);
        QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::MoveAction);
        QCOMPARE(view->dropIndicatorRow(), dropBefore);
        if (input == "leave") {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view->viewport(), &leave);
        } else {
            QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::MoveAction);
        }
        QCOMPARE(view->dropIndicatorRow(), -1);
    }
    QCOMPARE(rowNumbers(rows()), order);
    QCOMPARE(view->selectedRowSet(), selectedAfter);
    if (order != QList<int>({0, 1, 2, 3, 4, 5}))
        QVERIFY(view->selectedRowSet().contains(view->currentIndex().row()));
    // A move is a change: undone, the list is as it was.
    QCOMPARE(f.undoStack->isClean(), order == QList<int>({0, 1, 2, 3, 4, 5}));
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
    if (order != QList<int>({0, 1, 2, 3, 4, 5})) {
        QCOMPARE(view->selectedRowSet(), selected);
        f.undoStack->redo();
        QCOMPARE(rowNumbers(rows()), order);
        QCOMPARE(view->selectedRowSet(), selectedAfter);
        QVERIFY(selectedAfter.contains(view->currentIndex().row()));
    }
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
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("times");
    QTest::newRow("Add") << "add" << 1;
    QTest::newRow("three Adds") << "add" << 3;
    QTest::newRow("Modify") << "modify" << 1;
    QTest::newRow("Delete a few rows") << "delete few" << 1;
    QTest::newRow("Delete many runs") << "delete many" << 1;
    QTest::newRow("Delete every row") << "delete all" << 1;
    QTest::newRow("Delete twice") << "delete few" << 2;
    QTest::newRow("move scattered rows down") << "move" << 3;
    QTest::newRow("drag rows to the top") << "drag" << 1;
}

// Undo gives back the bytes from before the edits, redo the bytes after them; undoing back to
// what was saved leaves nothing unsaved.
void TestEdits::undoRedoRoundTrips() {
    QFETCH(QString, edit);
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
    for (int t = 0; t < times; ++t) {
        if (edit == "add") {
            runDialog(
                [t](TfrmDo &d) {
                    d.edtName->setText(QStringLiteral("new%1").arg(t));
                    d.edtTextid->setText(QString::number(t));
                },
                &TfrmDo::btnDo);
            f.btnAdd->click();
        } else if (edit == "modify") {
            selectRows({7});
            runDialog([](TfrmDo &d) { d.edtTextid->setText("4242"); }, &TfrmDo::btnDo);
            f.btnMod->click();
        } else if (edit == "move" || edit == "drag") {
            QItemSelection selection;
            for (int r = 5; r < 95; r += 3)
                selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
            f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            if (edit == "move")
                QTest::keyClick(f.lvMain, Qt::Key_Down, Qt::AltModifier);
            else
                f.dropSelectedRows(0);
        } else {
            QItemSelection selection;
            const int step = edit == "delete many" ? 2 : edit == "delete all" ? 1 : 30;
            for (int r = t; r < f.missions->rowCount(); r += step)
                selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
            f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            f.btnDelete->click();
        }
    }
    const QByteArray after = saved();
    QVERIFY(after != original);

    keys(Qt::CTRL | Qt::Key_Z, times);
    QCOMPARE(saved(), original);
    keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, times);
    QCOMPARE(saved(), after);
    keys(Qt::CTRL | Qt::Key_Z, times);
    keys(Qt::CTRL | Qt::Key_Y, times);
    QCOMPARE(saved(), after);

    // Save As counts as saved; undoing from there leaves changes unsaved, and undoing back to
    // the saved list leaves none.
    keys(Qt::CTRL | Qt::Key_Z, times);
    QString asked;
    answerQuestion(QMessageBox::Cancel, &asked);
    f.Zakocz1->trigger();
    QCOMPARE(asked, QStringLiteral("Save changes to load.def?"));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    keys(Qt::CTRL | Qt::Key_Y, times);
    QVERIFY(f.close());
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
