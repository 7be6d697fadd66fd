#include "FrameOverlay.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QRegion>

#include <cmath>

FrameOverlay::FrameOverlay(QFrame *frame, std::function<void(QPainter *)> paintFrame)
    : QWidget(frame->parentWidget()), m_frame(frame), m_paintFrame(std::move(paintFrame)) {
    setObjectName(frame->objectName() + QStringLiteral("FrameOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    frame->installEventFilter(this);
    // Made after the frame, it lies above it.
    follow();
}

void FrameOverlay::follow() {
    setGeometry(m_frame->geometry().adjusted(-1, -1, 1, 1));
    setVisible(m_frame->isVisibleTo(parentWidget()));
}

bool FrameOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_frame) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrameOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The scale of what is painted into: a grab at another ratio than the screen's counts.
    const qreal scale = painter.deviceTransform().m11();
    if (scale == std::floor(scale))
        return;
    // Only the frame's own band, a pixel wider on each side to take a line the style moved: what
    // a style fills inside its frame would cover the children's content.
    const int inset = 1 + m_frame->frameWidth() + 1;
    painter.setClipRegion(QRegion(rect()) - QRegion(rect().adjusted(inset, inset, -inset, -inset)));
    painter.translate(1, 1);
    m_paintFrame(&painter);
}
