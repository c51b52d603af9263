#pragma once
// The illustration of a figure holding a sphere, with another picture (a flag, an image, a
// loader) in the sphere: the child is scaled to fit a square of 17.5 % of the available height
// and moved 0.5 to the left and down by 11.5 % of the height plus the vertical shift.

#include <QPointer>
#include <QWidget>

class SvgPictureApp;

class GirlWithSphere : public QWidget {
public:
    GirlWithSphere(QWidget* child, qreal verticalShift = 0, QWidget* parent = nullptr);

    static inline const QString asset = QStringLiteral("assets/images/svg/girl_with_sphere.svg");
    // Where the child goes in a slot of `size`.
    static QRectF childRect(const QSizeF& size, qreal verticalShift);

    QSize sizeHint() const override { return {400, 400}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SvgPictureApp* picture_;
    QPointer<QWidget> child_;
    qreal shift_;
};
