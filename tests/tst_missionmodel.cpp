/*
 * Tests the mission list's table model by making a change, checking the rows, and for moves and
 * removals taking the change back to see the first state return. Rows are numbered when they are
 * made, so a row's text ID tells where it started however far it has moved. Persistent indexes,
 * and a selection model over a proxy, show whether a view would keep hold of its rows. Signal
 * spies and Qt's model checker watch how the changes are announced. The last test compares the
 * column captions with the error that encoding an unacceptable cell raises.
 */
#include "Languages.h"
#include "MissionModel.h"
#include "platform/SysUtils.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using qle::MissionList;
using qle::MissionRow;

namespace {

// Row 4 becomes "m4", "m4.tga", "4". numbers() reads the text ID back and names() builds the same
// names again, so the three have to keep to one scheme.
MissionList numberedRows(int count) {
    MissionList rows;
    for (int i = 0; i < count; ++i)
        rows.append(MissionRow(QStringLiteral("m%1").arg(i), QStringLiteral("m%1.tga").arg(i),
                               QString::number(i)));
    return rows;
}

// Gives the starting row of what now stands at each place: an untouched list of three gives 0, 1,
// 2. toInt() turns text that is no number into 0, so this suits lists made by numberedRows().
QList<int> numbers(const MissionList &rows) {
    QList<int> out;
    for (const MissionRow &row : rows)
        out.append(row.textid().toInt());
    return out;
}

// The first argument is a bound on the row number, not how many rows come back: everyNth(200, 2)
// gives the 100 rows 0 to 198. With a step above 1 no two rows touch, so each is a run of its own.
QList<int> everyNth(int count, int step, int from = 0) {
    QList<int> rows;
    for (int r = from; r < count; r += step)
        rows.append(r);
    return rows;
}

// The rows that stay, in ascending order. The place in this list is also the row a kept row lands
// on after the removal: without(10, {0, 9}) starts with 1, which moves up to row 0.
QList<int> without(int count, const QList<int> &removed) {
    QList<int> rows;
    for (int r = 0; r < count; ++r)
        if (!removed.contains(r))
            rows.append(r);
    return rows;
}

// Watches a model with Qt's own consistency checker and counts what it announces.
struct Watched {
    // The tests make this after setRows(), so filling the model is not counted. The checker
    // reports an inconsistent announcement as a failure of the running test.
    explicit Watched(MissionModel *model)
        : tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          moved(model, &QAbstractItemModel::rowsMoved),
          changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset) {}
    void clear() {
        for (QSignalSpy *spy : {&inserted, &removed, &moved, &changed, &reset})
            spy->clear();
    }
    QAbstractItemModelTester tester;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy changed;
    QSignalSpy reset;
};

// One change of the model, or its inverse; what it holds between the two (rows taken out) is its
// own.
struct ModelEdit {
    // edit has to run before undo. Tests fetch copies of this struct, so whatever the two
    // functions share must survive copying.
    std::function<void(MissionModel &)> edit;
    std::function<void(MissionModel &)> undo;
};

// The row at from[i] goes to to[i] and the other rows close up around them in their old order, so
// swapping the two lists is the exact inverse.
ModelEdit moving(const QList<int> &from, const QList<int> &to) {
    return {[=](MissionModel &m) { m.moveRowSet(from, to); },
            [=](MissionModel &m) { m.moveRowSet(to, from); }};
}

ModelEdit taking(const QList<int> &rows) {
    // Shared by both functions and by copies of them, so undo finds the rows that edit took. Undo
    // moves the list out, so it can run once for each edit.
    auto held = std::make_shared<MissionList>();
    return {[=](MissionModel &m) { *held = m.takeRowSet(rows); },
            [=](MissionModel &m) { m.putRowSet(rows, std::move(*held)); }};
}

// The names of the rows a selection model over `view` holds, in their order.
QStringList selectedNames(const QItemSelectionModel &selection) {
    QStringList names;
    // selectedRows() promises no order. Model indexes sort by row first, so the names come out
    // from top to bottom as the view shows them.
    QModelIndexList rows = selection.selectedRows();
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex &index : rows)
        names.append(index.data().toString());
    return names;
}

QStringList names(const QList<int> &rows) {
    QStringList out;
    for (int r : rows)
        out.append(QStringLiteral("m%1").arg(r));
    return out;
}

} // namespace

// Lets a ModelEdit be a column of a test's data table. It specialises a global template, so it has
// to stand outside the namespace.
Q_DECLARE_METATYPE(ModelEdit)

class TestMissionModel : public QObject {
    Q_OBJECT
private slots:
    void appendAndModify();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // for each of its rows.
    void takeAndPutBack_data();
    void takeAndPutBack();
    void move_data();
    void move();
    void selectionFollowsRowsThroughProxy_data();
    void selectionFollowsRowsThroughProxy();
    void saveErrorNamesCellByCaption_data();
    void saveErrorNamesCellByCaption();
};

void TestMissionModel::appendAndModify() {
    MissionModel model;
    model.setRows(numberedRows(3));
    Watched w(&model);

    model.appendRow(MissionRow(u"new", u"new.tga", u"7"));
    QCOMPARE(w.inserted.size(), 1);
    // rowsInserted carries the parent, the first row and the last row. Appending one row to three
    // makes both ends 3.
    QCOMPARE(w.inserted[0][1].toInt(), 3);
    QCOMPARE(w.inserted[0][2].toInt(), 3);
    QCOMPARE(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("new"));

    const MissionRow old = model.replaceRow(1, MissionRow(u"changed", u"c.tga", u"9"));
    QCOMPARE(old, MissionRow(u"m1", u"m1.tga", u"1"));
    QCOMPARE(w.changed.size(), 1);
    // One announcement spans the whole row, from column 0 to column 2, so a view repaints all
    // three cells.
    QCOMPARE(w.changed[0][0].toModelIndex(), model.index(1, 0));
    QCOMPARE(w.changed[0][1].toModelIndex(), model.index(1, 2));
    QCOMPARE(model.data(model.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("9"));
    QCOMPARE(w.reset.size(), 0);
}

void TestMissionModel::takeAndPutBack_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("one row") << 10 << QList<int>{4};
    QTest::newRow("first and last") << 10 << QList<int>{0, 9};
    // The runs are 1 to 2, 5 alone, and 7 to 8. The lists in this table are ascending, since the
    // test compares them with the text IDs in the order the rows come out.
    QTest::newRow("three runs") << 10 << QList<int>{1, 2, 5, 7, 8};
    QTest::newRow("many runs") << 300 << everyNth(200, 2);
    // Takes the 2000 odd rows, 1 to 3999, each a run of its own, and leaves the even ones.
    QTest::newRow("more runs than go one by one") << 4000 << everyNth(4000, 2, 1);
    QTest::newRow("many runs to the end") << 300 << everyNth(300, 3, 1);
    // Leaves nothing, so the loops over kept rows check nothing here and the model passes through
    // being empty.
    QTest::newRow("every row") << 10 << everyNth(10, 1);
}

void TestMissionModel::takeAndPutBack() {
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    MissionModel model;
    model.setRows(numberedRows(count));
    Watched w(&model);
    // Rows that stay keep what points at them.
    const QList<int> kept = without(count, rows);
    QList<QPersistentModelIndex> held;
    for (int r : kept)
        held.append(model.index(r, 1));

    const MissionList taken = model.takeRowSet(rows);
    QCOMPARE(numbers(taken), rows);
    QCOMPARE(numbers(model.rows()), kept);
    // Kept rows close up. With row 4 of 10 taken, the index that pointed at row 5 must now say 4,
    // and after putRowSet() 5 again.
    for (qsizetype i = 0; i < held.size(); ++i)
        QCOMPARE(held[i].row(), int(i));

    model.putRowSet(rows, taken);
    QCOMPARE(model.rows(), numberedRows(count));
    for (qsizetype i = 0; i < held.size(); ++i)
        QCOMPARE(held[i].row(), kept[i]);
    // A reset would make views drop their selection and current row, so taking and putting back
    // must be announced as removals and insertions.
    QCOMPARE(w.reset.size(), 0);
    QCOMPARE(w.changed.size(), 0);
}

void TestMissionModel::move_data() {
    QTest::addColumn<QList<int>>("from");
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QList<int>>("result");
    // clang-format off
    QTest::newRow("one row up")        << QList<int>{3}       << QList<int>{2}       << QList<int>{0, 1, 3, 2, 4, 5};
    QTest::newRow("block to the top")  << QList<int>{4, 5}    << QList<int>{0, 1}    << QList<int>{4, 5, 0, 1, 2, 3};
    QTest::newRow("block down")        << QList<int>{0, 1}    << QList<int>{3, 4}    << QList<int>{2, 3, 4, 0, 1, 5};
    QTest::newRow("scattered up")      << QList<int>{1, 3, 5} << QList<int>{0, 2, 4} << QList<int>{1, 0, 3, 2, 5, 4};
    // Rows 0, 2 and 5 go to places 2, 3 and 4, and the others, 1, 3 and 4, fill places 0, 1 and 5
    // in their old order: 1, 3, 0, 2, 5, 4.
    QTest::newRow("scattered gathered")<< QList<int>{0, 2, 5} << QList<int>{2, 3, 4} << QList<int>{1, 3, 0, 2, 5, 4};
    QTest::newRow("scattered down")    << QList<int>{0, 1, 3} << QList<int>{1, 2, 4} << QList<int>{2, 0, 1, 4, 3, 5};
    // clang-format on
}

void TestMissionModel::move() {
    QFETCH(QList<int>, from);
    QFETCH(QList<int>, to);
    QFETCH(QList<int>, result);
    MissionModel model;
    model.setRows(numberedRows(6));
    Watched w(&model);
    // Whatever points at a row (a selection, the current row) goes with it.
    QList<QPersistentModelIndex> held;
    // Two indexes for each row, on columns 0 and 2, so held[i] started on row i / 2.
    for (int r = 0; r < 6; ++r)
        for (int c : {0, 2})
            held.append(model.index(r, c));

    model.moveRowSet(from, to);
    QCOMPARE(numbers(model.rows()), result);
    // Rows that change places keep their data: not a reset, not a change of data.
    QCOMPARE(w.reset.size(), 0);
    QCOMPARE(w.changed.size(), 0);
    for (qsizetype i = 0; i < held.size(); ++i) {
        // Checked before row() is used: an invalid index gives row -1, which would read outside
        // the result list.
        QVERIFY(held[i].isValid());
        // result maps a place to the row that started there, so looking up the index's new row
        // must give back its old one.
        QCOMPARE(result[held[i].row()], int(i / 2));
        QCOMPARE(held[i].column(), i % 2 ? 2 : 0);
    }

    model.moveRowSet(to, from);
    QCOMPARE(model.rows(), numberedRows(6));
    for (qsizetype i = 0; i < held.size(); ++i)
        QCOMPARE(held[i].row(), int(i / 2));
}

void TestMissionModel::selectionFollowsRowsThroughProxy_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<ModelEdit>("change");
    QTest::addColumn<QList<int>>("selectedAfter");
    using L = QList<int>;
    // clang-format off
    QTest::newRow("scattered up")        << 6 << L{1, 3}    << moving({1, 3}, {0, 2})    << L{1, 3};
    QTest::newRow("scattered gathered")  << 6 << L{0, 2, 5} << moving({0, 2, 5}, {2, 3, 4}) << L{0, 2, 5};
    QTest::newRow("block to the top")    << 6 << L{4, 5}    << moving({4, 5}, {0, 1})    << L{4, 5};
    // The selected row is not in the moved set but shifts all the same: with 1 and 3 sent to 2 and
    // 4, m2 slides from row 2 to row 1.
    QTest::newRow("others move past")    << 6 << L{2}       << moving({1, 3}, {2, 4})    << L{2};
    QTest::newRow("others removed")      << 6 << L{2, 4}    << taking({1, 3})            << L{2, 4};
    // Of the selected m1 and m2, m2 is taken, so m1 alone stays selected.
    QTest::newRow("selected one removed")<< 6 << L{1, 2}    << taking({2, 5})            << L{1};
    // Takes the 1799 even rows from 2 to 3598, so m3601 ends on row 1802 and must still be
    // selected there.
    QTest::newRow("many runs removed")   << 4000 << L{1, 3601} << taking(everyNth(3600, 2, 2)) << L{1, 3601};
    QTest::newRow("many runs moved")     << 3000 << everyNth(2400, 2, 1) << moving(everyNth(2400, 2, 1), everyNth(2400, 2, 0)) << everyNth(2400, 2, 1);
    // clang-format on
}

// A view over a sorting or filtering proxy keeps its selection on the rows it selected, whatever
// the model does with them.
void TestMissionModel::selectionFollowsRowsThroughProxy() {
    QFETCH(int, count);
    QFETCH(QList<int>, selected);
    QFETCH(ModelEdit, change);
    QFETCH(QList<int>, selectedAfter);
    MissionModel model;
    model.setRows(numberedRows(count));
    QSortFilterProxyModel proxy;
    // No sort or filter is set, so proxy rows match model rows at the start and the row numbers of
    // the table can be used on the proxy.
    proxy.setSourceModel(&model);
    QAbstractItemModelTester modelTester(&model,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&proxy);
    for (int r : selected)
        selection.select(proxy.index(r, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without touching the selection made above. Column 1 lets
    // the test see that the column is kept too.
    selection.setCurrentIndex(proxy.index(selected.front(), 1), QItemSelectionModel::NoUpdate);

    change.edit(model);
    QCOMPARE(selectedNames(selection), names(selectedAfter));
    QVERIFY(selection.currentIndex().isValid());
    // The current row can be compared by name where it was not itself taken out; otherwise it has
    // only to be valid.
    if (selectedAfter.contains(selected.front())) {
        QCOMPARE(selection.currentIndex().siblingAtColumn(0).data().toString(),
                 names({selected.front()}).front());
        QCOMPARE(selection.currentIndex().column(), 1);
    }

    change.undo(model);
    QCOMPARE(model.rows(), numberedRows(count));
    // Compared with the selection after the edit, not the first one: a row taken out and put back
    // returns unselected, as m2 does in the row where it is removed.
    QCOMPARE(selectedNames(selection), names(selectedAfter));
}

void TestMissionModel::saveErrorNamesCellByCaption_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<MissionRow>("row");
    // One cell of 33 characters beside short ones, so the error can be about that cell alone.
    QTest::newRow("name") << int(MissionRow::Name) << MissionRow(QString(33, u'n'), u"a.tga", u"1");
    QTest::newRow("file name") << int(MissionRow::Filename)
                               << MissionRow(u"a", QString(33, u'f'), u"1");
}

// A save's error names the cell by the caption the list's header shows in English, and the
// header shows the same caption translated in Polish.
void TestMissionModel::saveErrorNamesCellByCaption() {
    QFETCH(int, cell);
    QFETCH(MissionRow, row);
    const QString english = MissionModel::columnCaption(cell, Language::English);
    // Stays empty if encodeMissions() does not throw, and the check on its beginning then fails.
    QString message;
    try {
        qle::encodeMissions({row});
    } catch (const qle::EConvertError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("Row 1, %1: ").arg(english)), qPrintable(message));
    QVERIFY(!MissionModel::columnCaption(cell, Language::Polish).isEmpty());
    // Guards against a caption left in English, which would pass the check for being non-empty.
    QCOMPARE_NE(MissionModel::columnCaption(cell, Language::Polish), english);
}

// Provides main(). The .moc file is included below because the Q_OBJECT class is declared in a
// .cpp file and its generated code needs the class definition first.
QTEST_MAIN(TestMissionModel)
#include "tst_missionmodel.moc"
