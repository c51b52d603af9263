#pragma once
// A vector icon from the program's assets, drawn as a square of its size (24 when not given),
// stretched to fill it, and tinted at paint time: every painted pixel takes the tint colour. A
// country flag ("assets/flags/…") fills the 4:3 box centred in that square instead.
//
// Tint, first that applies: the colour; accent red with `accent`; 0xFFC3C2BD with `secondary`
// while the dark theme is shown; the theme's primary colour with `primary`; else the theme's
// hint colour. `keepColors` draws the picture as it is.
//
// Asset names are "assets/…" paths, found among the resources as ":/assets/…".

#include "core/config/theme/theme_info.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

class SvgIconApp : public QWidget {
public:
    struct Params {
        QString asset;
        std::optional<qreal> size;
        bool accent = false;
        bool primary = false;
        bool secondary = false;
        bool keepColors = false;
        std::optional<QColor> color;
        // Read at every paint and winning over every flag but keepColors.
        std::function<QColor()> colorSource;
    };

    explicit SvgIconApp(Params params, QWidget* parent = nullptr);

    // The tint of the rules above; none with keepColors.
    static std::optional<QColor> resolveTint(const Params& params, const ThemeData& theme, bool isDark);

    // The resource path of an "assets/…" name.
    static QString resourcePath(const QString& asset);
    // The picture rendered at `size` logical pixels and `dpr`, tinted when a tint is given;
    // cached by (path, size, tint, dpr). A null pixmap when the asset cannot be read.
    static QPixmap pixmap(const QString& asset, QSize size, std::optional<QColor> tint, qreal dpr);
    // Draws the picture stretched into `target`.
    static void paint(QPainter& painter, const QRectF& target, const QString& asset, std::optional<QColor> tint);

    void setColorSource(std::function<QColor()> source);
    const Params& params() const { return params_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
};
