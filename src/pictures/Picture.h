#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qle {

// The largest picture read: a loading screen is far smaller, and a header that claims more is
// refused before any pixel is decoded, so a damaged or hostile file cannot make the program
// allocate gigabytes.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = qint64(16) * 1024 * 1024;

// Why a picture could not be read.
enum class PictureProblem {
    None,
    // The file could not be read: `detail` holds the system's text.
    Unreadable,
    // Not a TGA picture (or too short to be one).
    NotTga,
    // A TGA kind nothing reads: `detail` says which.
    Unsupported,
    // The header claims more than kMaxPictureSide a side or kMaxPicturePixels in all.
    TooLarge,
    // The file ends before its last pixel.
    Truncated,
    // The decoder refused the pixel data: `detail` holds its reason.
    Damaged,
};

// A decoded picture: 8-bit RGBA, rows from the top, left to right.
struct Picture {
    int width = 0;
    int height = 0;
    QByteArray rgba;
    PictureProblem problem = PictureProblem::None;
    QString detail;

    bool ok() const { return problem == PictureProblem::None; }
};

// Reads a TGA picture of any kind a game ships: true colour of 15, 16, 24 and 32 bits, grey,
// colour-mapped, each plain or RLE-compressed, from either origin. The header and the length of
// the data are checked before anything is decoded; a problem is reported, never thrown.
Picture decodeTga(QByteArrayView bytes);
// The same from a file; a file larger than any picture within the limits could be is refused
// unread.
Picture readTgaFile(const QString &path);

// What a TGA header alone says of a picture: enough to describe it without decoding a pixel.
// `problem` is None, Unreadable or NotTga; whether the pixels can be read takes readTgaFile.
struct PictureHeader {
    enum Kind { ColourMapped, TrueColour, Grey };
    int width = 0;
    int height = 0;
    Kind kind = TrueColour;
    int bits = 0;
    bool rle = false;
    PictureProblem problem = PictureProblem::None;
    QString detail;

    bool ok() const { return problem == PictureProblem::None; }
};
PictureHeader decodeTgaHeader(QByteArrayView bytes);
// Reads the 18 bytes of the header and nothing else.
PictureHeader readTgaHeader(const QString &path);

} // namespace qle
