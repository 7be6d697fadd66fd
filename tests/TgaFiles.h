#pragma once

// Small TGA pictures of every kind a game ships, made by the tests: a 3 x 2 picture stored as
// each kind, and what a reader must make of it.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tgafiles {

enum class Kind { True15, True16, True24, True32, Grey8, Grey16, Mapped8, Mapped16 };

struct Options {
    bool rle = false;
    // The first stored row is the top one, else the bottom one (the default of the format).
    bool topOrigin = false;
    bool rightToLeft = false;
};

using Rgba = std::array<quint8, 4>;

// Rows from the top. The colours are exact in 5 bits a channel, so every kind stores them all;
// the second row repeats a pixel, which RLE stores as a run. One pixel is half transparent where
// a kind keeps alpha.
inline QList<QList<Rgba>> picture(Kind kind) {
    const bool grey = kind == Kind::Grey8 || kind == Kind::Grey16;
    const bool alpha = kind == Kind::True32 || kind == Kind::Grey16;
    const quint8 a = alpha ? 0x80 : 0xFF;
    if (grey)
        return {{Rgba{0, 0, 0, 255}, Rgba{0x80, 0x80, 0x80, 255}, Rgba{255, 255, 255, a}},
                {Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255}, Rgba{0x40, 0x40, 0x40, 255}}};
    return {{Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}, Rgba{0, 0, 255, a}},
            {Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255}}};
}

// The picture as a reader gives it: RGBA, rows from the top.
inline QByteArray expectedRgba(Kind kind) {
    QByteArray rgba;
    for (const auto &row : picture(kind))
        for (const Rgba &p : row)
            for (quint8 c : p)
                rgba.append(char(c));
    return rgba;
}

inline QList<Rgba> palette(Kind kind) {
    QList<Rgba> colours;
    for (const auto &row : picture(kind))
        for (const Rgba &p : row)
            if (!colours.contains(p))
                colours.append(p);
    return colours;
}

inline QByteArray bytes(std::initializer_list<quint8> values) {
    QByteArray out;
    for (quint8 v : values)
        out.append(char(v));
    return out;
}

// RLE packets: runs of equal pixels as one, the rest as raw packets.
inline QByteArray rleEncode(const QList<QByteArray> &pixels) {
    QByteArray out;
    qsizetype i = 0;
    while (i < pixels.size()) {
        qsizetype run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run > 1) {
            out.append(char(0x80 | (run - 1)));
            out += pixels[i];
            i += run;
            continue;
        }
        qsizetype raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw + 1] != pixels[i + raw]))
            ++raw;
        out.append(char(raw - 1));
        for (qsizetype k = 0; k < raw; ++k)
            out += pixels[i + k];
        i += raw;
    }
    return out;
}

inline QByteArray header(int width, int height, int imageType, int pixelBits, int descriptor,
                         int mapLength = 0, int mapBits = 0, int mapFirst = 0) {
    QByteArray h(18, '\0');
    h[1] = char(mapLength > 0 ? 1 : 0);
    h[2] = char(imageType);
    h[3] = char(mapFirst & 0xFF);
    h[4] = char(mapFirst >> 8);
    h[5] = char(mapLength & 0xFF);
    h[6] = char(mapLength >> 8);
    h[7] = char(mapBits);
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(pixelBits);
    h[17] = char(descriptor);
    return h;
}

// A value as `bits` bits store it: little-endian, in whole bytes.
inline QByteArray packed(quint32 value, int bits) {
    QByteArray out;
    for (int i = 0; i < (bits + 7) / 8; ++i)
        out.append(char(value >> 8 * i & 0xFF));
    return out;
}

// How a picture is laid out in its file, apart from its pixels.
struct Layout {
    // 1, 2, 3 plain, 9, 10, 11 RLE.
    int imageType = 2;
    int pixelBits = 24;
    // The low four bits of the descriptor.
    int alphaBits = 0;
    bool topOrigin = false;
    bool rightToLeft = false;
    // The colour map as stored, each entry of mapBits bits; a true-colour picture may carry one
    // too, which readers skip.
    QList<quint32> map;
    int mapBits = 24;
    int mapFirst = 0;
    QByteArray imageId;
    // A TGA 2.0 footer, with an extension area when extensionAlpha (its attributes type) is 0
    // or more.
    bool footer = false;
    int extensionAlpha = -1;
    // RLE packets end with each row, as TGA 2.0 asks; earlier writers let them run on.
    bool rowPackets = false;

    bool rle() const { return imageType >= 9; }
};

// The TGA 2.0 extension area of 495 bytes, all but its size and attributes type empty.
inline QByteArray extensionArea(int attributesType) {
    QByteArray area(495, '\0');
    area[0] = char(495 & 0xFF);
    area[1] = char(495 >> 8);
    area[494] = char(attributesType);
    return area;
}

// A picture of `width` x `height` pixels, `pixels` its stored values (colour-map indices for a
// colour-mapped one) from the top row, left to right.
inline QByteArray writeTga(const Layout &layout, int width, int height,
                           const QList<quint32> &pixels) {
    const int descriptor =
        (layout.topOrigin ? 0x20 : 0) | (layout.rightToLeft ? 0x10 : 0) | (layout.alphaBits & 0x0F);
    QByteArray tga = header(width, height, layout.imageType, layout.pixelBits, descriptor,
                            int(layout.map.size()), layout.mapBits, layout.mapFirst);
    tga[0] = char(layout.imageId.size());
    tga += layout.imageId;
    for (quint32 entry : layout.map)
        tga += packed(entry, layout.mapBits);
    QList<QByteArray> stored;
    for (int r = 0; r < height; ++r) {
        const int row = layout.topOrigin ? r : height - 1 - r;
        for (int c = 0; c < width; ++c) {
            const int column = layout.rightToLeft ? width - 1 - c : c;
            stored.append(packed(pixels[qsizetype(row) * width + column], layout.pixelBits));
        }
    }
    if (layout.rle() && layout.rowPackets)
        for (int r = 0; r < height; ++r)
            tga += rleEncode(stored.mid(qsizetype(r) * width, width));
    else if (layout.rle())
        tga += rleEncode(stored);
    else
        for (const QByteArray &p : stored)
            tga += p;
    if (layout.footer) {
        quint32 extensionAt = 0;
        if (layout.extensionAlpha >= 0) {
            extensionAt = quint32(tga.size());
            tga += extensionArea(layout.extensionAlpha);
        }
        tga += packed(extensionAt, 32) + packed(0, 32);
        tga += QByteArray("TRUEVISION-XFILE.", 18);
    }
    return tga;
}

inline int bitsOf(Kind kind) {
    switch (kind) {
    case Kind::True15:
        return 15;
    case Kind::True16:
    case Kind::Grey16:
    case Kind::Mapped16:
        return 16;
    case Kind::True24:
        return 24;
    case Kind::True32:
        return 32;
    case Kind::Grey8:
    case Kind::Mapped8:
        return 8;
    }
    return 0;
}

// One pixel as the kind stores it, as a number.
inline quint32 storedValue(Kind kind, const Rgba &p) {
    switch (kind) {
    case Kind::True15:
    case Kind::True16:
        return quint32((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3);
    case Kind::True24:
        return quint32(p[0] << 16 | p[1] << 8 | p[2]);
    case Kind::True32:
        return quint32(p[3]) << 24 | quint32(p[0] << 16 | p[1] << 8 | p[2]);
    case Kind::Grey8:
        return p[0];
    case Kind::Grey16:
        return quint32(p[3] << 8 | p[0]);
    case Kind::Mapped8:
    case Kind::Mapped16:
        return quint32(palette(kind).indexOf(p));
    }
    return 0;
}

inline QByteArray makeTga(Kind kind, Options options = {}) {
    const bool mapped = kind == Kind::Mapped8 || kind == Kind::Mapped16;
    const bool grey = kind == Kind::Grey8 || kind == Kind::Grey16;
    Layout layout;
    layout.imageType = (mapped ? 1 : grey ? 3 : 2) + (options.rle ? 8 : 0);
    layout.pixelBits = bitsOf(kind);
    layout.alphaBits = kind == Kind::True32 || kind == Kind::Grey16 ? 8 : 0;
    layout.topOrigin = options.topOrigin;
    layout.rightToLeft = options.rightToLeft;
    if (mapped)
        for (const Rgba &p : palette(kind))
            layout.map.append(storedValue(Kind::True24, p));
    QList<quint32> pixels;
    for (const auto &row : picture(kind))
        for (const Rgba &p : row)
            pixels.append(storedValue(kind, p));
    return writeTga(layout, 3, 2, pixels);
}

} // namespace tgafiles
