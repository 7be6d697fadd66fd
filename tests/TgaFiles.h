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

inline void appendLe16(QByteArray &out, int value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8 & 0xFF));
}

inline QByteArray bytes(std::initializer_list<quint8> values) {
    QByteArray out;
    for (quint8 v : values)
        out.append(char(v));
    return out;
}

// One pixel as the kind stores it.
inline QByteArray storedPixel(Kind kind, const Rgba &p) {
    QByteArray out;
    switch (kind) {
    case Kind::True15:
    case Kind::True16:
        appendLe16(out, (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3);
        break;
    case Kind::True24:
        out = bytes({p[2], p[1], p[0]});
        break;
    case Kind::True32:
        out = bytes({p[2], p[1], p[0], p[3]});
        break;
    case Kind::Grey8:
        out.append(char(p[0]));
        break;
    case Kind::Grey16:
        out = bytes({p[0], p[3]});
        break;
    case Kind::Mapped8:
        out.append(char(palette(kind).indexOf(p)));
        break;
    case Kind::Mapped16:
        appendLe16(out, int(palette(kind).indexOf(p)));
        break;
    }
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
                         int mapLength = 0, int mapBits = 0) {
    QByteArray h(18, '\0');
    h[1] = char(mapLength > 0 ? 1 : 0);
    h[2] = char(imageType);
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

inline QByteArray makeTga(Kind kind, Options options = {}) {
    const bool mapped = kind == Kind::Mapped8 || kind == Kind::Mapped16;
    const bool grey = kind == Kind::Grey8 || kind == Kind::Grey16;
    int type = mapped ? 1 : grey ? 3 : 2;
    if (options.rle)
        type += 8;
    const int bits = kind == Kind::True15                           ? 15
                     : kind == Kind::True16                         ? 16
                     : kind == Kind::True24                         ? 24
                     : kind == Kind::True32                         ? 32
                     : kind == Kind::Grey8 || kind == Kind::Mapped8 ? 8
                                                                    : 16;
    const int descriptor = (options.topOrigin ? 0x20 : 0) | (options.rightToLeft ? 0x10 : 0) |
                           (kind == Kind::True32 || kind == Kind::Grey16 ? 8 : 0);
    QList<QList<Rgba>> rows = picture(kind);
    QByteArray tga = header(3, 2, type, bits, descriptor, mapped ? int(palette(kind).size()) : 0,
                            mapped ? 24 : 0);
    if (mapped)
        for (const Rgba &p : palette(kind))
            tga += storedPixel(Kind::True24, p);
    QList<QByteArray> pixels;
    for (int r = 0; r < rows.size(); ++r) {
        auto row = rows[options.topOrigin ? r : rows.size() - 1 - r];
        if (options.rightToLeft)
            std::reverse(row.begin(), row.end());
        for (const Rgba &p : row)
            pixels.append(storedPixel(kind, p));
    }
    if (options.rle)
        return tga + rleEncode(pixels);
    for (const QByteArray &p : pixels)
        tga += p;
    return tga;
}

} // namespace tgafiles
