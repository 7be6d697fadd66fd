/*
 * Checks text entered by hand against what a record can store, stopping at the first fault and
 * handing back the offending character when one is to blame.
 */
#include "EntryRules.h"

#include "Record.h"

namespace qle {

namespace {

QString characterAt(QStringView text, qsizetype at) {
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size();
    return text.mid(at, pair ? 2 : 1).toString();
}

} // namespace

EntryCheck checkEntryText(QStringView text) {
    // Tested before the length, so a text that is both too long and unstorable is reported by its
    // character.
    if (const qsizetype bad = firstUnstorable(text); bad >= 0)
        return {EntryFault::Unstorable, characterAt(text, bad)};
    if (text.size() > kTextFieldSize)
        return {EntryFault::TooLong, {}};
    return {};
}

EntryCheck checkEntryTextid(QStringView text, QString *digits) {
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            kept += c;
        else if (!c.isSpace())
            return {EntryFault::NotDigit, characterAt(text, i)};
    }
    // Counted after the spaces are gone: "12345 67890" is 11 characters but 10 digits, and passes.
    if (kept.size() > kTextIdDigits)
        return {EntryFault::TooManyDigits, {}};
    if (digits)
        *digits = std::move(kept);
    return {};
}

} // namespace qle
