#pragma once
// The ring behind the connect button: a blurred glow in a sweep gradient that turns once per
// period while the button is busy or connected, and a ring stroke on top. It ignores the pointer.
//
// Glow: a stroke 8 wide blurred with sigma 6 (connected) or 4, and a stroke 2 wide blurred with
// sigma 4, in the sweep disabled, red, disabled, red, disabled while connected or busy, red with
// alpha 120 all round otherwise. Ring: 8 wide, round caps, red while idle and disconnected, the
// theme's disabled colour otherwise.
//
// Cost: the blurred glow's coverage and the ring stroke are rendered once per (size, look,
// theme), and each frame's colours once, the first time it shows (the sweep repeats every half turn, so half of
// kFramesPerTurn frames); a frame after that copies its pixels into the square and repaints the
// ring's band, never the button's content inside it, at kFramesPerTurn frames per period (at
// most one per 16 ms). The turn advances only while the ring is on screen: hidden, in a hidden
// or minimised window or one that is not exposed it pauses (the animation keeps running as a
// state) and it resumes where it stood.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <chrono>
#include <vector>

class QTimeLine;
class QWindow;

class PulsingCircle : public QWidget {
public:
    struct Inputs {
        bool connected = false;
        bool busy = false;
        std::chrono::milliseconds period{0};
        bool animating = false;
    };
    // A step of 7.5 degrees: the heavily blurred sweep changes a pixel by about a twelfth of its
    // red-to-grey span per frame, 12 frames a second for the 4 s pulse.
    static constexpr int kFramesPerTurn = 48;

    explicit PulsingCircle(QWidget* parent = nullptr);
    ~PulsingCircle() override;

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return inputs_; }
    // Whether the ring repeats its turn (busy or connected), drawn or paused while off screen.
    bool isAnimationRunning() const { return inputs_.animating; }
    int animationPeriodMs() const;
    // Whether the turn advances now: running and on screen.
    bool isTurning() const;
    // What one frame of the turn repaints, in the ring's coordinates.
    QRegion frameRegion();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One pixel of the glow's band: where it lies in the frame, its angle on the sweep (a step
    // of kSweepSteps from 3 o'clock, clockwise), the glow's coverage and the ring stroke over it.
    struct BandPixel {
        quint32 offset;
        quint16 angle;
        quint8 coverage;
        QRgb ring;
    };
    static constexpr int kSweepSteps = 4096;
    // The frames that differ: the sweep's colours repeat every half turn.
    static constexpr int kDistinctFrames = kFramesPerTurn / 2;

    void refreshTurning();
    void watchWindow();
    bool onScreen() const;
    void prepare(int side);
    void showFrame(int step);

    Inputs inputs_;
    QTimeLine* timeline_;
    int step_ = 0;
    int drawnFrame_ = -1;
    QPointer<QWidget> watchedWindow_;
    QPointer<QWindow> watchedHandle_;

    QString key_;
    QImage frame_;
    std::vector<BandPixel> band_;
    std::vector<QRgb> sweep_;
    // The band's colours of each distinct frame, made the first time the frame shows.
    std::vector<std::vector<QRgb>> frames_;
    QRegion region_;
};
