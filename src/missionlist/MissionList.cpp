/*
 * Loads a list of missions from a file of records, holds it compactly and writes it back.
 * readMissionFile feeds chunks of whole records to appendDecodedMissions, where MissionCodec
 * copies the text bytes straight into each row's inline buffer. A row built from texts that do not
 * fit there keeps them as strings in m_wide, so code that uses a row must test m_wide before it
 * trusts the bytes. Saving runs the codec the other way over the whole list before the file is
 * written.
 */
#include "MissionList.h"

#include "missionlist/Captions.h"

#include "format/CodePage.h"
#include "format/Record.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"

#include <cerrno>

#include <QDir>

#include <array>
#include <cstring>

namespace qle {

namespace {

// Where each cell starts in m_bytes. These must equal the record's field offsets, as asserted
// below, because encode copies both texts in one block. The text ID's slot differs in size: 12
// characters here, 4 bytes in the record.
constexpr std::array<int, MissionRow::kCellCount> kInlineOffset{0, 32, 64};

[[noreturn]] void raiseEndedEarly(const QString &path, qint64 missing) {
    throw EOSError(EIO,
                   QStringLiteral("%1 ended %2 bytes early: it changed while it was being read.")
                       .arg(QDir::toNativeSeparators(path), QString::number(missing)));
}

} // namespace

MissionRow::MissionRow(QStringView name, QStringView filename, QStringView textid) {
    const std::array<QStringView, kCellCount> texts{name, filename, textid};
    // Checked before the loop because the text ID's characters are written to their slot with no
    // other bound. encodeTextField checks the length of the two texts itself.
    bool fits = textid.size() <= kInlineTextid;
    for (int c = 0; fits && c < kCellCount; ++c) {
        char *out = m_bytes.data() + kInlineOffset[c];
        const QStringView text = texts[static_cast<size_t>(c)];
        if (c == Textid) {
            for (qsizetype i = 0; fits && i < text.size(); ++i) {
                const char16_t ch = text[i].unicode();
                // Any ASCII character but zero is kept, digit or not; the text is turned into a
                // number only on encoding.
                fits = ch != 0 && ch < 0x80;
                out[i] = static_cast<char>(ch);
            }
        } else {
            fits = encodeTextField(text, out) == EncodeResult::Ok;
        }
        m_length[static_cast<size_t>(c)] = static_cast<quint8>(fits ? text.size() : 0);
    }
    // One cell that does not fit sends all three out of line, so a row is never half inline. The
    // cells done before it have left bytes behind, which are cleared.
    if (!fits) {
        m_bytes.fill(0);
        m_length.fill(0);
        m_wide = std::make_unique<std::array<QString, kCellCount>>();
        for (int c = 0; c < kCellCount; ++c)
            (*m_wide)[static_cast<size_t>(c)] = texts[static_cast<size_t>(c)].toString();
    }
}

MissionRow::MissionRow(const MissionRow &other)
    : m_bytes(other.m_bytes), m_length(other.m_length),
      m_wide(other.m_wide ? std::make_unique<std::array<QString, kCellCount>>(*other.m_wide)
                          : nullptr) {}

MissionRow &MissionRow::operator=(const MissionRow &other) {
    // The copy is made in full before it is moved in, so a failed allocation leaves this row
    // unchanged.
    if (this != &other)
        *this = MissionRow(other);
    return *this;
}

QString MissionRow::cell(int cell) const {
    if (cell < 0 || cell >= kCellCount)
        return {};
    if (m_wide)
        return (*m_wide)[static_cast<size_t>(cell)];
    const QByteArrayView bytes(m_bytes.data() + kInlineOffset[cell],
                               m_length[static_cast<size_t>(cell)]);
    return cell == Textid ? QString::fromLatin1(bytes) : CodePage::editor().decode(bytes);
}

bool operator==(const MissionRow &a, const MissionRow &b) {
    // A wide row never equals an inline one: the constructor goes wide only for texts the inline
    // form cannot hold.
    if (a.m_wide || b.m_wide)
        return a.m_wide && b.m_wide && *a.m_wide == *b.m_wide;
    // Whole buffers can be compared only because the bytes past each text are zero. Code that
    // fills m_bytes has to keep that so.
    return a.m_length == b.m_length && a.m_bytes == b.m_bytes;
}

QList<RowRun> rowRuns(const QList<int> &rows) {
    QList<RowRun> runs;
    for (const int row : rows) {
        // Rows 3, 4, 5, 9 give the runs {3, 3} and {9, 1}. A repeated number would start a run of
        // its own.
        if (!runs.isEmpty() && runs.back().first + runs.back().count == row)
            ++runs.back().count;
        else
            runs.append({row, 1});
    }
    return runs;
}

QString cellTitle(int cell) {
    return QString::fromLatin1(kCellCaptions[cell]);
}

// Moves rows to and from records without going through Unicode.
class MissionCodec {
public:
    // Expects a newly constructed row: m_wide is not reset, and the text ID's slot is not cleared
    // past its digits.
    static void decode(const char *record, MissionRow &row) {
        for (const auto &[cell, field] : kTextFields) {
            char *out = row.m_bytes.data() + kInlineOffset[cell];
            const int length = textFieldLength(record + field.offset);
            std::memcpy(out, record + field.offset, static_cast<size_t>(length));
            // Whatever the record held after the text's first zero byte is dropped here, so a save
            // writes zeros in its place.
            std::memset(out + length, 0, static_cast<size_t>(field.size - length));
            row.m_length[cell] = static_cast<quint8>(length);
        }
        quint32 id = decodeTextid(record + kTextidField.offset);
        // Ten digits are enough for the largest quint32, 4294967295. They come out lowest first
        // and are reversed below; the do loop gives 0 its one digit.
        char digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + id % 10);
            id /= 10;
        } while (id != 0);
        char *out = row.m_bytes.data() + kInlineOffset[MissionRow::Textid];
        for (int i = 0; i < count; ++i)
            out[i] = digits[count - 1 - i];
        row.m_length[MissionRow::Textid] = static_cast<quint8>(count);
    }

    // Throws EConvertError naming the row when it cannot be stored.
    static void encode(const MissionRow &row, qsizetype index, char *record) {
        if (!row.m_wide) {
            // Inline bytes are zero past each text, exactly as the fields want them.
            std::memcpy(record, row.m_bytes.data(), 64);
            encodeTextid(StrToTextid(QLatin1StringView(row.m_bytes.data() +
                                                           kInlineOffset[MissionRow::Textid],
                                                       row.m_length[MissionRow::Textid])),
                         record + kTextidField.offset);
            return;
        }
        for (const auto &[cell, field] : kTextFields) {
            const QString &text = (*row.m_wide)[cell];
            const EncodeResult result = encodeTextField(text, record + field.offset);
            if (result != EncodeResult::Ok)
                raiseFieldError(index, cell, result, text);
        }
        encodeTextid(StrToTextid((*row.m_wide)[MissionRow::Textid]), record + kTextidField.offset);
    }

private:
    static constexpr std::array<std::pair<size_t, FieldLayout>, 2> kTextFields{
        {{MissionRow::Name, kNameField}, {MissionRow::Filename, kFilenameField}}};

    [[noreturn]] static void raiseFieldError(qsizetype row, size_t cell, EncodeResult result,
                                             QStringView text);
};

static_assert(kNameField.offset == kInlineOffset[MissionRow::Name] &&
              kFilenameField.offset == kInlineOffset[MissionRow::Filename] &&
              kTextidField.offset == kInlineOffset[MissionRow::Textid]);

void appendDecodedMissions(MissionList &rows, QByteArrayView records) {
    const qsizetype count = records.size() / kRecordSize;
    const qsizetype first = rows.size();
    // The pointer is taken after the resize, which may move the rows.
    rows.resize(first + count);
    MissionRow *out = rows.data() + first;
    for (qsizetype i = 0; i < count; ++i)
        MissionCodec::decode(records.data() + i * kRecordSize, out[i]);
}

MissionList decodeMissions(QByteArrayView bytes) {
    MissionList rows;
    rows.reserve(bytes.size() / kRecordSize);
    appendDecodedMissions(rows, bytes);
    return rows;
}

void MissionCodec::raiseFieldError(qsizetype row, size_t cell, EncodeResult result,
                                   QStringView text) {
    // The message counts rows from 1, the exception's index from 0. Title and reason go into one
    // arg call, so a "%1" in the user's text is not taken for a placeholder.
    throw EConvertError(QStringLiteral("Row %1, %2: %3")
                            .arg(row + 1)
                            .arg(cellTitle(int(cell)), encodeErrorText(result, text)));
}

QByteArray encodeMissions(const MissionList &rows) {
    // Can start uninitialized because encode fills all 68 bytes of a record or throws, and then
    // the buffer is discarded.
    QByteArray bytes(rows.size() * kRecordSize, Qt::Uninitialized);
    char *out = bytes.data();
    // Declared outside the try so that the handler still knows which row failed.
    qsizetype i = 0;
    try {
        for (; i < rows.size(); ++i, out += kRecordSize)
            MissionCodec::encode(rows[i], i, out);
    } catch (const EConvertError &e) {
        // The message stays as it was; the row lets the editor show where the save stopped.
        throw EConvertError(e.message(), i);
    }
    return bytes;
}

MissionList readMissionFile(const QString &path, qint64 *partRecordBytes) {
    qint64 size = 0;
    FileHandle file = openRegularFileForReading(path, kMaxFileSize, &size);
    MissionList rows;
    rows.reserve(size / kRecordSize);
    // Whole records at a time, so memory holds the rows and one small buffer, not the file too.
    constexpr qint64 kChunk = qint64(kRecordSize) * 4096;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    // A file of 150 bytes leaves 136 to read, two records, and 14 to report as a part record. As a
    // chunk is also a multiple of the record size, no record is split between two reads.
    qint64 left = size - size % kRecordSize;
    while (left > 0) {
        const qint64 want = std::min(left, kChunk);
        const qint64 got = readFully(file.fd(), buffer.data(), want);
        // The missing bytes are counted up to the end of the last whole record, since the part
        // record is never read.
        if (got != want)
            raiseEndedEarly(path, left - got);
        appendDecodedMissions(rows, QByteArrayView(buffer.constData(), got));
        left -= got;
    }
    file.close();
    if (partRecordBytes)
        *partRecordBytes = size % kRecordSize;
    return rows;
}

QByteArray readMissionFileBytes(const QString &path) {
    qint64 size = 0;
    FileHandle file = openRegularFileForReading(path, kMaxFileSize, &size);
    QByteArray bytes(size, Qt::Uninitialized);
    preferLargePages(bytes.data(), size);
    // Exactly the size found on opening is read: a file that has shrunk since then raises an
    // error, and bytes added to it are left out.
    if (const qint64 got = readFully(file.fd(), bytes.data(), size); got != size)
        raiseEndedEarly(path, size - got);
    file.close();
    return bytes;
}

void writeMissionFile(const QString &path, const MissionList &rows) {
    const QByteArray bytes = encodeMissions(rows);
    writeFileAtomically(path, bytes);
}

} // namespace qle
