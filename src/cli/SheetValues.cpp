#include "SheetValues.h"

#include "format/Record.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>

namespace qle {

namespace {

// The words of a value, of every language Qt knows, folded to lower case. A currency symbol of
// one letter ("R", "K") counts only when a space parts it from its number, or every mission
// called "E1" would be named.
struct ValueWords {
    QSet<QString> currency, currencyLetter, months, dayHalves;
    // The kind of each of these words of up to 8 ASCII letters, by its letters as one number:
    // most texts' words are looked up without a string of their own.
    QHash<quint64, char16_t> asciiKinds;
    char16_t kindOf(const QString &word) const {
        if (currency.contains(word))
            return u'C';
        if (currencyLetter.contains(word))
            return u'c';
        if (months.contains(word))
            return u'M';
        if (dayHalves.contains(word))
            return u'A';
        return 0;
    }
};

// The ASCII letters in lower case, one byte each, or 0 for a word of other letters or longer.
quint64 asciiKey(QStringView word) {
    if (word.size() > 8)
        return 0;
    quint64 key = 0;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return 0;
        key = key << 8 | (u >= u'A' && u <= u'Z' ? u + 32 : u);
    }
    return key;
}

// The words of `text`, those of one letter into `single` when it is given. A name with a digit
// ("M1", as some languages name their months) gives none.
void addLetterRuns(QStringView text, QSet<QString> &words, QSet<QString> *single = nullptr) {
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && (text[i].isLetter() || text[i].isMark());
        if (letter && start < 0)
            start = i;
        if (letter || start < 0)
            continue;
        const QString run = text.sliced(start, i - start).toString().toLower();
        if (run.size() > 1 || !single)
            words.insert(run);
        else
            single->insert(run);
        start = -1;
    }
}

const ValueWords &valueWords() {
    static const ValueWords words = [] {
        ValueWords w;
        // A month is not named by one letter in a text a spreadsheet reads as a date.
        QSet<QString> ignored;
        for (const QLocale &locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            addLetterRuns(locale.currencySymbol(QLocale::CurrencySymbol), w.currency,
                          &w.currencyLetter);
            for (int month = 1; month <= 12; ++month)
                for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    addLetterRuns(locale.monthName(month, form), w.months, &ignored);
                    addLetterRuns(locale.standaloneMonthName(month, form), w.months, &ignored);
                }
            addLetterRuns(locale.amText(), w.dayHalves);
            addLetterRuns(locale.pmText(), w.dayHalves);
        }
        for (const QSet<QString> *set : {&w.currency, &w.currencyLetter, &w.months, &w.dayHalves})
            for (const QString &word : *set)
                if (const quint64 key = asciiKey(word); key != 0 && !w.asciiKinds.contains(key))
                    w.asciiKinds.insert(key, w.kindOf(word));
        return w;
    }();
    return words;
}

// The spreadsheets' own words for TRUE and FALSE, which QLocale does not hold, in the languages
// of the code pages a load.def is written in.
bool isTruthWord(QStringView text) {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char16_t *word :
             {u"true",    u"false",    u"prawda",    u"fałsz",   u"wahr",     u"falsch",
              u"pravda",  u"nepravda", u"igaz",      u"hamis",   u"adevărat", u"fals",
              u"istina",  u"laž",      u"točno",     u"netočno", u"res",      u"neres",
              u"vrai",    u"faux",     u"verdadero", u"falso",   u"vero",     u"verdadeiro",
              u"waar",    u"onwaar",   u"sant",      u"falskt",  u"sand",     u"falsk",
              u"tosi",    u"epätosi",  u"doğru",     u"yanlış",  u"истина",   u"ложь",
              u"истинно", u"ложно",    u"tiesa",     u"netiesa", u"patiess",  u"aplams",
              u"tõene",   u"väär",     u"αληθές",    u"ψευδές"})
            set.insert(QString::fromUtf16(word));
        return set;
    }();
    if (text.size() > 12 || text.size() < 3)
        return false;
    if (const quint64 key = asciiKey(text); key != 0) {
        static const QSet<quint64> keys = [] {
            QSet<quint64> set;
            for (const QString &word : words)
                if (const quint64 k = asciiKey(word); k != 0)
                    set.insert(k);
            return set;
        }();
        return keys.contains(key);
    }
    return words.contains(text.toString().toLower());
}

// The text as one letter per part, into `shape`: D digits, S spaces, X the exponent's "e", C a
// currency symbol (c one of a single letter), M a month name, A a half of the day (AM, PM), and
// the punctuation a value may hold as itself. False when a part can be none of these, as in
// "m01" or "a_b".
using Shape = QVarLengthArray<char16_t, 2 * kTextFieldSize>;

bool shapeOf(QStringView text, Shape &shape) {
    const auto mayBeInValue = [](QChar c) {
        return c.isLetterOrNumber() || c.isSpace() || c.isMark() ||
               c.category() == QChar::Symbol_Currency ||
               QStringView(u"+-()%.,'/:\u2212\u2030\u2019").contains(c);
    };
    if (!std::all_of(text.begin(), text.end(), mayBeInValue))
        return false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        qsizetype end = i + 1;
        const auto runWhile = [&](auto test) {
            while (end < text.size() && test(text[end]))
                ++end;
        };
        if (c.isDigit()) {
            runWhile([](QChar x) { return x.isDigit(); });
            shape.append(u'D');
        } else if (c.isSpace()) {
            runWhile([](QChar x) { return x.isSpace(); });
            shape.append(u'S');
        } else if (c.isLetter()) {
            runWhile([](QChar x) { return x.isLetter() || x.isMark(); });
            const QStringView word = text.sliced(i, end - i);
            const ValueWords &words = valueWords();
            const quint64 key = asciiKey(word);
            const char16_t kind = word.compare(u"e", Qt::CaseInsensitive) == 0 ? u'X'
                                  : key != 0 ? words.asciiKinds.value(key)
                                             : words.kindOf(word.toString().toLower());
            if (kind == 0)
                return false;
            shape.append(kind);
        } else if (c.category() == QChar::Symbol_Currency) {
            shape.append(u'C');
        } else if (c == u'\u2212') {
            shape.append(u'-');
        } else if (c == u'\u2030') {
            shape.append(u'%');
        } else if (c == u'\u2019') {
            shape.append(u'\'');
        } else if (QStringView(u"+-()%.,'/:").contains(c)) {
            shape.append(c.unicode());
        } else {
            return false;
        }
        i = end;
    }
    return true;
}

// A number as a spreadsheet writes it in a general column: no sign but a minus, no leading
// zero, no trailing zero of a fraction, no minus zero, at most 15 digits. "1.5" could be the
// first of May: it is not counted here.
bool isWrittenForm(QStringView text) {
    static const QRegularExpression written(QStringLiteral("^-?(0|[1-9]\\d*)(\\.\\d*[1-9])?$"));
    if (text == u"-0" || !written.match(text).hasMatch())
        return false;
    const qsizetype point = text.indexOf(u'.');
    const qsizetype digits = text.size() - (text.front() == u'-') - (point >= 0);
    const qsizetype whole = (point < 0 ? text.size() : point) - (text.front() == u'-');
    const bool dayAndMonth = point >= 0 && whole <= 4 && text.size() - point - 1 <= 2;
    return digits <= 15 && !dayAndMonth;
}

} // namespace

SheetChange sheetChange(QStringView text) {
    if (text.isEmpty())
        return SheetChange::None;
    const QChar first = text.front();
    if (first == u'=' || first == u'@')
        return SheetChange::Formula;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return SheetChange::None;
    if (isTruthWord(trimmed))
        return SheetChange::Value;
    const bool hasDigit =
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
    if (hasDigit) {
        // Signs, brackets, percent and currency around digits grouped by points, commas,
        // apostrophes or spaces, with a decimal mark and an exponent.
        static const QRegularExpression number(QStringLiteral(
            "^([-+(%S]|C|cS)*(D([.,'S]D)*[.,]?|[.,]D)(S?XS?[-+]?D)?([-+)%S,]|C|Sc)*$"));
        // Numbers and month names parted by date and time separators, with AM or PM.
        static const QRegularExpression moment(
            QStringLiteral("^[DM]((S|S?[-/.:,]S?)[DMA]|A)+S?[.:]?$|^DS?:$"));
        Shape shape;
        // Most texts that hold digits are names such as "m01": their first word is none of a
        // value's, and no pattern is tried.
        if (shapeOf(trimmed, shape) && QStringView(u"-+(%SCcD.,M").contains(QChar(shape[0])) &&
            (shape[0] != u'c' || (shape.size() > 1 && shape[1] == u'S')) &&
            (shape[0] != u'M' || (shape.size() > 1 && shape[1] != u'D'))) {
            const QStringView shown(shape.constData(), shape.size());
            if (number.match(shown).hasMatch())
                return text.size() == trimmed.size() && isWrittenForm(text) ? SheetChange::None
                                                                            : SheetChange::Value;
            if (moment.match(shown).hasMatch())
                return SheetChange::Value;
        }
    }
    // Excel takes a sign before anything but a number for the start of a formula; a sign alone
    // stays text.
    return (first == u'+' || first == u'-') && text.size() > 1 ? SheetChange::Formula
                                                               : SheetChange::None;
}

} // namespace qle
