/*
 * Picks the pixel size of a caption's font by measuring its text against the room its control has.
 * fitCaption tries sizes downwards from the designed one and asks blankLetter about each smaller
 * size, which rasterises the glyphs to look for ink.
 */
#include "Fonts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRawFont>

#include <algorithm>

void fitCaption(QWidget *control) {
    QString text;
    int room = 0;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        text = label->text();
        const QWidget *next = label->buddy();
        // Both x() values count from the same parent, so a buddy must be the label's sibling:
        // label at 10, buddy at 90 gives 78.
        room = (next ? next->x() - 2 : label->parentWidget()->width()) - label->x();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        text = button->text();
        // The bevel takes a few pixels on each side.
        room = button->width() - 8;
    } else {
        return;
    }
    text.remove(u'&');

    // The first call stores the designed size, since later the font holds the fitted one and a
    // caption could never grow back.
    constexpr const char *kDesigned = "designedPixelSize";
    if (!control->property(kDesigned).isValid())
        control->setProperty(kDesigned, control->font().pixelSize());
    const int designed = control->property(kDesigned).toInt();
    if (designed <= 0)
        return;
    // A smaller size at which a letter would vanish is passed over: a caption a pixel too wide
    // reads better than one with a letter missing.
    QFont font = control->font();
    int chosen = designed;
    // If nothing fits, the smallest size that draws every letter stays; a design below 8 is tried
    // at its own size only.
    for (int size = designed; size >= std::min(designed, 8); --size) {
        font.setPixelSize(size);
        if (size < designed && !blankLetter(text, font, control->devicePixelRatioF()).isNull())
            continue;
        chosen = size;
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    font.setPixelSize(chosen);
    control->setFont(font);
    if (auto *label = qobject_cast<QLabel *>(control))
        label->adjustSize();
}

QChar blankLetter(const QString &text, QFont font, qreal ratio) {
    // Glyphs are checked at device size: 10 pixels at ratio 1.25 become 13.
    font.setPixelSize(qRound(font.pixelSize() * ratio));
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar letter : text) {
        // A letter the font lacks comes from another font.
        const quint32 glyph = raw.glyphIndexesForString(QString(letter)).value(0);
        if (letter.isSpace() || glyph == 0)
            continue;
        const QImage image = raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
        // Only bytes holding pixels are read, not the padding that ends a scan line.
        const qsizetype bytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            const uchar *row = image.constScanLine(y);
            inked = std::any_of(row, row + bytes, [](uchar byte) { return byte != 0; });
        }
        if (!inked)
            return letter;
    }
    return {};
}
