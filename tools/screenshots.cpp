// Renders the editor's windows into PNG files for the documentation, from a small mission list
// made here, so the pictures always show the program as it is built.
//   loadedit-screenshots DIR [--variant NAME] [--fallback-fonts]
// --variant adds "-NAME" to the file names; --fallback-fonts leaves out the Tahoma that the editor
// would load, to show the windows as on a machine without it.
#include "EditorWindows.h"
#include "Fonts.h"
#include "MissionModel.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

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
    f.missions->setRows(rows);
    f.defFile = QStringLiteral("/home/player/game/data/load.def");
    f.sbText->setText(f.defFile);
    f.btnSave->setEnabled(true);
    f.lvMain->selectionModel()->select(f.missions->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

    bool ok = save(f, dir, "main-window.png") && shootDialog(w, dir, "dialog.png");
    f.Polski1->trigger();
    ok = ok && save(f, dir, "main-window-pl.png") && shootDialog(w, dir, "dialog-pl.png");
    return ok ? 0 : 1;
}
