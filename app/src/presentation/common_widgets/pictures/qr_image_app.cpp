/*
 * Turns text into a matrix of modules with libqrencode and paints it, or shows a spinner while
 * there is no text. setData() is the one place where text, matrix and spinner change, which keeps
 * them in step. The matrix is kept between paints, while the image is rendered anew for the
 * current size and pixel ratio.
 */
#include "presentation/common_widgets/pictures/qr_image_app.h"

#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/style/scale.h"

#include <QImage>
#include <QPainter>

#include <qrencode.h>

#include <memory>

QrMatrix QrMatrix::encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the version. The deleter frees the code on each path out; a
    // null result, such as for a text too long for a QR code, gives the empty matrix.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    QrMatrix m;
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(size_t(m.size) * m.size);
    // The lowest bit of each byte says whether the module is dark; the other bits hold encoder
    // details and are masked off.
    for (int i = 0; i < m.size * m.size; ++i)
        m.dark[i] = code->data[i] & 1;
    return m;
}

QrImageApp::QrImageApp(std::optional<QString> data, qreal size, QWidget* parent) : QWidget(parent)
{
    // The size has to be fixed before setData(), which centres the spinner by the widget's width
    // and height.
    const int side = scaledPx(size);
    setFixedSize(side, side);
    setData(std::move(data));
}

void QrImageApp::setData(std::optional<QString> data)
{
    data_ = std::move(data);
    matrix_ = data_ ? QrMatrix::encode(*data_) : QrMatrix{};
    if (!data_ && !loader_) {
        loader_ = new CircularProgressLoader({.strokeWidth = 10, .spinning = true}, this);
        loader_->move((width() - loader_->width()) / 2, (height() - loader_->height()) / 2);
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        loader_->show();
    } else if (data_ && loader_) {
        delete loader_;
        loader_ = nullptr;
    }
    update();
}

QImage QrImageApp::render(const QrMatrix& matrix, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (matrix.size == 0)
        return image;
    image.fill(KitColors::white());
    QPainter p(&image);
    // Whole-pixel module edges, so neighbouring modules meet without seams.
    const int modules = matrix.size + 2 * kQuietZone;
    // For 21 modules in 100 pixels, modules is 29 and the edges run 13, 17, 20: the first module
    // covers pixels 13 to 16, the next 17 to 19. The - 1 below is needed because a QRect built
    // from two points includes both.
    const auto edge = [&](int i) { return int(std::floor(qreal(i + kQuietZone) * side / modules)); };
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.isDark(x, y))
                p.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)), KitColors::dark());
    return image;
}

void QrImageApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (loader_)
        loader_->move((width() - loader_->width()) / 2, (height() - loader_->height()) / 2);
}

void QrImageApp::paintEvent(QPaintEvent*)
{
    if (!data_ || matrix_.size == 0)
        return;
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // Rendered in device pixels: a side of 280 at ratio 1.5 gives 420 pixels, which the ratio set
    // on the image brings back to 280 when drawn.
    QImage image = render(matrix_, int(std::round(std::min(width(), height()) * dpr)));
    image.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(0, 0), image);
}
