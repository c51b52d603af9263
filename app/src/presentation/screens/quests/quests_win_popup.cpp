/*
 * Builds the prize popup from a prize's kind, texts and pictures, along with the share step an
 * extension prize needs before it can be completed. A discount or an empty prize completes
 * straight from its button. For an extension, a true share result opens a full page that waits,
 * shows success or error, and calls back into the prize popup once it has closed itself. The
 * button, the Escape key and that callback all end in one helper and share one flag, so the close
 * action cannot run twice. Work that continues after a wait or a share holds guarded pointers,
 * because the widget may be gone by then.
 */
#include "presentation/screens/quests/quests_win_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kGrowMs = 2300;

// The prize picture over its shadow; the shadow grows from 1.0 to 1.2 once shown.
class PrizePicture : public QWidget {
public:
    PrizePicture(QString picture, QString shadow, QWidget* parent = nullptr)
        : QWidget(parent), picture_(std::move(picture)), shadow_(std::move(shadow)), grow_(new QVariantAnimation(this))
    {
        setFixedSize(scaledPx(150), scaledPx(150));
        QEasingCurve curve(QEasingCurve::BezierSpline);
        // The segment starts implicitly at (0, 0) and must end at (1, 1), as QEasingCurve expects
        // of a spline; the two control points make the growth slow at both ends.
        curve.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
        grow_->setEasingCurve(curve);
        grow_->setStartValue(1.0);
        grow_->setEndValue(1.2);
        grow_->setDuration(kGrowMs);
        // Each step only stores the scale and asks for a repaint. The connection has this widget
        // as its context and the animation is its child, so neither outlives it.
        QObject::connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            scale_ = v.toReal();
            update();
        });
        grow_->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // The picture stays at 120 while the shadow goes from 120 to 120 * 1.2 = 144, which still
        // fits the fixed 150 square. A larger end scale would need a larger widget, or the shadow
        // would be cut off.
        const qreal side = scaled(120);
        const qreal shadowSide = side * scale_;
        // The shadow is painted first so that the picture covers it; both squares are laid around
        // the same centre, so the shadow grows evenly on all sides.
        SvgIconApp::paint(p, SvgPictureApp::fittedRect(shadow_, QRectF(centre - QPointF(shadowSide / 2, shadowSide / 2), QSizeF(shadowSide, shadowSide))),
                          shadow_, std::nullopt);
        SvgIconApp::paint(p, SvgPictureApp::fittedRect(picture_, QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side))), picture_,
                          std::nullopt);
    }

private:
    QString picture_;
    QString shadow_;
    QVariantAnimation* grow_;
    // Until the animation reports a value, the shadow has the same side as the picture.
    qreal scale_ = 1.0;
};

// The "nothing" case leaves the switch and takes the last return, which also serves a value
// outside the enum.
QString headingFor(QuestsItemType kind)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (kind) {
    case QuestsItemType::discount: return t.prize_heading_discount();
    case QuestsItemType::extension: return t.prize_heading_extension();
    case QuestsItemType::nothing: break;
    }
    return t.prize_heading_nothing();
}

// An empty result means the kind has no subtitle; the popup's constructor tests for it and then
// adds no text at all, so no gap is left in the column.
QString subtitleFor(QuestsItemType kind)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (kind) {
    case QuestsItemType::discount: return t.prize_subtitle_discount();
    case QuestsItemType::extension: return t.prize_subtitle_extension();
    case QuestsItemType::nothing: break;
    }
    return {};
}

// Runs the action and closes the popup, the first time only.
void completeOnce(const std::shared_ptr<bool>& completed, const std::function<void()>& action, const QPointer<QWidget>& popup)
{
    // The flag is set before the action runs, so an action that leads back here finds it set and
    // returns at once.
    if (*completed)
        return;
    *completed = true;
    // The action may destroy the popup, which is why the guarded pointer is tested only
    // afterwards.
    if (action)
        action();
    // Every way out passes here, so while the popup exists it is still open (the share check's
    // page above it has closed already).
    if (popup)
        closeTopPopup(popup);
}
} // namespace

// The returned button has no parent yet; the caller places it. Without a share service a press
// returns early and onResult is not called.
ButtonMain* makeButtonShare(bool accent, std::shared_ptr<ShareService> share, std::function<void(bool)> onResult)
{
    auto* button = new ButtonMain({.action = [share, onResult] {
                               if (!share)
                                   return;
                               ShareOptions options;
                               // The language is read at the press, not when the button is built,
                               // so the shared text follows a switch made in between.
                               options.customText = defaultShareText(CurrentLanguage::languageCode(), ApiConstant::webUrl());
                               options.afterShareAction = onResult;
                               runDetached(share->share(std::move(options)), QStringLiteral("button_share share"));
                           },
                           .text = AppLocalizations::of().share(),
                           .style = accent ? ButtonStyleType::accent : ButtonStyleType::color,
                           .leftIcon = QStringLiteral("assets/icons/share.svg"),
                           .focusId = QStringLiteral("share")});
    onLanguageChanged(button, [button] { button->setText(AppLocalizations::of().share()); });
    return button;
}

QuestsWinPopup::QuestsWinPopup(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    // Checked for every kind, although only the extension's share check uses the clock, so a
    // missing one shows up at construction and not after a share.
    if (!params_.clock)
        throw Exception(QStringLiteral("the prize popup needs a clock"));
    setObjectName(QStringLiteral("quests_win_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // For an empty prize the title and value in the parameters are ignored in favour of the fixed
    // texts.
    const bool nothing = params_.kind == QuestsItemType::nothing;
    const QString word = (nothing ? t.wheel_nothing_title() : params_.title).toUpper();
    const QString value = nothing ? t.wheel_nothing_value() : params_.value;

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(scaledPx(8));
    // Word and value keep their whole width: a word is never broken.
    const auto side = [](const QString& text, Qt::Alignment alignment) {
        auto* t = new TextApp({.text = text, .role = TextNumberStyle::h3, .alignment = alignment | Qt::AlignVCenter});
        t->setMinimumWidth(t->sizeHint().width());
        return t;
    };
    // Both texts have stretch 1 and lean towards the picture, which keeps it in the middle as long
    // as each text fits its half of the remaining width.
    rowLayout->addWidget(side(word, Qt::AlignRight), 1, Qt::AlignVCenter);
    rowLayout->addWidget(new PrizePicture(params_.picture, params_.shadowPicture));
    rowLayout->addWidget(side(value, Qt::AlignLeft), 1, Qt::AlignVCenter);

    QList<QWidget*> children{new TextApp({.text = headingFor(params_.kind), .role = TextNumberStyle::h1, .alignment = Qt::AlignHCenter}), row};
    if (const QString subtitle = subtitleFor(params_.kind); !subtitle.isEmpty())
        children << new TextApp({.text = subtitle, .role = TextNumberStyle::title, .alignment = Qt::AlignHCenter});

    const QPointer<QWidget> self(this);
    // The completion captures the shared flag, a copy of the action and a guarded pointer instead
    // of this, since the share check keeps it and may call it when the popup no longer exists. It
    // uses the same flag as complete(), so whichever comes first wins.
    const auto complete = [completed = completed_, action = params_.closeAction, self] { completeOnce(completed, action, self); };
    if (params_.kind == QuestsItemType::extension) {
        const auto check = [complete, popups = params_.popups, share = params_.share, clock = params_.clock](bool shared) {
            if (!shared)
                return; // the popup stays open
            // Only a true result gets here. The page receives the completion as its callback and
            // the share service for a repeated share; the clock is passed by reference and must
            // outlive the page.
            runDetached(openPopup(popups, new ShareVerificationPopup(shared, complete, share, *clock),
                                  {.isDismissible = false, .isFullScreen = true}),
                        QStringLiteral("quests_win_popup openPopup"));
        };
        children << makeButtonShare(true, params_.share, check);
    } else {
        children << new ButtonMain({.action = complete, .text = t.continue_caps(), .focusId = QStringLiteral("quests_win_continue")});
    }
    setPopupBody(this, new CustomPopup({.children = children, .crossAxisAlignment = CrossAxisAlignment::center, .spacing = 24}));
}

QCoro::Task<> QuestsWinPopup::open(Params params)
{
    // The host is copied out before the parameters are moved: the order in which arguments are
    // evaluated is not fixed, so reading it inside the call could find it already moved away.
    const std::shared_ptr<PopupHost> popups = params.popups;
    co_await openPopup(popups, new QuestsWinPopup(std::move(params)), {.isDismissible = false});
}

void QuestsWinPopup::complete() { completeOnce(completed_, params_.closeAction, QPointer<QWidget>(this)); }

void QuestsWinPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The host's overlay holds the keyboard focus while this popup is on top; a press outside
    // does nothing, Escape completes.
    if (watchedOverlay_)
        return;
    // The overlay is looked up on showing because open() creates the popup without a parent. The
    // nearest ancestor with this name is taken; if there is none, no filter is installed.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("popup_overlay")) {
            watchedOverlay_ = w;
            w->installEventFilter(this);
            break;
        }
    }
}

bool QuestsWinPopup::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // keeps Escape from reaching the overlay; other keys pass on.
    if (watched == watchedOverlay_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        complete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- share check ----------------------------------------------------------------------------

ShareVerificationPopup::ShareVerificationPopup(bool shared, std::function<void()> onComplete, std::shared_ptr<ShareService> share,
                                               Clock& clock, QWidget* parent)
    : QWidget(parent), shared_(shared), onComplete_(std::move(onComplete)), share_(std::move(share)), clock_(clock)
{
    setObjectName(QStringLiteral("share_verification_popup"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    render();
}

void ShareVerificationPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page hidden and shown again must not start a second check. A repeated share does not
    // depend on this flag: it starts its check directly.
    if (checked_)
        return;
    checked_ = true;
    runDetached(check(), QStringLiteral("share_verification_popup check"));
}

QCoro::Task<> ShareVerificationPopup::check()
{
    // The page can be destroyed during the wait, so no member may be touched afterwards until this
    // pointer has been tested.
    QPointer<ShareVerificationPopup> self(this);
    co_await clock_.sleep(timings().shareVerificationCheck);
    if (!self)
        co_return;
    // The result is read after the wait, not before, so one stored in the meantime decides the
    // view.
    mode_ = shared_ ? Mode::success : Mode::error;
    render();
}

void ShareVerificationPopup::shareAgain()
{
    // Going back to processing before sharing replaces the error view, so its share button cannot
    // be pressed a second time while the share runs.
    mode_ = Mode::processing;
    render();
    QPointer<ShareVerificationPopup> self(this);
    ShareOptions options;
    options.customText = defaultShareText(CurrentLanguage::languageCode(), ApiConstant::webUrl());
    // The result may arrive after the page is gone and is then dropped. Otherwise it is stored
    // before the check starts, since the check reads it at its end.
    options.afterShareAction = [self](bool shared) {
        if (!self)
            return;
        self->shared_ = shared;
        runDetached(self->check(), QStringLiteral("share_verification_popup check"));
    };
    spawn([self, options, share = share_]() -> QCoro::Task<> {
        if (!share)
            throw Exception(QStringLiteral("the share popup is not installed"));
        // The service is held by the coroutine's own copy, so it stays alive even if the page is
        // destroyed while sharing. The view is then rebuilt from whatever mode is current, which
        // this step does not change.
        co_await share->share(options);
        if (self)
            self->render();
    }, QStringLiteral("share_verification_popup share"));
}

void ShareVerificationPopup::finish()
{
    // The callback is copied to a local because closing may destroy this page; no member is used
    // after that. Closing comes first so that the prize popup is on top again when its completion
    // closes it.
    const std::function<void()> onComplete = onComplete_;
    closeTopPopup(this);
    if (onComplete)
        onComplete();
}

void ShareVerificationPopup::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    ImagePopup::Params p;
    switch (mode_) {
    case Mode::processing:
        p.title = t.verification_title().toUpper();
        p.text = t.verification_text();
        p.image = new GirlWithSphere(new CircularProgressLoader({}));
        break;
    case Mode::error:
        p.title = t.verification_error_title().toUpper();
        p.text = t.verification_error_text();
        p.image = new GirlWithSphere(new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/error.svg")}));
        p.mainAction = [this] { shareAgain(); };
        p.mainText = t.share();
        p.mainIcon = QStringLiteral("assets/icons/share.svg");
        break;
    case Mode::success:
        p.title = t.verification_success_title().toUpper();
        p.text = t.verification_success_text();
        p.image = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/girl_heart_hands.svg")});
        p.mainAction = [this] { finish(); };
        p.mainText = t.continue_caps();
        break;
    }
    // The old view may be running its own button's press: it goes once that is over.
    if (body_) {
        // Deletion is delayed, so the old view is hidden at once; a layout gives hidden widgets no
        // room, and the new view gets the whole page.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new ImagePopup(std::move(p));
    // Adding the view to the layout makes it a child of this page, which then owns it.
    layout_->addWidget(body_);
}
