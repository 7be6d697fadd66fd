#include "Fonts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

void fitCaption(QWidget *control) {
    QString text;
    int room = 0;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        text = label->text();
        const QWidget *next = label->buddy();
        room = (next ? next->x() - 2 : label->parentWidget()->width()) - label->x();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        text = button->text();
        // The bevel takes a few pixels on each side.
        room = button->width() - 8;
    } else {
        return;
    }
    text.remove(u'&');

    constexpr const char *kDesigned = "designedPixelSize";
    if (!control->property(kDesigned).isValid())
        control->setProperty(kDesigned, control->font().pixelSize());
    int size = control->property(kDesigned).toInt();
    if (size <= 0)
        return;
    QFont font = control->font();
    font.setPixelSize(size);
    while (size > 8 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--size);
    control->setFont(font);
    if (auto *label = qobject_cast<QLabel *>(control))
        label->adjustSize();
}
