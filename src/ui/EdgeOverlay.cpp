#include "EdgeOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

EdgeOverlay::EdgeOverlay(QWidget *widget, int edgeWidth, std::function<void(QPainter *)> paintEdge)
    : QWidget(widget->parentWidget()), m_widget(widget), m_edgeWidth(edgeWidth),
      m_paintEdge(std::move(paintEdge)) {
    setObjectName(QStringLiteral("edgeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(this);
    // Made after the widget, it lies above it.
    follow();
}

void EdgeOverlay::follow() {
    setGeometry(m_widget->geometry().adjusted(-1, -1, 1, 1));
    setVisible(m_widget->isVisibleTo(parentWidget()));
}

bool EdgeOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        case QEvent::Paint:
            // The widget's new look (hover, focus, pressed) for the pixels past its sides, which
            // its own repaint does not reach. Those pixels are no part of the widget, so this
            // repaint does not repaint it in turn.
            update(QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1)));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EdgeOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The scale of what is painted into: a grab at another ratio than the screen's counts.
    const qreal scale = painter.deviceTransform().m11();
    if (scale == std::floor(scale))
        return;
    // Only the edge's own band, a pixel wider on each side to take a line the style moved: what
    // the style draws inside it (a list's cells, a button's caption and focus) stays as painted.
    const int inset = 1 + m_edgeWidth + 1;
    painter.setClipRegion(QRegion(rect()) - QRegion(rect().adjusted(inset, inset, -inset, -inset)));
    painter.translate(1, 1);
    m_paintEdge(&painter);
}
