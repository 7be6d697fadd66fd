#pragma once

#include <QString>
#include <QStringView>

namespace qle {

// What a row typed into the editor's entry dialog or pasted as rows may hold, so that every row
// that comes in by hand can be saved. The dialog refuses the rest as it is typed; a paste of rows
// is refused whole, naming the cell.

inline constexpr int kTextIdDigits = 10;

enum class EntryFault { None, Unstorable, TooLong, NotDigit, TooManyDigits };

struct EntryCheck {
    EntryFault fault = EntryFault::None;
    // The refused character, a surrogate pair whole, for Unstorable and NotDigit.
    QString character;
    bool accepted() const { return fault == EntryFault::None; }
};

// A name or a file name: characters the code page stores (no zero character), at most
// kTextFieldSize of them.
EntryCheck checkEntryText(QStringView text);

// A text ID: up to ten decimal digits. Spaces and line breaks are dropped rather than refused: a
// text ID copied from a spreadsheet cell comes with them. `digits` receives the text ID as it is
// kept, when it is accepted.
EntryCheck checkEntryTextid(QStringView text, QString *digits = nullptr);

} // namespace qle
