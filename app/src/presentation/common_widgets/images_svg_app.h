#pragma once
// Multi-coloured vector pictures, drawn as they are (never tinted), scaled to fit their box and
// centred. The rendered pixmaps are cached, so every widget showing one picture shares it.
//
//   ImagesSvgApp::box()   the box illustration, 96×96

#include "presentation/common_widgets/border_radius_app.h"

#include <QSizeF>
#include <QWidget>

#include <optional>

class SvgPictureApp : public QWidget {
public:
    struct Params {
        QString asset;
        std::optional<QSizeF> size; // fixed box; none: follow the layout
        qreal radius = 0;           // clip to this corner radius
    };

    explicit SvgPictureApp(Params params, QWidget* parent = nullptr);

    void setAsset(const QString& asset);
    const QString& asset() const { return params_.asset; }
    // The picture's rectangle inside `box`, keeping its aspect ratio, centred.
    static QRectF fittedRect(const QString& asset, const QRectF& box);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
};

class ImagesSvgApp {
public:
    static inline const QString boxAsset = QStringLiteral("assets/images/svg/box.svg");

    static SvgPictureApp* box(QWidget* parent = nullptr);
};
