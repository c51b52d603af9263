#pragma once
// The ring behind the connect button: a blurred glow in a sweep gradient that turns once per
// period while the button is busy or connected, and a ring stroke on top. It ignores the pointer.
//
// Glow: a stroke 8 wide blurred with sigma 6 (connected) or 4, and a stroke 2 wide blurred with
// sigma 4, in the sweep disabled, red, disabled, red, disabled while connected or busy, red with
// alpha 120 all round otherwise. Ring: 8 wide, round caps, red while idle and disconnected, the
// theme's disabled colour otherwise. The blurred glow is rendered once per (size, look, theme)
// and turned per frame.

#include <QImage>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

class PulsingCircle : public QWidget {
public:
    struct Inputs {
        bool connected = false;
        bool busy = false;
        std::chrono::milliseconds period{0};
        bool animating = false;
    };

    explicit PulsingCircle(QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return inputs_; }
    bool isAnimationRunning() const;
    int animationPeriodMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage glowImage(int side);

    Inputs inputs_;
    QVariantAnimation* animation_;
    qreal turn_ = 0;
    QImage glow_;
    QString glowKey_;
};
