#pragma once
// Shows one composite child at its natural size, scaled down (never up) to fit the box's width
// and height, centred. Only a picture of the child is drawn: it takes no input, and its owner
// calls refresh() after changing it.

#include <QPointer>
#include <QWidget>

class FittedBox : public QWidget {
public:
    explicit FittedBox(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // Re-measures and repaints the child.
    void refresh();
    // The scale the child is drawn at in a box of `box` (at most 1).
    static qreal fitScale(QSize natural, QSize box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> child_;
};
