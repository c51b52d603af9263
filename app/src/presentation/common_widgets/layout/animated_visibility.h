#pragma once
// Holds one child that fades and resizes in and out: setShown(true) takes the box's height from
// zero to the child's (plus the box's contents margins) while the child's opacity goes from 0 to
// 1, setShown(false) the reverse, both along one eased animation; a change midway turns back from
// where it stands. The child stays at its natural height, centred in the box, and is clipped.
// From the moment it is told to hide the child takes no clicks, keys or focus; once faded out the
// box is hidden and takes no room. Before the box is on screen a change applies at once.

#include <QPointer>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;
class QVariantAnimation;

class AnimatedVisibility : public QWidget {
public:
    AnimatedVisibility(QWidget* child, std::chrono::milliseconds duration, QWidget* parent = nullptr);

    void setShown(bool shown);
    // Where it is heading (or stands): the last setShown.
    bool isShown() const { return shown_; }
    // 0 faded out .. 1 fully shown, eased.
    qreal visibleFraction() const { return fraction_; }
    QWidget* child() const { return child_; }
    // The fade; tests step it through its current time.
    QVariantAnimation* animation() const { return animation_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(qreal fraction);
    void placeChild();
    QSize fullSize() const;

    QPointer<QWidget> child_;
    QGraphicsOpacityEffect* opacity_;
    QVariantAnimation* animation_;
    bool shown_ = true;
    qreal fraction_ = 1;
};
