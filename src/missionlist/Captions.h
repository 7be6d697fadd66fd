#pragma once

// The names of the three cells of a mission, each written once for the editor and loaddef.

#include <QStringView>
#include <QtGlobal>

namespace qle {

// The list's column captions in English. The editor's header shows them in the interface's
// language through MissionModel's tr(), whose context lupdate files them under; a save's errors
// name the cells by them. The text ID's caption is the same in every language.
inline constexpr const char *kCellCaptions[] = {
    QT_TRANSLATE_NOOP("MissionModel", "Internal mission name"),
    QT_TRANSLATE_NOOP("MissionModel", "File name (TGA)"), "# Text ID"};

// The cells as loaddef's CSV header and JSON keys name them, and its messages too; the editor
// takes a pasted line of them for a header.
inline constexpr QStringView kFieldNames[] = {u"name", u"filename", u"textid"};

} // namespace qle
