// Reading TGA pictures of every kind, refusing damaged and oversized ones, and finding pictures
// by name in folders as Windows finds them.
#include "PictureNames.h"
#include "TestFiles.h"
#include "TgaFiles.h"

#include "format/Record.h"
#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using qle::Picture;
using qle::PictureMatch;
using qle::PictureProblem;
using tgafiles::Kind;

// These let the types be columns of a data table and be fetched with QFETCH. They stand outside
// the anonymous namespace because they specialise a global template.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(PictureProblem)
Q_DECLARE_METATYPE(tgafiles::Layout)

namespace {

// The status of -1 marks a run that did not start or finish. It matches none of the statuses the
// tests expect, 0, 1 and 2, so such a run fails even where no output was expected.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// loaddef run in `folder`; paths in what it writes are given with the system's separators, and
// read back with /.
Run runLoaddef(const QString &folder, const QStringList &arguments) {
    QProcess loaddef;
    loaddef.setWorkingDirectory(folder);
    loaddef.start(testfiles::loaddefProgram(), arguments);
    // False both when the program cannot be started and when it takes more than a minute. The
    // default Run then goes back, with its status of -1.
    if (!loaddef.waitForFinished(60000))
        return {};
    // Standard output alone has its separators converted. On Windows that changes each backslash
    // in it, not just those of paths, so expected text that may hold one has to be converted as
    // well.
    return {loaddef.exitCode(),
            QDir::fromNativeSeparators(QString::fromUtf8(loaddef.readAllStandardOutput())),
            QString::fromUtf8(loaddef.readAllStandardError())};
}

// Pixels as a reader gives them, from 0xRRGGBBAA values.
QByteArray rgba(std::initializer_list<quint32> pixels) {
    // Writes red, green, blue, alpha, one byte each: 0x808080FF gives 80 80 80 FF. Leading zeros
    // may be left out, so 0xFF alone is opaque black.
    QByteArray out;
    for (quint32 p : pixels)
        out += tgafiles::bytes({quint8(p >> 24), quint8(p >> 16), quint8(p >> 8), quint8(p)});
    return out;
}

// Takes the settings that vary most between the cases and leaves the rest of Layout at its
// defaults. Entry i of the map answers to index mapFirst + i.
tgafiles::Layout layout(int imageType, int pixelBits, QList<quint32> map = {}, int mapBits = 24,
                        int mapFirst = 0) {
    tgafiles::Layout l;
    l.imageType = imageType;
    l.pixelBits = pixelBits;
    l.map = std::move(map);
    l.mapBits = mapBits;
    l.mapFirst = mapFirst;
    return l;
}

} // namespace

// The tests go from decoding bytes in memory, through reading files, to finding pictures by name
// and running the loaddef program over whole folders. The files are made by the tests in temporary
// folders, so no pictures need to be kept beside the code.
class TestPictureFiles : public QObject {
    Q_OBJECT
private slots:
    void decodesEveryKind_data();
    void decodesEveryKind();
    void readsEveryLayout_data();
    void readsEveryLayout();
    void refusesBadPictures_data();
    void refusesBadPictures();
    void readsFromFile();
    void findsByName_data();
    void findsByName();
    void addedFolders();
    void loaddefCheck_data();
    void loaddefCheck();
#ifndef Q_OS_WIN
    void agreesWithOtherReaders_data();
    void agreesWithOtherReaders();
#endif

private:
    // What three readers made of one corpus file, as raw RGBA bytes. An empty array means that the
    // reader gave no picture.
    struct Reading {
        QString file;
        QByteArray ours;
        QByteArray pillow;
        QByteArray magick;
    };
    // Every file of the corpus by its kind, read by us and by the other readers once.
    QMap<QString, QList<Reading>> m_readings;
};

void TestPictureFiles::decodesEveryKind_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("rle");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("rightToLeft");
    // The names become part of the test row names. Eight kinds, packed or not and with either
    // origin, give 32 rows, and two right-to-left rows follow.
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
    // Right to left is tried on two kinds, one plain from the top and one packed from the bottom,
    // rather than on the whole grid.
    QTest::newRow("true colour 24, right to left") << Kind::True24 << false << true << true;
    QTest::newRow("true colour 32, RLE, right to left, bottom")
        << Kind::True32 << true << false << true;
}

void TestPictureFiles::decodesEveryKind() {
    QFETCH(Kind, kind);
    QFETCH(bool, rle);
    QFETCH(bool, top);
    QFETCH(bool, rightToLeft);
    // However the file is packed and oriented, the decoder must give rows from the top and pixels
    // from the left. That is why the expected bytes depend on the kind alone.
    const Picture picture = qle::decodeTga(tgafiles::makeTga(kind, {rle, top, rightToLeft}));
    QCOMPARE(picture.problem, PictureProblem::None);
    QCOMPARE(picture.width, 3);
    QCOMPARE(picture.height, 2);
    // Compared as spaced hex so that a failure prints readable bytes.
    QCOMPARE(picture.rgba.toHex(' '), tgafiles::expectedRgba(kind).toHex(' '));
}

// Valid layouts that the decoder underneath reads wrong or refuses, each as a picture of 3 x 2.
void TestPictureFiles::readsEveryLayout_data() {
    // The pixels column holds the values as stored in the file: map indices for a mapped picture,
    // raw colours or greys for the others. The expected column holds what the decoder must make of
    // them.
    QTest::addColumn<tgafiles::Layout>("layout");
    QTest::addColumn<QList<quint32>>("pixels");
    QTest::addColumn<QByteArray>("expected");
    const QList<quint32> rgb24{0xFF0000, 0x00FF00, 0x0000FF};
    // Entry i of the map at index first + i.
    const QList<quint32> from5{5, 6, 7, 7, 7, 5};
    const QByteArray mapped =
        rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0xFF0000FF});
    QTest::newRow("map from entry 5") << layout(1, 8, rgb24, 24, 5) << from5 << mapped;
    QTest::newRow("map from entry 5, RLE") << layout(9, 8, rgb24, 24, 5) << from5 << mapped;
    QTest::newRow("map from entry 5, 16-bit indices")
        << layout(1, 16, rgb24, 24, 5) << from5 << mapped;
    // 15-bit entries keep five bits for each colour. 0x7C00 has all five red bits set, and 31 of
    // 31 must widen to 0xFF, so the result is the same picture as with 24-bit entries.
    QTest::newRow("map from entry 5, 15-bit entries")
        << layout(1, 8, {0x7C00, 0x03E0, 0x001F}, 15, 5) << from5 << mapped;
    // Indices from 300 do not fit in a byte, so the pixels have to be 16 bits wide. The entries
    // are the 15-bit colours with the top bit set as well, and must still come out opaque.
    QTest::newRow("map from entry 300, 16-bit entries, 16-bit indices")
        << layout(9, 16, {0xFC00, 0x83E0, 0x801F}, 16, 300)
        << QList<quint32>{300, 301, 302, 302, 302, 300} << mapped;
    // Entries are alpha first, results alpha last: 0x80FF0000 becomes FF 00 00 80. The indices go
    // up to 252, close to the end of what a byte holds, with just three entries in the map.
    QTest::newRow("map from entry 250, 32-bit entries, last index 252")
        << layout(1, 8, {0x80FF0000, 0xFF00FF00, 0x400000FF}, 32, 250)
        << QList<quint32>{250, 251, 252, 252, 252, 250}
        << rgba({0xFF000080, 0x00FF00FF, 0x0000FF40, 0x0000FF40, 0x0000FF40, 0xFF000080});
    // The image ID lies between the header and the map, so both the map and the pixels start later
    // in the file.
    tgafiles::Layout withId = layout(1, 8, rgb24, 24, 2);
    withId.imageId = "picture 7";
    QTest::newRow("map from entry 2, image ID")
        << withId << QList<quint32>{2, 3, 4, 4, 4, 2} << mapped;
    // A colour map in a true-colour or grey picture is skipped.
    const QList<quint32> colours{0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF, 0xFF0000};
    QTest::newRow("map in true colour") << layout(2, 24, rgb24) << colours << mapped;
    // The map's bytes must be stepped over before the first packet is read. Taking them for
    // packets would spoil the whole picture.
    QTest::newRow("map in true colour, RLE, from entry 9")
        << layout(10, 24, rgb24, 24, 9) << colours << mapped;
    // A grey value is repeated for red, green and blue and made opaque: 0x80 gives 80 80 80 FF.
    // The map here has 32-bit entries, four bytes each to skip.
    QTest::newRow("map in grey") << layout(3, 8, rgb24, 32)
                                 << QList<quint32>{0, 0x80, 0xFF, 0, 0, 0}
                                 << rgba({0xFF, 0x808080FF, 0xFFFFFFFF, 0xFF, 0xFF, 0xFF});
    // 32-bit pixels whose fourth byte is not alpha are opaque; where it is, it stays.
    const QList<quint32> argb{0x00FF0000, 0x0000FF00, 0x800000FF, 0x800000FF, 0x800000FF, 0};
    const QByteArray opaque =
        rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0xFF});
    // The colour beneath an alpha of zero is kept, so the first pixel is FF 00 00 00 and not four
    // zeros.
    const QByteArray alpha = rgba({0xFF000000, 0x00FF0000, 0x0000FF80, 0x0000FF80, 0x0000FF80, 0});
    // Takes the layout by value, so the shared t32 below stays as it is. An extensionAlpha of -1
    // leaves the extension area out, even where there is a footer.
    const auto with = [](tgafiles::Layout l, int alphaBits, bool footer, int extensionAlpha) {
        l.alphaBits = alphaBits;
        l.footer = footer;
        l.extensionAlpha = extensionAlpha;
        return l;
    };
    const tgafiles::Layout t32 = layout(2, 32);
    // clang-format off
    QTest::newRow("32 bits, 8 alpha bits")                << with(t32, 8, false, -1) << argb << alpha;
    // Without an extension area the alpha bits of the header decide: none means the fourth byte is
    // ignored and each pixel is opaque.
    QTest::newRow("32 bits, no alpha bits")               << with(t32, 0, false, -1) << argb << opaque;
    QTest::newRow("32 bits, no alpha bits, RLE")          << with(layout(10, 32), 0, false, -1) << argb << opaque;
    QTest::newRow("32 bits, footer without extension")    << with(t32, 8, true, -1) << argb << alpha;
    // The extension area outranks the header. The header still claims 8 alpha bits, but the values
    // 0, 1 and 2 all make the picture opaque.
    QTest::newRow("32 bits, extension: no alpha")         << with(t32, 8, true, 0) << argb << opaque;
    QTest::newRow("32 bits, extension: ignore the field") << with(t32, 8, true, 1) << argb << opaque;
    QTest::newRow("32 bits, extension: retain the field") << with(t32, 8, true, 2) << argb << opaque;
    QTest::newRow("32 bits, extension: alpha")            << with(t32, 8, true, 3) << argb << alpha;
    // The other way round: the header claims no alpha bits, the extension area says there is
    // alpha, and the alpha is kept.
    QTest::newRow("32 bits, extension: alpha, header none") << with(t32, 0, true, 3) << argb << alpha;
    // Premultiplied colours are passed on as stored, not divided by their alpha: 0x800000FF gives
    // 00 00 FF 80.
    QTest::newRow("32 bits, extension: premultiplied")    << with(t32, 8, true, 4) << argb << alpha;
    // clang-format on
    // The alpha bit of 16-bit pixels is not read, whatever the header says of it.
    QTest::newRow("16 bits, 1 alpha bit")
        << with(layout(2, 16), 1, false, -1)
        << QList<quint32>{0x7C00, 0x83E0, 0x001F, 0x801F, 0x801F, 0x8000} << opaque;
}

void TestPictureFiles::readsEveryLayout() {
    QFETCH(tgafiles::Layout, layout);
    QFETCH(QList<quint32>, pixels);
    QFETCH(QByteArray, expected);
    const Picture picture = qle::decodeTga(tgafiles::writeTga(layout, 3, 2, pixels));
    // Compared before the problem, so a failure prints the decoder's own explanation first.
    QCOMPARE(picture.detail, QString());
    QCOMPARE(picture.problem, PictureProblem::None);
    QCOMPARE(picture.rgba.toHex(' '), expected.toHex(' '));
}

void TestPictureFiles::refusesBadPictures_data() {
    using tgafiles::header;
    using tgafiles::makeTga;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureProblem>("problem");
    // Whole pictures, one plain and one packed, that the rows below cut short at chosen points.
    const QByteArray plain = makeTga(Kind::True24);
    const QByteArray rle = makeTga(Kind::True32, {true, false, false});
    // The header as the decoder's limit would let through, the pixels short of it.
    QTest::newRow("plain, last byte missing") << plain.chopped(1) << PictureProblem::Truncated;
    // A TGA header is 18 bytes long. With the header whole and nothing after it the picture is
    // truncated, while with 17 bytes, further down, it is not taken for a TGA at all.
    QTest::newRow("plain, no pixels") << plain.first(18) << PictureProblem::Truncated;
    QTest::newRow("RLE, last packet cut") << rle.chopped(1) << PictureProblem::Truncated;
    QTest::newRow("RLE, no packets") << rle.first(18) << PictureProblem::Truncated;
    // The header and two bytes more, which is less than one 24-bit entry, so the data ends inside
    // the map.
    QTest::newRow("colour map cut")
        << makeTga(Kind::Mapped8).first(20) << PictureProblem::Truncated;
    // Far fewer bytes follow than the header promises, yet the answer must be TooLarge and not
    // Truncated: the size is judged before the pixels are looked for.
    QTest::newRow("header claims 65535 x 65535")
        << header(65535, 65535, 2, 24, 0) + QByteArray(64, 'x') << PictureProblem::TooLarge;
    // All 49155 bytes of the single row are there, so nothing is missing and the width alone is
    // refused.
    QTest::newRow("header claims 16385 wide")
        << header(16385, 1, 2, 24, 0) + QByteArray(16385 * 3, 'x') << PictureProblem::TooLarge;
    // Both sides are well below the width refused above. Their product, 16785409 pixels, is what
    // goes over the limit.
    QTest::newRow("header claims 4097 x 4097, more pixels in all")
        << header(4097, 4097, 10, 32, 0) << PictureProblem::TooLarge;
    QTest::newRow("empty file") << QByteArray() << PictureProblem::NotTga;
    QTest::newRow("shorter than a header") << plain.first(17) << PictureProblem::NotTga;
    // The signature and header of a PNG of one pixel.
    static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0";
    // The length is given because the array holds zero bytes, at which a plain C string would end.
    // Taking one off leaves out the terminator the compiler adds.
    QTest::newRow("PNG named .tga") << QByteArray(png, sizeof png - 1) << PictureProblem::NotTga;
    QTest::newRow("text") << QByteArray("This is not a picture, only a text file.\n")
                          << PictureProblem::NotTga;
    // A width of zero is treated as a sign that the bytes are not a TGA header, not as a valid
    // empty picture.
    QTest::newRow("no width") << header(0, 2, 2, 24, 0) << PictureProblem::NotTga;
    // Six bytes follow, enough for 3 x 2 indices, so the missing map is the one thing wrong.
    QTest::newRow("colour-mapped type without a map")
        << header(3, 2, 1, 8, 0) + QByteArray(6, '\0') << PictureProblem::NotTga;
    // Twelve bytes are enough for six pixels of two bytes each, so the answer cannot be Truncated.
    // Unsupported says that the file looks like a TGA but has a pixel size the decoder does not
    // take.
    QTest::newRow("12-bit colour")
        << header(3, 2, 2, 12, 0) + QByteArray(12, '\0') << PictureProblem::Unsupported;
    // The seven bytes are one 24-bit map entry and one 32-bit index, so the file is complete and
    // the size of the index is what is refused.
    QTest::newRow("colour map with 32-bit indices")
        << header(1, 1, 1, 32, 0, 1, 24) + QByteArray(7, '\0') << PictureProblem::Unsupported;
}

void TestPictureFiles::refusesBadPictures() {
    QFETCH(QByteArray, bytes);
    QFETCH(PictureProblem, problem);
    const Picture picture = qle::decodeTga(bytes);
    QCOMPARE(picture.problem, problem);
    // A refused picture carries no pixels, not even those read before the fault. The comparison
    // with other readers relies on this to tell that a file was not read.
    QVERIFY(picture.rgba.isEmpty());
}

void TestPictureFiles::readsFromFile() {
    QTemporaryDir dir;
    QFile file(dir.filePath("m.tga"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tgafiles::makeTga(Kind::True24));
    // Closed before it is read, so that all the bytes have left the buffer.
    file.close();
    QCOMPARE(qle::readTgaFile(file.fileName()).rgba, tgafiles::expectedRgba(Kind::True24));
    const Picture missing = qle::readTgaFile(dir.filePath("none.tga"));
    QCOMPARE(missing.problem, PictureProblem::Unreadable);
    // A file that cannot be opened has its own problem value, apart from bad contents, and has to
    // come with a text that says why.
    QVERIFY(!missing.detail.isEmpty());
}

// Each case through both users of the index: the lookup the editor's tooltip makes, and
// loaddef check --pictures over a load.def of that one record. An entry "a -> b" of the files
// is a link a to b, b relative to the link's folder.
void TestPictureFiles::findsByName_data() {
    // The table comes from picturenames and must have the columns files, name, kind and found,
    // which the test fetches.
    picturenames::addRows();
}

void TestPictureFiles::findsByName() {
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(PictureMatch::Kind, kind);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(picturenames::makeFiles(root, files));
    // The first member is the load.def's folder, to which shown paths are relative. The second is
    // the list of added folders, empty here.
    const qle::PictureIndex index = qle::PictureIndex::build({dir.path(), {}});
    // Checked first, because an unfinished search could miss a file and make the result of find()
    // meaningless.
    QVERIFY(index.complete());
    const PictureMatch match = index.find(name);
    QStringList shown;
    for (const QString &path : match.paths)
        shown.append(QDir::fromNativeSeparators(index.shownPath(path)));
    QCOMPARE(shown, found);
    QCOMPARE(match.kind, kind);

    // A record without a picture name is not a finding for loaddef, so an empty name is tried on
    // the index alone.
    if (name.isEmpty())
        return;
    // The record is made with an empty file name and the name is then encoded straight into its
    // field. The Ok check stops the test here if the name does not fit, before loaddef could be
    // run on a different name.
    QByteArray loadDef = testfiles::record("m1", {}, 1);
    QCOMPARE(qle::encodeTextField(name, loadDef.data() + qle::kFilenameField.offset),
             qle::EncodeResult::Ok);
    testfiles::writeBytes(root.filePath("load.def"), loadDef);
    // Run inside the folder with a relative path, so the findings start with plain "load.def" and
    // not with a temporary path that changes from run to run.
    const auto [status, out, err] = runLoaddef(dir.path(), {"check", "--pictures", "load.def"});
    QCOMPARE(err, QString());
    // A null string means that there is nothing to report and the output must be empty. Otherwise
    // it is the end of the one line expected.
    const QString said = picturenames::finding(kind, found);
    // What loaddef wrote has its separators made forward, the record's name among them.
    QCOMPARE(out,
             said.isNull()
                 ? QString()
                 : QDir::fromNativeSeparators(
                       QStringLiteral("load.def: record 1, filename '%1': %2\n").arg(name, said)));
    // Just a plain match gives 0. A name found in another letter case, or found more than once,
    // counts as a finding and gives 1.
    QCOMPARE(status, kind == PictureMatch::Found ? 0 : 1);
}

// Folders given besides the load.def's are searched, each folder once however it is reached.
void TestPictureFiles::addedFolders() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath("game/maps"));
    QVERIFY(root.mkpath("art"));
    // The files are created empty. That is enough here, since the index goes by names and does not
    // need a readable picture.
    for (const char *file : {"game/maps/inside.tga", "art/outside.tga"}) {
        QFile f(root.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString game = root.filePath("game");
    // game/maps is given although it already lies inside game, so its file can be reached in two
    // ways.
    const qle::PictureIndex index =
        qle::PictureIndex::build({game, {root.filePath("art"), root.filePath("game/maps")}});
    QCOMPARE(index.find(u"outside.tga").kind, PictureMatch::Found);
    // Paths are shown from the load.def's folder, so a file in an added folder beside it starts
    // with "../".
    QCOMPARE(QDir::fromNativeSeparators(index.shownPath(index.find(u"outside.tga").paths.front())),
             QStringLiteral("../art/outside.tga"));
    // game/maps is below game: added again, its file is still one file.
    QCOMPARE(index.find(u"inside.tga").kind, PictureMatch::Found);
    // One file in maps and one in art. A count of 3 would mean that maps had been walked twice.
    QCOMPARE(index.fileCount(), 2);
#ifndef Q_OS_WIN
    // A link back up makes a loop, which the search leaves after the first time round.
    QVERIFY(QFile::link(game, root.filePath("game/maps/loop")));
    const qle::PictureIndex looped = qle::PictureIndex::build({game, {}});
    QVERIFY(looped.complete());
    // Found, and not found several times: the file must not be counted again under maps/loop/maps.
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
    // Records 2 to 6 of game/load.def each have one finding, in record order. Records 1 and 8 name
    // a good picture and record 7 names none, so they do not appear.
    const QString findings = QStringLiteral(
        "game/load.def: record 2, filename 'lodz.tga': found only as maps/Lodz.TGA (the letter "
        "case differs)\n"
        "game/load.def: record 3, filename 'twice.tga': found 2 times: a/twice.tga, b/TWICE.tga\n"
        "game/load.def: record 4, filename 'cut.tga': cannot read cut.tga: the file ends before "
        "its last pixel\n"
        "game/load.def: record 5, filename 'notes.tga': cannot read notes.tga: not a TGA "
        "picture\n"
        "game/load.def: record 6, filename 'art.tga': picture not found\n");
    // What is left once the art folder is searched too: the whole line about art.tga goes, its
    // newline included, and the other four lines stay. A copy is edited because remove() changes
    // the string it is called on.
    const QString artFound =
        QString(findings).remove(QRegularExpression(QStringLiteral("[^\n]*'art.tga'[^\n]*\n")));
    // clang-format off
    QTest::newRow("without --pictures")  << QStringList{"check", "game/load.def"} << 0 << QString() << QString();
    // The option's folder may be left out. The argument after it is not a folder here, so it is
    // taken as the file to check.
    QTest::newRow("the load.def's folder") << QStringList{"check", "--pictures", "game/load.def"} << 1 << findings << QString();
    QTest::newRow("after the file")      << QStringList{"check", "game/load.def", "--pictures"} << 1 << findings << QString();
    // Here the argument after the option is a folder, so it is added to the search and art.tga is
    // found.
    QTest::newRow("and another folder")  << QStringList{"check", "--pictures", "art", "game/load.def"} << 1 << artFound << QString();
    QTest::newRow("with =")              << QStringList{"check", "game/load.def", "--pictures=art"} << 1 << artFound << QString();
    // The picture lies in a folder below the load.def and its name agrees in letter case too, so
    // there is nothing to report.
    QTest::newRow("all found")           << QStringList{"check", "--pictures", "good/load.def"} << 0 << QString() << QString();
    QTest::newRow("not a folder")        << QStringList{"check", "--pictures=none", "game/load.def"} << 2 << QString()
                                         << "loaddef: --pictures: none does not exist (see loaddef --help)\n";
    // The path exists, so the message differs from the one for a missing folder. Both refusals
    // come before any finding is written.
    QTest::newRow("a file for a folder") << QStringList{"check", "--pictures=game/good.tga", "game/load.def"} << 2 << QString()
                                         << "loaddef: --pictures: game/good.tga is not a folder (see loaddef --help)\n";
    // Not a folder, so taken for a file: one too many.
    QTest::newRow("no such folder")      << QStringList{"check", "--pictures", "none", "game/load.def"} << 2 << QString()
                                         << "loaddef: --pictures: none does not exist (see loaddef --help)\n";
    // A folder with a picture's name does not count as the picture but is mentioned, so the user
    // can see why the name looks present. Record 3 has a real m3.tga and stays silent, though a
    // folder m3 lies beside it.
    QTest::newRow("folders of the name") << QStringList{"check", "--pictures", "shelf/load.def"} << 1
                                         << "shelf/load.def: record 1, filename 'm1.tga': found only as a folder: pics/m1.tga\n"
                                            "shelf/load.def: record 2, filename 'm2.tga': found only as folders: a/m2.tga, b/M2.TGA\n"
                                         << QString();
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
    // Makes the folders on the way first, so the calls below can be in any order.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
        testfiles::writeBytes(root.filePath(name), bytes);
    };
    const QByteArray good = tgafiles::makeTga(Kind::True24);
    // The order of the records fixes the record numbers in the expected findings, so a new record
    // belongs at the end.
    put("game/load.def",
        testfiles::record("m1", "good.tga", 1) + testfiles::record("m2", "lodz.tga", 2) +
            testfiles::record("m3", "twice.tga", 3) + testfiles::record("m4", "cut.tga", 4) +
            testfiles::record("m5", "notes.tga", 5) + testfiles::record("m6", "art.tga", 6) +
            testfiles::record("m7", "", 7) + testfiles::record("m8", "good.tga", 8));
    put("game/good.tga", good);
    put("game/maps/Lodz.TGA", good);
    // Two files whose names differ in letter case, in separate folders so that they can exist
    // together on file systems that ignore case.
    put("game/a/twice.tga", good);
    put("game/b/TWICE.tga", good);
    // Two bytes short, less than one 24-bit pixel, so just the last pixel is incomplete.
    put("game/cut.tga", good.chopped(2));
    put("game/notes.tga", "notes\n");
    put("art/art.tga", good);
    put("good/load.def", testfiles::record("m1", "GOOD.TGA", 1));
    put("good/pictures/GOOD.TGA", good);
    put("shelf/load.def", testfiles::record("m1", "m1.tga", 1) +
                              testfiles::record("m2", "m2.tga", 2) +
                              testfiles::record("m3", "m3.tga", 3));
    put("shelf/m3.tga", good);
    // mkpath() makes each of these a folder, the last part included, although three of them look
    // like picture files.
    for (const char *folder : {"shelf/pics/m1.tga", "shelf/a/m2.tga", "shelf/b/M2.TGA", "shelf/m3"})
        QVERIFY(root.mkpath(folder));

    const auto [runStatus, runOut, runErr] = runLoaddef(dir.path(), arguments);
    // Errors first: if loaddef refused its arguments, the message it gave is what the failure
    // shows.
    QCOMPARE(runErr, err);
    QCOMPARE(runOut, out);
    QCOMPARE(runStatus, status);
}

#ifndef Q_OS_WIN
namespace {

// A file of the corpus, its kind the part of its name that the other readers' known faults
// follow; the variations of orientation, width, image ID and footer each kind is written in.
struct CorpusFile {
    // Groups the files into test rows, and is also searched for fixed words by knownOtherwise().
    // Changing the wording in corpus() can therefore turn a known difference into a failure.
    QString kind;
    QString name;
    QByteArray bytes;
};

// Makes 54 kinds, each in four orientations and four widths, so 864 files with 16 to a kind. The
// random numbers start from a fixed seed, so each run makes the same files and a differing one can
// be found again by its number.
QList<CorpusFile> corpus() {
    // The defaults describe a picture without alpha bits, map or extension area. A mapLength of 0
    // means no map.
    struct Kind {
        QString name;
        int imageType;
        int pixelBits;
        int alphaBits = 0;
        int mapBits = 0;
        int mapFirst = 0;
        int mapLength = 0;
        int extensionAlpha = -1;
        bool acrossRows = false;
    };
    QList<Kind> kinds;
    // Added to the image type, 8 turns a plain type into its packed form: 1 becomes 9, 2 becomes
    // 10 and 3 becomes 11.
    for (int rle : {0, 8}) {
        const QString packing = rle ? QStringLiteral(", RLE") : QString();
        for (int indexBits : {8, 16})
            for (int mapBits : {15, 16, 24, 32})
                for (bool past : {false, true}) {
                    // 16-bit indices reach past 255.
                    const int first = past ? (indexBits == 8 ? 3 : 260) : 0;
                    // The index range must fit the index size. 8-bit indices run from 3 to 42 at
                    // most, while 300 entries from 260 run to 559 and need the 16 bits.
                    const int length = indexBits == 8 ? 40 : 300;
                    kinds.append({QStringLiteral("%1-bit indices, %2-bit map from %3%4")
                                      .arg(indexBits)
                                      .arg(mapBits)
                                      .arg(first)
                                      .arg(packing),
                                  1 + rle, indexBits, mapBits == 32 ? 8 : 0, mapBits, first,
                                  length});
                }
        for (int bits : {15, 24, 32})
            kinds.append({QStringLiteral("true colour %1%2").arg(bits).arg(packing), 2 + rle, bits,
                          bits == 32 ? 8 : 0});
        kinds.append({QStringLiteral("true colour 16, no alpha bits%1").arg(packing), 2 + rle, 16});
        kinds.append(
            {QStringLiteral("true colour 16, 1 alpha bit%1").arg(packing), 2 + rle, 16, 1});
        kinds.append({QStringLiteral("true colour 32, no alpha bits%1").arg(packing), 2 + rle, 32});
        // The header claims 8 alpha bits and the extension area, the last value, says there is no
        // alpha. The zeros between them mean no colour map.
        kinds.append({QStringLiteral("true colour 32, extension: no alpha%1").arg(packing), 2 + rle,
                      32, 8, 0, 0, 0, 0});
        // The map has 7 entries from index 5, though the pixels are colours and do not use it. A
        // reader has to skip its 21 bytes.
        kinds.append({QStringLiteral("true colour 24 with a colour map%1").arg(packing), 2 + rle,
                      24, 0, 24, 5, 7});
        kinds.append({QStringLiteral("grey 8%1").arg(packing), 3 + rle, 8});
        kinds.append({QStringLiteral("grey 16 with alpha%1").arg(packing), 3 + rle, 16, 8});
    }
    kinds.append({QStringLiteral("true colour 24, RLE across rows"), 10, 24});
    // Set afterwards because the member is the last of many with defaults. It lets an RLE packet
    // run on from one row into the next.
    kinds.back().acrossRows = true;
    kinds.append(
        {QStringLiteral("8-bit indices, 24-bit map from 3, RLE across rows"), 9, 8, 0, 24, 3, 40});
    kinds.back().acrossRows = true;
    QRandomGenerator random(29);
    const auto value = [&random](int bits) {
        // 32 bits are handled apart, since shifting a 32-bit 1 by 32 is undefined. For 15 bits the
        // other branch gives 0 to 32767.
        return bits >= 32 ? random.generate() : random.bounded(quint32(1) << bits);
    };
    QList<CorpusFile> files;
    int n = 0;
    for (const Kind &kind : kinds)
        for (int orientation = 0; orientation < 4; ++orientation)
            for (int width : {1, 3, 17, 1023}) {
                tgafiles::Layout layout;
                layout.imageType = kind.imageType;
                layout.pixelBits = kind.pixelBits;
                layout.alphaBits = kind.alphaBits;
                // The four orientations are two bits: 1 puts the origin at the top and 2 runs the
                // rows from right to left, so 3 does both.
                layout.topOrigin = orientation & 1;
                layout.rightToLeft = orientation & 2;
                layout.mapBits = kind.mapBits ? kind.mapBits : 24;
                layout.mapFirst = kind.mapFirst;
                for (int i = 0; i < kind.mapLength; ++i)
                    layout.map.append(value(layout.mapBits));
                ++n;
                // Files with odd numbers carry an image ID, so in about half the corpus the data
                // does not start right after the header.
                if (n % 2)
                    layout.imageId = QByteArray("corpus ") + QByteArray::number(n);
                // Every third file has a footer, and so does each kind with a set extension value,
                // because the extension area is found through the footer.
                layout.footer = n % 3 == 0 || kind.extensionAlpha >= 0;
                // A kind's own value comes first. Otherwise each sixth file with alpha bits says
                // 3, alpha present, which agrees with its header. A number divisible by 6 is
                // divisible by 3 too, so that file has its footer.
                layout.extensionAlpha = kind.extensionAlpha >= 0           ? kind.extensionAlpha
                                        : n % 6 == 0 && kind.alphaBits > 0 ? 3
                                                                           : -1;
                layout.rowPackets = !kind.acrossRows;
                // The widest pictures get two rows to keep the corpus small. An RLE packet holds
                // at most 128 pixels, so a row of 1023 can need several.
                const int height = width == 1023 ? 2 : 5;
                // Types 1 and 9 both leave 1, so plain and packed mapped pictures are recognised
                // alike. A true-colour kind with a map is not mapped, and its pixels are colours.
                const bool mapped = kind.imageType % 8 == 1;
                QList<quint32> pixels;
                // One pixel in three, on average, repeats the one before it. A new index is drawn
                // from mapFirst up to mapFirst + mapLength - 1, so it points at an entry that
                // exists.
                for (int i = 0; i < width * height; ++i) {
                    // Runs of equal pixels beside single ones, for RLE to store both.
                    if (!pixels.isEmpty() && random.bounded(3) == 0)
                        pixels.append(pixels.last());
                    else if (mapped)
                        pixels.append(quint32(kind.mapFirst) +
                                      random.bounded(quint32(kind.mapLength)));
                    else
                        pixels.append(value(kind.pixelBits));
                }
                // The number is padded to four digits: file 7 is 0007.tga. The other readers'
                // results are matched to it by this name.
                files.append({kind.name, QStringLiteral("%1.tga").arg(n, 4, 10, QLatin1Char('0')),
                              tgafiles::writeTga(layout, width, height, pixels)});
            }
    return files;
}

// Debian's Python, which python3-pil is for, rather than another one first in the PATH.
QString python() {
    const QString debian = QStringLiteral("/usr/bin/python3");
    // findExecutable() gives an empty string if there is no python3 at all. Starting it then
    // fails, and so does the check that waits for Pillow.
    return QFileInfo(debian).isExecutable() ? debian : QStandardPaths::findExecutable("python3");
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    // An output file that does not exist gives an empty array, which is how a picture the other
    // reader refused is recognised later.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where another reader is known to read a kind otherwise, and why: a fault of that reader, or
// where this program decides otherwise on purpose. Each is checked too: a reader that reads
// every file of such a kind as we do fails the test, and this list is to be brought up to date.
// Found with Pillow 9.4 and ImageMagick 6.9.11 (Debian 12): both read every other kind of the
// corpus exactly as we do, and neither reads a colour map in a true-colour picture right.
const char *knownOtherwise(const QString &reader, const QString &kind) {
    // An entry applies if its words all occur in the kind's name, and the first one that applies
    // gives the reason. "true colour 32" with "no alpha" thus covers both the header without alpha
    // bits and the extension area that denies alpha.
    struct Known {
        // Null for both readers.
        const char16_t *reader;
        // Kinds whose name holds all of these.
        std::initializer_list<const char *> kinds;
        const char *why;
    };
    // clang-format off
    static const Known known[] = {
        {u"Pillow",      {"true colour 15"},   "Pillow 9.4 takes no 15-bit pixels for a TGA picture"},
        {u"Pillow",      {"16-bit indices"},   "Pillow 9.4 reads no 16-bit colour-map indices"},
        {u"Pillow",      {"15-bit map"},       "Pillow 9.4 ignores a map of 15-bit entries: the pixels come out in other colours"},
        {u"Pillow",      {"32-bit map"},       "Pillow 9.4 refuses a map of 32-bit entries (unrecognized raw mode)"},
        {u"Pillow",      {"across rows"},      "Pillow 9.4 refuses an RLE packet that runs on into the next row (buffer overrun), which TGA before 2.0 allows"},
        {u"Pillow",      {"with a colour map"}, "Pillow 9.4 refuses a colour map in a true-colour picture"},
        {u"ImageMagick", {"16-bit indices"},   "ImageMagick 6.9 misreads 16-bit colour-map indices"},
        {u"ImageMagick", {"grey 16 with alpha"}, "ImageMagick 6.9 misreads 16-bit grey with alpha"},
        {u"ImageMagick", {"with a colour map"}, "ImageMagick 6.9 misreads a colour map in a true-colour picture"},
        {u"ImageMagick", {"1 alpha bit"},      "on purpose: ImageMagick takes the top bit of 16-bit pixels for alpha when the header gives them one alpha bit; this program, as Pillow and most programs that write them, shows them opaque"},
        {nullptr,        {"true colour 32", "no alpha"}, "on purpose: the other readers take the fourth byte of 32-bit pixels for alpha whatever the header or the extension area says, which shows such pictures with holes"},
    };
    // clang-format on
    for (const Known &k : known)
        if ((!k.reader || reader == k.reader) &&
            std::all_of(k.kinds.begin(), k.kinds.end(),
                        [&kind](const char *part) { return kind.contains(QLatin1String(part)); }))
            return k.why;
    // No difference is known, so the reader must agree with us on each file of the kind.
    return nullptr;
}

} // namespace

void TestPictureFiles::agreesWithOtherReaders_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("kind");
    // Running the other programs is slow, so the readings are made once and kept in the test
    // object, where the rows find them by kind.
    if (m_readings.isEmpty()) {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkdir("in") && root.mkdir("pillow") && root.mkdir("magick"));
        const QList<CorpusFile> files = corpus();
        QStringList names;
        for (const CorpusFile &file : files) {
            // The files go to one folder and each reader writes to its own, since Pillow's results
            // keep the .tga name although they are raw pixels.
            testfiles::writeBytes(root.filePath("in/" + file.name), file.bytes);
            names.append(file.name);
        }
        // Each reader once over the whole corpus, RGBA out of each file it can read.
        QProcess pillow;
        pillow.setWorkingDirectory(dir.path());
        // A picture that Pillow cannot open is passed over without output, so one refusal does not
        // end the run and the exit code stays 0.
        const QString script =
            QStringLiteral("import sys\n"
                           "from PIL import Image\n"
                           "for name in sys.argv[1:]:\n"
                           "    try:\n"
                           "        rgba = Image.open('in/' + name).convert('RGBA')\n"
                           "    except Exception:\n"
                           "        continue\n"
                           "    open('pillow/' + name, 'wb').write(rgba.tobytes())\n");
        // Started without waiting, so the two readers work side by side and are waited for below.
        pillow.start(python(), QStringList{"-c", script} + names);
        QProcess magick;
        magick.setWorkingDirectory(dir.path());
        // No shell is involved, so mogrify gets the pattern as it stands and expands it itself.
        // -auto-orient turns the pictures upright, as our decoder does; otherwise the orientations
        // could not be compared.
        magick.start("mogrify", {"-quiet", "-path", "magick", "-auto-orient", "-format", "rgba",
                                 "-depth", "8", "in/*.tga"});
        QVERIFY2(pillow.waitForFinished(120000) && pillow.exitCode() == 0,
                 pillow.readAllStandardError().constData());
        // Unlike Pillow's, the exit code is not checked: a file it could not read shows as an
        // empty reading instead.
        QVERIFY2(magick.waitForFinished(120000), magick.readAllStandardError().constData());
        for (const CorpusFile &file : files) {
            const qle::Picture ours = qle::decodeTga(file.bytes);
            // The bytes are read into memory here because the temporary folder goes away at the
            // end of this block. ImageMagick's result for 0001.tga is 0001.rgba.
            m_readings[file.kind].append(
                {file.name, ours.rgba, readAll(root.filePath("pillow/" + file.name)),
                 readAll(root.filePath("magick/" + QFileInfo(file.name).baseName() + ".rgba"))});
        }
    }
    // One row for each reader and kind, 108 in all, so a difference is reported by the reader and
    // the kind it belongs to.
    for (const QString &reader : {QStringLiteral("Pillow"), QStringLiteral("ImageMagick")})
        for (auto it = m_readings.cbegin(); it != m_readings.cend(); ++it)
            QTest::addRow("%s, %s", qPrintable(reader), qPrintable(it.key())) << reader << it.key();
}

void TestPictureFiles::agreesWithOtherReaders() {
    QFETCH(QString, reader);
    QFETCH(QString, kind);
    // Stays empty while the readings agree, and otherwise names the first file that differs and
    // whether one side did not read it.
    QString differs;
    for (const Reading &reading : m_readings.value(kind)) {
        const QByteArray &theirs = reader == u"Pillow" ? reading.pillow : reading.magick;
        // Every file of the corpus is a valid picture: one we do not read differs.
        if (reading.ours.isEmpty() || theirs != reading.ours) {
            differs = reading.file + (reading.ours.isEmpty() ? u" (we do not read it)"_qs
                                      : theirs.isEmpty()     ? u" (not read)"_qs
                                                             : QString());
            break;
        }
    }
    // Has to come before the comparison it speaks of. A failure there is then expected, while a
    // pass counts as a failure of the test. One differing file among the kind's 16 is enough for
    // the difference to hold.
    if (const char *why = knownOtherwise(reader, kind))
        QEXPECT_FAIL("", why, Continue);
    QCOMPARE(differs, QString());
}
#endif

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
