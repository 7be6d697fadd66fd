#include "CodePageSource.h"

#include <windows.h>

#include <optional>

namespace qle {

namespace {

// Windows numbers its code pages; the names are the ones Qt and ICU give the same pages, so that
// a command line works on both systems.
std::optional<UINT> codePageNumber(const QString &name) {
    const QString key = name.trimmed().toLower();
    bool ok = false;
    const auto number = [&](QStringView digits) -> std::optional<UINT> {
        const uint n = digits.toUInt(&ok);
        return ok && n > 0 && n < 65536 ? std::optional<UINT>(n) : std::nullopt;
    };
    for (const QLatin1StringView prefix :
         {QLatin1StringView("windows-"), QLatin1StringView("cp"), QLatin1StringView("ibm")})
        if (key.startsWith(prefix))
            return number(QStringView(key).sliced(prefix.size()));
    if (key.startsWith(u"iso-8859-")) {
        const auto part = number(QStringView(key).sliced(9));
        return part && *part <= 16 ? std::optional<UINT>(28590 + *part) : std::nullopt;
    }
    struct Alias {
        const char16_t *name;
        UINT number;
    };
    static constexpr Alias kAliases[] = {
        {u"koi8-r", 20866},  {u"koi8-u", 21866},  {u"macintosh", 10000}, {u"us-ascii", 20127},
        {u"utf-8", CP_UTF8}, {u"utf-16le", 1200}, {u"utf-16", 1200},     {u"shift_jis", 932},
        {u"gbk", 936},       {u"big5", 950},      {u"euc-kr", 51949},    {u"tis-620", 874},
    };
    for (const Alias &alias : kAliases)
        if (key == QStringView(alias.name))
            return alias.number;
    return number(key);
}

} // namespace

const char *const kSystemConverter = "Windows";

bool systemByteTable(const QString &name, ByteTable *table) {
    const std::optional<UINT> page = codePageNumber(name);
    CPINFOEXW info{};
    if (!page || !GetCPInfoExW(*page, 0, &info) || info.MaxCharSize != 1)
        return false;
    for (size_t b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t c = 0;
        // MB_ERR_INVALID_CHARS: a byte the page leaves out fails rather than become a stand-in.
        table->defined[b] = MultiByteToWideChar(*page, MB_ERR_INVALID_CHARS, &byte, 1, &c, 1) == 1;
        table->chars[b] = table->defined[b] ? static_cast<char16_t>(c) : u'\uFFFD';
        if (!table->defined[b])
            continue;
        // No best fit and a flag for the default character: only the byte itself counts as the
        // way back, never a look-alike.
        char back = 0;
        BOOL usedDefault = FALSE;
        const int written = WideCharToMultiByte(*page, WC_NO_BEST_FIT_CHARS, &c, 1, &back, 1,
                                                nullptr, &usedDefault);
        table->defined[b] = written == 1 && !usedDefault && back == byte;
    }
    return true;
}

} // namespace qle
