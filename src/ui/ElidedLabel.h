#pragma once

#include <QLabel>

// A one-line label that never asks its window for more room than it has: a text wider than the
// label is drawn shortened in the middle, so both its start and its end stay readable. text()
// and what screen readers hear stay the whole text.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as it is drawn at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
