#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

namespace qle {

// One mission: three texts, the text ID kept as the text that was read or typed.
//
// A row from a load.def always fits in the code page and in 32 bytes a field, so it is kept as
// those bytes, inline: a million rows are then one block of memory with no allocation per row.
// Any other text (a character the code page lacks, a longer text) is kept as it is, out of line,
// and is reported when the list is saved. The inline form is what keeps opening a million rows
// within half a second: with one QString a cell a row took 175 bytes and the open 0.53 s.
class MissionRow {
public:
    enum Cell { Name = 0, Filename = 1, Textid = 2 };
    static constexpr int kCellCount = 3;

    MissionRow() = default;
    MissionRow(QStringView name, QStringView filename, QStringView textid);
    MissionRow(const MissionRow &other);
    MissionRow &operator=(const MissionRow &other);
    MissionRow(MissionRow &&) noexcept = default;
    MissionRow &operator=(MissionRow &&) noexcept = default;
    ~MissionRow() = default;

    QString cell(int cell) const;
    QString name() const { return cell(Name); }
    QString filename() const { return cell(Filename); }
    QString textid() const { return cell(Textid); }

    friend bool operator==(const MissionRow &a, const MissionRow &b);

private:
    friend class MissionCodec;
    static constexpr int kInlineTextid = 12;
    static constexpr int kInlineSize = 32 + 32 + kInlineTextid;

    // Name bytes, then file name bytes, then the text ID's ASCII characters.
    std::array<char, kInlineSize> m_bytes{};
    std::array<quint8, kCellCount> m_length{};
    std::unique_ptr<std::array<QString, kCellCount>> m_wide;
};

using MissionList = QList<MissionRow>;

} // namespace qle

Q_DECLARE_TYPEINFO(qle::MissionRow, Q_RELOCATABLE_TYPE);

namespace qle {

// Consecutive row numbers, first to first + count - 1.
struct RowRun {
    int first;
    int count;
    int last() const { return first + count - 1; }
};
// The runs of consecutive numbers in row numbers given ascending, each once, in their order.
// Rows go in and out of a list, a selection and the undo history run by run.
QList<RowRun> rowRuns(const QList<int> &rows);

// Names of the three fields as messages give them.
QString cellTitle(int cell);

// Largest file the editor opens: far beyond any real load.def, small enough to fit in memory.
inline constexpr qint64 kMaxFileSize = Q_INT64_C(1) << 30;

// Whole records only; a trailing remainder of 1 to 67 bytes is ignored.
MissionList decodeMissions(QByteArrayView bytes);
void appendDecodedMissions(MissionList &rows, QByteArrayView records);

// Encodes every row, or throws EConvertError for the first row that cannot be stored, with its
// index in row(): a text ID that is not a number, a character outside the code page, a text
// longer than its field (the last two name the row in the message too).
QByteArray encodeMissions(const MissionList &rows);

// Reads a whole file. Throws EOSError for a file that cannot be read in full, so a caller never
// sees a partial list. The bytes after the last whole record, which a save will not write back,
// are counted into partRecordBytes when it is given.
MissionList readMissionFile(const QString &path, qint64 *partRecordBytes = nullptr);
// The whole file as it is, a part record at its end included, for tools that show every byte.
// Throws as readMissionFile does.
QByteArray readMissionFileBytes(const QString &path);

// Encodes every row first, then replaces the file atomically: on any error the file is untouched.
void writeMissionFile(const QString &path, const MissionList &rows);

} // namespace qle
