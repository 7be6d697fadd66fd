#pragma once
// One table of record file names and the files and links a folder holds, with what the picture
// search makes of each: the index, loaddef check --pictures and the editor's tooltip all run it,
// so that the command line and the editor give the same answer for every case.
#include "TestFiles.h"
#include "TgaFiles.h"

#include "pictures/PictureIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

Q_DECLARE_METATYPE(qle::PictureMatch::Kind)

namespace picturenames {

using qle::PictureMatch;

// Columns: the folder's files ("a -> b" a link to b), the record's file name, the kind of match
// and the paths found (relative, with slashes).
inline void addRows() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<PictureMatch::Kind>("kind");
    QTest::addColumn<QStringList>("found");
    const QString lodz = QStringLiteral("LODZ.tga");
    // clang-format off
    QTest::newRow("exact name")          << QStringList{"LODZ.tga", "other.tga"} << lodz << PictureMatch::Found     << QStringList{"LODZ.tga"};
    QTest::newRow("other letter case")   << QStringList{"Lodz.TGA"}              << lodz << PictureMatch::OtherCase << QStringList{"Lodz.TGA"};
    QTest::newRow("Polish letters")      << QStringList{u"łódź.tga"_qs}         << u"ŁÓDŹ.TGA"_qs << PictureMatch::OtherCase << QStringList{u"łódź.tga"_qs};
    QTest::newRow("in a subfolder")      << QStringList{"maps/east/LODZ.tga"}    << lodz << PictureMatch::Found     << QStringList{"maps/east/LODZ.tga"};
    QTest::newRow("twice")               << QStringList{"a/LODZ.tga", "b/lodz.tga"} << lodz << PictureMatch::Twice  << QStringList{"a/LODZ.tga", "b/lodz.tga"};
    QTest::newRow("three times")         << QStringList{"LODZ.tga", "a/LODZ.tga", "b/c/LODZ.TGA"} << lodz << PictureMatch::Twice << QStringList{"LODZ.tga", "a/LODZ.tga", "b/c/LODZ.TGA"};
    QTest::newRow("missing")             << QStringList{"LODZ.tg", "LODZ.tga.bak"} << lodz << PictureMatch::Missing << QStringList{};
    QTest::newRow("a folder of the name") << QStringList{"LODZ.tga/inside.tga"}  << lodz << PictureMatch::Folder    << QStringList{"LODZ.tga"};
    QTest::newRow("at the depth")        << QStringList{"1/2/3/4/LODZ.tga"}      << lodz << PictureMatch::Found     << QStringList{"1/2/3/4/LODZ.tga"};
    QTest::newRow("beyond the depth")    << QStringList{"1/2/3/4/5/LODZ.tga"}    << lodz << PictureMatch::Missing   << QStringList{};
    QTest::newRow("name with a folder")  << QStringList{"maps/LODZ.tga", "old/LODZ.tga"} << u"maps\\LODZ.tga"_qs << PictureMatch::Found << QStringList{"maps/LODZ.tga"};
    QTest::newRow("its folder in other case") << QStringList{"Maps/LODZ.tga"}    << u"maps/LODZ.tga"_qs << PictureMatch::OtherCase << QStringList{"Maps/LODZ.tga"};
    // Windows drops trailing dots and spaces from each part and follows . and ..
    QTest::newRow("trailing dot")        << QStringList{"m1.tga"}                << "m1.tga."       << PictureMatch::Found     << QStringList{"m1.tga"};
    QTest::newRow("trailing space")      << QStringList{"m1.tga"}                << "m1.tga "       << PictureMatch::Found     << QStringList{"m1.tga"};
    QTest::newRow("trailing dot, space, dot") << QStringList{"m1.tga"}           << "m1.tga. ."     << PictureMatch::Found     << QStringList{"m1.tga"};
    QTest::newRow("trailing dot, other case") << QStringList{"M1.TGA"}           << "m1.tga."       << PictureMatch::OtherCase << QStringList{"M1.TGA"};
    QTest::newRow("a folder's trailing dot") << QStringList{"maps/m2.tga", "old/m2.tga"} << "maps.\\m2.tga" << PictureMatch::Found << QStringList{"maps/m2.tga"};
    QTest::newRow("this folder")         << QStringList{"m4.tga"}                << ".\\m4.tga"     << PictureMatch::Found     << QStringList{"m4.tga"};
    QTest::newRow("into a folder and out") << QStringList{"m4.tga", "maps/m2.tga"} << "maps\\..\\m4.tga" << PictureMatch::Found << QStringList{"m4.tga"};
    QTest::newRow("out and in again")    << QStringList{"maps/m2.tga", "old/m2.tga"} << "old\\..\\maps\\m2.tga" << PictureMatch::Found << QStringList{"maps/m2.tga"};
    QTest::newRow("above the folders")   << QStringList{"m1.tga"}                << "..\\m1.tga"    << PictureMatch::Missing   << QStringList{};
    QTest::newRow("a leading space")     << QStringList{"m1.tga"}                << " m1.tga"       << PictureMatch::Missing   << QStringList{};
    QTest::newRow("a leading backslash") << QStringList{"m1.tga"}                << "\\m1.tga"      << PictureMatch::Found     << QStringList{"m1.tga"};
    QTest::newRow("a drive letter")      << QStringList{"m1.tga"}                << "C:\\m1.tga"    << PictureMatch::Missing   << QStringList{};
    QTest::newRow("empty name")          << QStringList{"LODZ.tga"}              << QString() << PictureMatch::Missing << QStringList{};
    // clang-format on
#ifndef Q_OS_WIN
    // Only a case-sensitive folder holds both; Windows would take either.
    QTest::newRow("two cases in one folder")
        << QStringList{"LODZ.tga", "lodz.tga"} << lodz << PictureMatch::Twice
        << QStringList{"LODZ.tga", "lodz.tga"};
    // A folder is found under every path to it, the link nearer the top than its own.
    const QStringList aliased{"textures/maps/l2.tga", "alias -> textures/maps"};
    const QStringList linkedFile{"c/l3.tga", "e/l3.tga -> ../c/l3.tga"};
    // clang-format off
    QTest::newRow("a linked folder, its own path") << aliased << "textures\\maps\\l2.tga" << PictureMatch::Found << QStringList{"textures/maps/l2.tga"};
    QTest::newRow("a linked folder, the link")     << aliased << "alias\\l2.tga"          << PictureMatch::Found << QStringList{"alias/l2.tga"};
    QTest::newRow("a linked folder, the name alone") << aliased << "l2.tga"               << PictureMatch::Found << QStringList{"alias/l2.tga"};
    QTest::newRow("below a linked folder")         << QStringList{"t/maps/east/l5.tga", "a -> t/maps"} << "t\\maps\\east\\l5.tga" << PictureMatch::Found << QStringList{"t/maps/east/l5.tga"};
    QTest::newRow("a linked file, the name alone") << linkedFile << "l3.tga"              << PictureMatch::Found << QStringList{"c/l3.tga"};
    QTest::newRow("a linked file, the link")       << linkedFile << "e\\l3.tga"           << PictureMatch::Found << QStringList{"e/l3.tga"};
    QTest::newRow("a linked file, the link in other case") << linkedFile << "E\\l3.tga"   << PictureMatch::OtherCase << QStringList{"e/l3.tga"};
    QTest::newRow("two files, one also linked")    << QStringList{"a/l4.tga", "b/l4.tga", "c -> a"} << "l4.tga" << PictureMatch::Twice << QStringList{"a/l4.tga", "b/l4.tga"};
    QTest::newRow("a link loop")                   << QStringList{"maps/l6.tga", "maps/loop -> .."} << "maps\\l6.tga" << PictureMatch::Found << QStringList{"maps/l6.tga"};
    // clang-format on
#endif
}

// Puts the files and links of a row into the folder, each file a small readable picture.
inline bool makeFiles(const QDir &root, const QStringList &files) {
    for (const QString &file : files) {
        const QString link = file.section(QStringLiteral(" -> "), 0, 0);
        if (!root.mkpath(QFileInfo(root.filePath(link)).path()))
            return false;
        if (link == file)
            testfiles::writeBytes(root.filePath(file), tgafiles::makeTga(tgafiles::Kind::True24));
        else if (!QFile::link(file.section(QStringLiteral(" -> "), 1), root.filePath(link)))
            return false;
    }
    return true;
}

// What is said of a record whose picture is not plainly found, as loaddef says it (the
// tooltip says it as a sentence); null for a picture found.
inline QString finding(PictureMatch::Kind kind, const QStringList &found) {
    switch (kind) {
    case PictureMatch::Found:
        return {};
    case PictureMatch::OtherCase:
        return QStringLiteral("found only as %1 (the letter case differs)").arg(found.front());
    case PictureMatch::Twice:
        return QStringLiteral("found %1 times: %2")
            .arg(QString::number(found.size()), found.join(QStringLiteral(", ")));
    case PictureMatch::Folder:
        return QStringLiteral("found only as a folder: %1").arg(found.front());
    case PictureMatch::Missing:
        break;
    }
    return QStringLiteral("picture not found");
}

} // namespace picturenames
