#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// Paints a widget's edge (a list's frame, a button's bevel) a second time, above the widget and its
// children. At a scale that is not a whole number (125 %, 150 %) the edges fall between device
// pixels, and a style may draw a line on a pixel that the widget's own clip leaves out (its top
// or left edge, or the right edge of a button the style draws from a bitmap) or that a child
// painted afterwards covers (a list's viewport, its scroll bar). This sibling reaches a pixel
// past the widget on each side and lies right above it. At whole-number scales it paints
// nothing, so the widget looks exactly as Qt draws it.
class EdgeOverlay : public QWidget {
public:
    // paintEdge draws the edge in the widget's own coordinates; edgeWidth is how far in from the
    // widget's sides it reaches. `widget` must have its parent already; siblings made later lie
    // above both.
    EdgeOverlay(QWidget *widget, int edgeWidth, std::function<void(QPainter *)> paintEdge);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_widget;
    int m_edgeWidth;
    std::function<void(QPainter *)> m_paintEdge;
};
