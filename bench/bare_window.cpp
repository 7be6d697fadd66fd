// The least a Qt Widgets program does to show a list in a window: a QMainWindow holding a
// QTableView. bench_startup measures the editor's start against it.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTableView(&window));
    window.show();
    return QApplication::exec();
}
