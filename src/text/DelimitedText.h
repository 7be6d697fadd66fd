#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace qle {

// Text as spreadsheets write it: rows ended by CR LF, LF or CR, cells separated by one character,
// and a cell that holds the separator, a double quote or a line break put in double quotes with
// its quotes doubled (RFC 4180). loaddef's CSV and the editor's clipboard both read and write it
// here, with their separators as parameters.
struct DelimitedFormat {
    // Any of these separates cells until one is met; from then on only that one does, so that a
    // CSV's header decides between a comma, a semicolon and a tab.
    QString separators = QStringLiteral(",");
    // Strict reading refuses a quote inside a cell that does not start with one, text after a
    // closing quote and a quote never closed, as a file that is not what its writer meant. Not
    // strict, they are read as spreadsheets paste them: the quote as a character, the text after
    // it kept, and an unclosed quote as a plain cell.
    bool strict = true;
};

struct DelimitedRow {
    QStringList cells;
    // The line each cell starts on, from 1: a cell after a quoted line break starts on a later
    // line than its row.
    QList<qsizetype> lines;
    qsizetype line() const { return lines.value(0, 1); }
};

class DelimitedReader {
public:
    enum class Error { None, QuoteInPlainCell, UnclosedQuote, TextAfterQuote };

    DelimitedReader(QStringView text, DelimitedFormat format);

    // The next row; an empty line is a row of one empty cell. False at the end of the text, or in
    // strict reading at a fault, which error() and errorLine() then tell.
    bool readRow(DelimitedRow &row);

    Error error() const { return m_error; }
    qsizetype errorLine() const { return m_errorLine; }

private:
    bool isSeparator(QChar c);
    bool endsCell(QChar c) { return c == u'\n' || c == u'\r' || isSeparator(c); }
    void skipLineEnd(qsizetype &pos, qsizetype &line) const;
    bool readCell(QString &cell);
    void readPlain(QString &cell);
    bool fail(Error error, qsizetype line);

    QStringView m_text;
    DelimitedFormat m_format;
    QChar m_separator;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    Error m_error = Error::None;
    qsizetype m_errorLine = 0;
};

// Appends a row: the cells separated by `separator`, each quoted when it must be, and `lineEnd`.
void appendDelimitedRow(QString &out, std::initializer_list<QStringView> cells, QChar separator,
                        QStringView lineEnd);

} // namespace qle
