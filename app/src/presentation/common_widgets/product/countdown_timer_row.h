#pragma once
// A duration as hours, minutes and seconds: the discount banner (compact, hint colour, boxed),
// the prize wheel (hint colour, boxed, with captions) and the connect button (one plain text).
//
// Hours are taken modulo 24, minutes and seconds modulo 60, each as two digits. Boxed, each
// digit stands in a box with curved corners (28 high in the discount style at 0.9 scale when
// compact, else 40 high in the h1 style), filled with the theme's hint colour (useHintColor) or
// primary colour; the groups are 4 apart with ":" between them, and without isCompact the
// captions "Hours", "Minutes", "Seconds" stand under them. Not boxed: "HH:MM:SS" in the
// discount style. Text outside the boxes is in the hint colour, digits on a hint fill in the
// primary colour and the other way round. Colours and texts are read at paint time.

#include <QStringList>
#include <QWidget>

#include <chrono>

struct CountdownParts {
    QString hours;
    QString minutes;
    QString seconds;
    bool operator==(const CountdownParts&) const = default;
};

CountdownParts countdownParts(std::chrono::seconds duration);

class CountdownTimerRow : public QWidget {
public:
    struct Params {
        std::chrono::seconds duration{0};
        bool isCompact = false;
        bool useHintColor = false;
        bool isBoxed = true;
    };

    explicit CountdownTimerRow(Params params, QWidget* parent = nullptr);

    void setDuration(std::chrono::seconds duration);
    CountdownParts parts() const { return countdownParts(params_.duration); }
    // The captions under the groups in the current language; none when compact or not boxed.
    QStringList captions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics;
    Metrics metrics() const;

    Params params_;
};
