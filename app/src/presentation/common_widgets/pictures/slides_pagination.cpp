/*
 * Draws a row of page dots from a count and a current index. dotWidths() is the shared source for
 * the size hint and the painting, so both agree on the layout. The widget holds no other state,
 * and a change of index needs just a repaint.
 */
#include "presentation/common_widgets/pictures/slides_pagination.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/border_radius_app.h"

#include <QPainter>

namespace {
constexpr qreal kDotGap = 4;
constexpr qreal kHeight = 8;
constexpr qreal kBarRadius = 8;
} // namespace

SlidesPagination::SlidesPagination(Params params, QWidget* parent) : QWidget(parent), params_(params)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The row is equally wide for each index within the count, so its geometry need not be updated.
void SlidesPagination::setCurrentIndex(int index)
{
    params_.currentIndex = index;
    update();
}

QList<qreal> SlidesPagination::dotWidths(const Params& params)
{
    QList<qreal> widths;
    for (int i = 0; i < params.count; ++i)
        widths << scaled(i == params.currentIndex ? params.activeDotWidth : params.dotSize);
    return widths;
}

QSize SlidesPagination::sizeHint() const
{
    qreal w = 0;
    for (qreal d : dotWidths(params_))
        w += d;
    if (params_.count > 1)
        w += scaled(kDotGap) * (params_.count - 1);
    return QSize(int(std::ceil(w)), scaledPx(kHeight));
}

void SlidesPagination::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = CurrentTheme::data().hintColor;
    const QSize hint = sizeHint();
    // With the default sizes at scale 1, three dots and index 1 give 8 + 16 + 8 + 2 * 4 = 40. In a
    // width of 100 the dots start at 30, 42 and 62.
    qreal x = (width() - hint.width()) / 2.0;
    const qreal y = (height() - scaled(kHeight)) / 2.0;
    for (qreal w : dotWidths(params_)) {
        p.fillPath(roundedPath(QRectF(x, y, w, scaled(kHeight)), BorderRadiusApp::circular(kBarRadius)), color);
        x += w + scaled(kDotGap);
    }
}
