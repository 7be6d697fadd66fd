// loaddef show: the records as a table to read, or a line each for diffs.
#include "Command.h"
#include "Inspect.h"
#include "Messages.h"

#include "format/Record.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace qle {

namespace {

// Output made a line at a time: room for the longest line, written through a pointer.
class Lines {
public:
    // Room for about `size` bytes, which costs nothing until it is written.
    explicit Lines(qsizetype size) { m_bytes.resize(size); }
    char *room(qsizetype size) {
        if (m_used + size > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + size));
        return m_bytes.data() + m_used;
    }
    void advance(const char *to) { m_used = to - m_bytes.constData(); }
    QByteArray take() {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

struct ShownByte {
    char bytes[4];
    quint8 size;
    quint8 width; // characters on the screen
};
using ShownBytes = std::array<ShownByte, 256>;

ShownByte hexForm(unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    return {{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]}, 4, 4};
}

// A byte's character in UTF-8, or \xNN for the byte itself when it has none or is a control
// character: the byte, since the code page may put a control character on another byte.
ShownBytes shownBytes(const CodePage &page, ShowForm form) {
    ShownBytes shown{};
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        ShownByte &s = shown[byte];
        const QByteArrayView utf8 = page.utf8(byte);
        const uint c = page.isDefined(byte) ? QString::fromUtf8(utf8).front().unicode() : 0;
        if (c >= 0x20 && (c < 0x7F || c >= 0xA0) &&
            (form == ShowForm::Table || !isInvisible(char16_t(c)))) {
            std::memcpy(s.bytes, utf8.data(), static_cast<size_t>(utf8.size()));
            s.size = static_cast<quint8>(utf8.size());
            s.width = 1;
        } else {
            s = hexForm(byte);
        }
    }
    return shown;
}

int shownWidth(QByteArrayView bytes, const ShownBytes &shown) {
    int width = 0;
    for (const char b : bytes)
        width += shown[static_cast<unsigned char>(b)].width;
    return width;
}

char *putShown(char *p, QByteArrayView bytes, const ShownBytes &shown) {
    for (const char b : bytes) {
        const ShownByte &s = shown[static_cast<unsigned char>(b)];
        std::memcpy(p, s.bytes, 4);
        p += s.size;
    }
    return p;
}

char *putSpaces(char *p, qsizetype count) {
    if (count > 0) {
        std::memset(p, ' ', static_cast<size_t>(count));
        p += count;
    }
    return p;
}

int digitCount(quint64 value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The number right-aligned in `width` characters.
char *putNumber(char *p, quint64 value, int width) {
    const int digits = digitCount(value);
    p = putSpaces(p, width - digits);
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + digits;
}

// A text field as --plain shows it: the text, then, when anything but zeros follows its
// terminator, \x00 and the bytes up to the last of them, so that no byte of the field can change
// without changing the line.
char *putPlainField(char *p, const char *record, FieldLayout field, const ShownBytes &shown) {
    const QByteArrayView text = textFieldBytes(record, field);
    p = putShown(p, text, shown);
    qsizetype end = field.size;
    while (end > text.size() && record[field.offset + end - 1] == 0)
        --end;
    return putShown(p, QByteArrayView(record + field.offset + text.size(), end - text.size()),
                    shown);
}

} // namespace

QByteArray showMissions(QByteArrayView file, const CodePage &page, ShowForm form) {
    ShownBytes shown = shownBytes(page, form);
    Lines out(file.size() / kRecordSize * 96 + 1024);
    const qsizetype count = file.size() / kRecordSize;
    // The widest field, for a row of up to 32 bytes of four characters each.
    constexpr qsizetype kMaxLine = 24 + 2 * kTextFieldSize * 4 + 32;
    if (form == ShowForm::Plain) {
        // Every line must read back to one record only: a backslash of the text itself is
        // doubled, so that it cannot be taken for the start of an \xNN.
        shown[static_cast<unsigned char>('\\')] = {{'\\', '\\'}, 2, 2};
        shown[0] = hexForm(0);
        for (qsizetype i = 0; i < count; ++i) {
            const char *r = file.data() + i * kRecordSize;
            char *p = putPlainField(out.room(kMaxLine), r, kNameField, shown);
            *p++ = '\t';
            p = putPlainField(p, r, kFilenameField, shown);
            *p++ = '\t';
            p = putNumber(p, decodeTextid(r + kTextidField.offset), 0);
            *p++ = '\n';
            out.advance(p);
        }
        // A line without tabs, which no record's line is.
        if (const QByteArrayView tail = file.sliced(count * kRecordSize); !tail.isEmpty()) {
            char *p = std::copy_n("part record: ", 13, out.room(16 + tail.size() * 4));
            for (const char b : tail)
                p = std::copy_n(hexForm(static_cast<unsigned char>(b)).bytes, 4, p);
            *p++ = '\n';
            out.advance(p);
        }
        return out.take();
    }
    // At least as wide as the headings: "#", "Name", "File name", "Text ID".
    int widths[4] = {digitCount(quint64(count)), 4, 9, 7};
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        widths[1] = std::max(widths[1], shownWidth(textFieldBytes(r, kNameField), shown));
        widths[2] = std::max(widths[2], shownWidth(textFieldBytes(r, kFilenameField), shown));
        widths[3] = std::max(widths[3], digitCount(decodeTextid(r + kTextidField.offset)));
    }
    char *p = putSpaces(out.room(kMaxLine), widths[0] - 1);
    *p++ = '#';
    p = putSpaces(p, 2);
    p = putSpaces(std::copy_n("Name", 4, p), widths[1] - 4 + 2);
    p = putSpaces(std::copy_n("File name", 9, p), widths[2] - 9 + 2);
    p = putSpaces(p, widths[3] - 7);
    p = std::copy_n("Text ID\n", 8, p);
    out.advance(p);
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        p = putNumber(out.room(kMaxLine), quint64(i + 1), widths[0]);
        p = putSpaces(p, 2);
        for (int t = 0; t < 2; ++t) {
            const QByteArrayView text = textFieldBytes(r, kTextFields[t]);
            p = putShown(p, text, shown);
            p = putSpaces(p, widths[1 + t] - shownWidth(text, shown) + 2);
        }
        p = putNumber(p, decodeTextid(r + kTextidField.offset), widths[3]);
        *p++ = '\n';
        out.advance(p);
    }
    return out.take();
}

int showCommand(const Request &request, ShowForm form) {
    const QByteArray bytes = readLoadDef(request.file);
    // The rows shown are all a save keeps; the user hears of the rest here, not only from check.
    if (const QString finding = partRecordFinding(bytes.size()); !finding.isNull())
        printError(displayName(request.file) + QStringLiteral(": ") + finding);
    writeAll(kStdio, showMissions(bytes, request.page, form));
    return 0;
}

} // namespace qle
