// A file that is not a whole number of records opens with the records it holds, and the user is
// told, once, that the bytes after them will not be saved.
#include "Application.h"
#include "CommandLine.h"
#include "EditorWindows.h"
#include "FileDialog.h"
#include "MissionModel.h"

#include "platform/FileIO.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "DropEvents.h"
#include "TestFiles.h"

#include <memory>

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Answers every file dialog with `file` and presses OK on every message box, keeping the
// messages' texts, until it is destroyed.
class Answerer : public QObject {
public:
    explicit Answerer(const QString &file) {
        auto *poll = new QTimer(this);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, this, [this, file] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || m_answered.contains(modal))
                return;
            m_answered.append(modal);
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages.append(box->text());
                QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                dynamic_cast<FileDialog *>(dialog)->nameBox()->setText(file);
                QMetaObject::invokeMethod(
                    dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); },
                    Qt::QueuedConnection);
            }
        });
        poll->start();
    }
    QStringList messages;

private:
    QList<QPointer<QWidget>> m_answered;
};

} // namespace

class TestPartRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void toldOnceAtOpen_data();
    void toldOnceAtOpen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPartRecord::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    keepNoSettings();
    // The dialog the answerer can fill in, wherever the platform has one of its own.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qle::ignoreFileSizeSignal();
}

void TestPartRecord::toldOnceAtOpen_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("message");
    const QString told = QStringLiteral("Bytes at the end of this file that are not a whole "
                                        "record: 67. Saving will not keep them.");
    // clang-format off
    QTest::newRow("menu, 2 records and 67 bytes")         << "menu"         << 67 << told;
    QTest::newRow("command line, 2 records and 67 bytes") << "command line" << 67 << told;
    QTest::newRow("drop, 2 records and 67 bytes")         << "drop"         << 67 << told;
    QTest::newRow("menu in Polish, 2 records and 67 bytes") << "menu pl"    << 67
        << QString::fromUtf8("Bajty na końcu tego pliku, które nie tworzą całego rekordu: 67. "
                             "Zapisanie pliku ich nie zachowa.");
    QTest::newRow("menu, 2 whole records")                << "menu"         << 0  << "";
    QTest::newRow("drop, 2 whole records")                << "drop"         << 0  << "";
    // clang-format on
}

void TestPartRecord::toldOnceAtOpen() {
    QFETCH(QString, how);
    QFETCH(int, extra);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("load.def"));
    const QByteArray records = record("m01", "m01.tga", 1) + record("m02", "m02.tga", 2);
    writeBytes(file, records + QByteArray(extra, 'x'));

    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Answerer answerer(file);
    if (how.startsWith(u"menu")) {
        if (how == u"menu pl")
            f.Polski1->trigger();
        f.Otwrz1->trigger();
    } else if (how == u"command line") {
        openFromCommandLine(f, file);
    } else {
        QVERIFY(dropevents::dropFile(&f, file).accepted);
        QTRY_COMPARE(f.defFile, file);
    }
    // One message, once the rows are there.
    QTRY_COMPARE(answerer.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTest::qWait(50);
    QCOMPARE(answerer.messages.size(), message.isEmpty() ? 0 : 1);
    QCOMPARE(f.defFile, file);
    QCOMPARE(f.missions->rowCount(), 2);
    QCOMPARE(f.missions->rows().constFirst().name(), QStringLiteral("m01"));

    // Save writes the whole records, as it always did.
    f.btnSave->click();
    QCOMPARE(readBytes(file), records);
}

QTEST_MAIN(TestPartRecord)
#include "tst_partrecord.moc"
