#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringView>

namespace qle {

class CodePage;

// loaddef's help, messages, notes and check's findings: Loaddef::tr() puts them in the user's
// language. The data the commands write (CSV, JSON, show's records) is the same in every language.
class Loaddef {
    Q_DECLARE_TR_FUNCTIONS(Loaddef)
};

// How loaddef's messages name places and quote what a user gave, so that no message can be split,
// coloured or flooded by the text it quotes.

// A character that shows as nothing or as a plain space: a no-break space, a soft hyphen, a
// direction mark. Messages and `show --plain` escape it, so that two texts that differ never look
// the same.
bool isInvisible(char16_t c);

// "source:line".
QString location(const QString &source, qsizetype line);

// A text as a message quotes it: at most 40 characters, then "…"; control characters as \0 or
// \xNN, and lone surrogates and invisible characters (a byte order mark, a no-break space) as
// \uXXXX.
QString quoteText(QStringView text);

// A file name as messages and reports show it: whole, control characters escaped as in
// quoteText, and each byte that is not UTF-8 as \xNN.
QString displayName(const QString &path);

// "byte 0xNN has no character in the ... code page".
QString undefinedByteText(unsigned char byte, const CodePage &page);

} // namespace qle
