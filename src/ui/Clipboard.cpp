#include "Clipboard.h"

#include "Languages.h"
#include "MissionModel.h"
#include "uDo.h"

#include "format/EntryRules.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <functional>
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

QString cellName(int cell) {
    switch (cell) {
    case qle::MissionRow::Name:
        return QCoreApplication::translate("sheettext", "mission name");
    case qle::MissionRow::Filename:
        return QCoreApplication::translate("sheettext", "file name");
    default:
        return QCoreApplication::translate("sheettext", "text ID");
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
std::optional<QString> refusal(int cell, QString &text) {
    const qle::EntryCheck check = cell == qle::MissionRow::Textid
                                      ? qle::checkEntryTextid(text, &text)
                                      : qle::checkEntryText(text);
    switch (check.fault) {
    case qle::EntryFault::None:
        return std::nullopt;
    case qle::EntryFault::Unstorable:
        return refusedCharacterText(check.character);
    case qle::EntryFault::TooLong:
        return QCoreApplication::translate("sheettext", "'%1' is longer than 32 characters")
            .arg(shown(text));
    case qle::EntryFault::NotDigit:
    case qle::EntryFault::TooManyDigits:
        break;
    }
    return QCoreApplication::translate("sheettext", "'%1' is not a number of up to ten digits")
        .arg(shown(text));
}

bool isHeader(const QList<QString> &cells) {
    // loaddef's CSV header, and the list's column captions in either language.
    static const char *const kFieldNames[] = {"name", "filename", "textid"};
    const auto matches = [&cells](const std::function<QString(int)> &title) {
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (cells[c].trimmed().compare(title(int(c)), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    const auto caption = [](Language language) {
        return [language](int c) { return MissionModel::columnCaption(c, language); };
    };
    return matches([](int c) { return QString::fromLatin1(kFieldNames[c]); }) ||
           matches(caption(Language::English)) || matches(caption(Language::Polish));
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

qle::MissionList toRows(QStringView text) {
    const auto fail = [](int line, const QString &where, const QString &why) {
        const QString at = QCoreApplication::translate("sheettext", "Line %1").arg(line);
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
                 QCoreApplication::translate("sheettext", "more than three cells"));
        if (std::exchange(first, false) && isHeader(cells))
            continue;
        if (cells.size() == 1 && cells.front().isEmpty()) {
            ++emptyRows;
            continue;
        }
        for (; emptyRows > 0; --emptyRows)
            rows.append(qle::MissionRow());
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (std::optional<QString> why = refusal(int(c), cells[c]))
                fail(lines[c], cellName(int(c)), *why);
        cells.resize(qle::MissionRow::kCellCount);
        rows.append(qle::MissionRow(cells[0], cells[1], cells[2]));
    }
    return rows;
}

} // namespace sheettext
