#include "MissionModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using qle::MissionList;
using qle::MissionRow;

namespace {

MissionList numberedRows(int count) {
    MissionList rows;
    for (int i = 0; i < count; ++i)
        rows.append(MissionRow(QStringLiteral("m%1").arg(i), QStringLiteral("m%1.tga").arg(i),
                               QString::number(i)));
    return rows;
}

QList<int> numbers(const MissionList &rows) {
    QList<int> out;
    for (const MissionRow &row : rows)
        out.append(row.textid().toInt());
    return out;
}

QList<int> everyNth(int count, int step, int from = 0) {
    QList<int> rows;
    for (int r = from; r < count; r += step)
        rows.append(r);
    return rows;
}

QList<int> without(int count, const QList<int> &removed) {
    QList<int> rows;
    for (int r = 0; r < count; ++r)
        if (!removed.contains(r))
            rows.append(r);
    return rows;
}

// Watches a model with Qt's own consistency checker and counts what it announces.
struct Watched {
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

} // namespace

class TestMissionModel : public QObject {
    Q_OBJECT
private slots:
    void appendAndModify();
    void takeAndPutBack_data();
    void takeAndPutBack();
    void move_data();
    void move();
};

void TestMissionModel::appendAndModify() {
    MissionModel model;
    model.setRows(numberedRows(3));
    Watched w(&model);

    model.appendRow(MissionRow(u"new", u"new.tga", u"7"));
    QCOMPARE(w.inserted.size(), 1);
    QCOMPARE(w.inserted[0][1].toInt(), 3);
    QCOMPARE(w.inserted[0][2].toInt(), 3);
    QCOMPARE(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("new"));

    const MissionRow old = model.replaceRow(1, MissionRow(u"changed", u"c.tga", u"9"));
    QCOMPARE(old, MissionRow(u"m1", u"m1.tga", u"1"));
    QCOMPARE(w.changed.size(), 1);
    QCOMPARE(w.changed[0][0].toModelIndex(), model.index(1, 0));
    QCOMPARE(w.changed[0][1].toModelIndex(), model.index(1, 2));
    QCOMPARE(model.data(model.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("9"));
    QCOMPARE(w.reset.size(), 0);
}

void TestMissionModel::takeAndPutBack_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("reset");
    QTest::newRow("one row") << 10 << QList<int>{4} << 1 << false;
    QTest::newRow("first and last") << 10 << QList<int>{0, 9} << 2 << false;
    QTest::newRow("three runs") << 10 << QList<int>{1, 2, 5, 7, 8} << 3 << false;
    QTest::newRow("32 runs") << 100 << everyNth(64, 2) << 32 << false;
    QTest::newRow("33 runs") << 100 << everyNth(66, 2) << 33 << true;
    QTest::newRow("many runs to the end") << 100 << everyNth(100, 3, 1) << 33 << true;
    QTest::newRow("every row") << 10 << everyNth(10, 1) << 1 << true;
}

void TestMissionModel::takeAndPutBack() {
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    QFETCH(int, runs);
    QFETCH(bool, reset);
    MissionModel model;
    model.setRows(numberedRows(count));
    Watched w(&model);
    QCOMPARE(MissionModel::countRuns(rows), runs);

    const MissionList taken = model.takeRowSet(rows);
    QCOMPARE(numbers(taken), rows);
    QCOMPARE(numbers(model.rows()), without(count, rows));
    QCOMPARE(w.reset.size(), reset ? 1 : 0);
    QCOMPARE(w.removed.size(), reset ? 0 : runs);

    w.clear();
    model.putRowSet(rows, taken);
    QCOMPARE(model.rows(), numberedRows(count));
    QCOMPARE(w.reset.size(), reset ? 1 : 0);
    QCOMPARE(w.inserted.size(), reset ? 0 : runs);
}

void TestMissionModel::move_data() {
    QTest::addColumn<QList<int>>("from");
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<bool>("block");
    // clang-format off
    QTest::newRow("one row up")        << QList<int>{3}       << QList<int>{2}       << QList<int>{0, 1, 3, 2, 4, 5} << true;
    QTest::newRow("block to the top")  << QList<int>{4, 5}    << QList<int>{0, 1}    << QList<int>{4, 5, 0, 1, 2, 3} << true;
    QTest::newRow("block down")        << QList<int>{0, 1}    << QList<int>{3, 4}    << QList<int>{2, 3, 4, 0, 1, 5} << true;
    QTest::newRow("scattered up")      << QList<int>{1, 3, 5} << QList<int>{0, 2, 4} << QList<int>{1, 0, 3, 2, 5, 4} << false;
    QTest::newRow("scattered gathered")<< QList<int>{0, 2, 5} << QList<int>{2, 3, 4} << QList<int>{1, 3, 0, 2, 5, 4} << false;
    QTest::newRow("scattered down")    << QList<int>{0, 1, 3} << QList<int>{1, 2, 4} << QList<int>{2, 0, 1, 4, 3, 5} << false;
    // clang-format on
}

void TestMissionModel::move() {
    QFETCH(QList<int>, from);
    QFETCH(QList<int>, to);
    QFETCH(QList<int>, result);
    QFETCH(bool, block);
    MissionModel model;
    model.setRows(numberedRows(6));
    Watched w(&model);
    // Whatever points at a row (a selection, the current row) goes with it.
    QList<QPersistentModelIndex> held;
    for (int r = 0; r < 6; ++r)
        for (int c : {0, 2})
            held.append(model.index(r, c));

    model.moveRowSet(from, to);
    QCOMPARE(numbers(model.rows()), result);
    QCOMPARE(w.reset.size(), 0);
    QCOMPARE(w.moved.size(), block ? 1 : 0);
    QCOMPARE(w.changed.size(), block ? 0 : 1);
    for (qsizetype i = 0; i < held.size(); ++i) {
        QVERIFY(held[i].isValid());
        QCOMPARE(result[held[i].row()], int(i / 2));
        QCOMPARE(held[i].column(), i % 2 ? 2 : 0);
    }

    model.moveRowSet(to, from);
    QCOMPARE(model.rows(), numberedRows(6));
    for (qsizetype i = 0; i < held.size(); ++i)
        QCOMPARE(held[i].row(), int(i / 2));
}

QTEST_MAIN(TestMissionModel)
#include "tst_missionmodel.moc"
