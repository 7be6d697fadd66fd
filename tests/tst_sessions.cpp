// Sessions of random user actions on the real main window, each seeded so that it can be replayed,
// against a plain reference list that knows nothing of the editor's code: after every action the
// list shows the reference's rows and selection, and after every save the file holds the bytes
// the reference's own encoding gives.
//
// LOADEDIT_SESSION_SEED picks the first seed, LOADEDIT_SESSION_SEEDS how many sessions run,
// LOADEDIT_SESSION_ACTIONS how many actions each has; LOADEDIT_SESSION_SECONDS runs sessions of
// new seeds for that long instead of a number of them. A failure names its seed and action.
#include "EditorFixture.h"
#include "TgaFiles.h"

#include "PictureTips.h"

#include <QElapsedTimer>
#include <QHelpEvent>

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <vector>

using namespace editortest;

namespace {

// -- The reference: rows as the list shows them, and what a user expects each action to do.

// Name, file name and text ID.
using Row = std::array<QString, 3>;
using Rows = std::vector<Row>;

// The Polish letters the sessions type, with their Windows-1250 bytes; every other character they
// type is printable ASCII, stored as itself.
struct PolishLetter {
    char16_t letter;
    quint8 byte;
};
// text() draws letters from this table and textField() encodes by it, so a letter added here is at
// once typed by the sessions and expected in the saved files.
constexpr PolishLetter kPolish[] = {
    {u'ą', 0xB9}, {u'ć', 0xE6}, {u'ę', 0xEA}, {u'ł', 0xB3}, {u'ń', 0xF1}, {u'ó', 0xF3},
    {u'ś', 0x9C}, {u'ź', 0x9F}, {u'ż', 0xBF}, {u'Ą', 0xA5}, {u'Ć', 0xC6}, {u'Ę', 0xCA},
    {u'Ł', 0xA3}, {u'Ń', 0xD1}, {u'Ó', 0xD3}, {u'Ś', 0x8C}, {u'Ź', 0x8F}, {u'Ż', 0xAF}};

// A text field of a record: the text's bytes, then zeros up to 32.
QByteArray textField(const QString &text) {
    // The field starts as 32 zeros and only the characters present are written over them. A text
    // of 32 characters fills the field and leaves no zero at its end; anything longer is cut.
    QByteArray out(32, '\0');
    for (qsizetype i = 0; i < text.size() && i < 32; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7F) {
            out[i] = char(c);
            continue;
        }
        // A character the sessions never type stands for a fault in the session itself.
        out[i] = '\x7F';
        // The marker is already in place when the table is searched, so it stays only where no
        // letter matches.
        for (const PolishLetter &p : kPolish)
            if (p.letter == c)
                out[i] = char(p.byte);
    }
    return out;
}

// A record is 32 + 32 + 4 = 68 bytes, and the file is nothing but records: no rows give an empty
// file.
QByteArray fileBytes(const Rows &rows) {
    QByteArray out;
    for (const Row &row : rows) {
        out += textField(row[0]) + textField(row[1]);
        // The number counts, not how it was typed: "007" is stored as 7, and a text that is no
        // number as 0. The cast keeps the low 32 bits.
        const quint32 id = quint32(row[2].toULongLong());
        // The lowest byte goes first: 258, which is 0x102, becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((id >> shift) & 0xFF));
    }
    return out;
}

// The rows as a file read back shows them: the text ID as its number.
Rows readBack(Rows rows) {
    // Only the text ID can change on its way through a file: "0042" comes back as "42". The names
    // fit their fields and come back as they were.
    for (Row &row : rows)
        row[2] = QString::number(row[2].toULongLong());
    return rows;
}

QString rowText(const Row &row) {
    return QStringLiteral("[%1|%2|%3]").arg(row[0], row[1], row[2]);
}

// One change on the undo stack, made again or undone the way the window shows it: the rows it
// puts in or moves are selected afterwards; where it only takes rows away or replaces one, the
// other rows keep their selection.
struct Step {
    // The kind decides which of the fields below are filled. Row numbers in them are in ascending
    // order, which removeAt() and insertAt() rely on.
    enum Kind { Add, Modify, Delete, Move, Paste } kind;
    // Delete, Paste: where the rows stand in the list with them; Move: from where.
    std::vector<int> at;
    // Move: to where.
    std::vector<int> to;
    // Add: the row; Delete, Paste: the rows; Modify: the row before and after.
    Rows rows;
    // Modify: the row that is replaced. The other kinds leave it at -1 and never read it.
    int index = -1;
};

// The actions change this only through push(), undo(), redo(), open() and direct changes of the
// selection, clipboard and flags. Between actions there is one selection flag for each row, and
// `done` is at most the number of steps.
struct Reference {
    Rows rows;
    std::vector<bool> selected;
    // The steps before `done` have been made, the last of them being the next to undo; those from
    // `done` on were undone and can be made again.
    std::vector<Step> steps;
    std::size_t done = 0;
    // The number of steps done when the list was last opened or saved; -1 once that is undone
    // and then replaced by another change.
    long clean = 0;
    // Stays as it is when another file is opened, so rows can be carried from one file to another.
    Rows clipboard;
    QString file;
    // What each load.def of the session holds.
    std::map<QString, Rows> files;
    bool polish = false;
    // The picture search is held back, and a search has started since.
    bool held = false;
    // True only while the searches are held. askTooltip() then expects the searching text instead
    // of a result, and holdOrReleaseSearch() expects a search still under way.
    bool searchWaiting = false;

    // Saved after 3 steps, the list is dirty after one undo and clean again after the redo. With
    // `clean` at -1 no number of steps matches, so only a save or an open makes it clean.
    bool dirty() const { return long(done) != clean; }
    // The rows come in ascending order; callers take the front as the topmost selected row and the
    // back as the lowest.
    QList<int> selectedRows() const {
        QList<int> list;
        for (std::size_t r = 0; r < selected.size(); ++r)
            if (selected[r])
                list.append(int(r));
        return list;
    }
    // The flags are made anew for the present number of rows, so this also puts their count right
    // after a row was appended.
    void selectOnly(const std::vector<int> &rowsToSelect) {
        selected.assign(rows.size(), false);
        for (int r : rowsToSelect)
            selected[std::size_t(r)] = true;
    }
    void removeAt(const std::vector<int> &at) {
        // From the last row to the first, so that the numbers still to come stay right. For rows 1
        // and 3, erasing 1 first would move the old row 4 to place 3, and that one would go
        // instead.
        for (auto r = at.rbegin(); r != at.rend(); ++r) {
            rows.erase(rows.begin() + *r);
            selected.erase(selected.begin() + *r);
        }
    }
    void insertAt(const std::vector<int> &at, const Rows &newRows) {
        // Each number is a place in the finished list, so the rows go in from the top down: by the
        // time a row is put in, the ones above it are there already. This exactly reverses
        // removeAt() with the same numbers.
        for (std::size_t i = 0; i < at.size(); ++i) {
            rows.insert(rows.begin() + at[i], newRows[i]);
            selected.insert(selected.begin() + at[i], false);
        }
    }
    // The rows at `from` go to `to`, in their order; the others fill the places left in theirs.
    void move(const std::vector<int> &from, const std::vector<int> &to) {
        // Rows A B C D moved from {0, 2} to {1, 2} are split into A C and B D, then laid out again
        // as B A C D. Calling it with the two lists swapped gives A B C D back, which is how
        // undo() reverses a move.
        Rows moved, rest;
        for (std::size_t r = 0; r < rows.size(); ++r)
            (std::find(from.begin(), from.end(), int(r)) != from.end() ? moved : rest)
                .push_back(rows[r]);
        Rows result;
        std::size_t m = 0, o = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            result.push_back(std::find(to.begin(), to.end(), int(r)) != to.end() ? moved[m++]
                                                                                 : rest[o++]);
        rows = std::move(result);
        selectOnly(to);
    }
    // Serves both a new change, through push(), and one made again after an undo, so both must
    // leave the same rows and selection.
    void redo(const Step &s) {
        switch (s.kind) {
        case Step::Add:
            rows.push_back(s.rows.front());
            // The new row has no flag yet at this point; selectOnly() gives it one.
            selectOnly({int(rows.size()) - 1});
            break;
        case Step::Modify:
            rows[std::size_t(s.index)] = s.rows[1];
            break;
        case Step::Delete:
            removeAt(s.at);
            break;
        case Step::Move:
            move(s.at, s.to);
            break;
        case Step::Paste:
            insertAt(s.at, s.rows);
            selectOnly(s.at);
            break;
        }
    }
    // Expects the list exactly as redo() of the same step left it. That holds because steps are
    // undone in reverse order only.
    void undo(const Step &s) {
        switch (s.kind) {
        case Step::Add:
            // An added row went to the end, and all later steps are undone by now, so it is the
            // last row again.
            rows.pop_back();
            selected.pop_back();
            break;
        case Step::Modify:
            rows[std::size_t(s.index)] = s.rows[0];
            break;
        case Step::Delete:
            insertAt(s.at, s.rows);
            // Rows that come back are selected, though redoing the same deletion leaves the other
            // rows' selection alone.
            selectOnly(s.at);
            break;
        case Step::Move:
            move(s.to, s.at);
            break;
        case Step::Paste:
            removeAt(s.at);
            break;
        }
    }
    void push(Step s) {
        // A new change drops the steps that were undone; they can no longer be made again.
        steps.resize(done);
        // The saved state was among the steps just dropped. Saved after 5 steps, two undone and
        // one new change made: without this the list would count as saved again when it next
        // reached 5 steps, though its rows are others.
        if (clean > long(done))
            clean = -1;
        // The step is applied before it is moved into the list, since it is empty afterwards.
        redo(s);
        steps.push_back(std::move(s));
        ++done;
    }
    // The path must be a key of `files`; at() throws for any other. The undo steps go with the old
    // list, while clipboard and language stay.
    void open(const QString &path) {
        rows = files.at(path);
        selected.assign(rows.size(), false);
        steps.clear();
        done = 0;
        clean = 0;
        file = path;
        // Opening a list starts a picture search, and at a closed gate it cannot end.
        if (held)
            searchWaiting = true;
    }
};

// -- The pictures: a few in a folder given as with --pictures, and what their tooltips say.

constexpr const char16_t *kPictureNames[] = {u"a.tga", u"żółw.tga"};
// File names the sessions type: found, found in another letter case, not there.
constexpr const char16_t *kTypedPictureNames[] = {u"a.tga", u"żółw.tga", u"A.TGA", u"ŻÓŁW.TGA",
                                                  u"brak.tga"};

// Holds back the picture searches' threads while a session wants them searching.
struct SearchGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    void pass() {
        // Returns at once while the gate is open. The condition is looked at again after each
        // wake, so a thread woken without cause, or after the gate was closed again, goes on
        // waiting.
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return !held; });
    }
    // Stops only threads that reach pass() from now on. One that has already gone through runs on,
    // which is why holdOrReleaseSearch() waits for running searches first.
    void hold() {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        {
            // The lock ends with this block, before the threads are woken, so that they need not
            // wait for it again.
            const std::lock_guard lock(mutex);
            held = false;
        }
        opened.notify_all();
    }
};

// One gate for the whole program, since the hook that uses it is set for the whole class
// PictureTips and not for one window.
SearchGate &searchGate() {
    static SearchGate gate;
    return gate;
}

// The offscreen platform notes at every dialog that it lacks what a window manager does. Over a
// long run the notes would use up Qt Test's count of messages, after which the seed of a failure
// would not be shown: they go, everything else goes on to Qt Test.
QtMessageHandler g_testMessages = nullptr;
// Both the type and the start of the text must match; any other warning reaches the handler that
// was in place before.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_testMessages(type, context, message);
}

// Unset or not a number gives the fallback. A 0 is a number and is taken as given.
quint64 environmentNumber(const char *name, quint64 fallback) {
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

// Each action does two things: it works the window through events, clicks and dialogs, and it
// makes the same change in m_ref. It never copies state from the window into m_ref, as the
// comparison in checkShown() would then prove nothing.
class TestSessions : public EditorFixture {
    Q_OBJECT
private slots:
    void sessions();

private:
    void runSession(quint64 seed, int actions);
    void act();
    // What the window must show after every action.
    void checkShown();

    // The actions, as a user makes them.
    void select();
    void add();
    void modify();
    void remove();
    void moveByKey();
    void drag();
    void copyRows() { copy(false); }
    void cutRows() { copy(true); }
    void copy(bool cut);
    void paste();
    void copyElsewhere();
    void undo() { undoOrRedo(true); }
    void redo() { undoOrRedo(false); }
    void undoOrRedo(bool undo);
    void switchLanguage();
    void askTooltip();
    void holdOrReleaseSearch();
    void openFile();
    void save();
    void saveAs();

    // Makes the file's bytes the reference's, and records that the list is saved there.
    void checkSaved(const QString &file);
    void backToWindow();
    void key(QKeyCombination combination);
    void clickRow(int row, Qt::KeyboardModifiers modifiers);
    void fillField(QLineEdit *field, const QString &text);
    void waitForSearch();

    // Random choices of the session.
    int pick(int count) { return int(m_random() % quint64(count)); }
    // Each choice takes numbers from m_random, so one more, one fewer or a changed order of
    // choices makes a seed play a different session from there on. pick() needs a count above 0.
    bool chance(int percent) { return pick(100) < percent; }
    QString text(int longest, bool quotes);
    Row randomRow();

    TfrmMain &window() { return m_w->frmMain; }

    Reference m_ref;
    // Seeded anew by each session, so that a session depends on its own seed and not on those run
    // before it.
    std::mt19937_64 m_random;
    QString m_root;
    // Set by every action before its checks can fail, as runSession() lists it among the last
    // actions of a failure.
    QString m_doing;
    // A window that came although no action expected it: it is closed, and the session fails.
    QString m_unexpected;
    // How often each kind of action was made, and how many saved files were compared.
    std::map<QString, int> m_counts;
};

void TestSessions::sessions() {
    // A given seed changes the default number of sessions from 6 to 1, so a failure is replayed
    // alone; LOADEDIT_SESSION_SEEDS still overrides this.
    const bool replay = qEnvironmentVariableIsSet("LOADEDIT_SESSION_SEED");
    const quint64 firstSeed = environmentNumber("LOADEDIT_SESSION_SEED", 1);
    const quint64 seeds = environmentNumber("LOADEDIT_SESSION_SEEDS", replay ? 1 : 6);
    const int actions = int(environmentNumber("LOADEDIT_SESSION_ACTIONS", 400));
    const quint64 seconds = environmentNumber("LOADEDIT_SESSION_SECONDS", 0);
    PictureTips::setSearchHook([] { searchGate().pass(); });
    g_testMessages = qInstallMessageHandler(dropPlatformNotes);
    // Runs on the early return of a failure too. The gate opens before the hook is taken away, so
    // a search still waiting there can end.
    const auto unhook = qScopeGuard([] {
        searchGate().release();
        PictureTips::setSearchHook({});
        qInstallMessageHandler(g_testMessages);
    });
    QElapsedTimer clock;
    clock.start();
    quint64 seed = firstSeed;
    // The time is looked at only between sessions, so the last one is played to its end even when
    // the seconds are over. Without a time, the number of seeds already used decides.
    for (; seconds > 0 ? quint64(clock.elapsed()) < seconds * 1000 : seed - firstSeed < seeds;
         ++seed) {
        runSession(seed, actions);
        // A failed check only returns from the function it stands in, so each caller has to ask
        // whether the test has failed.
        if (QTest::currentTestFailed())
            return;
    }
    QStringList counts;
    for (const auto &[kind, count] : m_counts)
        counts.append(QStringLiteral("%1 %2").arg(kind, QString::number(count)));
    qInfo("%s", qPrintable(counts.join(QStringLiteral(", "))));
    // The loop has already gone on to the next seed, so the last one played is one less.
    qInfo("%llu sessions of %d actions (seeds %llu to %llu) in %.1f s",
          static_cast<unsigned long long>(seed - firstSeed), actions,
          static_cast<unsigned long long>(firstSeed), static_cast<unsigned long long>(seed - 1),
          double(clock.elapsed()) / 1000);
}

void TestSessions::runSession(quint64 seed, int actions) {
    m_random.seed(seed);
    m_ref = Reference();
    m_unexpected.clear();
    // Opens the gate to agree with the new reference, whose `held` is false, before the new
    // windows can start a search.
    searchGate().release();
    newWindows();
    // The clipboard does not belong to the window and would carry rows over from the session
    // before, while the new reference starts with an empty one.
    QApplication::clipboard()->clear();
    // A modal window nobody answers would wait for ever: it is noted and closed.
    QTimer watchdog;
    int unansweredTicks = 0;
    // The timer goes on firing inside the event loop of a modal dialog, so it can end a dialog
    // that would otherwise keep act() from returning.
    connect(&watchdog, &QTimer::timeout, this, [this, &unansweredTicks] {
        QWidget *modal = QApplication::activeModalWidget();
        // An active timer here belongs to an answer still looking for its window. While there is
        // one, the modal window counts as expected.
        const QList<QTimer *> waiting = answerers()->findChildren<QTimer *>();
        const bool answering =
            std::any_of(waiting.cbegin(), waiting.cend(), [](QTimer *t) { return t->isActive(); });
        if (!modal || answering) {
            unansweredTicks = 0;
            return;
        }
        // An answer is on its way for a while after the answerer found its window.
        if (++unansweredTicks < 40)
            return;
        const auto *box = qobject_cast<QMessageBox *>(modal);
        // Only noted here; the loop below makes it a failure once the action has returned. A
        // message box adds its text, as its object name alone may say little.
        m_unexpected = modal->objectName() + QStringLiteral(": ") + (box ? box->text() : QString());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    // 40 ticks of 25 ms leave a modal window about a second without an answer before it is closed.
    watchdog.start(25);

    // A folder for each seed keeps the files of one session out of the next.
    m_root = path(QStringLiteral("s%1").arg(seed));
    for (const char *folder : {"game1", "game2", "pictures"})
        QVERIFY(QDir().mkpath(m_root + u'/' + QLatin1String(folder)));
    const QByteArray picture = tgafiles::makeTga(tgafiles::Kind::True24);
    for (const char16_t *name : kPictureNames)
        writeBytes(m_root + QStringLiteral("/pictures/") + QString::fromUtf16(name), picture);
    for (const char *file : {"game1/load.def", "game1/other.def", "game2/load.def"}) {
        // From 0 to 24 rows, so empty files are opened as well.
        Rows rows(std::size_t(pick(25)));
        for (Row &row : rows) {
            row = randomRow();
            // A file can hold only the number, so an ID with leading zeros makes no sense here and
            // is replaced.
            row[2] = QString::number(m_random() & 0xFFFFFFFFu);
        }
        const QString at = m_root + u'/' + QLatin1String(file);
        writeBytes(at, fileBytes(rows));
        // Every file written is recorded under the same path, from which openFile() chooses and
        // open() takes the rows.
        m_ref.files[at] = readBack(rows);
    }
    // As --pictures gives them at start.
    window().pictures->setExtraFolders({m_root + QStringLiteral("/pictures")});

    QStringList lastActions;
    for (int action = 1; action <= actions; ++action) {
        act();
        lastActions.append(QStringLiteral("%1: %2").arg(QString::number(action), m_doing));
        if (lastActions.size() > 12)
            lastActions.removeFirst();
        if (!QTest::currentTestFailed()) {
            // The action is over, so an answer still waiting was meant for a window that never
            // came.
            const QList<QTimer *> waiting = answerers()->findChildren<QTimer *>();
            const bool unanswered = std::any_of(waiting.cbegin(), waiting.cend(),
                                                [](QTimer *t) { return t->isActive(); });
            // Deleted whether the action passed or not, or a left-over answer could reply to a
            // window of a later action. Whether one was active has to be found out first.
            qDeleteAll(waiting);
            if (unanswered)
                QTest::qFail("a window the action should have shown did not come", __FILE__,
                             __LINE__);
            else if (!m_unexpected.isEmpty())
                QTest::qFail(qPrintable("a window no action asked for: " + m_unexpected), __FILE__,
                             __LINE__);
            else
                checkShown();
        }
        if (QTest::currentTestFailed()) {
            // The replay is given the failing action's number as its number of actions, so it ends
            // at the failure.
            qInfo().noquote() << QStringLiteral(
                                     "Session seed %1 failed at action %2 of %3. The "
                                     "last actions:\n  %4\nReplay with "
                                     "LOADEDIT_SESSION_SEED=%1 LOADEDIT_SESSION_ACTIONS=%2")
                                     .arg(QString::number(seed), QString::number(action),
                                          QString::number(actions),
                                          lastActions.join(QStringLiteral("\n  ")));
            searchGate().release();
            return;
        }
    }
    searchGate().release();
    // The session ends only when its searches have, so none runs on into the next one.
    waitForSearch();
}

void TestSessions::act() {
    struct Action {
        const char *name;
        int weight;
        void (TestSessions::*run)();
    };
    // clang-format off
    // How often each is made, of 100 actions or so.
    static constexpr Action kActions[] = {
        {"select",         16, &TestSessions::select},
        {"add",             8, &TestSessions::add},
        {"modify",          8, &TestSessions::modify},
        {"delete",          5, &TestSessions::remove},
        {"move",            9, &TestSessions::moveByKey},
        {"drag",            6, &TestSessions::drag},
        {"copy",            3, &TestSessions::copyRows},
        {"cut",             3, &TestSessions::cutRows},
        {"paste",           5, &TestSessions::paste},
        {"copy elsewhere",  2, &TestSessions::copyElsewhere},
        {"undo",            9, &TestSessions::undo},
        {"redo",            6, &TestSessions::redo},
        {"language",        2, &TestSessions::switchLanguage},
        {"tooltip",         5, &TestSessions::askTooltip},
        {"hold/release",    2, &TestSessions::holdOrReleaseSearch},
        {"open",            4, &TestSessions::openFile},
        {"save",            3, &TestSessions::save},
        {"save as",         2, &TestSessions::saveAs}};
    // clang-format on
    int total = 0;
    // The weights need not add up to 100, since the choice is made from their sum.
    for (const Action &a : kActions)
        total += a.weight;
    int chosen = pick(total);
    // Takes off one weight after another until the number falls within one. A 20 is past select's
    // 16, and the 4 left is below add's 8, so a row is added. A change of order or weights makes
    // every seed play differently.
    for (const Action &a : kActions) {
        if (chosen < a.weight) {
            ++m_counts[QLatin1String(a.name)];
            return (this->*a.run)();
        }
        chosen -= a.weight;
    }
}

void TestSessions::checkShown() {
    const QAbstractItemModel *model = window().lvMain->model();
    // Compared first: a failure returns here, so the loop below never reads past the reference's
    // rows.
    QCOMPARE(model->rowCount(), int(m_ref.rows.size()));
    for (int r = 0; r < model->rowCount(); ++r) {
        const Row shown{model->index(r, 0).data().toString(), model->index(r, 1).data().toString(),
                        model->index(r, 2).data().toString()};
        if (shown != m_ref.rows[std::size_t(r)])
            QFAIL(qPrintable(
                QStringLiteral("row %1 shows %2, expected %3")
                    .arg(QString::number(r), rowText(shown), rowText(m_ref.rows[std::size_t(r)]))));
    }
    const QList<int> selected = m_ref.selectedRows();
    QCOMPARE(window().lvMain->selectedRowSet(), selected);
    QCOMPARE(window().btnMod->isEnabled(), !selected.isEmpty());
    QCOMPARE(window().btnDelete->isEnabled(), !selected.isEmpty());
    // Save depends on a file having been opened, not on there being changes. Save As leaves the
    // reference's file alone, so it does not switch Save on for a list that was never opened.
    QCOMPARE(window().btnSave->isEnabled(), !m_ref.file.isEmpty());
    QCOMPARE(window().undoStack->isClean(), !m_ref.dirty());
}

// One text in ten has the full length, the others 0 to 12 characters, so empty fields occur too.
// Without quotes allowed, their share goes to the plain characters.
QString TestSessions::text(int longest, bool quotes) {
    // Every character here must be printable ASCII, as textField() knows no others besides the
    // Polish letters. There is no tab or line break, and copyElsewhere() relies on that when it
    // quotes cells.
    static const QString kAscii =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-_()!?");
    // Short texts mostly, now and then one that fills the field.
    const int length = chance(10) ? longest : pick(std::min(longest, 12) + 1);
    QString out;
    for (int i = 0; i < length; ++i) {
        const int kind = pick(10);
        if (kind == 0)
            out += QChar(kPolish[pick(int(std::size(kPolish)))].letter);
        else if (kind == 1 && quotes)
            out += chance(50) ? u'"' : u'\'';
        else
            out += kAscii[pick(int(kAscii.size()))];
    }
    return out;
}

Row TestSessions::randomRow() {
    Row row;
    row[0] = text(32, true);
    if (chance(50)) {
        row[1] = QString::fromUtf16(kTypedPictureNames[pick(int(std::size(kTypedPictureNames)))]);
    } else {
        row[1] = text(32, false);
        // Any other name is of no picture.
        if (row[1].endsWith(QLatin1String(".tga"), Qt::CaseInsensitive))
            row[1].chop(1);
    }
    // Six in ten are below 1000, one has leading zeros, one is the largest 32-bit number and two
    // are any 32-bit number. The leading zeros show in the list as typed until the file is saved
    // and opened again.
    const int id = pick(10);
    if (id < 6)
        row[2] = QString::number(pick(1000));
    else if (id < 7)
        row[2] = QStringLiteral("00") + QString::number(pick(100));
    else if (id < 8)
        row[2] = QStringLiteral("4294967295");
    else
        row[2] = QString::number(m_random() & 0xFFFFFFFFu);
    return row;
}

void TestSessions::backToWindow() {
    // As a window manager gives the main window back its focus when a dialog closes.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    window().lvMain->setFocus();
}

// The list gets the focus first, whatever the action before left focused.
void TestSessions::key(QKeyCombination combination) {
    window().lvMain->setFocus();
    QTest::keyClick(window().lvMain, combination.key(), combination.keyboardModifiers());
}

void TestSessions::clickRow(int row, Qt::KeyboardModifiers modifiers) {
    MissionView *view = window().lvMain;
    const QModelIndex index = view->model()->index(row, pick(3));
    // A row outside the viewport cannot be clicked, so the list scrolls before the row's place is
    // asked for.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(index).center());
}

// Half the time the text is set at once, otherwise it is typed key by key, so both ways into the
// field are tried. The old text is cleared before typing, or the new one would be added to it.
void TestSessions::fillField(QLineEdit *field, const QString &value) {
    if (chance(50)) {
        field->setText(value);
        return;
    }
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, value);
}

void TestSessions::waitForSearch() {
    // Goes on handling events while it waits, up to 30 seconds. It cannot succeed while the gate
    // holds a search, so callers wait only with none waiting or after opening the gate.
    QTRY_VERIFY_WITH_TIMEOUT(!window().pictures->searching(), 30000);
}

void TestSessions::select() {
    const int count = int(m_ref.rows.size());
    // An empty list always comes here, as there is no row to pick for a click.
    if (count == 0 || chance(8)) {
        m_doing = QStringLiteral("Ctrl+A");
        key(QKeySequence(QKeySequence::SelectAll)[0]);
        m_ref.selected.assign(m_ref.rows.size(), true);
        return;
    }
    // A click, perhaps a Shift+click to make it a range, then Ctrl+clicks that add or take away
    // rows; or Ctrl+clicks on what is selected already.
    QStringList clicks;
    if (chance(75)) {
        const int first = pick(count);
        clickRow(first, Qt::NoModifier);
        m_ref.selectOnly({first});
        clicks.append(QString::number(first));
        if (chance(35)) {
            const int last = pick(count);
            clickRow(last, Qt::ShiftModifier);
            m_ref.selected.assign(m_ref.rows.size(), false);
            // The range runs from the first click in either direction: a click on 5 and a
            // Shift+click on 2 select 2 to 5.
            for (int r = std::min(first, last); r <= std::max(first, last); ++r)
                m_ref.selected[std::size_t(r)] = true;
            clicks.append(QStringLiteral("Shift+") + QString::number(last));
        }
    }
    // Up to three toggles, perhaps of the same row twice, which leaves it as it was. With no click
    // before and no toggle nothing happens, and the selection must stay the same.
    for (int toggles = pick(4); toggles > 0; --toggles) {
        const int r = pick(count);
        clickRow(r, Qt::ControlModifier);
        m_ref.selected[std::size_t(r)] = !m_ref.selected[std::size_t(r)];
        clicks.append(QStringLiteral("Ctrl+") + QString::number(r));
    }
    m_doing = QStringLiteral("click rows ") + clicks.join(u' ');
}

void TestSessions::add() {
    const Row row = randomRow();
    const bool cancel = chance(10);
    const bool enter = chance(30);
    m_doing = QStringLiteral("%1 %2 %3")
                  .arg(enter ? QStringLiteral("Enter") : QStringLiteral("Add"), rowText(row),
                       cancel ? QStringLiteral("cancelled") : QString());
    // Read while the dialog is open and checked after it has closed. It stays false if the dialog
    // never comes, so that fails as well.
    bool emptyFields = false;
    // The answer is prepared before the key or click that opens the dialog, since that returns
    // only after the dialog has closed.
    runDialog(
        [&](TfrmDo &d) {
            emptyFields = d.edtName->text().isEmpty() && d.edtFilename->text().isEmpty() &&
                          d.edtTextid->text().isEmpty();
            fillField(d.edtName, row[0]);
            fillField(d.edtFilename, row[1]);
            fillField(d.edtTextid, row[2]);
        },
        cancel ? &TfrmDo::btnCancel : &TfrmDo::btnDo);
    if (enter)
        key(QKeyCombination(Qt::Key_Return));
    else
        window().btnAdd->click();
    backToWindow();
    QVERIFY2(emptyFields, "Add's dialog starts with empty fields");
    // A cancelled dialog must leave rows, selection and undo steps alone, so nothing is pushed.
    if (!cancel)
        m_ref.push(Step{Step::Add, {}, {}, {row}, -1});
}

void TestSessions::modify() {
    const QList<int> selected = m_ref.selectedRows();
    // A double-click needs no selection, only a row to hit.
    const bool byDoubleClick = !m_ref.rows.empty() && chance(25);
    // No answer is prepared here, so a dialog that came all the same would be closed by the
    // watchdog and fail the session.
    if (selected.isEmpty() && !byDoubleClick) {
        m_doing = QStringLiteral("Modify, nothing selected");
        window().btnMod->click();
        return;
    }
    // With several rows selected, Modify works on the topmost one only.
    int top = byDoubleClick ? pick(int(m_ref.rows.size())) : selected.front();
    const Row before = m_ref.rows[std::size_t(top)];
    Row after = before;
    // The whole row is drawn even if few or none of its fields are used. Each field changes with a
    // chance of 40 in 100, so a dialog may be accepted without any change.
    const Row other = randomRow();
    for (std::size_t c = 0; c < 3; ++c)
        if (chance(40))
            after[c] = other[c];
    const bool cancel = chance(10);
    m_doing = QStringLiteral("Modify row %1%2 to %3 %4")
                  .arg(QString::number(top),
                       byDoubleClick ? QStringLiteral(" by double-click") : QString(),
                       rowText(after), cancel ? QStringLiteral("cancelled") : QString());
    Row offered;
    runDialog(
        [&](TfrmDo &d) {
            offered = {d.edtName->text(), d.edtFilename->text(), d.edtTextid->text()};
            QLineEdit *fields[] = {d.edtName, d.edtFilename, d.edtTextid};
            // Fields that stay the same are not touched, so accepting also shows that the dialog
            // gives back unchanged what it offered.
            for (std::size_t c = 0; c < 3; ++c)
                if (after[c] != before[c])
                    fillField(fields[c], after[c]);
        },
        cancel ? &TfrmDo::btnCancel : &TfrmDo::btnDo);
    if (byDoubleClick) {
        MissionView *view = window().lvMain;
        const QModelIndex index = view->model()->index(top, pick(3));
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // A double-click comes as a click and then the double-click event; the click alone already
        // selects the row. The selection therefore changes even if the dialog is cancelled.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        m_ref.selectOnly({top});
    } else {
        window().btnMod->click();
    }
    backToWindow();
    if (offered != before)
        QFAIL(qPrintable("Modify offered " + rowText(offered) + " for " + rowText(before)));
    // Accepting without a change adds no undo step, so a saved list stays clean. checkShown()
    // would notice a step too many in the window by its clean state.
    if (!cancel && after != before)
        m_ref.push(Step{Step::Modify, {}, {}, {before, after}, top});
}

void TestSessions::remove() {
    const QList<int> selected = m_ref.selectedRows();
    const bool byKey = chance(50);
    m_doing =
        QStringLiteral("Delete rows %1%2")
            .arg(QString::number(selected.size()), byKey ? QStringLiteral(" by key") : QString());
    if (byKey)
        key(QKeyCombination(Qt::Key_Delete));
    else
        window().btnDelete->click();
    if (selected.isEmpty())
        return;
    // The rows and their numbers are taken down while the reference still has them; undo needs
    // both to put them back.
    Step step{Step::Delete, std::vector<int>(selected.begin(), selected.end()), {}, {}, -1};
    for (int r : selected)
        step.rows.push_back(m_ref.rows[std::size_t(r)]);
    // The rows that go are let go of before they go.
    m_ref.selected.assign(m_ref.rows.size(), false);
    m_ref.push(std::move(step));
}

void TestSessions::moveByKey() {
    const int delta = chance(50) ? -1 : 1;
    m_doing = delta < 0 ? QStringLiteral("Alt+Up") : QStringLiteral("Alt+Down");
    key(QKeyCombination(Qt::AltModifier, delta < 0 ? Qt::Key_Up : Qt::Key_Down));
    const QList<int> from = m_ref.selectedRows();
    // If one selected row would leave the list, none moves: with rows 0 and 3 selected, Alt+Up
    // does nothing. The outermost rows are enough to tell, as the numbers ascend.
    if (from.isEmpty() || from.front() + delta < 0 || from.back() + delta >= int(m_ref.rows.size()))
        return;
    Step step{Step::Move, std::vector<int>(from.begin(), from.end()), {}, {}, -1};
    // Every row moves by one and the gaps between them stay: 1 and 3 go to 2 and 4.
    for (int r : from)
        step.to.push_back(r + delta);
    m_ref.push(std::move(step));
}

void TestSessions::drag() {
    const QList<int> from = m_ref.selectedRows();
    // With nothing selected there is nothing to drag, so the turn is used for a selection.
    if (from.isEmpty())
        return select();
    MissionView *view = window().lvMain;
    const int count = int(m_ref.rows.size());
    // Where a person lets go: just inside the top of the row the rows go before, in the lower
    // half of the row they go after, or in the space below the last row.
    const int target = pick(count + 1);
    // Place 0 has no row above it and the place after the last has no row below it, so each of
    // these leaves one choice; any place between can be reached from either neighbour.
    const bool upper = target < count && (target == 0 || chance(50));
    const int under = upper ? target : target - 1;
    // The row is brought to the middle so that both of its edges can be pointed at.
    view->scrollTo(view->model()->index(under, 0), QAbstractItemView::PositionAtCenter);
    int y = upper ? view->rowViewportPosition(under) + 1
                  : view->rowViewportPosition(under) + view->rowHeight(under) - 2;
    if (target == count && chance(50)) {
        const int below = view->rowViewportPosition(under) + 3 * view->rowHeight(under);
        // The space below the last row is used only if the list is short enough to show it;
        // otherwise the point stays in the last row's lower half.
        if (below < view->viewport()->height())
            y = below;
    }
    const QPoint at(20 + pick(300), y);
    m_doing = QStringLiteral("drag %1 rows before row %2")
                  .arg(QString::number(from.size()), QString::number(target));
    // No mouse is dragged: the viewport gets the enter, move and drop events directly, in the
    // order a drag sends them and all at the same point.
    RowDragData rowsData(view);
    QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(drop.isAccepted());

    // Dragged rows above the target leave their places, so the target moves up by their number.
    // Rows 1 and 4 dropped before row 3: one of them is above, so they go to 2 and 3, next to each
    // other though they were apart.
    const auto before = std::lower_bound(from.begin(), from.end(), target) - from.begin();
    Step step{Step::Move, std::vector<int>(from.begin(), from.end()), {}, {}, -1};
    for (qsizetype i = 0; i < from.size(); ++i)
        step.to.push_back(target - int(before) + int(i));
    // Dropping rows where they already stand is no change and adds no undo step: row 2 dropped
    // before row 2 or before row 3 stays at 2.
    if (step.to != step.at)
        m_ref.push(std::move(step));
}

void TestSessions::copy(bool cut) {
    const QList<int> selected = m_ref.selectedRows();
    m_doing = QStringLiteral("%1 %2 rows")
                  .arg(QLatin1String(cut ? "Ctrl+X" : "Ctrl+C"), QString::number(selected.size()));
    key(QKeySequence(cut ? QKeySequence::Cut : QKeySequence::Copy)[0]);
    // Copying or cutting nothing leaves the clipboard's earlier rows in place.
    if (selected.isEmpty())
        return;
    m_ref.clipboard.clear();
    for (int r : selected)
        m_ref.clipboard.push_back(m_ref.rows[std::size_t(r)]);
    if (!cut)
        return;
    // A cut is a copy and then one Delete step. Undoing it brings the rows back and leaves them on
    // the clipboard.
    Step step{
        Step::Delete, std::vector<int>(selected.begin(), selected.end()), {}, m_ref.clipboard, -1};
    m_ref.selected.assign(m_ref.rows.size(), false);
    m_ref.push(std::move(step));
}

void TestSessions::paste() {
    const QList<int> selected = m_ref.selectedRows();
    m_doing =
        QStringLiteral("Ctrl+V %1 rows after %2")
            .arg(QString::number(m_ref.clipboard.size()),
                 selected.isEmpty() ? QStringLiteral("the end") : QString::number(selected.back()));
    key(QKeySequence(QKeySequence::Paste)[0]);
    if (m_ref.clipboard.empty())
        return;
    // The rows go in after the lowest selected one, even if the selection has gaps: with 1 and 3
    // selected, two pasted rows become 4 and 5.
    const int first = selected.isEmpty() ? int(m_ref.rows.size()) : selected.back() + 1;
    Step step{Step::Paste, {}, {}, m_ref.clipboard, -1};
    for (std::size_t i = 0; i < m_ref.clipboard.size(); ++i)
        step.at.push_back(first + int(i));
    m_ref.push(std::move(step));
}

// Rows copied in a spreadsheet: cells between tabs, one with a tab, a line break or a quote in
// quotes with its quotes doubled, lines ended as Windows or Linux end them.
void TestSessions::copyElsewhere() {
    Rows rows(std::size_t(1 + pick(3)));
    const QString lineEnd = chance(50) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString copied;
    for (Row &row : rows) {
        row = randomRow();
        for (std::size_t c = 0; c < 3; ++c) {
            QString cell = row[c];
            // Of the characters that need quoting the sessions make only the quote itself: a"b is
            // copied as "a""b".
            if (cell.contains(u'"')) {
                cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cell = u'"' + cell + u'"';
            }
            // The last row ends with a line end too, which must not be pasted as one more, empty
            // row.
            copied += cell + (c < 2 ? QStringLiteral("\t") : lineEnd);
        }
    }
    m_doing = QStringLiteral("%1 rows copied elsewhere").arg(rows.size());
    QApplication::clipboard()->setText(copied);
    // The reference keeps the cells without the quoting, as the list must show them after a paste.
    // Text IDs keep their leading zeros.
    m_ref.clipboard = rows;
}

void TestSessions::undoOrRedo(bool undo) {
    m_doing = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    // A platform may have several key sequences for the same action, so any of them is tried.
    const QList<QKeySequence> keys =
        QKeySequence::keyBindings(undo ? QKeySequence::Undo : QKeySequence::Redo);
    key(keys[pick(int(keys.size()))][0]);
    // `done` goes down before the step is undone and up after it is made again, so it always
    // counts the steps in effect. At either end the key must do nothing.
    if (undo && m_ref.done > 0)
        m_ref.undo(m_ref.steps[--m_ref.done]);
    else if (!undo && m_ref.done < m_ref.steps.size())
        m_ref.redo(m_ref.steps[m_ref.done++]);
}

void TestSessions::switchLanguage() {
    m_ref.polish = !m_ref.polish;
    m_doing =
        m_ref.polish ? QStringLiteral("Language > Polski") : QStringLiteral("Language > English");
    (m_ref.polish ? window().Polski1 : window().English1)->trigger();
    // Add's text stands for the whole window here. That rows, selection and undo state are
    // unaffected is left to checkShown().
    QCOMPARE(window().btnAdd->text(),
             m_ref.polish ? QStringLiteral("Dodaj") : QStringLiteral("Add"));
}

void TestSessions::askTooltip() {
    if (m_ref.rows.empty())
        return switchLanguage();
    const int row = pick(int(m_ref.rows.size()));
    const QString name = m_ref.rows[std::size_t(row)][1];
    m_doing = QStringLiteral("tooltip of row %1, %2").arg(QString::number(row), name);
    // Searches that nothing holds back end on their own; a person waits for them as well.
    if (!m_ref.searchWaiting)
        waitForSearch();
    MissionView *view = window().lvMain;
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    // A tooltip left from before could otherwise be taken for the answer.
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    const QPoint global = view->viewport()->mapToGlobal(at);
    QCursor::setPos(global);
    // The event Qt would send after the mouse has rested a while is sent at once, with the place
    // in the viewport and on the screen.
    QHelpEvent event(QEvent::ToolTip, at, global);
    QApplication::sendEvent(view->viewport(), &event);
    const bool polish = m_ref.polish;
    const auto shown = [] { return QToolTip::isVisible() ? QToolTip::text() : QString(); };
    if (name.isEmpty()) {
        // No tooltip: the one shown before goes, after the moment Qt leaves it.
        QTRY_COMPARE(shown(), QString());
    } else if (m_ref.searchWaiting) {
        // Checked at once without waiting: the search stands at the gate, so no result can replace
        // this text.
        QCOMPARE(shown(), polish ? QStringLiteral("Szukanie obrazka…")
                                 : QStringLiteral("Looking for the picture…"));
    } else if (std::find(std::begin(kPictureNames), std::end(kPictureNames), name) !=
               std::end(kPictureNames)) {
        // The picture itself, maybe once it is read.
        const QString size =
            polish ? QStringLiteral("3 × 2 pikseli") : QStringLiteral("3 × 2 pixels");
        QTRY_VERIFY2_WITH_TIMEOUT(shown().contains(name + QStringLiteral("<br>") + size),
                                  qPrintable(shown()), 20000);
    } else if (name == u"A.TGA" || name == u"ŻÓŁW.TGA") {
        const QString start =
            polish ? QStringLiteral("Znaleziono tylko jako ") : QStringLiteral("Found only as ");
        // The pictures' names on disk are in lower case, so ŻÓŁW.TGA must be reported as found
        // under żółw.tga.
        QVERIFY2(shown().startsWith(start) && shown().contains(name.toLower()),
                 qPrintable(shown()));
    } else {
        // What is left is brak.tga and the random names, which randomRow() keeps from ending in
        // .tga.
        QCOMPARE(shown(), polish ? QStringLiteral("Nie znaleziono obrazka")
                                 : QStringLiteral("Picture not found"));
    }
    QToolTip::hideText();
}

void TestSessions::holdOrReleaseSearch() {
    if (!m_ref.held) {
        m_doing = QStringLiteral("hold the picture searches");
        // A search already past the gate would end on its own later. Waiting first makes sure that
        // any search seen while the gate is closed was started after this.
        waitForSearch();
        searchGate().hold();
        m_ref.held = true;
        m_ref.searchWaiting = false;
        return;
    }
    m_doing = QStringLiteral("let the picture searches go");
    // Checked before the gate opens: a search must be under way exactly if a list was opened since
    // the gate was closed.
    QCOMPARE(window().pictures->searching(), m_ref.searchWaiting);
    searchGate().release();
    waitForSearch();
    m_ref.held = false;
    m_ref.searchWaiting = false;
}

void TestSessions::openFile() {
    std::vector<QString> files;
    // The map gives the paths in sorted order, so the same seed picks the same file in a replay.
    // Files made by Save As join the choice.
    for (const auto &[file, rows] : m_ref.files)
        files.push_back(file);
    const QString target = files[std::size_t(pick(int(files.size())))];
    const bool cancelDialog = chance(5);
    const bool dirty = m_ref.dirty();
    QMessageBox::StandardButton answer = QMessageBox::Discard;
    if (dirty) {
        // Save is answered only if the list has a file.
        const int a = pick(m_ref.file.isEmpty() ? 2 : 3);
        answer = a == 0 ? QMessageBox::Cancel : a == 1 ? QMessageBox::Discard : QMessageBox::Save;
    }
    m_doing = QStringLiteral("Open %1%2%3")
                  .arg(QDir(m_root).relativeFilePath(target),
                       dirty ? QStringLiteral(", answering ") +
                                   (answer == QMessageBox::Cancel    ? QStringLiteral("Cancel")
                                    : answer == QMessageBox::Discard ? QStringLiteral("Discard")
                                                                     : QStringLiteral("Save"))
                             : QString(),
                       cancelDialog ? QStringLiteral(", dialog cancelled") : QString());
    // Holds copies, as it may run later, after the question has been answered.
    const auto chooseIt = [target, cancelDialog] {
        if (cancelDialog)
            cancelFileDialog();
        else
            chooseFile(target);
    };
    QString asked;
    // No file dialog follows a Cancel, so none is prepared for; an answer left waiting would fail
    // the session. Otherwise the file dialog is dealt with only once the question has been
    // answered.
    if (dirty)
        answerQuestion(answer, &asked,
                       answer == QMessageBox::Cancel ? std::function<void()>() : chooseIt);
    else
        chooseIt();
    if (chance(50))
        window().Otwrz1->trigger();
    else
        key(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
    backToWindow();
    if (dirty) {
        const QString name =
            m_ref.file.isEmpty() ? QStringLiteral("load.def") : QFileInfo(m_ref.file).fileName();
        QVERIFY2(asked.contains(name + u'?'), qPrintable(asked));
        if (answer == QMessageBox::Cancel)
            return;
        // Must come before open(), which replaces the rows to compare. It also records the saved
        // rows, which matters if the same file is then opened again. The save counts even if the
        // file dialog is cancelled.
        if (answer == QMessageBox::Save)
            checkSaved(m_ref.file);
    }
    if (!cancelDialog) {
        if (m_ref.searchWaiting)
            ++m_counts[QStringLiteral("opens during a search")];
        m_ref.open(target);
    }
}

void TestSessions::save() {
    const bool byKey = chance(50);
    m_doing = byKey ? QStringLiteral("Ctrl+S") : QStringLiteral("Save");
    if (byKey)
        key(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    else
        window().btnSave->click();
    // With no file, Save must do nothing; a window that came would be caught by the watchdog.
    if (!m_ref.file.isEmpty())
        checkSaved(m_ref.file);
}

void TestSessions::saveAs() {
    static const char *const kTargets[] = {"game1/copy.def", "game2/copy.def", "game2/load.def",
                                           "game1/other.def"};
    const QString target = m_root + u'/' + QLatin1String(kTargets[pick(int(std::size(kTargets)))]);
    const bool cancel = chance(5);
    m_doing = QStringLiteral("Save As %1%2")
                  .arg(QDir(m_root).relativeFilePath(target),
                       cancel ? QStringLiteral(" cancelled") : QString());
    if (cancel) {
        cancelFileDialog();
    } else {
        chooseFile(target);
        // The overwrite question comes only for a file that exists, and an answer without a
        // question would fail the session. The two copies do not exist until they are first saved,
        // so both cases occur.
        if (QFile::exists(target))
            whenModal<QMessageBox>(
                [](QMessageBox *overwrite) { overwrite->button(QMessageBox::Yes)->click(); });
    }
    window().btnSaveas->click();
    backToWindow();
    if (!cancel)
        checkSaved(target);
}

void TestSessions::checkSaved(const QString &file) {
    const QByteArray expected = fileBytes(m_ref.rows);
    const QByteArray saved = readBytes(file);
    if (saved != expected) {
        // Finds the first byte that differs. If one file is only the start of the other, this is
        // the length of the shorter.
        qsizetype at = 0;
        while (at < saved.size() && at < expected.size() && saved[at] == expected[at])
            ++at;
        QFAIL(qPrintable(QStringLiteral("%1 holds %2 bytes, expected %3; they differ from byte %4 "
                                        "(record %5)")
                             .arg(QDir(m_root).relativeFilePath(file),
                                  QString::number(saved.size()), QString::number(expected.size()),
                                  QString::number(at), QString::number(at / 68))));
    }
    ++m_counts[QStringLiteral("files compared")];
    if (m_ref.searchWaiting)
        ++m_counts[QStringLiteral("saves during a search")];
    // Only the file's record takes the IDs as numbers: a "007" stays in the list as typed and
    // shows as "7" once the file is opened again.
    m_ref.files[file] = readBack(m_ref.rows);
    // The undo steps stay after a save, so undoing past this point makes the list dirty, and
    // redoing up to it makes it clean again.
    m_ref.clean = long(m_ref.done);
}

QTEST_MAIN(TestSessions)
#include "tst_sessions.moc"
