// The main window at scales that put its edges between device pixels (Windows' 125 % and 150 %):
// every line of the list's frame and of the buttons' bevels must still be drawn. The scale is
// QT_SCALE_FACTOR, 1.25 unless the test is run with another.
#include "EditorWindows.h"
#include "Fonts.h"
#include "MissionModel.h"
#include "MissionView.h"

#include "missionlist/MissionList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <utility>

class TestScaling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listFrameDrawnOnEverySide_data();
    void listFrameDrawnOnEverySide();
    void buttonEdgesDrawn_data();
    void buttonEdgesDrawn();
    void marksOverCapitalsDrawnWhole_data();
    void marksOverCapitalsDrawnWhole();
};

namespace {

constexpr QRgb kOutline = 0xff203040;
constexpr QRgb kFace = 0xffe0e0e0;

// Draws a button's bevel as Windows' themes are drawn: from a bitmap of whole device pixels,
// placed at the device pixel nearest to the button's corner.
class BitmapButtonStyle : public QProxyStyle {
public:
    BitmapButtonStyle() : QProxyStyle(QStringLiteral("fusion")) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        if (element != CE_PushButtonBevel) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRectF exact = painter->deviceTransform().mapRect(QRectF(option->rect));
        const QRect pixels(qRound(exact.x()), qRound(exact.y()), qRound(exact.width()),
                           qRound(exact.height()));
        QImage bitmap(pixels.size(), QImage::Format_RGB32);
        bitmap.fill(kOutline);
        QPainter face(&bitmap);
        face.fillRect(bitmap.rect().adjusted(1, 1, -1, -1), QColor::fromRgb(kFace));
        face.end();
        painter->save();
        painter->setWorldTransform(painter->deviceTransform().inverted(), true);
        painter->drawImage(pixels.topLeft(), bitmap);
        painter->restore();
    }
};

// Whether `color` is among the device pixels that the one-pixel line at `edge` (window pixels,
// across the side) touches at `scale`, or the next one outwards, where a style that rounds the
// far side's position up draws it; `along` is where along the side to look. The pixels seen go
// to `seen`.
bool lineDrawn(const QImage &image, Qt::Edge side, int edge, int along, QRgb color, QString *seen) {
    const qreal scale = image.devicePixelRatio();
    const bool vertical = side == Qt::LeftEdge || side == Qt::RightEdge;
    const bool far = side == Qt::RightEdge || side == Qt::BottomEdge;
    const int first = int(std::floor(edge * scale)) - (far ? 0 : 1);
    const int last = int(std::ceil((edge + 1) * scale)) - (far ? 0 : 1);
    const int at = int(along * scale);
    bool drawn = false;
    for (int pixel = first; pixel <= last; ++pixel) {
        const QRgb found = vertical ? image.pixel(pixel, at) : image.pixel(at, pixel);
        drawn = drawn || found == color;
        *seen +=
            QStringLiteral(" %1:#%2").arg(pixel).arg(found & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    return drawn;
}

int sideOf(const QRect &rect, Qt::Edge side) {
    switch (side) {
    case Qt::LeftEdge:
        return rect.left();
    case Qt::RightEdge:
        return rect.right();
    case Qt::TopEdge:
        return rect.top();
    case Qt::BottomEdge:
        break;
    }
    return rect.bottom();
}

const std::pair<Qt::Edge, const char *> kSides[] = {{Qt::LeftEdge, "left"},
                                                    {Qt::RightEdge, "right"},
                                                    {Qt::TopEdge, "top"},
                                                    {Qt::BottomEdge, "bottom"}};

} // namespace

void TestScaling::initTestCase() {
    registerInterfaceFonts();
    // Windows has its own Tahoma; Wine's, where the tests run under Wine.
    if (qEnvironmentVariableIsSet("LOADEDIT_TEST_TAHOMA"))
        QFontDatabase::addApplicationFont(qEnvironmentVariable("LOADEDIT_TEST_TAHOMA"));
}

void TestScaling::listFrameDrawnOnEverySide_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("shift");
    QTest::addColumn<Qt::Edge>("side");
    // With enough rows a scroll bar runs along the frame's right side in place of the viewport.
    // Where the list's edges fall between device pixels depends on the menu bar's height, which
    // depends on the fonts: the list moved by a pixel or three puts them at every fraction.
    for (const int rows : {0, 100})
        for (const int shift : {0, 1, 2, 3})
            for (const auto &[side, name] : kSides)
                QTest::addRow("%d rows, moved by %d, %s", rows, shift, name)
                    << rows << shift << side;
}

void TestScaling::listFrameDrawnOnEverySide() {
    QFETCH(int, rows);
    QFETCH(int, shift);
    QFETCH(Qt::Edge, side);
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    qle::MissionList missions;
    for (int i = 0; i < rows; ++i)
        missions.append(qle::MissionRow(QStringLiteral("m%1").arg(i), QStringLiteral("m.tga"),
                                        QString::number(i)));
    f.missions->setRows(missions);
    f.lvMain->move(f.lvMain->pos() + QPoint(shift, shift));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // The window as it looks at 100 %, where every edge is on a whole pixel.
    QImage plain(f.size(), QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    f.render(&plain);
    const QImage scaled = f.grab().toImage();

    const QRect list(f.lvMain->mapTo(&f, QPoint(0, 0)), f.lvMain->size());
    const bool vertical = side == Qt::LeftEdge || side == Qt::RightEdge;
    const int edge = sideOf(list, side);
    // Half way along the side, clear of the header and of the scroll bar's arrows.
    const int along = vertical ? list.center().y() : list.center().x();
    const QRgb frame = vertical ? plain.pixel(edge, along) : plain.pixel(along, edge);
    QString seen;
    QVERIFY2(lineDrawn(scaled, side, edge, along, frame, &seen),
             qPrintable(QStringLiteral("scale %1, frame #%2, pixels%3")
                            .arg(scaled.devicePixelRatio())
                            .arg(frame & 0xffffff, 6, 16, QLatin1Char('0'))
                            .arg(seen)));
}

void TestScaling::buttonEdgesDrawn_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Edge>("side");
    // Their left edges are at every quarter of a device pixel at 125 %.
    for (const char *button : {"btnAdd", "btnMod", "btnDelete", "btnSave", "btnSaveas"})
        for (const auto &[side, name] : kSides)
            QTest::addRow("%s, %s", button, name) << QString::fromLatin1(button) << side;
}

void TestScaling::buttonEdgesDrawn() {
    QFETCH(QString, button);
    QFETCH(Qt::Edge, side);
    BitmapButtonStyle style;
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    auto *b = f.findChild<QPushButton *>(button);
    QVERIFY(b);
    b->setStyle(&style);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    const QImage scaled = f.grab().toImage();
    const QRect rect(b->mapTo(&f, QPoint(0, 0)), b->size());
    const bool vertical = side == Qt::LeftEdge || side == Qt::RightEdge;
    const int along = vertical ? rect.center().y() : rect.center().x();
    QString seen;
    QVERIFY2(
        lineDrawn(scaled, side, sideOf(rect, side), along, kOutline, &seen),
        qPrintable(QStringLiteral("scale %1, pixels%2").arg(scaled.devicePixelRatio()).arg(seen)));
}

void TestScaling::marksOverCapitalsDrawnWhole_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    // The list's own font, and Wine's Tahoma, which draws the marks over its capitals above the
    // ascent it gives.
    for (const QString &family : {QString(), QStringLiteral("Tahoma")})
        for (const char *name : {"ŚŻĄĘ", "ąęgjy"})
            QTest::addRow("%s, %s", family.isEmpty() ? "the list's font" : qPrintable(family), name)
                << family << QString::fromUtf8(name);
}

// A name in a selected row is drawn whole, its marks over capitals and its tails below the line
// inside the row: nothing of it reaches the row's first or last line of device pixels, where the
// row cuts off what goes beyond it.
void TestScaling::marksOverCapitalsDrawnWhole() {
    QFETCH(QString, family);
    QFETCH(QString, name);
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    if (!family.isEmpty()) {
        QFont font = f.lvMain->font();
        font.setFamily(family);
        f.lvMain->setFont(font);
        QCOMPARE(QFontInfo(font).family(), family);
    }
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.lvMain->setFocus();
    // The row drawn with the name and without it: what differs is the name's ink.
    const auto drawn = [&f](const QString &shown) {
        f.missions->setRows({qle::MissionRow(u"m0", u"m0.tga", u"0"),
                             qle::MissionRow(shown, u"m1.tga", u"1"),
                             qle::MissionRow(u"m2", u"m2.tga", u"2")});
        f.lvMain->selectRowSet({1}, 1);
        return f.lvMain->viewport()->grab().toImage();
    };
    const QImage with = drawn(name);
    const QImage without = drawn(QString());
    const qreal ratio = with.devicePixelRatio();
    const QRect cell = f.lvMain->visualRect(f.missions->index(1, 0));
    const int top = qCeil(cell.top() * ratio);
    const int bottom = qFloor((cell.bottom() + 1) * ratio) - 1;
    int first = -1;
    int last = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = qCeil(cell.left() * ratio); x < qFloor((cell.right() + 1) * ratio); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                first = first < 0 ? y : first;
                last = y;
            }
    QVERIFY(first >= 0);
    QVERIFY2(first > top && last < bottom,
             qPrintable(QStringLiteral("scale %1, %2: row on pixels %3 to %4, name on %5 to %6")
                            .arg(ratio)
                            .arg(QFontInfo(f.lvMain->font()).family())
                            .arg(top)
                            .arg(bottom)
                            .arg(first)
                            .arg(last)));
}

int main(int argc, char *argv[]) {
    // The scale is the screen's, fixed before the application starts.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "1.25");
    QApplication app(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
