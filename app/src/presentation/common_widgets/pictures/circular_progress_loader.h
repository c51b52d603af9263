#pragma once
// The kit's loading spinner: a ring turning endlessly while spinning (shown empty otherwise),
// optionally with a percentage in its centre. The percentage is text only; the ring never shows
// it as progress. Side: the size, else 112 with a percentage and 64 without. The animation runs
// only while the loader spins and is visible.

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

class CircularProgressLoader : public QWidget {
public:
    struct Params {
        std::optional<int> percentage;
        bool redPercentage = false;
        std::optional<qreal> size;
        qreal strokeWidth = 4;
        std::optional<QColor> color; // accent red when not given
        // Read at every paint and winning over `color`.
        std::function<QColor()> colorSource;
        bool spinning = true;
    };

    explicit CircularProgressLoader(Params params, QWidget* parent = nullptr);

    static qreal sideFor(const Params& params);
    bool isAnimating() const;
    void setColor(std::optional<QColor> color);
    void setPercentage(std::optional<int> percentage);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Params params_;
    QVariantAnimation* animation_ = nullptr;
};
