// The text ID conversion against a second reading of its rules, written differently: a regular
// expression for the shape and Qt's own number parsing for the value.
#include "FuzzTargets.h"

#include "platform/SysUtils.h"

#include <QRegularExpression>

#include <cstdlib>
#include <optional>

using namespace qle;

namespace {

std::optional<quint32> reference(const QString &text) {
    static const QRegularExpression shape(
        QStringLiteral("^ *([+-]?)(?:(\\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))\\z"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = m.captured(1) == u"-";
    const bool hex = !m.captured(2).isEmpty();
    QString digits = hex ? m.captured(3) : m.captured(4);
    // Leading zeros do not count towards the range.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    if (!hex && negative && value > 0x80000000ull)
        return std::nullopt;
    const auto bits = quint32(value);
    return negative ? quint32(0u - bits) : bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<quint32> expected = reference(text);
    try {
        const quint32 bits = StrToTextid(text);
        if (!expected || *expected != bits)
            std::abort();
    } catch (const EConvertError &e) {
        if (expected ||
            e.message() != QStringLiteral("''%1'' is not a valid integer value").arg(text))
            std::abort();
    }
    return 0;
}
