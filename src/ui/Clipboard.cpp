#include "Clipboard.h"

#include "Languages.h"
#include "uDo.h"

#include "format/Record.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace sheettext {

namespace {

bool needsQuotes(QStringView cell) {
    for (const QChar c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'"')
            return true;
    return false;
}

void appendCell(QString &out, QStringView cell) {
    if (!needsQuotes(cell)) {
        out += cell;
        return;
    }
    out += u'"';
    for (const QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

bool endsCell(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// Splits pasted text into rows of cells, keeping the line each cell starts on for messages.
class SheetReader {
public:
    explicit SheetReader(QStringView text) : m_text(text) {}

    // False at the end of the text.
    bool readRow(QList<QString> &cells, QList<int> &lines) {
        cells.clear();
        lines.clear();
        if (m_pos >= m_text.size())
            return false;
        for (;;) {
            lines.append(m_line);
            cells.append(readCell());
            if (m_pos >= m_text.size())
                return true;
            if (m_text[m_pos] == u'\t') {
                ++m_pos;
                continue;
            }
            skipLineEnd(m_pos, m_line);
            return true;
        }
    }

private:
    // CR LF, LF and CR each end one line, as an editor counts them.
    void skipLineEnd(qsizetype &pos, int &line) const {
        if (m_text[pos] == u'\r' && pos + 1 < m_text.size() && m_text[pos + 1] == u'\n')
            ++pos;
        ++pos;
        ++line;
    }

    QString readCell() {
        if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
            if (std::optional<QString> quoted = readQuoted())
                return std::move(*quoted);
        }
        return readPlain();
    }

    QString readPlain() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !endsCell(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toString();
    }

    // A cell in quotes; anything after its closing quote up to the next tab or line end is kept
    // as it stands. Without a closing quote the quote is a character of a plain cell, as
    // spreadsheets take it.
    std::optional<QString> readQuoted() {
        QString cell;
        qsizetype pos = m_pos + 1;
        int line = m_line;
        while (pos < m_text.size()) {
            const QChar c = m_text[pos];
            if (c == u'"') {
                if (pos + 1 < m_text.size() && m_text[pos + 1] == u'"') {
                    cell += u'"';
                    pos += 2;
                    continue;
                }
                m_pos = pos + 1;
                m_line = line;
                cell += readPlain();
                return cell;
            }
            if (c == u'\r' || c == u'\n') {
                const qsizetype start = pos;
                skipLineEnd(pos, line);
                cell += m_text.sliced(start, pos - start);
                continue;
            }
            cell += c;
            ++pos;
        }
        return std::nullopt;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// A text in the interface's language. The English goes through Qt's translation, so that a
// catalogue can take the texts over.
QString say(bool polish, const char *english, const char16_t *polishText) {
    return polish ? QString::fromUtf16(polishText)
                  : QCoreApplication::translate("sheettext", english);
}

QString cellName(int cell, bool polish) {
    switch (cell) {
    case qle::MissionRow::Name:
        return say(polish, "mission name", u"nazwa misji");
    case qle::MissionRow::Filename:
        return say(polish, "file name", u"nazwa pliku");
    default:
        return say(polish, "text ID", u"text ID");
    }
}

// A long cell is shown as far as a field could hold it.
QString shown(QStringView text) {
    if (text.size() <= qle::kTextFieldSize)
        return text.toString();
    return text.left(qle::kTextFieldSize).toString() + u'…';
}

// Why the entry dialog would not take `text` in `cell` (the text ID then as the dialog keeps it),
// or nothing.
std::optional<QString> refusal(int cell, QString &text, bool polish) {
    if (cell == qle::MissionRow::Textid) {
        if (std::optional<QString> digits = entryTextid(text)) {
            text = std::move(*digits);
            return std::nullopt;
        }
        return say(polish, "'%1' is not a number of up to ten digits",
                   u"'%1' nie jest liczbą o najwyżej dziesięciu cyfrach")
            .arg(shown(text));
    }
    if (const qsizetype bad = qle::firstUnstorable(text); bad >= 0) {
        const bool pair = text[bad].isHighSurrogate() && bad + 1 < text.size();
        return refusedCharacterText(text.mid(bad, pair ? 2 : 1), polish);
    }
    if (text.size() > qle::kTextFieldSize)
        return say(polish, "'%1' is longer than 32 characters", u"'%1' ma więcej niż 32 znaki")
            .arg(shown(text));
    return std::nullopt;
}

bool isHeader(const QList<QString> &cells) {
    const auto matches = [&cells](auto title) {
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (cells[c].trimmed().compare(title(int(c)), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    // loaddef's CSV header.
    static const std::array<QString, 3> kFieldNames = {
        QStringLiteral("name"), QStringLiteral("filename"), QStringLiteral("textid")};
    return matches([](int c) { return kFieldNames[size_t(c)]; }) ||
           matches([](int c) { return columnTitle(c, Language::English); }) ||
           matches([](int c) { return columnTitle(c, Language::Polish); });
}

} // namespace

QString fromRows(const qle::MissionList &rows, const QList<int> &which, QStringView lineEnd) {
    QString out;
    out.reserve(which.size() * 40);
    for (const int r : which) {
        const qle::MissionRow &row = rows[r];
        for (int c = 0; c < qle::MissionRow::kCellCount; ++c) {
            if (c > 0)
                out += u'\t';
            appendCell(out, row.cell(c));
        }
        out += lineEnd;
    }
    return out;
}

qle::MissionList toRows(QStringView text, bool polish) {
    const auto fail = [polish](int line, const QString &where, const QString &why) {
        const QString at = say(polish, "Line %1", u"Wiersz %1").arg(line);
        throw qle::EConvertError(where.isEmpty()
                                     ? QStringLiteral("%1: %2").arg(at, why)
                                     : QStringLiteral("%1, %2: %3").arg(at, where, why));
    };
    qle::MissionList rows;
    SheetReader reader(text);
    QList<QString> cells;
    QList<int> lines;
    // Empty lines are rows only when a row follows them: a spreadsheet ends its text with some.
    qsizetype emptyRows = 0;
    bool first = true;
    while (reader.readRow(cells, lines)) {
        while (cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
        if (cells.size() > qle::MissionRow::kCellCount)
            fail(lines[qle::MissionRow::kCellCount], QString(),
                 say(polish, "more than three cells", u"więcej niż trzy komórki"));
        if (std::exchange(first, false) && isHeader(cells))
            continue;
        if (cells.size() == 1 && cells.front().isEmpty()) {
            ++emptyRows;
            continue;
        }
        for (; emptyRows > 0; --emptyRows)
            rows.append(qle::MissionRow());
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (std::optional<QString> why = refusal(int(c), cells[c], polish))
                fail(lines[c], cellName(int(c), polish), *why);
        cells.resize(qle::MissionRow::kCellCount);
        rows.append(qle::MissionRow(cells[0], cells[1], cells[2]));
    }
    return rows;
}

} // namespace sheettext
