// Where the interface's fonts come from on each system.
#include "Fonts.h"

#include <QFontDatabase>
#include <QSysInfo>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void interfaceFontsComeFromTheSystem();
};

void TestFonts::interfaceFontsComeFromTheSystem() {
    const QStringList before = QFontDatabase::families();
    registerInterfaceFonts();
    const QStringList after = QFontDatabase::families();
    if (QSysInfo::productType() == u"windows") {
        // No font file is loaded: a Unix path would be looked for on the current drive, found
        // on one drive and not on another.
        QCOMPARE(after, before);
    } else {
        // fonts-wine, which the set-up installs, brings the Tahoma the windows are designed for.
        QVERIFY(after.contains(QStringLiteral("Tahoma")));
    }
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
