/*
 * Draws the captcha card and runs the road from a tap to the captcha popup. What the card shows
 * comes from two sources, its own loading_ flag and the AuthCubit's state, and render() combines
 * them after a change in either. A tap sets loading_, fetches a captcha in a detached coroutine,
 * opens the popup and clears loading_ again. The popup reports back only through the cubit, whose
 * state change brings the card to its solved look.
 */
#include "presentation/screens/auth/widgets/auth_captcha_button.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/auth/widgets/auth_captcha_popup.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Serves both as the captcha content's fixed width and as the popup's maximum width; the two have
// to match for the content to fit exactly.
constexpr int kPopupWidth = 450;
}

CaptchaButton::CaptchaButton(AuthCubit& cubit, LogHub& log, std::shared_ptr<PopupHost> popups, QWidget* parent)
    : QWidget(parent), cubit_(cubit), log_(log), popups_(std::move(popups))
{
    setCursor(Qt::PointingHandCursor);
    // The widget is 68 + 24 = 92 high. The top 24 pixels belong to the picture alone, and the
    // row's top margin keeps the icons and the text below them.
    setFixedHeight(kCardHeight + kPictureOverlap);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, kPictureOverlap, 20 + 72, 0); // the picture keeps its room
    row->setSpacing(12);
    tick_ = new SvgIconApp({.asset = QStringLiteral("assets/icons/tick_green.svg"), .keepColors = true});
    play_ = new SvgIconApp({.asset = QStringLiteral("assets/icons/play_circle.svg"), .colorSource = [this] {
                                return cubit_.state().isCaptchaRequiredError ? KitColors::accentRed() : CurrentTheme::data().hintColor;
                            }});
    spinner_ = new CircularProgressLoader({.size = 24, .strokeWidth = 3});
    spinner_->setFixedSize(24, 24);
    label_ = new TextApp(QString(), TextNumberStyle::title);
    row->addWidget(tick_, 0, Qt::AlignVCenter);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    girl_ = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/girl_shield_small.svg"), .size = QSizeF(72, 60)}, this);
    // The picture overlaps the card, so without this a tap on it would not reach the card's mouse
    // handler.
    girl_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layout check of the pictures: the picture stands over the card's top edge by design.
    girl_->setProperty("layoutCheckAllowed", "outside: the picture stands over the card's top edge");

    watch(&cubit_, this, [this](const AuthState&) { render(); });
    onLanguageChanged(this, [this] { render(); });
}

bool CaptchaButton::takesTaps() const { return !loading_ && !cubit_.state().isCaptchaCompleted; }

// The inset of 1 leaves room for the outer half of the 2-pixel frame, which is drawn centred on
// this rectangle. At a width of 400 the result is 398 by 66 at (1, 25), and the frame ends exactly
// at the card's edges.
QRect CaptchaButton::cardRect() const { return QRect(0, kPictureOverlap, width(), kCardHeight).adjusted(1, 1, -1, -1); }

QColor CaptchaButton::frameColor() const
{
    const AuthState& s = cubit_.state();
    // The error is tested first, so it wins if both flags are set.
    if (s.isCaptchaRequiredError)
        return KitColors::accentRed();
    if (s.isCaptchaCompleted)
        return QColor::fromRgba(0xFF2EB867);
    return CurrentTheme::data().unselectedWidgetColor;
}

// Exactly one of the three icons is visible: loading hides the other two, and otherwise the solved
// flag decides.
void CaptchaButton::render()
{
    const AuthState& s = cubit_.state();
    const AppLocalizations& t = AppLocalizations::of();
    spinner_->setVisible(loading_);
    tick_->setVisible(!loading_ && s.isCaptchaCompleted);
    play_->setVisible(!loading_ && !s.isCaptchaCompleted);
    label_->setText(loading_ ? t.loading() : s.isCaptchaCompleted ? t.successful() + QLatin1Char('!') : t.confirm_you_are_human());
    setCursor(takesTaps() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The fill and the frame are drawn in paintEvent(), so changing the child widgets alone would
    // leave them in the old colours.
    update();
}

// The picture is not part of the row layout, so it has to be moved by hand whenever the width
// changes.
void CaptchaButton::resizeEvent(QResizeEvent*)
{
    // The picture stands on the card's top edge near its right end.
    girl_->move(width() - girl_->width() - 16, kPictureOverlap + 18 - girl_->height());
}

void CaptchaButton::setLoading(bool loading)
{
    loading_ = loading;
    render();
}

void CaptchaButton::openCaptchaPopup()
{
    if (!takesTaps())
        return;
    // Set before the coroutine starts, so a second tap during the fetch is turned away by
    // takesTaps().
    setLoading(true);
    runDetached(fetchAndOpen(), QStringLiteral("auth_captcha_button fetchAndOpen"));
}

// The card may be destroyed during the fetch, so members are copied to locals first and the card
// is reached only through self afterwards. The cubit and the log are held by plain pointers and
// must outlive the fetch.
QCoro::Task<> CaptchaButton::fetchAndOpen()
{
    QPointer<CaptchaButton> self(this);
    AuthCubit* cubit = &cubit_;
    LogHub* log = &log_;
    const std::shared_ptr<PopupHost> popups = popups_;
    co_await cubit->getCaptchaData();
    if (self && isPopupShown(self) && cubit->state().captchaData) {
        // Closes the popup on the host it was opened on; set once the popup exists.
        const auto shown = std::make_shared<QPointer<CaptchaPopup>>();
        // The close callback has to exist before the popup it closes, so it captures a shared slot
        // that is filled on the next line. The slot is a QPointer and turns null when the popup is
        // destroyed.
        auto* popup = new CaptchaPopup(*cubit, *log, [shown] { closeTopPopup(*shown); }, kPopupWidth);
        *shown = popup;
        popup->setObjectName(QStringLiteral("captcha_popup"));
        runDetached(openPopup(popups, popup, {.customPadding = QMargins(), .maxWidth = kPopupWidth}),
                    QStringLiteral("auth_captcha_button openPopup"));
    }
    // Also reached when no popup was opened, so the card takes taps again after a fetch that
    // brought no captcha.
    if (self)
        self->setLoading(false);
}

void CaptchaButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The release point decides: letting go outside the card, or on the strip above it beside the
    // picture, does nothing.
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint()))
        openCaptchaPopup();
}

void CaptchaButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = CurrentTheme::data();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.primaryColor;
    if (cubit_.state().isCaptchaCompleted) {
        fill = QColor::fromRgba(0xFF2EB867);
        fill.setAlphaF(0.14);
    }
    p.setBrush(fill);
    p.setPen(QPen(frameColor(), cubit_.state().isCaptchaRequiredError || cubit_.state().isCaptchaCompleted ? 2 : 1));
    p.drawRoundedRect(QRectF(cardRect()), 12, 12);
}
