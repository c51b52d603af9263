/*
 * Shows one slider captcha and turns mouse movement into the position sent to the AuthCubit. Two
 * values describe the slider: offset_ is the thumb's shift along the track in widget pixels, and
 * x_ is the piece position that geometry_ derives from it; drag() and takeCaptcha() change them
 * together. Answers come back only as cubit states, which either close the popup or bring a
 * captcha with another id. The vertical layout hangs on trackTop(), which follows the background's
 * proportions, so a new picture can move everything below it.
 */
#include "presentation/screens/auth/widgets/auth_captcha_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/utils/icons/picture_check.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kTextHeight = 24;
constexpr double kBottomRowHeight = 44;
} // namespace

CaptchaPopup::CaptchaPopup(AuthCubit& cubit, LogHub& log, std::function<void()> onClose, int width, QWidget* parent)
    : QWidget(parent), cubit_(cubit), log_(log), onClose_(std::move(onClose)), geometry_{double(width)}
{
    setFixedWidth(width);
    setCursor(Qt::OpenHandCursor);
    close_ = new IconButtonApp({.icon = QStringLiteral("assets/icons/close.svg"), .action = [this] { closeOnce(); }, .size = kBottomRowHeight}, this);
    refresh_ = new IconButtonApp({.icon = QStringLiteral("assets/icons/update.svg"), .action = [this] {
                                      spawn([this] { return cubit_.getCaptchaData(); }, QStringLiteral("auth_captcha_popup getCaptchaData"));
                                  }, .size = kBottomRowHeight}, this);
    girl_ = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/girl_shield_small.svg"), .size = QSizeF(53, kBottomRowHeight)}, this);
    // A child widget without its own cursor shows its parent's, so the open hand would appear over
    // the buttons and the picture too.
    for (QWidget* w : {static_cast<QWidget*>(close_), static_cast<QWidget*>(refresh_), girl_})
        w->setCursor(Qt::ArrowCursor);
    // Takes the captcha the cubit already holds, since the connection below reports only later
    // changes.
    takeCaptcha();
    connect(&cubit_, &CubitBase::stateChanged, this, [this] {
        const AuthState& s = cubit_.state();
        if (s.isCaptchaCompleted) {
            closeOnce();
            return;
        }
        // States also change for reasons other than a new captcha. Comparing ids keeps those from
        // throwing the thumb back to 0.
        if (s.captchaData && s.captchaData->captchaId != captchaId_)
            takeCaptcha();
    });
}

// closed_ is set before the callback, so a state that arrives during closing cannot run it twice.
// A call made while the popup is not shown returns without setting closed_, so a later call can
// still close it.
void CaptchaPopup::closeOnce()
{
    if (closed_ || !isPopupShown(this))
        return;
    closed_ = true;
    if (onClose_)
        onClose_();
}

// The byte count is checked before any decoding; exactly 2 * 1024 * 1024 = 2097152 bytes still
// pass. A TypeError from the decoder becomes a null image, and other exceptions go through to the
// caller.
QImage CaptchaPopup::decodePicture(const QByteArray& data)
{
    if (data.size() > kMaxPictureBytes)
        return {};
    try {
        return PictureCheck::decodeRaster(data, kMaxPictureSide);
    } catch (const TypeError&) {
        return {};
    }
}

void CaptchaPopup::takeCaptcha()
{
    const std::optional<CaptchaDataModel>& captcha = cubit_.state().captchaData;
    offset_ = 0;
    x_ = 0;
    // With no captcha held, the thumb is already back at 0 but the old id and pictures stay.
    if (!captcha)
        return;
    captchaId_ = captcha->captchaId;
    pieceY_ = captcha->pieceY;
    background_ = decodePicture(captcha->background);
    piece_ = decodePicture(captcha->piece);
    // A failed picture does not stop the popup: paintEvent() skips null images, and refresh can
    // still fetch another captcha.
    if (background_.isNull() || piece_.isNull())
        log_.error(QStringLiteral("auth_captcha_popup takeCaptcha error: a captcha picture is unreadable or over the size cap"));
    // The new background may change the size hint, so the layout is told. The bottom row is placed
    // here as well, because no resize event comes if the size stays the same.
    updateGeometry();
    placeBottomRow();
    update();
}

// The background fills the whole width and keeps its proportions: at a width of 450, a 300 by 180
// picture is 450 * 180 / 300 = 270 high. Without a picture the factor 0.6 also gives 270, so the
// slider still has a place. The margins around the text line and the line itself come on top.
double CaptchaPopup::trackTop() const
{
    const double pictureHeight = background_.isNull() ? geometry_.width * 0.6
                                                      : geometry_.width * background_.height() / background_.width();
    return pictureHeight + CaptchaGeometry::kMargin * 2 + kTextHeight;
}

// Used for painting and for the hit test in mousePressEvent(), so the area that can be gripped is
// the one drawn.
QRectF CaptchaPopup::thumbRect() const
{
    return {CaptchaGeometry::kMargin + offset_, trackTop(), CaptchaGeometry::kThumbWidth, CaptchaGeometry::kThumbHeight};
}

double CaptchaPopup::bottomRowTop() const { return trackTop() + CaptchaGeometry::kThumbHeight + CaptchaGeometry::kMargin; }

QSize CaptchaPopup::sizeHint() const
{
    return {int(geometry_.width), int(bottomRowTop() + kBottomRowHeight + CaptchaGeometry::kMargin)};
}

void CaptchaPopup::resizeEvent(QResizeEvent*) { placeBottomRow(); }

void CaptchaPopup::placeBottomRow()
{
    const int top = int(bottomRowTop());
    const int left = int(CaptchaGeometry::kMargin) - 8; // the icons' own inner room
    close_->setGeometry(left, top, int(kBottomRowHeight), int(kBottomRowHeight));
    refresh_->setGeometry(left + int(kBottomRowHeight), top, int(kBottomRowHeight), int(kBottomRowHeight));
    girl_->setGeometry(int(geometry_.width - CaptchaGeometry::kMargin) - 53, top, 53, int(kBottomRowHeight));
}

void CaptchaPopup::drag(double delta)
{
    // The limited value is what gets stored, so movement past the end of the track is not saved
    // up, and the thumb follows as soon as the pointer turns back.
    offset_ = geometry_.clampOffset(offset_ + delta);
    x_ = geometry_.pieceX(offset_);
    update();
}

void CaptchaPopup::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the thumb starts a drag. The move and release handlers test dragging_, so a
    // press elsewhere neither moves the piece nor sends anything.
    dragging_ = thumbRect().contains(event->position());
    lastMouseX_ = event->position().x();
    if (dragging_)
        setCursor(Qt::ClosedHandCursor);
}

void CaptchaPopup::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    drag(event->position().x() - lastMouseX_);
    lastMouseX_ = event->position().x();
}

void CaptchaPopup::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_)
        return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    // Copied now, because a new captcha may set x_ back to 0 before the send reads it.
    const double x = x_;
    spawn([this, x] { return cubit_.sendCaptchaPuzzlePartPosition(x); }, QStringLiteral("auth_captcha_popup send"));
}

void CaptchaPopup::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = CurrentTheme::data();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme.primaryColor);

    // Takes off what trackTop() added below the picture, so the two formulas must change together.
    const double pictureHeight = trackTop() - CaptchaGeometry::kMargin * 2 - kTextHeight;
    if (!background_.isNull())
        p.drawImage(QRectF(0, 0, geometry_.width, pictureHeight), background_);
    if (!piece_.isNull()) {
        // The side is the piece's width scaled to the popup, and its height follows the image: a
        // 50 by 60 piece drawn 75 wide becomes 90 high.
        const double side = CaptchaGeometry::kPieceWidth * geometry_.scale();
        p.drawImage(QRectF(pieceLeft(), geometry_.pieceTop(pieceY_), side, side * piece_.height() / piece_.width()), piece_);
    }

    const TextStyle body = TextStyleApp::getTextStyle(TextNumberStyle::body);
    p.setFont(body.font());
    p.setPen(theme.hintColor);
    p.drawText(QRectF(CaptchaGeometry::kMargin, pictureHeight + CaptchaGeometry::kMargin, geometry_.width - 2 * CaptchaGeometry::kMargin, kTextHeight),
               Qt::AlignLeft | Qt::AlignVCenter, AppLocalizations::of().captcha_move_slider());

    const QRectF thumb = thumbRect();
    // The track is 8 high and centred on the thumb, and its corner radius of 4 gives it round
    // ends.
    const QRectF track(CaptchaGeometry::kMargin, thumb.center().y() - 4, geometry_.width - 2 * CaptchaGeometry::kMargin, 8);
    p.setPen(Qt::NoPen);
    QColor trackColor = theme.hintColor;
    trackColor.setAlphaF(0.25);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, 4, 4);
    p.setBrush(theme.primaryColorLight);
    p.drawRoundedRect(thumb, 12, 12);
    SvgIconApp::paint(p, QRectF(thumb.center() - QPointF(12, 12), QSizeF(24, 24)), QStringLiteral("assets/icons/arrow_circle_right.svg"),
                      KitColors::white());
}
