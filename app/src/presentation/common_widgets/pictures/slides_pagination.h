#pragma once
// Page dots of a slide show: a centred row of `count` dots, 4 apart and 8 high, in the theme's
// hint colour; the dot at the current index is `activeDotWidth` wide, the others `dotSize`.
// An index outside 0..count-1 marks no dot.

#include <QWidget>

class SlidesPagination : public QWidget {
public:
    struct Params {
        qreal dotSize = 8;
        qreal activeDotWidth = 16;
        int count = 0;
        int currentIndex = 0;
    };

    explicit SlidesPagination(Params params, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    // The dots' widths from left to right.
    static QList<qreal> dotWidths(const Params& params);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
};
