#pragma once
// A decorated box: fill, border, corner radius and shadow from the theme's roles, read at
// paint time, holding one child clipped to the rounded shape.
//
// Fill: the colour when given, else the theme's primary colour with primaryFill, else its hint
// colour. Border (always 1 wide): accent red with redBorder; else, with border, the focus colour
// with focusBorder, the primary colour with primaryBorder, else the hint colour; else none.
// The child sits inside the border and the padding. With a shadow the widget keeps room around
// the box for it (a widget cannot paint outside itself); width and height are the box's.

#include "core/config/theme/theme_info.h"
#include "presentation/common_widgets/layout/padding_app.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

struct ContainerDecoration {
    QColor fill;
    std::optional<QColor> border;
};

class ContainerApp : public QWidget {
public:
    struct Params {
        QWidget* child = nullptr;
        std::optional<qreal> width;
        std::optional<qreal> height;
        std::optional<PaddingApp> padding;
        bool primaryBorder = false;
        bool focusBorder = false;
        bool primaryFill = false;
        std::optional<QColor> color;
        bool shadow = false;
        bool border = false;
        qreal borderWidth = 1; // every user passes 1; the border is always 1 wide
        qreal radius = 0;
        bool redBorder = false;
    };

    explicit ContainerApp(Params params, QWidget* parent = nullptr);

    static ContainerDecoration resolveDecoration(const Params& params, const ThemeData& theme);

    QWidget* child() const { return child_; }
    // The rectangle of the box itself (the widget minus the shadow's room).
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateChildMask();

    Params params_;
    QPointer<QWidget> child_;
    QMargins shadowRoom_;
};
