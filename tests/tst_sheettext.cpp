// Spreadsheet text as loaddef's CSV and the editor's clipboard read and write it, through the one
// reader and writer they share, and what a paste makes of it: rows, or a message naming the line.
// The real X clipboard is tst_clipboard's.
#include "Clipboard.h"
#include "Languages.h"

#include "platform/SysUtils.h"
#include "text/DelimitedText.h"

#include <QCoreApplication>
#include <QTest>

using qle::DelimitedReader;
using qle::MissionList;
using qle::MissionRow;

namespace {

// Rows written as their cells joined by "|", each cell after the line it starts on and ":",
// so that a comparison shows every cell and where it was read.
QStringList shown(const QList<qle::DelimitedRow> &rows) {
    QStringList out;
    for (const qle::DelimitedRow &row : rows) {
        QStringList cells;
        for (qsizetype c = 0; c < row.cells.size(); ++c)
            cells += QString::number(row.lines[c]) + u':' + row.cells[c];
        out += cells.join(u'|');
    }
    return out;
}

// Nothing is escaped here, so a cell containing "|" would make two different rows look alike. A
// row with only a name comes out as "a||".
QStringList texts(const MissionList &rows) {
    QStringList out;
    for (const MissionRow &row : rows)
        out.append(row.name() + u'|' + row.filename() + u'|' + row.textid());
    return out;
}

} // namespace

// Registers the nested enum as a metatype, the kind of type that a QTest column and QFETCH carry.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DelimitedReader::Error)

class TestSheetText : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    void pastes_data();
    void pastes();
    void pasteRefuses_data();
    void pasteRefuses();
};

void TestSheetText::reads_data() {
    // Each row below must stream its values in this column order and with exactly these types.
    // That is why the line is written qsizetype(0): a plain 0 would be an int and QTest would
    // reject it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<DelimitedReader::Error>("error");
    QTest::addColumn<qsizetype>("errorLine");

    using E = DelimitedReader::Error;
    // clang-format off
    QTest::newRow("CR LF and a trailing empty line, as Excel and Calc give it")
        << "a\ta.tga\t1\r\nb\tb.tga\t2\r\n\r\n" << "\t" << false
        << QStringList{"1:a|1:a.tga|1:1", "2:b|2:b.tga|2:2", "3:"} << E::None << qsizetype(0);
    QTest::newRow("LF, the last line without its end")
        << "a\tb\nc\td" << "\t" << false << QStringList{"1:a|1:b", "2:c|2:d"} << E::None << qsizetype(0);
    // A line end at the very end of the text closes row b and opens no third row. Only a further
    // line end, as in the first case above, yields another row with one empty cell.
    QTest::newRow("CR alone ends a line")
        << "a\rb\r" << "\t" << false << QStringList{"1:a", "2:b"} << E::None << qsizetype(0);
    QTest::newRow("quoted cells with quotes, a tab and a line break")
        << "\"say \"\"hi\"\"\"\t\"a\tb.tga\"\t7\r\n\"two\r\nlines\"\t\"\"\"\"\t8\r\n" << "\t" << false
        << QStringList{"1:say \"hi\"|1:a\tb.tga|1:7", "2:two\r\nlines|3:\"|3:8"} << E::None << qsizetype(0);
    // Without strict, an opening quote that finds no partner is ordinary text. The tab and LF
    // after it still separate, so it can't swallow the rest of the paste.
    QTest::newRow("pasted: a quote inside a plain cell, and one never closed")
        << "5\" disk\tx.tga\n\"open\tx.tga\n" << "\t" << false
        << QStringList{"1:5\" disk|1:x.tga", "2:\"open|2:x.tga"} << E::None << qsizetype(0);
    QTest::newRow("pasted: text after a closing quote kept")
        << "\"a\"b\tc\n" << "\t" << false << QStringList{"1:ab|1:c"} << E::None << qsizetype(0);
    QTest::newRow("trailing empty cells and a separator at the very end")
        << "a\t\t\nb\t" << "\t" << false << QStringList{"1:a|1:|1:", "2:b|2:"} << E::None << qsizetype(0);
    QTest::newRow("an empty line between rows is a row")
        << "a\n\nb\n" << "\t" << false << QStringList{"1:a", "2:", "3:b"} << E::None << qsizetype(0);
    QTest::newRow("the first separator met is the only one")
        << "name;file,name;id\na,b;c;1\n" << ",;\t" << true
        << QStringList{"1:name|1:file,name|1:id", "2:a,b|2:c|2:1"} << E::None << qsizetype(0);
    QTest::newRow("a separator inside quotes decides nothing")
        << "\"a,b\";c,d\n" << ",;\t" << true << QStringList{"1:a,b|1:c,d"} << E::None << qsizetype(0);
    QTest::newRow("CSV: a quote inside a plain cell")
        << "a,b\nc\"d,e\n" << "," << true << QStringList{"1:a|1:b"} << E::QuoteInPlainCell << qsizetype(2);
    QTest::newRow("CSV: text after a closing quote")
        << "\"a\r\nb\"c,d\n" << "," << true << QStringList{} << E::TextAfterQuote << qsizetype(2);
    QTest::newRow("CSV: a quote never closed, named where its cell starts")
        << "a,b\n\"c\nd,e\n" << "," << true << QStringList{"1:a|1:b"} << E::UnclosedQuote << qsizetype(2);
    QTest::newRow("empty text") << "" << "," << true << QStringList{} << E::None << qsizetype(0);
    // clang-format on
}

void TestSheetText::reads() {
    QFETCH(QString, text);
    QFETCH(QString, separators);
    QFETCH(bool, strict);
    QFETCH(QStringList, rows);
    QFETCH(DelimitedReader::Error, error);
    QFETCH(qsizetype, errorLine);

    DelimitedReader reader(text, {separators, strict});
    QList<qle::DelimitedRow> read;
    qle::DelimitedRow row;
    // readRow returns false both at the end of the text and at a fault, so only error() afterwards
    // tells the two apart.
    while (reader.readRow(row))
        read += row;
    QCOMPARE(shown(read), rows);
    QCOMPARE(reader.error(), error);
    QCOMPARE(reader.errorLine(), errorLine);
}

void TestSheetText::writes_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("clipboard: a quote, a tab and a line break quoted")
        << QStringList{"say \"hi\"", "a\tb.tga", "two\nlines"} << QChar(u'\t') << "\n"
        << "\"say \"\"hi\"\"\"\t\"a\tb.tga\"\t\"two\nlines\"\n";
    QTest::newRow("clipboard: a comma is no reason to quote")
        << QStringList{"a,b", "c;d", "7"} << QChar(u'\t') << "\r\n" << "a,b\tc;d\t7\r\n";
    // The CR is quoted although the line end in use is LF, because the reader takes a lone CR as a
    // line end too.
    QTest::newRow("CSV: a comma and a CR quoted, a tab not")
        << QStringList{"a,b", "c\rd", "e\tf"} << QChar(u',') << "\n" << "\"a,b\",\"c\rd\",e\tf\n";
    QTest::newRow("empty cells") << QStringList{"", "", ""} << QChar(u'\t') << "\n" << "\t\t\n";
    // clang-format on
}

void TestSheetText::writes() {
    QFETCH(QStringList, cells);
    QFETCH(QChar, separator);
    QFETCH(QString, lineEnd);
    QFETCH(QString, text);

    QString out;
    // Exactly three cells are taken, so each data row must supply three; a shorter list would be
    // indexed past its end.
    qle::appendDelimitedRow(out, {cells[0], cells[1], cells[2]}, separator, lineEnd);
    QCOMPARE(out, text);
    // What is written reads back as the same cells.
    qle::DelimitedReader reader(out, {QString(separator), true});
    qle::DelimitedRow row;
    // Reading back in strict mode means the writer's quoting has to satisfy the stricter rules,
    // not just the forgiving ones used for a paste. QVERIFY leaves the test if no row came back,
    // before its cells are looked at.
    QVERIFY(reader.readRow(row));
    QCOMPARE(row.cells, cells);
}

void TestSheetText::pastes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");

    // clang-format off
    QTest::newRow("a trailing empty line dropped")
        << "a\ta.tga\t1\r\nb\tb.tga\t2\r\n\r\n" << QStringList{"a|a.tga|1", "b|b.tga|2"};
    // Cells missing at the end of a line count as empty, so a name alone is a whole row.
    QTest::newRow("names only") << "a\nb\n" << QStringList{"a||", "b||"};
    QTest::newRow("names and file names") << "a\ta.tga\r\n" << QStringList{"a|a.tga|"};
    // Cells beyond the third are tolerated while they are empty. One with text in it is refused,
    // as the "four cells" case further down shows.
    QTest::newRow("trailing empty cells")
        << "a\ta.tga\t1\t\t\r\nb\t\t\t\r\n" << QStringList{"a|a.tga|1", "b||"};
    QTest::newRow("spaces around a text ID dropped, an empty one kept")
        << "a\ta.tga\t 42 \nb\tb.tga\t\n" << QStringList{"a|a.tga|42", "b|b.tga|"};
    QTest::newRow("an empty line between rows is a row") << "a\n\nb\n" << QStringList{"a||", "||", "b||"};
    // 4294967295 is the largest unsigned 32-bit number and has exactly ten digits, so it sits at
    // the upper edge of what a text ID may be.
    QTest::newRow("letters of the code page")
        << u"m03_Łódź\tł.tga\t4294967295\n"_qs << QStringList{u"m03_Łódź|ł.tga|4294967295"_qs};
    QTest::newRow("loaddef's header")
        << "name\tfilename\ttextid\r\na\ta.tga\t1\r\n" << QStringList{"a|a.tga|1"};
    QTest::newRow("the list's captions")
        << "Internal mission name\tFile name (TGA)\t# Text ID\na\ta.tga\t1\n" << QStringList{"a|a.tga|1"};
    // Two captions out of three are enough for a header. The pastes test never sets a language, so
    // English and Polish captions must be recognised under the same setting.
    QTest::newRow("the list's Polish captions, two of them")
        << u"Wewnętrzna nazwa misji\tNazwa pliku (TGA)\na\ta.tga\n"_qs << QStringList{"a|a.tga|"};
    QTest::newRow("a header only on the first line") << "a\nname\n" << QStringList{"a||", "name||"};
    // clang-format on
}

void TestSheetText::pastes() {
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QCOMPARE(texts(sheettext::toRows(text)), rows);
}

void TestSheetText::pasteRefuses_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // One character over the limit of 32. The message cuts the name to its first 32 characters and
    // adds an ellipsis.
    const QString longName(33, u'n');
    const QString shownName = QString(32, u'n') + u'…';
    // clang-format off
    QTest::newRow("a text ID with a letter, after good lines")
        << false << "a\ta.tga\t1\nb\tb.tga\t2\nc\tc.tga\t12a\n"
        << "Line 3, text ID: '12a' is not a number of up to ten digits";
    QTest::newRow("eleven digits")
        << false << "a\ta.tga\t12345678901\n"
        << "Line 1, text ID: '12345678901' is not a number of up to ten digits";
    QTest::newRow("a name of 33 characters")
        << false << "x\r\n" + longName + "\ta.tga\t1\r\n"
        << "Line 2, mission name: '" + shownName + "' is longer than 32 characters";
    QTest::newRow("four cells") << false << "a\ta.tga\t1\n\tb\tb.tga\t2\n" << "Line 2: more than three cells";
    QTest::newRow("lines counted across a quoted line break")
        << false << "\"two\r\nlines\"\ta.tga\t1\r\nc\tc.tga\tx\r\nd\td.tga\ty\r\n"
        << "Line 3, text ID: 'x' is not a number of up to ten digits";
    QTest::newRow("in Polish: a text ID")
        << true << "a\ta.tga\t1\nb\tb.tga\t2\nc\tc.tga\t12a\n"
        << u"Wiersz 3, text ID: '12a' nie jest liczbą o najwyżej dziesięciu cyfrach"_qs;
    QTest::newRow("in Polish: a long name")
        << true << longName + "\ta.tga\t1\n"
        << u"Wiersz 1, nazwa misji: '"_qs + shownName + u"' ma więcej niż 32 znaki"_qs;
    QTest::newRow("in Polish: four cells")
        << true << "a\ta.tga\t1\tx\n" << u"Wiersz 1: więcej niż trzy komórki"_qs;
    // clang-format on
}

void TestSheetText::pasteRefuses() {
    QFETCH(bool, polish);
    QFETCH(QString, text);
    QFETCH(QString, message);

    setLanguage(polish ? Language::Polish : Language::English);
    // Stays empty if toRows throws nothing, and then the comparison fails, because every case
    // expects a message.
    QString thrown;
    try {
        sheettext::toRows(text);
    } catch (const qle::EConvertError &e) {
        thrown = e.message();
    }
    // The language outlives this test, so it is put back before QCOMPARE, which returns from the
    // function on a mismatch and would skip the reset.
    setLanguage(Language::English);
    QCOMPARE(thrown, message);
}

// No GUI application object is created, so these tests run without a display; toRows is given its
// text directly.
QTEST_GUILESS_MAIN(TestSheetText)
#include "tst_sheettext.moc"
