// The main window at scales that put its edges between device pixels (Windows' 125 % and 150 %):
// every line of the list's frame must still be drawn. The scale is QT_SCALE_FACTOR, 1.25 unless
// the test is run with another.
#include "EditorWindows.h"
#include "Fonts.h"
#include "MissionModel.h"
#include "MissionView.h"

#include "missionlist/MissionList.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>

class TestScaling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listFrameDrawnOnEverySide_data();
    void listFrameDrawnOnEverySide();
};

void TestScaling::initTestCase() {
    registerInterfaceFonts();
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
            for (const auto &[side, name] :
                 {std::pair{Qt::LeftEdge, "left"}, std::pair{Qt::RightEdge, "right"},
                  std::pair{Qt::TopEdge, "top"}, std::pair{Qt::BottomEdge, "bottom"}})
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
    const qreal scale = scaled.devicePixelRatio();

    const QRect list(f.lvMain->mapTo(&f, QPoint(0, 0)), f.lvMain->size());
    const bool vertical = side == Qt::LeftEdge || side == Qt::RightEdge;
    int edge = 0;
    switch (side) {
    case Qt::LeftEdge:
        edge = list.left();
        break;
    case Qt::RightEdge:
        edge = list.right();
        break;
    case Qt::TopEdge:
        edge = list.top();
        break;
    case Qt::BottomEdge:
        edge = list.bottom();
        break;
    }
    // Half way along the side, clear of the header and of the scroll bar's arrows.
    const QPoint middle = list.center();
    const QRgb frame = vertical ? plain.pixel(edge, middle.y()) : plain.pixel(middle.x(), edge);
    // Every device pixel that the frame's one-pixel line touches at this scale.
    const int first = int(std::floor(edge * scale));
    const int last = int(std::ceil((edge + 1) * scale)) - 1;
    const int across = int((vertical ? middle.y() : middle.x()) * scale);
    QString seen;
    bool drawn = false;
    for (int at = first; at <= last; ++at) {
        const QRgb pixel = vertical ? scaled.pixel(at, across) : scaled.pixel(across, at);
        drawn = drawn || pixel == frame;
        seen += QStringLiteral(" %1:#%2").arg(at).arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    QVERIFY2(drawn, qPrintable(QStringLiteral("scale %1, frame #%2, pixels%3")
                                   .arg(scale)
                                   .arg(frame & 0xffffff, 6, 16, QLatin1Char('0'))
                                   .arg(seen)));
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
