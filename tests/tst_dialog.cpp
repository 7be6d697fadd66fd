/*
 * Drives the entry dialog the way a user would and compares the list, the saved bytes and the tips
 * with what is expected. The dialog is modal, so a test first hands runDialog or whenModal the
 * steps to take in it and only then clicks the button, or presses the key, that opens it; the
 * other order would leave the click waiting. The functions ending in _data fill a table, and the
 * test of the same name runs once for each row. The field limits alone are tried on the dialog's
 * fields without opening it.
 */
#include "EditorFixture.h"

#include <QWindow>

// The entry dialog: Add and Modify, its buttons, its fields' limits and the characters it refuses.

using namespace editortest;

class TestDialog : public EditorFixture {
    Q_OBJECT
private slots:
    void addAppendsAndCancelChangesNothing();
    void modifyEditsFirstSelectedRow();
    void closingOtherwiseIsCancel_data();
    void closingOtherwiseIsCancel();
    void dialogErrorsReachErrorDisplay_data();
    void dialogErrorsReachErrorDisplay();
    void fieldLimits_data();
    void fieldLimits();
    void enterPressesAdd();
    void refusedCharacterIsNamed_data();
    void refusedCharacterIsNamed();
};

// Runs Add twice, first confirmed and then cancelled, so the list must hold just the first entry.
// Saving it afterwards shows which bytes the typed text turns into.
void TestDialog::addAppendsAndCancelChangesNothing() {
    TfrmMain &f = m_w->frmMain;
    runDialog(
        [](TfrmDo &d) {
            typeText(d.edtName, QString::fromUtf8("Łódź"));
            QTest::keyClicks(d.edtFilename, "lodz.tga");
            QTest::keyClicks(d.edtTextid, "0000000012");
        },
        &TfrmDo::btnDo);
    f.btnAdd->click();
    // Tag tells the dialog's mode: -1 after Add, the index of the edited row after Modify.
    QCOMPARE(f.frmDo->Tag, -1);
    runDialog([](TfrmDo &d) { QTest::keyClicks(d.edtName, "dropped"); }, &TfrmDo::btnCancel);
    f.btnAdd->click();
    // The row keeps the text ID as typed, leading zeros included. Only the saved record turns
    // "0000000012" into the number 12.
    QCOMPARE(rows(),
             QList<MissionRow>{MissionRow(QString::fromUtf8("Łódź"), u"lodz.tga", u"0000000012")});
    QVERIFY(f.frmDo->edtName->text().isEmpty());

    chooseFile(path("out.def"));
    f.btnSaveas->click();
    // The name is stored in Windows-1250, one byte a letter: A3, F3, 64, 9F, where UTF-8 would
    // take seven bytes. The d is written as \x64 because a hex escape swallows the hex digits that
    // follow it, so "\xF3d" would be read as one escape.
    QCOMPARE(readBytes(path("out.def")), record("\xA3\xF3\x64\x9F", "lodz.tga", 12));
}

void TestDialog::modifyEditsFirstSelectedRow() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Row 3 is clicked before row 1, yet row 1 is the one edited: the order of the clicks does not
    // make row 3 the first.
    selectRows({3, 1});
    QString shownName;
    runDialog(
        [&](TfrmDo &d) {
            shownName = d.edtName->text();
            d.edtName->setText("changed");
        },
        &TfrmDo::btnDo);
    f.btnMod->click();
    QCOMPARE(shownName, QStringLiteral("m2"));
    QCOMPARE(f.frmDo->Tag, 1);
    auto expected = fiveRecords();
    QList<MissionRow> want = qle::decodeMissions(expected);
    // Only the name was changed in the dialog, so the file name and the text ID of row 1 must come
    // back as they were.
    want[1] = MissionRow(u"changed", u"m2.tga", u"2");
    QCOMPARE(rows(), want);

    // Cancel leaves the row alone and empties the fields for the next Add.
    runDialog([](TfrmDo &d) { d.edtName->setText("ignored"); }, &TfrmDo::btnCancel);
    f.btnMod->click();
    QCOMPARE(rows(), want);
    QVERIFY(f.frmDo->edtName->text().isEmpty() && f.frmDo->edtTextid->text().isEmpty());
}

void TestDialog::closingOtherwiseIsCancel_data() {
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("spontaneous");
    QTest::newRow("Add, closed by a close request") << false << false;
    QTest::newRow("Add, closed by the window manager") << false << true;
    QTest::newRow("Modify, closed by the window manager") << true << true;
}

// The dialog offers no close box; a close the window manager makes anyway (Alt+F4, a close box
// of its own) is Cancel, or the next Add would open filled and Enter would add a duplicate.
void TestDialog::closingOtherwiseIsCancel() {
    QFETCH(bool, modify);
    QFETCH(bool, spontaneous);
    TfrmMain &f = m_w->frmMain;
    TfrmDo &d = m_w->frmDo;
    QCOMPARE(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
             Qt::WindowFlags());
    f.missions->setRows(numberedRows(3));
    if (modify)
        selectRows({1});
    const QList<MissionRow> before = rows();
    // A QVERIFY that fails inside the lambda returns from the lambda only. Starting at false, this
    // flag makes the test itself fail too when the close was never reached.
    bool closed = false;
    whenModal<TfrmDo>([&](TfrmDo *) {
        d.edtName->setText("abandoned");
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        // A window manager's close reaches the widget through its window, as Alt+F4 does.
        if (spontaneous)
            d.windowHandle()->close();
        else
            d.close();
        closed = !d.isVisible();
    });
    (modify ? f.btnMod : f.btnAdd)->click();
    QVERIFY(closed);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(rows(), before);
    QVERIFY(d.edtName->text().isEmpty() && d.edtFilename->text().isEmpty() &&
            d.edtTextid->text().isEmpty());
}

void TestDialog::dialogErrorsReachErrorDisplay_data() {
    QTest::addColumn<bool>("modify");
    QTest::newRow("Add") << false;
    QTest::newRow("Modify") << true;
}

// A failure inside the dialog's command is shown like any other, not thrown into Qt's event loop.
void TestDialog::dialogErrorsReachErrorDisplay() {
    QFETCH(bool, modify);
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(3));
    // Thrown from a slot, the exception passes through the model's own signal: rowsInserted for
    // Add, dataChanged for Modify. The text has no period; the expected message below has one,
    // added on the way to the message box.
    const auto fail = [] { throw std::runtime_error("The list refused the row"); };
    connect(f.missions, &QAbstractItemModel::rowsInserted, this, fail);
    connect(f.missions, &QAbstractItemModel::dataChanged, this, fail);
    if (modify)
        selectRows({1});
    QString message;
    // The message box comes up while the dialog's button is still being handled, so its answer has
    // to be set up here, before runDialog presses that button.
    runDialog(
        [&message](TfrmDo &d) {
            d.edtName->setText("x");
            readMessage(&message);
        },
        &TfrmDo::btnDo);
    (modify ? f.btnMod : f.btnAdd)->click();
    QCOMPARE(message, QStringLiteral("The list refused the row."));
    QVERIFY(!f.frmDo->isVisible());
}

// Each row names a field, what is typed, what is then pasted and what must remain. An empty
// "pasted" skips the paste.
void TestDialog::fieldLimits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    const QString a40(40, u'a');
    QTest::newRow("name stops at 32") << "edtName" << a40 << "" << QString(32, u'a');
    QTest::newRow("file name stops at 32") << "edtFilename" << a40 << "" << QString(32, u'a');
    QTest::newRow("text ID stops at 10") << "edtTextid"
                                         << "123456789012"
                                         << ""
                                         << "1234567890";
    QTest::newRow("text ID refuses letters and minus") << "edtTextid"
                                                       << "1a-2"
                                                       << ""
                                                       << "12";
    // Typing drops just the refused characters, so "1a-2" leaves "12". A paste with a letter in it
    // is refused whole, so "12a" leaves nothing.
    QTest::newRow("text ID refuses a pasted letter") << "edtTextid"
                                                     << ""
                                                     << "12a"
                                                     << "";
    QTest::newRow("name refuses CJK") << "edtName" << QString::fromUtf8("a日b") << ""
                                      << "ab";
    QTest::newRow("name keeps Polish")
        << "edtName" << QString::fromUtf8("żółw") << "" << QString::fromUtf8("żółw");
    QTest::newRow("file name refuses pasted emoji") << "edtFilename"
                                                    << "" << QString::fromUtf8("x😀") << "";
    QTest::newRow("text ID keeps pasted digits between spaces") << "edtTextid"
                                                                << ""
                                                                << " 123 "
                                                                << "123";
    // The ten digits already fill the field, so the tab and the line break must go before the
    // length is counted, or digits would be lost.
    QTest::newRow("text ID keeps pasted digits before a line break") << "edtTextid"
                                                                     << ""
                                                                     << "\t0000000012\r\n"
                                                                     << "0000000012";
}

void TestDialog::fieldLimits() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    // The field is looked up by its object name, so renaming a field in the dialog breaks the rows
    // above; the check below reports that instead of crashing.
    auto *edit = m_w->frmDo.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    typeText(edit, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        edit->paste();
    }
    QCOMPARE(edit->text(), result);
}

void TestDialog::enterPressesAdd() {
    bool shown = false;
    runDialog([&](TfrmDo &) { shown = true; }, &TfrmDo::btnCancel);
    // With the focus in the list, the key press shows that Enter reaches Add from there, not only
    // when the button has the focus.
    m_w->frmMain.lvMain->setFocus();
    QTest::keyClick(m_w->frmMain.lvMain, Qt::Key_Return);
    QVERIFY(shown);
}

void TestDialog::refusedCharacterIsNamed_data() {
    // The column "refused" is text that must not be left in the field, and "tip" is the exact text
    // of the tip that explains why.
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("tip");
    QTest::newRow("typed, English")
        << false << "edtName" << QString::fromUtf8("aжb") << "" << QString::fromUtf8("ж")
        << QString::fromUtf8("'ж' cannot be stored in a load.def");
    QTest::newRow("pasted, Polish") << true << "edtFilename"
                                    << "" << QString::fromUtf8("x😀") << QString::fromUtf8("😀")
                                    << QString::fromUtf8("Znaku '😀' nie można zapisać w load.def");
    QTest::newRow("letter in the text ID, English") << false << "edtTextid"
                                                    << "12a"
                                                    << ""
                                                    << "a"
                                                    << "Only digits";
    QTest::newRow("minus pasted into the text ID, Polish") << true << "edtTextid"
                                                           << ""
                                                           << "-7"
                                                           << "-"
                                                           << "Tylko cyfry";
    // What a paste loses past a field's limit is said too.
    const QString name54 = QString(32, u'n') + QString(22, u'X');
    // The 54 characters are 32 times n and then 22 times X. Cut at 32, no X remains, so a single X
    // in the field shows a wrong cut.
    QTest::newRow("long name pasted, English") << false << "edtName"
                                               << "" << name54 << "X"
                                               << "Cut to 32 characters";
    QTest::newRow("long file name pasted, Polish")
        << true << "edtFilename"
        << "" << name54 << "X" << QString::fromUtf8("Przycięto do 32 znaków");
    // Two things are wrong with this paste, a refused character and 56 characters of length. The
    // tip speaks of the character, not of the cut.
    QTest::newRow("long name pasted with a refused character, English")
        << false << "edtName"
        << "" << QString::fromUtf8("aж") + name54 << QString::fromUtf8("ж")
        << QString::fromUtf8("'ж' cannot be stored in a load.def");
    // Looking for "1" works here because a paste of eleven digits is refused whole; had the first
    // ten been kept, the field would begin with a 1.
    QTest::newRow("eleven digits pasted, English") << false << "edtTextid"
                                                   << ""
                                                   << "12345678901"
                                                   << "1"
                                                   << "At most ten digits";
    // Typed digits are kept up to the tenth, so the field holds "1234567890". That is why the
    // refused text is the whole eleven digits and not a single one.
    QTest::newRow("eleven digits typed, Polish")
        << true << "edtTextid"
        << "12345678901"
        << ""
        << "12345678901" << QString::fromUtf8("Najwyżej dziesięć cyfr");
}

void TestDialog::refusedCharacterIsNamed() {
    QFETCH(bool, polish);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, refused);
    QFETCH(QString, tip);
    if (polish)
        m_w->frmMain.Polski1->trigger();
    QToolTip::hideText();
    // Where the dialog opens, and again at the screen's right edge, where a tip has no room on
    // the right.
    QStringList shownTips;
    QStringList kept;
    QStringList covered;
    runDialog(
        [&](TfrmDo &d) {
            auto *edit = d.findChild<QLineEdit *>(field);
            // The same input is given twice in one dialog, so the lists filled below end with two
            // entries each, one for each position.
            for (const bool atEdge : {false, true}) {
                if (atEdge) {
                    // Shown again with the same text, a tip still fading out would stay where
                    // it was.
                    QToolTip::hideText();
                    QTRY_VERIFY(!QToolTip::isVisible());
                    edit->clear();
                    // Puts the right side of the window frame at the screen's edge. With a right()
                    // of 799 and a frame 300 wide, the window moves to x = 499 and covers 499 to
                    // 798.
                    d.move(d.screen()->availableGeometry().right() - d.frameGeometry().width(),
                           d.y());
                }
                typeText(edit, typed);
                if (!pasted.isEmpty()) {
                    QApplication::clipboard()->setText(pasted);
                    edit->paste();
                }
                kept.append(edit->text());
                // An empty string records that no tip was showing, which can never equal the
                // expected one.
                shownTips.append(QToolTip::isVisible() ? QToolTip::text() : QString());
                // The tip leaves every field in sight, the one it speaks of and the next.
                for (const QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->windowType() != Qt::ToolTip || !window->isVisible())
                        continue;
                    // Both rectangles must be in screen coordinates: a top-level window's geometry
                    // already is, a field's position has to be mapped first.
                    for (const QLineEdit *other : d.findChildren<QLineEdit *>())
                        if (window->geometry().intersects(
                                QRect(other->mapToGlobal(QPoint(0, 0)), other->size())))
                            covered.append(other->objectName());
                }
            }
        },
        &TfrmDo::btnCancel);
    m_w->frmMain.btnAdd->click();
    QCOMPARE(shownTips, QStringList({tip, tip}));
    for (const QString &text : kept)
        QVERIFY(!text.contains(refused));
    // Names the fields that were covered, so that a failure tells where the tip was placed
    // wrongly.
    QVERIFY2(covered.isEmpty(), qPrintable(QStringLiteral("covers ") + covered.join(u' ')));
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
