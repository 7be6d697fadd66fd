/*
 * Reads delimited text row by row and writes single rows in the same quoting. readRow has readCell
 * take one cell at a time and leave m_pos on whatever ended it, then steps over that and decides
 * whether the row goes on. Position, line number and the separator once found carry over from row
 * to row, and a failure ends the reading for good.
 */
#include "DelimitedText.h"

namespace qle {

DelimitedReader::DelimitedReader(QStringView text, DelimitedFormat format)
    : m_text(text), m_format(std::move(format)) {
    if (m_format.separators.size() == 1)
        m_separator = m_format.separators.front();
}

// A null m_separator means it is still undecided. The first allowed character met here settles it
// for the rest of the text: once a semicolon has matched, a comma no longer separates.
bool DelimitedReader::isSeparator(QChar c) {
    if (!m_separator.isNull())
        return c == m_separator;
    if (!m_format.separators.contains(c))
        return false;
    m_separator = c;
    return true;
}

// CR LF, LF and CR each end one line, as an editor counts them.
void DelimitedReader::skipLineEnd(qsizetype &pos, qsizetype &line) const {
    if (m_text[pos] == u'\r' && pos + 1 < m_text.size() && m_text[pos + 1] == u'\n')
        ++pos;
    ++pos;
    ++line;
}

bool DelimitedReader::fail(Error error, qsizetype line) {
    m_error = error;
    m_errorLine = line;
    // With the position at the end, later calls of readRow find nothing more to read.
    m_pos = m_text.size();
    return false;
}

bool DelimitedReader::readRow(DelimitedRow &row) {
    row.lines.clear();
    if (m_pos >= m_text.size() || m_error != Error::None) {
        row.cells.clear();
        return false;
    }
    // The row's strings are used again, so that a row of short cells allocates nothing.
    for (qsizetype count = 1;; ++count) {
        // Taken before the cell is read, since a quoted cell may span several lines and the line
        // it starts on is wanted.
        row.lines.append(m_line);
        if (row.cells.size() < count)
            row.cells.emplace_back();
        QString &cell = row.cells[count - 1];
        // Unlike clear(), resize(0) keeps the string's memory for the next cell.
        cell.resize(0);
        const bool read = readCell(cell);
        bool more = false;
        if (read && m_pos < m_text.size()) {
            // A separator at the very end still opens one more cell, so "a," gives two, the second
            // empty.
            more = isSeparator(m_text[m_pos]);
            if (more)
                ++m_pos;
            else
                skipLineEnd(m_pos, m_line);
        }
        if (!more) {
            // Drops cells left over from a longer row before. After a failure the row keeps what
            // was read so far.
            row.cells.resize(count);
            return read;
        }
    }
}

void DelimitedReader::readPlain(QString &cell) {
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && !endsCell(m_text[m_pos]))
        ++m_pos;
    cell += m_text.sliced(start, m_pos - start);
}

bool DelimitedReader::readCell(QString &cell) {
    if (m_pos >= m_text.size() || m_text[m_pos] != u'"') {
        readPlain(cell);
        if (m_format.strict && cell.contains(u'"'))
            return fail(Error::QuoteInPlainCell, m_line);
        return true;
    }
    // Local copies: m_pos and m_line stay at the opening quote until a closing one is found, so
    // that the cell can be read again as a plain one.
    qsizetype pos = m_pos + 1;
    qsizetype line = m_line;
    while (pos < m_text.size()) {
        const QChar c = m_text[pos];
        if (c == u'"') {
            // A doubled quote stands for one: "a""b" gives a"b.
            if (pos + 1 < m_text.size() && m_text[pos + 1] == u'"') {
                cell += u'"';
                pos += 2;
                continue;
            }
            m_pos = pos + 1;
            m_line = line;
            if (m_pos < m_text.size() && !endsCell(m_text[m_pos])) {
                if (m_format.strict)
                    return fail(Error::TextAfterQuote, m_line);
                // Text after the closing quote joins the cell, so "ab"c gives abc.
                readPlain(cell);
            }
            return true;
        }
        if (c == u'\r' || c == u'\n') {
            const qsizetype start = pos;
            // A line end inside quotes belongs to the cell and is kept as it was, CR LF included,
            // but still counts as a line.
            skipLineEnd(pos, line);
            cell += m_text.sliced(start, pos - start);
            continue;
        }
        // Runs of plain characters go in one piece.
        qsizetype end = pos + 1;
        while (end < m_text.size() && m_text[end] != u'"' && m_text[end] != u'\r' &&
               m_text[end] != u'\n')
            ++end;
        cell += m_text.sliced(pos, end - pos);
        pos = end;
    }
    if (m_format.strict)
        return fail(Error::UnclosedQuote, m_line);
    // Without a closing quote the quote is a character of a plain cell, as spreadsheets take it.
    cell.clear();
    // m_pos is still on the quote, so the quote itself is read as well, and the lines after it
    // become rows of their own.
    readPlain(cell);
    return true;
}

void appendDelimitedRow(QString &out, std::initializer_list<QStringView> cells, QChar separator,
                        QStringView lineEnd) {
    bool first = true;
    for (const QStringView cell : cells) {
        if (!std::exchange(first, false))
            out += separator;
        // Only a cell with a character that would split or alter it on reading is quoted; a"b is
        // written as "a""b".
        bool quote = false;
        for (const QChar c : cell)
            quote |= c == separator || c == u'"' || c == u'\n' || c == u'\r';
        if (!quote) {
            out += cell;
            continue;
        }
        out += u'"';
        for (const QChar c : cell) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
        out += u'"';
    }
    out += lineEnd;
}

} // namespace qle
