#include "EditorFixture.h"

#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QListView>
#include <QTranslator>

// The two interface languages, the About box, the error display, and texts that must fit the
// fixed-size windows.

namespace {

using CaptionGetter = std::function<QString(EditorWindows &)>;

struct CaptionCase {
    CaptionGetter get;
    const char *english;
    const char *polish;
};

// What the user reads, in each language, for every caption the Language menu switches.
const std::vector<CaptionCase> &captionCases() {
    static const std::vector<CaptionCase> cases{
        {[](EditorWindows &w) { return w.frmMain.Plik1->title(); }, "&File", "&Plik"},
        {[](EditorWindows &w) { return w.frmMain.Language1->title(); }, "&Language", "&Język"},
        {[](EditorWindows &w) { return w.frmMain.Pomoc1->title(); }, "&Help", "&Pomoc"},
        {[](EditorWindows &w) { return w.frmMain.Otwrz1->text(); }, "Open load.def",
         "Otwórz load.def"},
        {[](EditorWindows &w) { return w.frmMain.Zakocz1->text(); }, "Finish", "Zakończ"},
        {[](EditorWindows &w) { return w.frmMain.Oprogramie1->text(); }, "About", "O programie"},
        {[](EditorWindows &w) { return w.frmMain.btnAdd->text(); }, "Add", "Dodaj"},
        {[](EditorWindows &w) { return w.frmMain.btnMod->text(); }, "Modify", "Modyfikuj"},
        {[](EditorWindows &w) { return w.frmMain.btnDelete->text(); }, "Delete", "Usuń"},
        {[](EditorWindows &w) {
             return w.frmMain.missions->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
         },
         "Internal mission name", "Wewnętrzna nazwa misji"},
        {[](EditorWindows &w) {
             return w.frmMain.missions->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
         },
         "File name (TGA)", "Nazwa pliku (TGA)"},
        {[](EditorWindows &w) { return w.frmDo.lblName->text(); }, "Mission name:", "Nazwa misji:"},
        {[](EditorWindows &w) { return w.frmDo.lblFilename->text(); },
         "File name:", "Nazwa pliku:"},
        {[](EditorWindows &w) { return w.frmDo.btnCancel->text(); }, "Cancel", "Anuluj"},
        {[](EditorWindows &w) { return w.frmMain.btnSave->text(); }, "Save", "Zapisz"},
        {[](EditorWindows &w) { return w.frmMain.btnSaveas->text(); }, "Save As...",
         "Zapisz jako..."},
    };
    return cases;
}

// Puts every text of the editor's windows in brackets, as a translator's new catalogue would
// change them.
class BracketingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override {
        for (const char *windowText : {"TfrmMain", "TfrmDo", "MissionModel"})
            if (qstrcmp(context, windowText) == 0)
                return u'[' + QString::fromUtf8(sourceText) + u']';
        return {};
    }
};

// The first letter of a caption whose glyph is blank in the control's font on its screen.
QChar vanishingLetter(const QWidget *control, const QString &caption) {
    return blankLetter(caption, control->font(), control->devicePixelRatioF());
}

} // namespace

using namespace editortest;

class TestLanguages : public EditorFixture {
    Q_OBJECT
private slots:
    void startsInEnglishWithNothingOpen();
    void languageSwitch_data();
    void languageSwitch();
    void aboutText();
    void errorDisplayAppendsPeriod_data();
    void errorDisplayAppendsPeriod();
    void errorBoxShowsWholeTitle_data();
    void errorBoxShowsWholeTitle();
    void textsFit_data();
    void textsFit();
    void longPathKeepsWindowSize();
    void qtDialogsFollowLanguage_data();
    void qtDialogsFollowLanguage();
    void fileDialogSpeaksLanguage_data();
    void fileDialogSpeaksLanguage();
    void windowsFollowAnyTranslation();
    void listNamedAfterContent_data();
    void listNamedAfterContent();
    void unsavedQuestionInWindowWords_data();
    void unsavedQuestionInWindowWords();
};

void TestLanguages::startsInEnglishWithNothingOpen() {
    TfrmMain &f = m_w->frmMain;
    QVERIFY(f.English1->isChecked());
    QVERIFY(!f.Polski1->isChecked());
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), QString::fromUtf8(c.english));
    QCOMPARE(f.missions->rowCount(), 0);
    QVERIFY(f.defFile.isEmpty());
    QCOMPARE(f.sbText->text(), QString());
    QVERIFY(f.btnAdd->isEnabled() && f.btnSaveas->isEnabled());
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled() && !f.btnSave->isEnabled());
    QCOMPARE(f.centralWidget()->size(), QSize(428, 314 - 19));
    QCOMPARE(f.lvMain->geometry(), QRect(8, 8, 412, 249));
    QCOMPARE(f.lvMain->horizontalHeader()->sectionSize(2), 85);
}

void TestLanguages::languageSwitch_data() {
    QTest::addColumn<bool>("polish");
    QTest::newRow("Polski") << true;
    QTest::newRow("back to English") << false;
}

void TestLanguages::languageSwitch() {
    QFETCH(bool, polish);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({1, 3});
    const auto rowsBefore = rows();
    const QString status = f.sbText->text();

    f.Polski1->trigger();
    if (!polish)
        f.English1->trigger();
    QCOMPARE(f.Polski1->isChecked(), polish);
    QCOMPARE(f.English1->isChecked(), !polish);
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), QString::fromUtf8(polish ? c.polish : c.english));
    QCOMPARE(rows(), rowsBefore);
    QCOMPARE(f.lvMain->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(f.defFile, path("load.def"));
    QCOMPARE(f.sbText->text(), status);

    // The dialog's default button follows the language and the mode.
    QString addCaption, modifyCaption;
    runDialog([&](TfrmDo &d) { addCaption = d.btnDo->text(); }, &TfrmDo::btnCancel);
    f.btnAdd->click();
    runDialog([&](TfrmDo &d) { modifyCaption = d.btnDo->text(); }, &TfrmDo::btnCancel);
    f.btnMod->click();
    QCOMPARE(addCaption, polish ? QStringLiteral("Dodaj") : QStringLiteral("Add"));
    QCOMPARE(modifyCaption, polish ? QStringLiteral("Modyfikuj") : QStringLiteral("Modify"));
}

void TestLanguages::aboutText() {
    QString text;
    readMessage(&text);
    m_w->frmMain.Oprogramie1->trigger();
    QCOMPARE(text,
             QStringLiteral("Quorvix Load Editor v1.0 by Telgrin\n\r\n\rWWW: ") + kAboutAddress);
}

void TestLanguages::errorDisplayAppendsPeriod_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Bad"
                            << "Bad.";
    QTest::newRow("apostrophe is below the period") << "x''"
                                                    << "x''";
    QTest::newRow("already a period") << "Done."
                                      << "Done.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLanguages::errorDisplayAppendsPeriod() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorDisplayText(message), shown);
}

void TestLanguages::errorBoxShowsWholeTitle_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("short") << "Bad";
    QTest::newRow("system error") << "System Error.  Code: 2.\r\nNo such file or directory";
    QTest::newRow("long") << QString(40, u'w') + u' ' + QString(40, u'w');
}

// The error box is wide enough for the title bar to show its whole title beside the window's
// icon and buttons; otherwise it is the box Qt makes: no taller, no wider for a long message.
void TestLanguages::errorBoxShowsWholeTitle() {
    QFETCH(QString, message);
    const QString title = QString::fromLatin1(kApplicationTitle);
    QMessageBox plain(QMessageBox::Critical, title, errorDisplayText(message), QMessageBox::Ok);
    plain.setTextFormat(Qt::PlainText);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    const QSize qtSize = plain.size();
    plain.hide();

    QSize shown;
    whenModal<QMessageBox>([&shown](QMessageBox *box) {
        shown = box->size();
        box->button(QMessageBox::Ok)->click();
    });
    showErrorMessage(&m_w->frmMain, message);
    QVERIFY2(shown.width() >= titleBarWidth(title),
             qPrintable(QStringLiteral("%1 < %2").arg(shown.width()).arg(titleBarWidth(title))));
    QCOMPARE(shown.height(), qtSize.height());
    if (qtSize.width() >= titleBarWidth(title))
        QCOMPARE(shown.width(), qtSize.width());
}

void TestLanguages::textsFit_data() {
    QTest::addColumn<bool>("tahoma");
    QTest::addColumn<bool>("polish");
    QTest::newRow("Tahoma, English") << true << false;
    QTest::newRow("Tahoma, Polish") << true << true;
    QTest::newRow("fallback font, English") << false << false;
    QTest::newRow("fallback font, Polish") << false << true;
}

// The windows have fixed sizes, so a wider font or a longer caption must still fit: no caption
// cut off, no control beyond its window, no label running into its field.
void TestLanguages::textsFit() {
    QFETCH(bool, tahoma);
    QFETCH(bool, polish);
    if (!tahoma)
        QFontDatabase::removeAllApplicationFonts();
    else if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        // Windows has Tahoma among its own fonts, but the offscreen platform that the Windows
        // tests run on reads one folder of fonts only: the test brings it there.
        QFontDatabase::addApplicationFont(qEnvironmentVariable("LOADEDIT_TEST_TAHOMA"));
    const auto restore = qScopeGuard([] { registerInterfaceFonts(); });
    EditorWindows w;
    w.frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
    if (polish)
        w.frmMain.Polski1->trigger();
    w.frmDo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmDo));
    QCOMPARE(QFontInfo(w.frmMain.btnSaveas->font()).family() == u"Tahoma", tahoma);

    for (QWidget *window : {static_cast<QWidget *>(&w.frmMain), static_cast<QWidget *>(&w.frmDo)}) {
        for (QWidget *c : window->findChildren<QWidget *>()) {
            if (!c->isVisible() || c->isWindow())
                continue;
            QVERIFY2(c->parentWidget()->rect().contains(c->geometry()),
                     qPrintable(c->objectName()));
        }
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            const QString text = QString(b->text()).remove(u'&');
            // A push button's bevel takes a few pixels on each side.
            QVERIFY2(b->fontMetrics().horizontalAdvance(text) + 8 <= b->width(), qPrintable(text));
            QVERIFY2(vanishingLetter(b, text).isNull(),
                     qPrintable(text + QStringLiteral(" loses ") + vanishingLetter(b, text)));
        }
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (!l->isVisible())
                continue;
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
            QVERIFY2(
                vanishingLetter(l, l->text()).isNull(),
                qPrintable(l->text() + QStringLiteral(" loses ") + vanishingLetter(l, l->text())));
            if (l->buddy())
                QVERIFY2(l->geometry().right() < l->buddy()->geometry().left(),
                         qPrintable(l->text()));
        }
    }
    w.frmDo.hide();
}

void TestLanguages::longPathKeepsWindowSize() {
    TfrmMain &f = m_w->frmMain;
    const QSize before = f.size();
    // A game folder nested deep enough for a path of over 300 characters.
    QString folder = m_dir->path();
    while (folder.size() < 300)
        folder += QStringLiteral("/Quorvix Mission Pack %1").arg(folder.size());
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/load.def");
    writeBytes(file, fiveRecords());
    open(file);
    QCOMPARE(f.defFile, file);
    // The window would follow a wider status bar once its layout has run.
    QTest::qWait(50);

    QCOMPARE(f.size(), before);
    QCOMPARE(f.centralWidget()->size(), QSize(428, 314 - 19));
    QCOMPARE(f.sbMain->width(), 428);
    // The status bar names the file as the system writes paths (backslashes on Windows).
    const QString native = QDir::toNativeSeparators(file);
    const QString shown = f.sbText->shownText();
    QVERIFY2(shown.size() < native.size(), qPrintable(shown));
    QVERIFY(shown.startsWith(native.left(4)));
    QVERIFY(shown.endsWith(QDir::toNativeSeparators(QStringLiteral("/load.def"))));
    QVERIFY(f.sbText->fontMetrics().horizontalAdvance(shown) <= f.sbText->width());
    QCOMPARE(f.sbText->toolTip(), native);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.sbText);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), native);
}

void TestLanguages::qtDialogsFollowLanguage_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QStringList>("openTexts");
    QTest::addColumn<QStringList>("questionButtons");
    QTest::newRow("Polski") << true << QStringList{"Otwórz", "Otwórz", "Anuluj"}
                            << QStringList{"&Tak", "&Nie"};
    QTest::newRow("back to English")
        << false << QStringList{"Open", "Open", "Cancel"} << QStringList{"&Yes", "&No"};
}

void TestLanguages::qtDialogsFollowLanguage() {
    QFETCH(bool, polish);
    QFETCH(QStringList, openTexts);
    QFETCH(QStringList, questionButtons);
    TfrmMain &f = m_w->frmMain;
    f.Polski1->trigger();
    if (!polish)
        f.English1->trigger();

    QStringList seenOpen;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        auto *buttons = d->findChild<QDialogButtonBox *>();
        // Qt drops the button's mnemonic when it retranslates; the words are what count.
        seenOpen = QStringList{d->windowTitle(),
                               buttons->button(QDialogButtonBox::Open)->text().remove(u'&'),
                               buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&')};
        d->reject();
    });
    f.Otwrz1->trigger();
    QCOMPARE(seenOpen, openTexts);

    // The question before a file is replaced.
    writeBytes(path("load.def"), fiveRecords());
    QStringList seenQuestion;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        seenQuestion = QStringList{box->button(QMessageBox::Yes)->text(),
                                   box->button(QMessageBox::No)->text()};
        box->button(QMessageBox::No)->click();
    });
    whenModal<QFileDialog>([&](QFileDialog *d) {
        nameBox(d)->setText(path("load.def"));
        static_cast<QDialog *>(d)->accept();
        d->reject();
    });
    f.btnSaveas->click();
    QCOMPARE(seenQuestion, questionButtons);
}

void TestLanguages::fileDialogSpeaksLanguage_data() {
    QTest::addColumn<QList<bool>>("shownIn");
    // The languages the Open dialog is shown in, one after the other; the last is checked.
    QTest::newRow("Polish") << QList<bool>{true};
    QTest::newRow("English, then Polish") << QList<bool>{false, true};
    QTest::newRow("Polish, then English") << QList<bool>{true, false};
}

// Qt's file dialog gives dates, sizes, the kinds of files and the places beside the list in the
// interface's language, as its texts, whatever the system's language and whichever language the
// dialog was first shown in.
void TestLanguages::fileDialogSpeaksLanguage() {
    QFETCH(QList<bool>, shownIn);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    f.dlgOpen->setDirectory(m_dir->path());
    const bool polish = shownIn.back();

    QStringList seen;
    for (const bool inPolish : shownIn) {
        (inPolish ? f.Polski1 : f.English1)->trigger();
        whenModal<QFileDialog>([&](QFileDialog *d) {
            auto *files = d->findChild<QFileSystemModel *>();
            const auto cell = [d, files](const QString &file, int column) {
                QModelIndex index = files->index(file, column);
                if (d->proxyModel())
                    index = d->proxyModel()->mapFromSource(index);
                return index.data().toString();
            };
            const QString file = path("load.def");
            // Qt reads the folder in the background.
            QTRY_VERIFY(!cell(file, 1).isEmpty() && !cell(path("sub"), 2).isEmpty());
            d->setDirectory(QString());
            QTRY_VERIFY(!cell(QDir::rootPath(), 2).isEmpty());
            QStringList places;
            const QAbstractItemModel *sidebar =
                d->findChild<QListView *>(QStringLiteral("sidebar"))->model();
            for (int row = 0; row < sidebar->rowCount(); ++row)
                places.append(sidebar->index(row, 0).data().toString());
            seen = QStringList{cell(file, 1), cell(file, 3), cell(path("sub"), 2),
                               cell(QDir::rootPath(), 2), places.join(u',')};
            d->reject();
        });
        f.Otwrz1->trigger();
    }
    // The locale of the language: the system's own variant of it or the language's main one.
    const QLocale locale;
    QCOMPARE(locale.language(), polish ? QLocale::Polish : QLocale::English);
    const QDateTime modified = QFileInfo(path("load.def")).lastModified();
    QCOMPARE(seen[0], locale.formattedDataSize(5 * 68));
    QCOMPARE(seen[1], locale.toString(modified, QLocale::ShortFormat));
#ifndef Q_OS_WIN
    // On Windows the shell names the kinds of files, in the system's own language.
    QCOMPARE(seen[2], polish ? QStringLiteral("Katalog") : QStringLiteral("Folder"));
    QCOMPARE(seen[3], polish ? QString::fromUtf8("Napęd") : QStringLiteral("Drive"));
#endif
    // "Computer", or on Windows "My Computer" ("Mój komputer").
    QVERIFY2(seen[4].contains(polish ? QStringLiteral("komputer") : QStringLiteral("computer"),
                              Qt::CaseInsensitive),
             qPrintable(seen[4]));
}

// A catalogue installed by anyone reaches every switched caption at once, in both windows.
void TestLanguages::windowsFollowAnyTranslation() {
    TfrmMain &f = m_w->frmMain;
    BracketingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), u'[' + QString::fromUtf8(c.english) + u']');
    QString addCaption;
    runDialog([&](TfrmDo &d) { addCaption = d.btnDo->text(); }, &TfrmDo::btnCancel);
    f.btnAdd->click();
    QCOMPARE(addCaption, QStringLiteral("[Add]"));

    removed.dismiss();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), QString::fromUtf8(c.english));
}

void TestLanguages::listNamedAfterContent_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << false << "Missions";
    QTest::newRow("Polski") << true << "Misje";
}

// A screen reader announces the list by what it holds, not as a nameless table.
void TestLanguages::listNamedAfterContent() {
    QFETCH(bool, polish);
    QFETCH(QString, name);
    if (polish)
        m_w->frmMain.Polski1->trigger();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(m_w->frmMain.lvMain);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), name);
}

void TestLanguages::unsavedQuestionInWindowWords_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("English") << false << "Save changes to load.def?"
                             << QStringList{"Save", "Discard", "Cancel"};
    // Qt's catalogue says "Zachowaj"; the window's button says "Zapisz".
    QTest::newRow("Polski") << true << QString::fromUtf8("Zapisać zmiany w load.def?")
                            << QStringList{"Zapisz", QString::fromUtf8("Odrzuć"), "Anuluj"};
}

void TestLanguages::unsavedQuestionInWindowWords() {
    QFETCH(bool, polish);
    QFETCH(QString, question);
    QFETCH(QStringList, buttons);
    TfrmMain &f = m_w->frmMain;
    if (polish)
        f.Polski1->trigger();
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    f.btnAdd->click();
    QString asked;
    QStringList seen;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->text();
        for (auto button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
            seen.append(box->button(button)->text());
        box->button(QMessageBox::Cancel)->click();
    });
    f.Zakocz1->trigger();
    QCOMPARE(asked, question);
    QCOMPARE(seen, buttons);
    QCOMPARE(f.btnSave->text(), buttons.constFirst());
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
