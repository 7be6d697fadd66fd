/*
 * Builds the exceptions' texts and converts text IDs to 32 bits. parseInteger judges only the form
 * of a text and keeps sign, base and magnitude apart; toBits then applies the range of that form
 * and throws, while textidRangeText uses the same parse to word the limit. Both therefore agree on
 * what counts as a number.
 */
#include "SysUtils.h"

#include <optional>
#include <type_traits>

namespace qle {

// m_message is declared before m_utf8, so the UTF-8 copy is made from the member already filled
// and not from the moved-from parameter. what() points into that copy.
Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

EOSError::EOSError(int code) : Exception(osErrorMessage(code)), m_code(code) {}

EOSError::EOSError(int code, QString message) : Exception(std::move(message)), m_code(code) {}

namespace {

struct ParsedInteger {
    // Above 2^32 when the digits say more: then the value is out of range for every form.
    quint64 magnitude;
    bool negative;
    bool hex;
    // Where the hex prefix ("$", "0x") starts and the digits start.
    qsizetype prefixAt, digitsAt;
};

// Gives no value for a text of the wrong form, but does give one for a number that is too large,
// with a magnitude above the limit, so that callers can tell the two apart.
template <typename View> std::optional<ParsedInteger> parseInteger(View text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&](qsizetype k) -> char16_t { return text[k].unicode(); };
    while (i < n && at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    const qsizetype prefixAt = i;
    bool hex = false;
    if (i < n && (at(i) == u'$' || at(i) == u'x' || at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, is not a number.
    if (i == n)
        return std::nullopt;
    const qsizetype digitsAt = i;
    const quint64 base = hex ? 16 : 10;
    // Anything above this limit is out of range for both forms; stop before quint64 overflows.
    const quint64 limit = Q_UINT64_C(0xFFFFFFFF) + 1;
    quint64 value = 0;
    // A digit is added only while value is at most 2^32, so the largest result is 2^32 * 16 + 15,
    // far below what quint64 holds. Once above the limit, value stays there.
    for (; i < n; ++i) {
        const char16_t c = at(i);
        quint64 digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Past the limit the digits still count, so that a long number is told from a bad one.
        if (value <= limit)
            value = value * base + digit;
    }
    return ParsedInteger{value, negative, hex, prefixAt, digitsAt};
}

template <typename View> [[noreturn]] void raiseConvertError(View text) {
    throw EConvertError(invalidIntegerText(text.toString()));
}

template <typename View> quint32 toBits(View text) {
    const auto parsed = parseInteger(text);
    if (!parsed)
        raiseConvertError(text);
    const quint64 m = parsed->magnitude;
    if (parsed->hex) {
        if (m > 0xFFFFFFFFu)
            raiseConvertError(text);
        const auto bits = static_cast<quint32>(m);
        // Unsigned subtraction wraps modulo 2^32, so -$1 gives the bits FFFFFFFF.
        return parsed->negative ? 0u - bits : bits;
    }
    if (parsed->negative) {
        // The negative side reaches one further than a signed maximum: -2147483648 is stored as
        // 80000000 in hex, and -2147483649 is refused.
        if (m > Q_UINT64_C(0x80000000))
            raiseConvertError(text);
        return 0u - static_cast<quint32>(m);
    }
    if (m > 0xFFFFFFFFu)
        raiseConvertError(text);
    return static_cast<quint32>(m);
}

} // namespace

quint32 StrToTextid(QAnyStringView text) {
    return text.visit([](auto view) -> quint32 {
        // The elements of a UTF-8 view are code units without unicode(), which parseInteger needs,
        // so this text is widened first. `wide` must outlive the view made of it.
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            const QString wide = view.toString();
            return toBits(QStringView(wide));
        } else {
            return toBits(view);
        }
    });
}

QString textidRangeText(QStringView text, QStringView shown) {
    const auto parsed = parseInteger(text);
    if (!parsed)
        return {};
    // The limit repeats the prefix as it was typed, so 0x100000000 is set against 0xFFFFFFFF and
    // x100000000 against xFFFFFFFF.
    if (parsed->hex)
        return QStringLiteral("%1 is above %2FFFFFFFF")
            .arg(shown, text.sliced(parsed->prefixAt, parsed->digitsAt - parsed->prefixAt));
    return parsed->negative ? QStringLiteral("%1 is below -2147483648").arg(shown)
                            : QStringLiteral("%1 is above 4294967295").arg(shown);
}

QString invalidIntegerText(QStringView shown) {
    return QStringLiteral("''%1'' is not a valid integer value").arg(shown);
}

} // namespace qle
