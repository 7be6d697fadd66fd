#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QPainter;

// Paints a frame a second time, above the framed widget and its children. At a scale that is not a
// whole number (125 %, 150 %) a frame's edges fall between device pixels: the style draws a line
// on the pixel before the edge, which is outside the widget when it is the top or left edge, or
// under a child painted afterwards (a list's viewport, its scroll bar) when it is the right or
// bottom one. This sibling reaches a pixel past the frame on each side and lies above it. At
// whole-number scales it paints nothing, so the frame is exactly what Qt draws.
class FrameOverlay : public QWidget {
public:
    // paintFrame draws the frame of `frame` in the frame's own coordinates, as QFrame::drawFrame
    // does. `frame` must have its parent already; siblings made later lie above both.
    FrameOverlay(QFrame *frame, std::function<void(QPainter *)> paintFrame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QFrame *m_frame;
    std::function<void(QPainter *)> m_paintFrame;
};
