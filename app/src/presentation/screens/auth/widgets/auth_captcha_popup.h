#pragma once
// The slider captcha's content: the background with the piece over it, the instruction, the
// slider and the bottom row (close, refresh, the girl with the shield). Dragging the thumb moves
// the piece; releasing it sends the position to the AuthCubit. The close icon and a solved
// captcha run onClose; refresh fetches a new captcha; a new captcha puts thumb and piece back
// to 0.
//
// Backend pictures are decoded only up to kMaxPictureBytes of data and kMaxPictureSide pixels a
// side, and only as the PNG, JPEG, GIF or WebP picture their first bytes name
// (PictureCheck::decodeRaster); another, larger or unreadable one is drawn as nothing and logged
// as a captcha failure.

#include "presentation/screens/auth/widgets/captcha_geometry.h"

#include <QImage>
#include <QWidget>

#include <functional>

class AuthCubit;
class IconButtonApp;
class LogHub;

class CaptchaPopup : public QWidget {
public:
    static constexpr qsizetype kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 2048;

    CaptchaPopup(AuthCubit& cubit, LogHub& log, std::function<void()> onClose, int width = 450, QWidget* parent = nullptr);

    // The decoded picture, or a null image when it is over the caps or unreadable.
    static QImage decodePicture(const QByteArray& data);

    double thumbOffset() const { return offset_; }
    double pieceLeft() const { return geometry_.pieceLeft(x_); }
    double lastX() const { return x_; }
    QRectF thumbRect() const;
    IconButtonApp* closeButton() const { return close_; }
    IconButtonApp* refreshButton() const { return refresh_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeCaptcha();
    // Runs onClose the first time only: the popup may see more states before it is gone.
    void closeOnce();
    double trackTop() const;
    double bottomRowTop() const;
    void placeBottomRow();
    void drag(double delta);

    AuthCubit& cubit_;
    LogHub& log_;
    std::function<void()> onClose_;
    CaptchaGeometry geometry_;
    QString captchaId_;
    QImage background_;
    QImage piece_;
    double pieceY_ = 0;
    double offset_ = 0;
    double x_ = 0;
    bool dragging_ = false;
    bool closed_ = false;
    double lastMouseX_ = 0;
    IconButtonApp* close_;
    IconButtonApp* refresh_;
    QWidget* girl_;
};
