#include "FrameOverlay.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QRegion>

#include <cmath>

FrameOverlay::FrameOverlay(QFrame *frame, std::function<void(QPainter *)> paintFrame)
    : QWidget(frame), m_frame(frame), m_paintFrame(std::move(paintFrame)) {
    setObjectName(QStringLiteral("frameOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(frame->rect());
    frame->installEventFilter(this);
    // The frame's own children are painted over it; so is a child that a scroll area shows or
    // raises later (its scroll bars), unless this stays above them all.
    for (QObject *child : frame->children())
        if (child != this && child->isWidgetType())
            child->installEventFilter(this);
    raise();
}

bool FrameOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_frame) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_frame->rect());
        else if (event->type() == QEvent::ChildAdded)
            if (QObject *child = static_cast<QChildEvent *>(event)->child();
                child != this && child->isWidgetType())
                child->installEventFilter(this);
    } else if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) {
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void FrameOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The scale of what is painted into: a grab at another ratio than the screen's counts.
    const qreal scale = painter.deviceTransform().m11();
    if (scale == std::floor(scale))
        return;
    // Only the frame's own band, one pixel wider inwards to take the line the style moved there:
    // whatever a style fills inside its frame would cover the children's content.
    const int inset = m_frame->frameWidth() + 1;
    painter.setClipRegion(QRegion(rect()) - QRegion(rect().adjusted(inset, inset, -inset, -inset)));
    m_paintFrame(&painter);
}
