#include "InterchangeDetail.h"
#include "Messages.h"
#include "TextFile.h"

#include "format/Record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace qle::interchange {

namespace {

void appendString(QString &out, QStringView text) {
    static const char kShort[] = {'b', 't', 'n', 0, 'f', 'r'};
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u >= u'\b' && u <= u'\r' && kShort[u - u'\b']) {
            out += u'\\';
            out += QLatin1Char(kShort[u - u'\b']);
        } else if (u < 0x20) {
            out += QStringLiteral("\\u00") + QString::number(u, 16).rightJustified(2, u'0');
        } else {
            out += c;
        }
    }
    out += u'"';
}

// Where each element of a well-formed JSON array, and each member of an element that is an
// object, starts in the text: QJsonDocument keeps values, not places, and keeps one member of
// a name given twice. Only ever run over text that QJsonDocument parsed.
class JsonPlaces {
public:
    struct Member {
        QByteArrayView name; // as written, escapes and all
        qsizetype value;
    };

    explicit JsonPlaces(QByteArrayView json) : m_json(json) {
        skipSpace();
        ++m_pos; // [
    }

    // The next element's start and members; false after the last one.
    bool next(qsizetype &start, QList<Member> &members) {
        members.clear();
        skipSpace();
        if (m_json[m_pos] == ',') {
            ++m_pos;
            skipSpace();
        }
        if (m_json[m_pos] == ']')
            return false;
        start = m_pos;
        if (m_json[m_pos] != '{') {
            skipValue();
            return true;
        }
        ++m_pos;
        for (;;) {
            skipSpace();
            if (m_json[m_pos] == ',') {
                ++m_pos;
                skipSpace();
            }
            if (m_json[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            const qsizetype name = m_pos + 1;
            skipString();
            const QByteArrayView written = m_json.sliced(name, m_pos - 1 - name);
            skipSpace();
            ++m_pos; // :
            skipSpace();
            members.append({written, m_pos});
            skipValue();
        }
    }

    // The text of the number that starts at `at`.
    QByteArrayView number(qsizetype at) const {
        qsizetype end = at;
        while (end < m_json.size() && QByteArrayView("+-.eE0123456789").contains(m_json[end]))
            ++end;
        return m_json.sliced(at, end - at);
    }

private:
    void skipSpace() {
        while (m_pos < m_json.size() && isSpace(m_json[m_pos]))
            ++m_pos;
    }
    void skipString() {
        for (++m_pos; m_json[m_pos] != '"'; ++m_pos)
            if (m_json[m_pos] == '\\')
                ++m_pos;
        ++m_pos;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipValue() {
        int depth = 0;
        for (;;) {
            const char c = m_json[m_pos];
            if (c == '"') {
                skipString();
                if (depth == 0)
                    return;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0)
                    return;
                if (--depth == 0) {
                    ++m_pos;
                    return;
                }
            } else if (depth == 0 && (c == ',' || isSpace(c))) {
                return;
            }
            ++m_pos;
        }
    }

    QByteArrayView m_json;
    qsizetype m_pos = 0;
};

// A member's name with its escapes undone, as QJsonDocument reads it.
QString memberName(QByteArrayView written) {
    if (!written.contains('\\'))
        return QString::fromUtf8(written);
    const QByteArray json = "[\"" + written.toByteArray() + "\"]";
    return QJsonDocument::fromJson(json).array().at(0).toString();
}

} // namespace

QByteArray exportJson(QByteArrayView records, const CodePage &page) {
    QString out;
    out.reserve(records.size() * 2);
    out += records.isEmpty() ? u"[" : u"[\n";
    for (qsizetype at = 0; at < records.size(); at += kRecordSize) {
        const char *r = records.data() + at;
        out += u"  {\"name\": ";
        appendString(out, page.decode(textFieldBytes(r, kNameField)));
        out += u", \"filename\": ";
        appendString(out, page.decode(textFieldBytes(r, kFilenameField)));
        out += u", \"textid\": ";
        out += QString::number(decodeTextid(r + kTextidField.offset));
        out += at + kRecordSize == records.size() ? u"}\n" : u"},\n";
    }
    out += u"]\n";
    return out.toUtf8();
}

QByteArray importJson(QStringView text, const CodePage &page, const QString &source) {
    const QByteArray json = text.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const auto lineOf = [&](qsizetype offset) { return utf8Position(json, offset).first; };
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = utf8Position(json, error.offset);
        raiseAt(QStringLiteral("%1:%2").arg(location(source, line), QString::number(column)),
                error.errorString());
    }
    if (!document.isArray())
        raiseAt(location(source, 1), QStringLiteral("the text must be a JSON array"));
    const QJsonArray elements = document.array();
    QByteArray records;
    records.reserve(elements.size() * kRecordSize);
    JsonPlaces places(json);
    qsizetype start = 0;
    QList<JsonPlaces::Member> members;
    for (qsizetype index = 0; places.next(start, members); ++index) {
        const QString element = QStringLiteral("element %1").arg(index + 1);
        const auto at = [&](qsizetype offset, int field) {
            const QString where =
                QStringLiteral("%1: %2").arg(location(source, lineOf(offset)), element);
            return field < 0
                       ? where
                       : QStringLiteral("%1, %2").arg(where, QLatin1StringView(kFieldNames[field]));
        };
        const QJsonValue value = elements.at(index);
        if (!value.isObject())
            raiseAt(at(start, -1), QStringLiteral("expected an object"));
        const QJsonObject object = value.toObject();
        std::array<QString, 3> texts;
        std::array<qsizetype, 3> offsets{-1, -1, -1};
        for (const JsonPlaces::Member &member : members) {
            const QString name = memberName(member.name);
            int field = -1;
            for (int i = 0; i < 3; ++i)
                if (name == QLatin1StringView(kFieldNames[i]))
                    field = i;
            if (field < 0)
                raiseAt(at(member.value, -1),
                        QStringLiteral("unknown field \"%1\"").arg(quoteText(name)));
            if (offsets[field] >= 0)
                raiseAt(at(member.value, -1),
                        QStringLiteral("\"%1\" appears twice").arg(quoteText(name)));
            offsets[field] = member.value;
            const QJsonValue v = object.value(name);
            if (v.isString()) {
                texts[field] = v.toString();
            } else if (field == 2 && v.isDouble()) {
                // The number's text as written; the text ID rules decide what it means, as for
                // a typed one.
                texts[field] = QString::fromLatin1(places.number(member.value));
            } else {
                raiseAt(at(member.value, field), field == 2 ? QStringLiteral("expected a number")
                                                            : QStringLiteral("expected a string"));
            }
        }
        for (int i = 0; i < 3; ++i)
            if (offsets[i] < 0)
                raiseAt(at(start, -1),
                        QStringLiteral("\"%1\" is missing").arg(QLatin1StringView(kFieldNames[i])));
        appendRecord(records, {texts[0], texts[1], texts[2]}, page,
                     [&](int cell) { return at(cell < 0 ? start : offsets[cell], cell); });
    }
    return records;
}

} // namespace qle::interchange
