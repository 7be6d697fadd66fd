// The name a picture dropped onto a row gets: its path as the game names it, or why it has none.
#include "pictures/PictureName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using qle::PictureName;

// Checks qle::pictureName against real files: given a picture's path, the load.def's folder and
// the extra folders, it must give a backslash-separated relative name or a fault. Each row of the
// table is one run of the test, which builds a new scratch folder, creates the picture there and
// compares all parts of the answer. Rows hold paths relative to that folder, and the test makes
// them absolute before the call.
class TestPictureNames : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with namesAsTheGame by the _data suffix and runs it first, so the two
    // must be renamed together.
    void namesAsTheGame_data();
    void namesAsTheGame();
};

void TestPictureNames::namesAsTheGame_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("character");
    // Paths from a scratch folder holding game/ (the load.def's folder), textures/ (an extra
    // picture folder), other/, game2/ and link -> game.
    const QStringList textures{"textures"};
    // 5 + 23 + 4 = 32 characters: the longest name accepted, folder and extension included.
    const QString name32 = QStringLiteral("maps\\") + QString(23, u'x') + QStringLiteral(".tga");
    // clang-format off
    QTest::newRow("beside the load.def")     << "game/m1.tga"            << "game" << QStringList() << int(PictureName::None)    << "m1.tga" << "";
    QTest::newRow("in a folder, letter case kept") << "game/Maps/Lodz.TGA" << "game" << QStringList() << int(PictureName::None) << "Maps\\Lodz.TGA" << "";
    QTest::newRow("three folders down")      << "game/a/b/c/m.tga"       << "game" << QStringList() << int(PictureName::None)    << "a\\b\\c\\m.tga" << "";
    QTest::newRow("through ..")              << "game/maps/../m1.tga"    << "game" << QStringList() << int(PictureName::None)    << "m1.tga" << "";
    QTest::newRow("in an extra folder")      << "textures/m2.tga"        << "game" << textures      << int(PictureName::None)    << "m2.tga" << "";
    QTest::newRow("below an extra folder")   << "textures/maps/m3.tga"   << "game" << textures      << int(PictureName::None)    << "maps\\m3.tga" << "";
    QTest::newRow("extra folder, no load.def") << "textures/m2.tga"      << ""     << textures      << int(PictureName::None)    << "m2.tga" << "";
    QTest::newRow("extra folder inside the load.def's") << "game/tex/m4.tga" << "game" << QStringList{"game/tex"} << int(PictureName::None) << "tex\\m4.tga" << "";
    QTest::newRow("through a link to the folder") << "link/m1.tga"       << "game" << QStringList() << int(PictureName::None)    << "m1.tga" << "";
    QTest::newRow("load.def's folder through a link") << "game/m1.tga"   << "link" << QStringList() << int(PictureName::None)    << "m1.tga" << "";
    QTest::newRow("Polish letters")          << "game/łódź_żółć.tga"     << "game" << QStringList() << int(PictureName::None)    << "łódź_żółć.tga" << "";
    QTest::newRow("32 bytes")                << "game/maps/" + QString(23, u'x') + ".tga" << "game" << QStringList() << int(PictureName::None) << name32 << "";
    // The limit counts code page bytes: 28 + 4 = 32 here, though UTF-8 would need 60.
    QTest::newRow("32 Polish letters")       << "game/" + QString(28, u'ł') + ".tga" << "game" << QStringList() << int(PictureName::None) << QString(28, u'ł') + ".tga" << "";
    // One x more makes 5 + 24 + 4 = 33. The name is still returned with the fault.
    QTest::newRow("33 bytes")                << "game/maps/" + QString(24, u'x') + ".tga" << "game" << QStringList() << int(PictureName::TooLong) << "maps\\" + QString(24, u'x') + ".tga" << "";
    // Of the three letters that cannot be stored, the first is reported.
    QTest::newRow("a letter the code page lacks") << "game/жук.tga"      << "game" << QStringList() << int(PictureName::Unstorable) << "жук.tga" << "ж";
    QTest::newRow("in another folder")       << "other/m5.tga"           << "game" << textures      << int(PictureName::Outside) << "" << "";
    // A bare comparison of leading text would take game2 to be inside game.
    QTest::newRow("a folder named like the load.def's") << "game2/m.tga" << "game" << QStringList() << int(PictureName::Outside) << "" << "";
    QTest::newRow("above the load.def's folder") << "m.tga"              << "game" << QStringList() << int(PictureName::Outside) << "" << "";
    QTest::newRow("nothing opened, no extra folder") << "game/m1.tga"    << ""     << QStringList() << int(PictureName::Outside) << "" << "";
    // clang-format on
}

void TestPictureNames::namesAsTheGame() {
    QFETCH(QString, picture);
    QFETCH(QString, base);
    QFETCH(QStringList, extra);
    QFETCH(int, fault);
    QFETCH(QString, name);
    QFETCH(QString, character);
    const bool linked = picture.startsWith(u"link/") || base == u"link";
#ifdef Q_OS_WIN
    if (linked)
        QSKIP("Windows makes a shortcut, not a link to a folder");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *folder : {"game/maps", "textures", "other", "game2"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    // The link must exist before the picture is created, because a row may write its file through
    // link/.
    if (linked)
        QVERIFY(QFile::link(root.filePath("game"), root.filePath("link")));
    const QString file = root.filePath(picture);
    // Makes the folders that only some rows use, such as game/a/b/c; opening a file for writing
    // does not create them.
    QVERIFY(root.mkpath(QFileInfo(file).absolutePath()));
    QFile tga(file);
    QVERIFY(tga.open(QIODevice::WriteOnly));
    tga.close();
    QStringList extraFolders;
    for (const QString &folder : extra)
        extraFolders.append(root.filePath(folder));

    // An empty base is passed on as an empty string: root.filePath would turn it into the scratch
    // folder itself, and game/m1.tga would then lie inside it.
    const PictureName named =
        qle::pictureName(file, {base.isEmpty() ? QString() : root.filePath(base), extraFolders});
    QCOMPARE(int(named.fault), fault);
    // A name is accepted exactly when there is no fault, so rows with TooLong or Unstorable are
    // refused although they carry a name.
    QCOMPARE(named.accepted(), fault == PictureName::None);
    QCOMPARE(named.name, name);
    QCOMPARE(named.character, character);
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestPictureNames)
#include "tst_picturenames.moc"
