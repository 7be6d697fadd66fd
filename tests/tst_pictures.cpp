// The file name cells show the mission's picture, or why there is none, in their tooltips and
// accessible descriptions, read from the real list in both languages.
#include "EditorFixture.h"
#include "PictureNames.h"
#include "TgaFiles.h"

#include "CommandLine.h"
#include "PictureTips.h"

#include "format/Record.h"

#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSemaphore>

#include <algorithm>
#include <cmath>
#include <map>

using namespace editortest;

namespace {

// Relative luminance, as contrast ratios for text are reckoned.
double luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The tooltip window shown, or null.
QLabel *shownTip() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *tip = qobject_cast<QLabel *>(w);
            tip && tip->windowType() == Qt::ToolTip && tip->isVisible())
            return tip;
    return nullptr;
}

// A 512 x 300 picture of one colour, RLE-compressed: small on disk, scaled in the tooltip.
QByteArray largePicture() {
    QByteArray tga = tgafiles::header(512, 300, 10, 24, 0);
    for (int pixels = 512 * 300; pixels > 0; pixels -= 128)
        tga += tgafiles::bytes({0xFF, 0x20, 0x40, 0x80});
    return tga;
}

} // namespace

class TestPictures : public EditorFixture {
    Q_OBJECT
private slots:
    void tooltipSaysWhatIsFound_data();
    void tooltipSaysWhatIsFound();
    void tooltipFollowsTheRow();
    void tooltipWaitsForTheSearch();
    void tooltipWaitsForThePicture();
    void descriptionFromTheHeader_data();
    void descriptionFromTheHeader();
    void sameWordsAsLoaddef_data();
    void sameWordsAsLoaddef();
    void sameAnswerAsLoaddef_data();
    void sameAnswerAsLoaddef();
    void searchesBackToBack_data();
    void searchesBackToBack();
    void tooltipsReadable_data();
    void tooltipsReadable();

private:
    // The game folder: load.def and its pictures.
    void makeGame(const QByteArray &records);
    void openGame(const QByteArray &records);
    // Hovers over the file name cell of a row and gives the tooltip shown.
    QString hover(int row);
    // The same once the picture is read.
    QString hoverRead(int row);
    QString description(int row);
};

void TestPictures::makeGame(const QByteArray &records) {
    const QByteArray small = tgafiles::makeTga(tgafiles::Kind::True32, {true, true, false});
    QDir dir(m_dir->path());
    for (const char *folder : {"pictures", "a", "b"})
        QVERIFY(dir.mkpath(folder));
    writeBytes(path("load.def"), records);
    writeBytes(path("pictures/BIG.tga"), largePicture());
    writeBytes(path("small.tga"), small);
    writeBytes(path("Lodz.TGA"), small);
    writeBytes(path("a/twice.tga"), small);
    writeBytes(path("b/TWICE.tga"), small);
    writeBytes(path("cut.tga"), small.chopped(1));
    writeBytes(path("notes.tga"), "notes\n");
}

void TestPictures::openGame(const QByteArray &records) {
    makeGame(records);
    open(path("load.def"));
    QTRY_VERIFY(!m_w->frmMain.pictures->searching());
}

QString TestPictures::hover(int row) {
    MissionView *view = m_w->frmMain.lvMain;
    QToolTip::hideText();
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    const QPoint global = view->viewport()->mapToGlobal(at);
    QCursor::setPos(global);
    QHelpEvent event(QEvent::ToolTip, at, global);
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QString TestPictures::hoverRead(int row) {
    const QString first = hover(row);
    if (first != QStringLiteral("Reading the picture…") &&
        first != QStringLiteral("Odczytywanie obrazka…"))
        return first;
    // The cell's own text changes once the picture is read (that the tooltip then shows again
    // by itself is tooltipWaitsForThePicture's); on a slow machine a tooltip may expire first.
    const QModelIndex cell = m_w->frmMain.missions->index(row, 1);
    if (!QTest::qWaitFor([&] { return cell.data(Qt::ToolTipRole).toString() != first; }, 20000))
        return first;
    return hover(row);
}

QString TestPictures::description(int row) {
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_w->frmMain.lvMain);
    QAccessibleInterface *cell = list->tableInterface()->cellAt(row, 1);
    return cell ? cell->text(QAccessible::Description) : QStringLiteral("<no cell>");
}

void TestPictures::tooltipSaysWhatIsFound_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QByteArray>("name");
    // The tooltip, its picture as "<img W x H>".
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("said");
    const auto row = [](bool polish, const char *tag, const char *name, const QString &tip,
                        const QString &said) {
        QTest::addRow("%s, %s", polish ? "Polish" : "English", tag)
            << polish << QByteArray(name) << tip << said;
    };
    const QString big = QDir::toNativeSeparators(QStringLiteral("pictures/BIG.tga"));
    const QString twice = QDir::toNativeSeparators(QStringLiteral("a/twice.tga, b/TWICE.tga"));
    const QString bigKind = QStringLiteral("true colour, 24 bits, RLE-compressed");
    row(false, "scaled to 256 pixels", "BIG.tga",
        QStringLiteral("<img 256 x 150>%1<br>512 × 300 pixels").arg(big),
        QStringLiteral("Picture %1, 512 by 300 pixels, %2").arg(big, bigKind));
    row(false, "smaller than 256 pixels", "small.tga",
        QStringLiteral("<img 3 x 2>small.tga<br>3 × 2 pixels"),
        QStringLiteral("Picture small.tga, 3 by 2 pixels, true colour, 32 bits, RLE-compressed"));
    row(false, "other letter case", "LODZ.tga", "Found only as Lodz.TGA (the letter case differs)",
        "Found only as Lodz.TGA (the letter case differs)");
    row(false, "twice", "twice.tga", "Found 2 times: " + twice, "Found 2 times: " + twice);
    row(false, "missing", "none.tga", "Picture not found", "Picture not found");
    // Once read, the description says why the picture cannot be shown.
    row(false, "truncated", "cut.tga", "Cannot read cut.tga: the file ends before its last pixel",
        "Cannot read cut.tga: the file ends before its last pixel");
    row(false, "not a TGA", "notes.tga", "Cannot read notes.tga: not a TGA picture",
        "Cannot read notes.tga: not a TGA picture");
    row(true, "scaled to 256 pixels", "BIG.tga",
        QStringLiteral("<img 256 x 150>%1<br>512 × 300 pikseli").arg(big),
        QStringLiteral("Obrazek %1, 512 na 300 pikseli, pełny kolor, 24 bitów, kompresja RLE")
            .arg(big));
    row(true, "other letter case", "LODZ.tga",
        "Znaleziono tylko jako Lodz.TGA (inna wielkość liter)",
        "Znaleziono tylko jako Lodz.TGA (inna wielkość liter)");
    row(true, "twice", "twice.tga", "Znaleziono 2 razy: " + twice, "Znaleziono 2 razy: " + twice);
    row(true, "missing", "none.tga", "Nie znaleziono obrazka", "Nie znaleziono obrazka");
    row(true, "truncated", "cut.tga",
        "Nie można odczytać cut.tga: plik kończy się przed ostatnim pikselem",
        "Nie można odczytać cut.tga: plik kończy się przed ostatnim pikselem");
}

void TestPictures::tooltipSaysWhatIsFound() {
    QFETCH(bool, polish);
    QFETCH(QByteArray, name);
    QFETCH(QString, tip);
    QFETCH(QString, said);
    openGame(record("m1", name, 1));
    if (polish)
        m_w->frmMain.Polski1->trigger();
    QString shown = hoverRead(0);
    // The picture is a PNG in the tooltip itself; what it shows is its size.
    static const QRegularExpression image(
        QStringLiteral("<p><img src=\"data:image/png;base64,([^\"]*)\" width=\"\\d+\" "
                       "height=\"\\d+\"></p><p style=\"white-space:pre\">(.*)</p>"));
    if (const QRegularExpressionMatch m = image.match(shown); m.hasMatch()) {
        const QImage png = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()));
        shown =
            QStringLiteral("<img %1 x %2>%3")
                .arg(QString::number(png.width()), QString::number(png.height()), m.captured(2));
    }
    QCOMPARE(shown, tip);
    QCOMPARE(description(0), said);
}

// The tooltip is the row's as it is now, whatever changed it.
void TestPictures::tooltipFollowsTheRow() {
    TfrmMain &f = m_w->frmMain;
    // With no load.def and no folder given, the cell's tooltip is its text, as before.
    f.missions->setRows({MissionRow(u"m0", u"none.tga", u"0")});
    QCOMPARE(hover(0), QStringLiteral("none.tga"));

    openGame(record("m1", "small.tga", 1) + record("m2", "none.tga", 2));
    const QString found = hoverRead(0);
    QVERIFY2(found.contains(QStringLiteral("small.tga<br>3 × 2 pixels")), qPrintable(found));
    QCOMPARE(hover(1), QStringLiteral("Picture not found"));

    selectRows({1});
    runDialog([](TfrmDo &d) { d.edtFilename->setText(QStringLiteral("lodz.tga")); },
              &TfrmDo::btnDo);
    f.btnMod->click();
    QCOMPARE(hover(1), QStringLiteral("Found only as Lodz.TGA (the letter case differs)"));
    f.undoStack->undo();
    QCOMPARE(hover(1), QStringLiteral("Picture not found"));

    // Moved up a place, the row takes its tooltip with it.
    f.moveSelectedRows(-1);
    QCOMPARE(hover(0), QStringLiteral("Picture not found"));
    QCOMPARE(hover(1), found);

    QApplication::clipboard()->setText(QStringLiteral("m3\tcut.tga\t3\n"));
    f.pasteRows();
    QCOMPARE(f.missions->rows().at(1).filename(), QStringLiteral("cut.tga"));
    QCOMPARE(hoverRead(1),
             QStringLiteral("Cannot read cut.tga: the file ends before its last pixel"));
}

// A tooltip asked for while the folders are still being listed says so, and gives way to the
// picture as soon as the search is done, without the pointer moving.
void TestPictures::tooltipWaitsForTheSearch() {
    // Qt asks for a tooltip again when the pointer has rested over the list; this test is of the
    // tooltip shown again by the end of the search, so Qt's own asks come too late to count.
    class LateTooltips : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *returned) const override {
            if (hint == SH_ToolTip_WakeUpDelay)
                return 600'000;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    } late;
    QWidget *viewport = m_w->frmMain.lvMain->viewport();
    viewport->setStyle(&late);
    const auto ownStyle = qScopeGuard([viewport] { viewport->setStyle(nullptr); });
    QSemaphore go;
    PictureTips::setSearchHook([&go] { go.acquire(); });
    const auto unhook = qScopeGuard([&go] {
        go.release(100);
        PictureTips::setSearchHook({});
    });
    makeGame(record("m1", "small.tga", 1));
    open(path("load.def"));
    QVERIFY(m_w->frmMain.pictures->searching());
    QCOMPARE(hover(0), QStringLiteral("Looking for the picture…"));
    go.release();
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().contains(QStringLiteral("small.tga<br>3 × 2 pixels")),
                             20000);
}

// A picture is read in the background: the tooltip says so, and gives way to the picture when
// it is read, without the pointer moving; what a screen reader hears needs no read at all.
void TestPictures::tooltipWaitsForThePicture() {
    auto go = std::make_shared<QSemaphore>();
    PictureTips::setReadHook([go] { go->acquire(); });
    const auto unhook = qScopeGuard([go] {
        go->release(100);
        PictureTips::setReadHook({});
    });
    openGame(record("m1", "BIG.tga", 1));
    const QString big = QDir::toNativeSeparators(QStringLiteral("pictures/BIG.tga"));
    QCOMPARE(hover(0), QStringLiteral("Reading the picture…"));
    QCOMPARE(description(0),
             QStringLiteral("Picture %1, 512 by 300 pixels, true colour, 24 bits, RLE-compressed")
                 .arg(big));
    go->release();
    QTRY_VERIFY_WITH_TIMEOUT(
        QToolTip::text().contains(big + QStringLiteral("<br>512 × 300 pixels")), 20000);
}

// What the header alone says, before any tooltip was asked for: a damaged picture is found out
// only when it is read.
void TestPictures::descriptionFromTheHeader_data() {
    QTest::addColumn<QByteArray>("tga");
    QTest::addColumn<QString>("said");
    using tgafiles::Kind;
    const auto tga = [](Kind kind, bool rle) {
        return tgafiles::makeTga(kind, {rle, false, false});
    };
    QTest::newRow("true colour") << tga(Kind::True24, false)
                                 << "Picture p.tga, 3 by 2 pixels, true colour, 24 bits";
    QTest::newRow("grey, RLE") << tga(Kind::Grey8, true)
                               << "Picture p.tga, 3 by 2 pixels, grey, 8 bits, RLE-compressed";
    QTest::newRow("colour-mapped") << tga(Kind::Mapped16, false)
                                   << "Picture p.tga, 3 by 2 pixels, colour-mapped, 16-bit indices";
    QTest::newRow("cut short")
        << tga(Kind::True32, true).chopped(2)
        << "Picture p.tga, 3 by 2 pixels, true colour, 32 bits, RLE-compressed";
    QTest::newRow("shorter than a header")
        << QByteArray("TGA") << "Cannot read p.tga: not a TGA picture";
}

void TestPictures::descriptionFromTheHeader() {
    QFETCH(QByteArray, tga);
    QFETCH(QString, said);
    // A read would hang here: the description must not wait for one.
    auto go = std::make_shared<QSemaphore>();
    PictureTips::setReadHook([go] { go->acquire(); });
    const auto unhook = qScopeGuard([go] {
        go->release(100);
        PictureTips::setReadHook({});
    });
    writeBytes(path("load.def"), record("m1", "p.tga", 1));
    writeBytes(path("p.tga"), tga);
    open(path("load.def"));
    QTRY_VERIFY(!m_w->frmMain.pictures->searching());
    QCOMPARE(description(0), said);
}

// The tooltip and `loaddef check --pictures` say the same of a picture, from one place: the
// tooltip as a sentence of its own.
void TestPictures::sameWordsAsLoaddef_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("other letter case") << QByteArray("LODZ.tga");
    QTest::newRow("twice") << QByteArray("twice.tga");
    QTest::newRow("missing") << QByteArray("none.tga");
    QTest::newRow("truncated") << QByteArray("cut.tga");
    QTest::newRow("not a TGA") << QByteArray("notes.tga");
}

void TestPictures::sameWordsAsLoaddef() {
    QFETCH(QByteArray, name);
    openGame(record("m1", name, 1));
    const QString tip = hoverRead(0);
    QProcess loaddef;
    const QStringList arguments{QStringLiteral("check"), QStringLiteral("--pictures"),
                                path("load.def")};
    loaddef.start(testfiles::loaddefProgram(), arguments);
    QVERIFY(loaddef.waitForFinished(60000));
    const QString said = QString::fromUtf8(loaddef.readAllStandardOutput()).trimmed();
    // loaddef names the load.def as it was given.
    const QString prefix = QStringLiteral("%1: record 1, filename '%2': ")
                               .arg(arguments.last(), QString::fromLatin1(name));
    QVERIFY2(said.startsWith(prefix), qPrintable(said));
    QString finding = said.mid(prefix.size());
    finding[0] = finding[0].toUpper();
    QCOMPARE(tip, finding);
}

void TestPictures::sameAnswerAsLoaddef_data() {
    picturenames::addRows();
}

// The names, files and links that tst_picturefiles runs through the index and through loaddef
// check --pictures: the tooltip finds the same picture, or says the same of it.
void TestPictures::sameAnswerAsLoaddef() {
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(qle::PictureMatch::Kind, kind);
    QFETCH(QStringList, found);
    if (name.isEmpty())
        QSKIP("a cell without a name has no picture to ask for");
    const QDir game(m_dir->path());
    QVERIFY(picturenames::makeFiles(game, files));
    QByteArray loadDef = record("m1", {}, 1);
    QCOMPARE(qle::encodeTextField(name, loadDef.data() + qle::kFilenameField.offset),
             qle::EncodeResult::Ok);
    writeBytes(path("load.def"), loadDef);
    open(path("load.def"));
    QTRY_VERIFY(!m_w->frmMain.pictures->searching());
    const QString tip = hoverRead(0);
    QString said = picturenames::finding(kind, found);
    if (said.isNull()) {
        QVERIFY2(tip.contains(QDir::toNativeSeparators(found.front()).toHtmlEscaped()),
                 qPrintable(tip));
        return;
    }
    said = QDir::toNativeSeparators(said);
    said[0] = said[0].toUpper();
    QCOMPARE(tip, said);
}

// Searches and reads that end while others start: only what belongs to the search now current
// reaches the window, and nothing crashes. Each worker waits at a gate the test opens, so a
// stale search ends while the next one runs, as it does when Open follows Open.
enum class BackToBack {
    ExtraThenFile,
    OpenThenOpen,
    OpenDuringSearch,
    LanguageDuringSearch,
    OpenDuringRead
};
Q_DECLARE_METATYPE(BackToBack)

void TestPictures::searchesBackToBack_data() {
    QTest::addColumn<BackToBack>("steps");
    QTest::addColumn<int>("times");
    QTest::newRow("extra folders, then the file, as at start") << BackToBack::ExtraThenFile << 20;
    QTest::newRow("Open, then Open") << BackToBack::OpenThenOpen << 10;
    QTest::newRow("Open during a search") << BackToBack::OpenDuringSearch << 20;
    QTest::newRow("language switch during a search") << BackToBack::LanguageDuringSearch << 20;
    QTest::newRow("Open during a picture read") << BackToBack::OpenDuringRead << 20;
}

void TestPictures::searchesBackToBack() {
    QFETCH(BackToBack, steps);
    QFETCH(int, times);
    TfrmMain &f = m_w->frmMain;
    // Two games whose first row names a picture of the same name, of different sizes; the first
    // has enough rows that opening it outlasts a search of a small folder, as at start.
    QDir dir(m_dir->path());
    for (const char *folder : {"game", "other", "extra"})
        QVERIFY(dir.mkpath(folder));
    QByteArray many = record("m1", "small.tga", 1) + record("m2", "extra.tga", 2);
    for (int i = 0; i < 20000; ++i)
        many += record("m", "none.tga", 3);
    writeBytes(path("game/load.def"), many);
    const QByteArray small = tgafiles::makeTga(tgafiles::Kind::True32, {true, true, false});
    writeBytes(path("game/small.tga"), small);
    writeBytes(path("extra/extra.tga"), small);
    writeBytes(path("other/load.def"), record("m1", "small.tga", 1));
    writeBytes(path("other/small.tga"), largePicture());
    const QString game = path("game/load.def");
    const QString other = path("other/load.def");

    for (int time = 0; time < times; ++time) {
        // Fresh gates each time: a worker left from before keeps its own.
        auto entered = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        auto readGate =
            std::make_shared<QSemaphore>(steps == BackToBack::OpenDuringRead ? 0 : 1000);
        QToolTip::hideText();
        PictureTips::setSearchHook([entered, gate] {
            entered->release();
            gate->acquire();
        });
        PictureTips::setReadHook([readGate] { readGate->acquire(); });
        const auto open = qScopeGuard([gate, readGate] {
            gate->release(1000);
            readGate->release(1000);
        });
        QString expected = QStringLiteral("small.tga<br>3 × 2 pixels");
        switch (steps) {
        case BackToBack::ExtraThenFile:
            // The first search, of the extra folder, runs through while the file is read; the
            // second waits until whatever the first left behind has been delivered.
            gate->release();
            f.pictures->setExtraFolders({path("extra")});
            openFromCommandLine(f, game);
            QCoreApplication::processEvents();
            gate->release();
            break;
        case BackToBack::OpenThenOpen:
            gate->release();
            EditorFixture::open(game);
            EditorFixture::open(other);
            gate->release();
            expected = QStringLiteral("small.tga<br>512 × 300 pixels");
            break;
        case BackToBack::OpenDuringSearch:
            openFromCommandLine(f, game);
            entered->acquire();
            gate->release();
            openFromCommandLine(f, other);
            gate->release();
            expected = QStringLiteral("small.tga<br>512 × 300 pixels");
            break;
        case BackToBack::LanguageDuringSearch:
            openFromCommandLine(f, game);
            entered->acquire();
            f.Polski1->trigger();
            gate->release();
            QCoreApplication::processEvents();
            f.English1->trigger();
            break;
        case BackToBack::OpenDuringRead:
            gate->release(1000);
            openFromCommandLine(f, game);
            QTRY_VERIFY(!f.pictures->searching());
            // The read of the first game's picture waits until the other game is open.
            QCOMPARE(hover(0), QStringLiteral("Reading the picture…"));
            openFromCommandLine(f, other);
            readGate->release(1000);
            expected = QStringLiteral("small.tga<br>512 × 300 pixels");
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.pictures->searching(), 20000);
        const QString tip = hoverRead(0);
        QVERIFY2(
            tip.contains(expected),
            qPrintable(QStringLiteral("time %1: %2").arg(QString::number(time), tip.left(200))));
        if (steps == BackToBack::ExtraThenFile)
            QVERIFY2(hoverRead(1).contains(QStringLiteral("3 × 2 pixels")),
                     qPrintable(hoverRead(1)));
    }
}

void TestPictures::tooltipsReadable_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("ofPath");
    // A picture's tooltip is rich text; the others are plain.
    QTest::newRow("a picture") << QByteArray("BIG.tga") << false;
    QTest::newRow("no picture") << QByteArray("none.tga") << false;
    QTest::newRow("the file's path") << QByteArray("none.tga") << true;
}

// Every tooltip, a picture's too, has its text drawn in a colour that reads on the tooltip's
// background as the platform's style draws it: at least 4.5:1, what small text needs.
void TestPictures::tooltipsReadable() {
    QFETCH(QByteArray, name);
    QFETCH(bool, ofPath);
    TfrmMain &f = m_w->frmMain;
    openGame(record("m1", name, 1));
    if (ofPath) {
        QToolTip::hideText();
        const QPoint at = f.sbText->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, f.sbText->mapToGlobal(at));
        QApplication::sendEvent(f.sbText, &event);
    } else {
        QVERIFY(!hover(0).isEmpty());
    }
    QLabel *tip = shownTip();
    QVERIFY(tip);

    // Its last line of text: under the picture, inside the frame.
    const QImage drawn = tip->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRect inside =
        tip->contentsRect().adjusted(tip->margin(), tip->margin(), -tip->margin(), -tip->margin());
    const int lineHeight = std::min(inside.height(), tip->fontMetrics().lineSpacing());
    const QRect line(inside.left(), inside.bottom() + 1 - lineHeight, inside.width(), lineHeight);
    const QRect pixels =
        QRectF(QPointF(line.topLeft()) * ratio, QSizeF(line.size()) * ratio).toAlignedRect() &
        drawn.rect();
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[drawn.pixel(x, y) | 0xff000000];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
            return a.second < b.second;
        })->first;
    // The text's own colour is the one farthest from the background; its smoothed edges lie
    // between the two.
    QRgb text = background;
    for (const auto &[colour, count] : counts)
        if (contrast(colour, background) > contrast(text, background))
            text = colour;
    QVERIFY2(contrast(text, background) >= 4.5,
             qPrintable(QStringLiteral("text #%1 on #%2: %3:1")
                            .arg(text & 0xffffff, 6, 16, QLatin1Char('0'))
                            .arg(background & 0xffffff, 6, 16, QLatin1Char('0'))
                            .arg(contrast(text, background), 0, 'f', 2)));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
