#pragma once
// Server icons as the client draws them: 24 x 24.
//
// buildIcon(icon) decides what an icon text shows:
//   - an address beginning "https://": an SVG picture downloaded from it (NetworkSvgLoader);
//   - otherwise: the text decoded as strict Base64 and shown as an SVG picture.
// On any failure (no text or an empty one: "Пустая иконка"; a plain-http address; text that is not
// Base64; bytes that are not a safe SVG, PictureCheck::checkedSvg) it logs
// "icon_helper buildIcon error: <text>" to the log given (when there is one) and gives the globe
// icon, which is drawn in the accent colour. A decoded icon holds the checked document.
// Qt SVG runs no scripts.

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <optional>

class LogHub;

class IconPicture {
public:
    enum class Kind { svg, network, globe };

    static IconPicture svg(QByteArray bytes) { return IconPicture(Kind::svg, std::move(bytes), {}); }
    static IconPicture network(QUrl url) { return IconPicture(Kind::network, {}, std::move(url)); }
    static IconPicture globe() { return IconPicture(Kind::globe, {}, {}); }

    Kind kind() const { return kind_; }
    const QByteArray& svgBytes() const { return svg_; }
    const QUrl& url() const { return url_; }

    static constexpr int kSize = 24;

private:
    IconPicture(Kind kind, QByteArray svg, QUrl url) : kind_(kind), svg_(std::move(svg)), url_(std::move(url)) {}

    Kind kind_;
    QByteArray svg_;
    QUrl url_;
};

class IconHelper {
public:
    IconHelper() = delete;

    static IconPicture buildIcon(const std::optional<QString>& icon, LogHub* log);
    // buildIcon's decision without the fallback: throws for every failure listed above.
    static IconPicture decodeIcon(const std::optional<QString>& icon);

    // "assets/icons/globe.svg" from the program's resources.
    static QByteArray globeSvg();
    // The SVG drawn into a square of `size` logical pixels; with a tint, every painted pixel
    // takes the tint's colour (source-in).
    static QPixmap render(const QByteArray& svg, int size, qreal devicePixelRatio, std::optional<QColor> tint);
    // A country flag: every flag is a 4:3 picture, whatever its file's viewBox says (some of the
    // packaged ones declare a square or a 2:1 box around a 4:3 drawing), so it is stretched into
    // the 4:3 box centred in the square of `size`.
    static QPixmap renderFlag(const QByteArray& svg, int size, qreal devicePixelRatio);
    // The 4:3 box a flag fills, centred in `square`.
    static QRectF flagBox(const QRectF& square);
};
