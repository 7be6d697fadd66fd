// The file name cells show the mission's picture, or why there is none, in their tooltips and
// accessible descriptions, read from the real list in both languages.
#include "EditorFixture.h"
#include "TgaFiles.h"

#include "PictureTips.h"

#include <QHelpEvent>
#include <QImage>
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
    void tooltipsReadable_data();
    void tooltipsReadable();

private:
    // The game folder: load.def and its pictures.
    void makeGame(const QByteArray &records);
    void openGame(const QByteArray &records);
    // Hovers over the file name cell of a row and gives the tooltip shown.
    QString hover(int row);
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
    row(false, "scaled to 256 pixels", "BIG.tga",
        QStringLiteral("<img 256 x 150>%1<br>512 × 300 pixels").arg(big),
        QStringLiteral("Picture %1, 512 by 300 pixels").arg(big));
    row(false, "smaller than 256 pixels", "small.tga",
        QStringLiteral("<img 3 x 2>small.tga<br>3 × 2 pixels"),
        QStringLiteral("Picture small.tga, 3 by 2 pixels"));
    row(false, "other letter case", "LODZ.tga", "Found only as Lodz.TGA (the letter case differs)",
        "Found only as Lodz.TGA (the letter case differs)");
    row(false, "twice", "twice.tga", "Found twice: " + twice, "Found twice: " + twice);
    row(false, "missing", "none.tga", "Picture not found", "Picture not found");
    row(false, "truncated", "cut.tga",
        "Cannot read this picture: the file ends before its last pixel",
        "Cannot read this picture: the file ends before its last pixel");
    row(false, "not a TGA", "notes.tga", "Cannot read this picture: it is not a TGA picture",
        "Cannot read this picture: it is not a TGA picture");
    row(true, "scaled to 256 pixels", "BIG.tga",
        QStringLiteral("<img 256 x 150>%1<br>512 × 300 pikseli").arg(big),
        QStringLiteral("Obrazek %1, 512 na 300 pikseli").arg(big));
    row(true, "other letter case", "LODZ.tga",
        "Znaleziono tylko jako Lodz.TGA (inna wielkość liter)",
        "Znaleziono tylko jako Lodz.TGA (inna wielkość liter)");
    row(true, "twice", "twice.tga", "Znaleziono dwa razy: " + twice,
        "Znaleziono dwa razy: " + twice);
    row(true, "missing", "none.tga", "Nie znaleziono obrazka", "Nie znaleziono obrazka");
    row(true, "truncated", "cut.tga",
        "Nie można odczytać tego obrazka: plik kończy się przed ostatnim pikselem",
        "Nie można odczytać tego obrazka: plik kończy się przed ostatnim pikselem");
}

void TestPictures::tooltipSaysWhatIsFound() {
    QFETCH(bool, polish);
    QFETCH(QByteArray, name);
    QFETCH(QString, tip);
    QFETCH(QString, said);
    openGame(record("m1", name, 1));
    if (polish)
        m_w->frmMain.Polski1->trigger();
    QString shown = hover(0);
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
    const QString found = hover(0);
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
    QCOMPARE(hover(1), QStringLiteral("Cannot read this picture: the file ends before its last "
                                      "pixel"));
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
