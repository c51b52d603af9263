#pragma once
// Multi-coloured vector pictures, drawn as they are (never tinted), scaled to fit their box and
// centred. The rendered pixmaps are cached, so every widget showing one picture shares it.
//
//   ImagesSvgApp::box()   the box illustration, 96×96
//   ImagesSvgApp::pictureIcon()  the picture stand-in of the current theme

#include "presentation/common_widgets/style/border_radius_app.h"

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
    // The stand-in for a picture that cannot be shown: "assets/icons/image.svg" in the dark
    // theme, "assets/icons/image_dark.svg" in the light one.
    static QString pictureIconAsset();
    // That icon at `side`, following theme switches.
    static SvgPictureApp* pictureIcon(qreal side, QWidget* parent = nullptr);
};
