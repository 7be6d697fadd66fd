// Renders the editor's windows into PNG files for the documentation, from a small mission list
// made here, so the pictures always show the program as it is built.
//   loadedit-screenshots DIR [--variant NAME] [--fallback-fonts]
// --variant adds "-NAME" to the file names; --fallback-fonts leaves out the Tahoma that the editor
// would load, to show the windows as on a machine without it.
#include "EditorWindows.h"
#include "Fonts.h"
#include "MissionModel.h"
#include "PictureTips.h"
#include "TgaFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>

#include <cstdio>

namespace {

QString g_variant;

bool save(QWidget &window, const QDir &dir, const char *name) {
    QApplication::processEvents();
    QString file = QString::fromLatin1(name);
    if (!g_variant.isEmpty())
        file.insert(file.lastIndexOf(u'.'), u'-' + g_variant);
    const QString path = dir.filePath(file);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool shootDialog(EditorWindows &w, const QDir &dir, const char *name) {
    w.frmDo.Tag = -1;
    w.frmDo.edtName->setText(QStringLiteral("m07_harbour"));
    w.frmDo.edtFilename->setText(QStringLiteral("load_m07.tga"));
    w.frmDo.edtTextid->setText(QStringLiteral("107"));
    w.frmDo.show();
    const bool ok = save(w.frmDo, dir, name);
    w.frmDo.hide();
    return ok;
}

// A loading screen for the tooltip's picture: dusk over a town, stored as the game stores them
// (uncompressed 24-bit TGA, bottom row first).
QByteArray loadingScreen() {
    QImage image(640, 360, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(24, 32, 72));
    sky.setColorAt(0.7, QColor(214, 120, 70));
    sky.setColorAt(1, QColor(250, 200, 120));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 30));
    const int roofs[][4] = {{0, 230, 90, 130},   {80, 200, 70, 160},   {140, 250, 120, 110},
                            {250, 170, 50, 190}, {290, 215, 110, 145}, {390, 240, 90, 120},
                            {470, 190, 60, 170}, {520, 225, 120, 135}};
    for (const auto &r : roofs)
        p.drawRect(r[0], r[1], r[2], r[3]);
    p.setBrush(QColor(255, 220, 140));
    for (int x = 20; x < 640; x += 37)
        p.drawRect(x, 270 + (x * 7) % 50, 8, 10);
    p.end();
    QByteArray tga = tgafiles::header(640, 360, 2, 24, 0);
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            tga += char(qBlue(c));
            tga += char(qGreen(c));
            tga += char(qRed(c));
        }
    return tga;
}

// The main window with the tooltip of a file name cell over it, as a person hovering sees it.
bool shootTooltip(TfrmMain &f, int row, const QDir &dir, const char *name) {
    QToolTip::hideText();
    // Asking for the tooltip starts the picture's read; it is shown once read.
    const QModelIndex cell = f.missions->index(row, 1);
    const QString reading = cell.data(Qt::ToolTipRole).toString();
    if (reading.startsWith(QStringLiteral("Reading")) ||
        reading.startsWith(QStringLiteral("Odczytywanie")))
        while (cell.data(Qt::ToolTipRole).toString() == reading)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QWidget *viewport = f.lvMain->viewport();
    const QPoint at = f.lvMain->visualRect(cell).center();
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    if (!tip) {
        std::fprintf(stderr, "no tooltip shown for %s\n", name);
        return false;
    }
    const QRect window = f.geometry();
    const QRect both = window.united(tip->geometry());
    QPixmap canvas(both.size());
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.drawPixmap(window.topLeft() - both.topLeft(), f.grab());
    p.drawPixmap(tip->geometry().topLeft() - both.topLeft(), tip->grab());
    p.end();
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!canvas.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    QToolTip::hideText();
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool fallbackFonts = args.removeAll(QStringLiteral("--fallback-fonts")) > 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--variant"));
        at >= 0 && at + 1 < args.size()) {
        g_variant = args[at + 1];
        args.remove(at, 2);
    }
    if (!fallbackFonts)
        registerInterfaceFonts();
    const QDir dir(args.value(0, QStringLiteral("docs")));

    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    qle::MissionList rows;
    const char16_t *names[] = {u"m01_intro",  u"m02_bridge", u"m03_Łódź_night",
                               u"m04_convoy", u"m05_depot",  u"m06_Żuraw"};
    for (int i = 0; i < 6; ++i)
        rows.append(
            qle::MissionRow(QString::fromUtf16(names[i]),
                            QStringLiteral("load_m%1.tga").arg(i + 1, 2, 10, QLatin1Char('0')),
                            QString::number(101 + i)));
    // The list's pictures, in a game folder of its own: one is there, one is in another letter
    // case, the others are missing.
    QTemporaryDir game;
    QDir(game.path()).mkpath(QStringLiteral("loading"));
    for (const char *picture : {"loading/load_m03.tga", "loading/LOAD_M02.TGA"}) {
        QFile file(game.filePath(QString::fromLatin1(picture)));
        if (!file.open(QIODevice::WriteOnly) || file.write(loadingScreen()) < 0)
            return 1;
    }
    f.missions->setRows(rows);
    f.pictures->search(game.filePath(QStringLiteral("load.def")));
    while (f.pictures->searching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.defFile = QStringLiteral("/home/player/game/data/load.def");
    f.sbText->setText(f.defFile);
    f.btnSave->setEnabled(true);
    f.lvMain->selectionModel()->select(f.missions->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

    bool ok = save(f, dir, "main-window.png") && shootDialog(w, dir, "dialog.png");
    // The tooltips once, at the usual size and with the usual fonts.
    const bool tooltips = g_variant.isEmpty();
    ok = ok && (!tooltips || (shootTooltip(f, 2, dir, "tooltip-picture.png") &&
                              shootTooltip(f, 1, dir, "tooltip-letter-case.png")));
    f.Polski1->trigger();
    ok = ok && save(f, dir, "main-window-pl.png") && shootDialog(w, dir, "dialog-pl.png");
    ok = ok && (!tooltips || shootTooltip(f, 2, dir, "tooltip-picture-pl.png"));
    return ok ? 0 : 1;
}
