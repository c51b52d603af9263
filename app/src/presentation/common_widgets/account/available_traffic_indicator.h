#pragma once
// A bar filled to the available share of the traffic (0 to 1) in the accent red, with curved
// ends, on the given background (a dark grey when none). Nothing is drawn, and the bar takes no
// height, while the share is absent.

#include <QColor>
#include <QWidget>

#include <optional>

class AvailableTrafficIndicator : public QWidget {
public:
    struct Params {
        std::optional<double> share;
        std::optional<QColor> background;
    };

    explicit AvailableTrafficIndicator(Params params, QWidget* parent = nullptr);

    void setShare(std::optional<double> share);
    std::optional<double> share() const { return params_.share; }

    static constexpr int kHeight = 8;
    static QColor defaultBackground() { return QColor::fromRgba(0xFF3A3D45); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
};
