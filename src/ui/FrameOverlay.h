#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QPainter;

// Paints a widget's frame a second time, above the widget's children. At a scale that is not a
// whole number (125 %, 150 %) a frame's far edge falls between device pixels: the style draws the
// line on the pixel before, and a child that reaches to the frame (a list's viewport, its scroll
// bar) covers it when it is painted afterwards. At whole-number scales nothing is painted here,
// so the frame is exactly what Qt draws.
class FrameOverlay : public QWidget {
public:
    // paintFrame draws the frame of `frame` in its own coordinates, as QFrame::drawFrame does.
    FrameOverlay(QFrame *frame, std::function<void(QPainter *)> paintFrame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFrame *m_frame;
    std::function<void(QPainter *)> m_paintFrame;
};
