// Reading TGA pictures of every kind, refusing damaged and oversized ones, and finding pictures
// by name in folders as Windows finds them.
#include "TestFiles.h"
#include "TgaFiles.h"

#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using qle::Picture;
using qle::PictureMatch;
using qle::PictureProblem;
using tgafiles::Kind;

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(PictureProblem)
Q_DECLARE_METATYPE(PictureMatch::Kind)

class TestPictureFiles : public QObject {
    Q_OBJECT
private slots:
    void decodesEveryKind_data();
    void decodesEveryKind();
    void refusesBadPictures_data();
    void refusesBadPictures();
    void readsFromFile();
    void findsByName_data();
    void findsByName();
    void addedFolders();
    void loaddefCheck_data();
    void loaddefCheck();
};

void TestPictureFiles::decodesEveryKind_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("rle");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("rightToLeft");
    const std::pair<Kind, const char *> kinds[] = {
        {Kind::True15, "true colour 15"},
        {Kind::True16, "true colour 16"},
        {Kind::True24, "true colour 24"},
        {Kind::True32, "true colour 32"},
        {Kind::Grey8, "grey 8"},
        {Kind::Grey16, "grey and alpha 16"},
        {Kind::Mapped8, "colour-mapped, 8-bit indices"},
        {Kind::Mapped16, "colour-mapped, 16-bit indices"}};
    for (const auto &[kind, name] : kinds)
        for (bool rle : {false, true})
            for (bool top : {false, true})
                QTest::addRow("%s%s, %s", name, rle ? ", RLE" : "",
                              top ? "top origin" : "bottom origin")
                    << kind << rle << top << false;
    QTest::newRow("true colour 24, right to left") << Kind::True24 << false << true << true;
    QTest::newRow("true colour 32, RLE, right to left, bottom")
        << Kind::True32 << true << false << true;
}

void TestPictureFiles::decodesEveryKind() {
    QFETCH(Kind, kind);
    QFETCH(bool, rle);
    QFETCH(bool, top);
    QFETCH(bool, rightToLeft);
    const Picture picture = qle::decodeTga(tgafiles::makeTga(kind, {rle, top, rightToLeft}));
    QCOMPARE(picture.problem, PictureProblem::None);
    QCOMPARE(picture.width, 3);
    QCOMPARE(picture.height, 2);
    QCOMPARE(picture.rgba.toHex(' '), tgafiles::expectedRgba(kind).toHex(' '));
}

void TestPictureFiles::refusesBadPictures_data() {
    using tgafiles::header;
    using tgafiles::makeTga;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureProblem>("problem");
    const QByteArray plain = makeTga(Kind::True24);
    const QByteArray rle = makeTga(Kind::True32, {true, false, false});
    // The header as the decoder's limit would let through, the pixels short of it.
    QTest::newRow("plain, last byte missing") << plain.chopped(1) << PictureProblem::Truncated;
    QTest::newRow("plain, no pixels") << plain.first(18) << PictureProblem::Truncated;
    QTest::newRow("RLE, last packet cut") << rle.chopped(1) << PictureProblem::Truncated;
    QTest::newRow("RLE, no packets") << rle.first(18) << PictureProblem::Truncated;
    QTest::newRow("colour map cut")
        << makeTga(Kind::Mapped8).first(20) << PictureProblem::Truncated;
    QTest::newRow("header claims 65535 x 65535")
        << header(65535, 65535, 2, 24, 0) + QByteArray(64, 'x') << PictureProblem::TooLarge;
    QTest::newRow("header claims 16385 wide")
        << header(16385, 1, 2, 24, 0) + QByteArray(16385 * 3, 'x') << PictureProblem::TooLarge;
    QTest::newRow("header claims 4097 x 4097, more pixels in all")
        << header(4097, 4097, 10, 32, 0) << PictureProblem::TooLarge;
    QTest::newRow("empty file") << QByteArray() << PictureProblem::NotTga;
    QTest::newRow("shorter than a header") << plain.first(17) << PictureProblem::NotTga;
    // The signature and header of a PNG of one pixel.
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0";
    QTest::newRow("PNG named .tga") << QByteArray(png, sizeof png - 1) << PictureProblem::NotTga;
    QTest::newRow("text") << QByteArray("This is not a picture, only a text file.\n")
                          << PictureProblem::NotTga;
    QTest::newRow("no width") << header(0, 2, 2, 24, 0) << PictureProblem::NotTga;
    QTest::newRow("colour-mapped type without a map")
        << header(3, 2, 1, 8, 0) + QByteArray(6, '\0') << PictureProblem::NotTga;
    QTest::newRow("12-bit colour")
        << header(3, 2, 2, 12, 0) + QByteArray(12, '\0') << PictureProblem::Unsupported;
    QTest::newRow("colour map with 32-bit indices")
        << header(1, 1, 1, 32, 0, 1, 24) + QByteArray(7, '\0') << PictureProblem::Unsupported;
}

void TestPictureFiles::refusesBadPictures() {
    QFETCH(QByteArray, bytes);
    QFETCH(PictureProblem, problem);
    const Picture picture = qle::decodeTga(bytes);
    QCOMPARE(picture.problem, problem);
    QVERIFY(picture.rgba.isEmpty());
}

void TestPictureFiles::readsFromFile() {
    QTemporaryDir dir;
    QFile file(dir.filePath("m.tga"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tgafiles::makeTga(Kind::True24));
    file.close();
    QCOMPARE(qle::readTgaFile(file.fileName()).rgba, tgafiles::expectedRgba(Kind::True24));
    const Picture missing = qle::readTgaFile(dir.filePath("none.tga"));
    QCOMPARE(missing.problem, PictureProblem::Unreadable);
    QVERIFY(!missing.detail.isEmpty());
}

void TestPictureFiles::findsByName_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<PictureMatch::Kind>("kind");
    QTest::addColumn<QStringList>("found");
    const QString lodz = QStringLiteral("LODZ.tga");
    // clang-format off
    QTest::newRow("exact name")          << QStringList{"LODZ.tga", "other.tga"} << lodz << PictureMatch::Found     << QStringList{"LODZ.tga"};
    QTest::newRow("other letter case")   << QStringList{"Lodz.TGA"}              << lodz << PictureMatch::OtherCase << QStringList{"Lodz.TGA"};
    QTest::newRow("Polish letters")      << QStringList{u"łódź.tga"_qs}         << u"ŁÓDŹ.TGA"_qs << PictureMatch::OtherCase << QStringList{u"łódź.tga"_qs};
    QTest::newRow("in a subfolder")      << QStringList{"maps/east/LODZ.tga"}    << lodz << PictureMatch::Found     << QStringList{"maps/east/LODZ.tga"};
    QTest::newRow("twice")               << QStringList{"a/LODZ.tga", "b/lodz.tga"} << lodz << PictureMatch::Twice  << QStringList{"a/LODZ.tga", "b/lodz.tga"};
    QTest::newRow("three times")         << QStringList{"LODZ.tga", "a/LODZ.tga", "b/c/LODZ.TGA"} << lodz << PictureMatch::Twice << QStringList{"LODZ.tga", "a/LODZ.tga", "b/c/LODZ.TGA"};
    QTest::newRow("missing")             << QStringList{"LODZ.tg", "LODZ.tga.bak"} << lodz << PictureMatch::Missing << QStringList{};
    QTest::newRow("a folder of the name") << QStringList{"LODZ.tga/inside.tga"}  << lodz << PictureMatch::Missing   << QStringList{};
    QTest::newRow("at the depth")        << QStringList{"1/2/3/4/LODZ.tga"}      << lodz << PictureMatch::Found     << QStringList{"1/2/3/4/LODZ.tga"};
    QTest::newRow("beyond the depth")    << QStringList{"1/2/3/4/5/LODZ.tga"}    << lodz << PictureMatch::Missing   << QStringList{};
    QTest::newRow("name with a folder")  << QStringList{"maps/LODZ.tga", "old/LODZ.tga"} << u"maps\\LODZ.tga"_qs << PictureMatch::Found << QStringList{"maps/LODZ.tga"};
    QTest::newRow("its folder in other case") << QStringList{"Maps/LODZ.tga"}    << u"maps/LODZ.tga"_qs << PictureMatch::OtherCase << QStringList{"Maps/LODZ.tga"};
    QTest::newRow("empty name")          << QStringList{"LODZ.tga"}              << QString() << PictureMatch::Missing << QStringList{};
    // clang-format on
#ifndef Q_OS_WIN
    // Only a case-sensitive folder holds both; Windows would take either.
    QTest::newRow("two cases in one folder")
        << QStringList{"LODZ.tga", "lodz.tga"} << lodz << PictureMatch::Twice
        << QStringList{"LODZ.tga", "lodz.tga"};
#endif
}

void TestPictureFiles::findsByName() {
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(PictureMatch::Kind, kind);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    for (const QString &file : files) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const qle::PictureIndex index = qle::PictureIndex::build({dir.path(), {}});
    QVERIFY(index.complete());
    const PictureMatch match = index.find(name);
    QCOMPARE(match.kind, kind);
    QStringList shown;
    for (const QString &path : match.paths)
        shown.append(QDir::fromNativeSeparators(index.shownPath(path)));
    QCOMPARE(shown, found);
}

// Folders given besides the load.def's are searched, each folder once however it is reached.
void TestPictureFiles::addedFolders() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath("game/maps"));
    QVERIFY(root.mkpath("art"));
    for (const char *file : {"game/maps/inside.tga", "art/outside.tga"}) {
        QFile f(root.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString game = root.filePath("game");
    const qle::PictureIndex index =
        qle::PictureIndex::build({game, {root.filePath("art"), root.filePath("game/maps")}});
    QCOMPARE(index.find(u"outside.tga").kind, PictureMatch::Found);
    QCOMPARE(QDir::fromNativeSeparators(index.shownPath(index.find(u"outside.tga").paths.front())),
             QStringLiteral("../art/outside.tga"));
    // game/maps is below game: added again, it is not searched twice.
    QCOMPARE(index.find(u"inside.tga").kind, PictureMatch::Found);
    QCOMPARE(index.fileCount(), 2);
#ifndef Q_OS_WIN
    // A link back up makes a loop, which the search leaves after the first time round.
    QVERIFY(QFile::link(game, root.filePath("game/maps/loop")));
    const qle::PictureIndex looped = qle::PictureIndex::build({game, {}});
    QVERIFY(looped.complete());
    QCOMPARE(looped.find(u"inside.tga").kind, PictureMatch::Found);
#endif
    // Told to stop, a search ends unfinished.
    const std::atomic<bool> stop{true};
    QVERIFY(!qle::PictureIndex::build({game, {}}, &stop).complete());
}

// A game folder: load.def beside pictures of every state, and a folder outside it.
void TestPictureFiles::loaddefCheck_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString findings = QStringLiteral(
        "game/load.def: record 2, filename 'lodz.tga': found only as maps/Lodz.TGA (the letter "
        "case differs)\n"
        "game/load.def: record 3, filename 'twice.tga': found 2 times: a/twice.tga, b/TWICE.tga\n"
        "game/load.def: record 4, filename 'cut.tga': cannot read cut.tga: the file ends before "
        "its last pixel\n"
        "game/load.def: record 5, filename 'notes.tga': cannot read notes.tga: not a TGA "
        "picture\n"
        "game/load.def: record 6, filename 'art.tga': picture not found\n");
    const QString artFound =
        QString(findings).remove(QRegularExpression(QStringLiteral("[^\n]*'art.tga'[^\n]*\n")));
    // clang-format off
    QTest::newRow("without --pictures")  << QStringList{"check", "game/load.def"} << 0 << QString() << QString();
    QTest::newRow("the load.def's folder") << QStringList{"check", "--pictures", "game/load.def"} << 1 << findings << QString();
    QTest::newRow("after the file")      << QStringList{"check", "game/load.def", "--pictures"} << 1 << findings << QString();
    QTest::newRow("and another folder")  << QStringList{"check", "--pictures", "art", "game/load.def"} << 1 << artFound << QString();
    QTest::newRow("with =")              << QStringList{"check", "game/load.def", "--pictures=art"} << 1 << artFound << QString();
    QTest::newRow("all found")           << QStringList{"check", "--pictures", "good/load.def"} << 0 << QString() << QString();
    QTest::newRow("not a folder")        << QStringList{"check", "--pictures=none", "game/load.def"} << 2 << QString()
                                         << "loaddef: --pictures: none is not a folder (see loaddef --help)\n";
    QTest::newRow("not for show")        << QStringList{"show", "--pictures", "game/load.def"} << 2 << QString()
                                         << "loaddef: --pictures does not apply to show (see loaddef --help)\n";
    // clang-format on
}

void TestPictureFiles::loaddefCheck() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QDir root(dir.path());
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
        testfiles::writeBytes(root.filePath(name), bytes);
    };
    const QByteArray good = tgafiles::makeTga(Kind::True24);
    put("game/load.def",
        testfiles::record("m1", "good.tga", 1) + testfiles::record("m2", "lodz.tga", 2) +
            testfiles::record("m3", "twice.tga", 3) + testfiles::record("m4", "cut.tga", 4) +
            testfiles::record("m5", "notes.tga", 5) + testfiles::record("m6", "art.tga", 6) +
            testfiles::record("m7", "", 7) + testfiles::record("m8", "good.tga", 8));
    put("game/good.tga", good);
    put("game/maps/Lodz.TGA", good);
    put("game/a/twice.tga", good);
    put("game/b/TWICE.tga", good);
    put("game/cut.tga", good.chopped(2));
    put("game/notes.tga", "notes\n");
    put("art/art.tga", good);
    put("good/load.def", testfiles::record("m1", "GOOD.TGA", 1));
    put("good/pictures/GOOD.TGA", good);

    QProcess loaddef;
    loaddef.setWorkingDirectory(dir.path());
    loaddef.start(testfiles::loaddefProgram(), arguments);
    QVERIFY(loaddef.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(loaddef.readAllStandardError()), err);
    // Paths in the findings are shown with the system's separators.
    QCOMPARE(QDir::fromNativeSeparators(QString::fromUtf8(loaddef.readAllStandardOutput())), out);
    QCOMPARE(loaddef.exitCode(), status);
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
