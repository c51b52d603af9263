/*
 * Draws a strip of prize tiles that slides past a fixed marker, runs the spin, and swaps that
 * spinner with a countdown as the roll becomes available or used up. A press starts the spin
 * animation and the roll side by side; once the roll succeeds, a second animation carries the
 * strip to the prize, a pause follows and the prize popup opens. Cubit states reach the widgets
 * through the render methods, together with the flags spinning_ and rollUnderWay_. The popup's
 * close action switches the roll off, which makes the section drop its spinner and show the
 * countdown.
 */
#include "presentation/screens/quests/wheel_of_fortune.h"

#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/screens/quests/quests_confetti.h"
#include "presentation/screens/quests/quests_win_popup.h"
#include "presentation/screens/quests/wheel_geometry.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/share_service.h"
#include "foundation/router/focus_return.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/layout/animated_visibility.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QAbstractAnimation>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QColor kWheelAccent(0xFF, 0x06, 0x33);
const QString kNothingCallback = QStringLiteral("nothing");
constexpr int kWheelGrowMs = 2300;
constexpr std::chrono::milliseconds kButtonFade{300};

// An animation that hands each frame's elapsed time to a function.
class FrameAnimation : public QAbstractAnimation {
public:
    FrameAnimation(int durationMs, std::function<void(int)> onFrame, QObject* parent)
        : QAbstractAnimation(parent), duration_(durationMs), onFrame_(std::move(onFrame)) {}
    // QAbstractAnimation ends the run at this time and clamps the last frame to it, so onFrame_
    // sees the full duration once on a run that completes.
    int duration() const override { return duration_; }

protected:
    void updateCurrentTime(int currentTime) override { onFrame_(currentTime); }

private:
    int duration_;
    std::function<void(int)> onFrame_;
};

// A cubic curve from (0, 0) to (1, 1): the first control point keeps the start gentle, the second
// makes the end settle slowly.
QEasingCurve fastOutSlowIn()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    return c;
}

// Looks the language up on each call. The strip calls it while painting, so a repaint is enough to
// change the words after a language switch.
QString tileTitle(const QuestsItemModel& item)
{
    if (item.type == QuestsItemType::nothing)
        return AppLocalizations::of().wheel_nothing_title();
    return item.getLocalizedType(CurrentLanguage::languageCode()).toUpper();
}

QString tileValue(const QuestsItemModel& item)
{
    if (item.type == QuestsItemType::nothing)
        return AppLocalizations::of().wheel_nothing_value();
    return item.getLocalizedValue(CurrentLanguage::languageCode());
}

// Gives the first match, so of two equal items the earlier position counts; -1 when the prize is
// not among the items.
int indexOf(const QList<QuestsItemModel>& items, const QuestsItemModel& prize)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == prize)
            return i;
    return -1;
}
} // namespace

// Needs h.quests; the other holders are checked for null before use. The reloads run detached, so
// the countdown and the series do not wait for the network.
void runAfterWinStep(QuestsItemType kind, const WheelHolders& h)
{
    if (kind != QuestsItemType::nothing) {
        if (h.subscription)
            runDetached(h.subscription->initializeActualSubscriptionInfo(), QStringLiteral("wheel_of_fortune initializeActualSubscriptionInfo"));
        if (h.purchase)
            runDetached(h.purchase->initializeSubscriptionPlan(), QStringLiteral("wheel_of_fortune initializeSubscriptionPlan"));
    }
    // A discount won now: its countdown shows the whole 24 h (an age of zero would change nothing).
    if (kind == QuestsItemType::discount && h.discount)
        h.discount->initTimer(std::chrono::seconds(1));
    // The countdown starts before the roll is switched off. The section reacts to subscription
    // changes by starting a countdown from the roll time unless a timer runs, so this order leaves
    // the countdown started here in place.
    h.quests->activateTimer();
    if (h.subscription) {
        h.subscription->incrementDaysSeries();
        h.subscription->setIsRollAvailable(false);
    }
}

// Runs from the bottom left along the base, up the right side and over the tip; closing the path
// draws the left side. For w = 20 and h = 16 the base goes from (6, 16) to (14, 16), the right
// side from (17, 11.8) to (13, 6), and the tip curves to (7, 6) with (10, 1.2) as its control
// point.
QPainterPath wheelPointerPath(qreal w, qreal h)
{
    // The three rounded corners: bottom left, bottom right and the tip.
    QPainterPath path(QPointF(3, h - 4.2));
    path.quadTo(QPointF(1.2, h), QPointF(6, h));
    path.lineTo(QPointF(w - 6, h));
    path.quadTo(QPointF(w - 1.2, h), QPointF(w - 3, h - 4.2));
    path.lineTo(QPointF(w / 2 + 3, 6));
    path.quadTo(QPointF(w / 2, 1.2), QPointF(w / 2 - 3, 6));
    path.closeSubpath();
    return path;
}

// ---- strip ----------------------------------------------------------------------------------

QuestsStrip::QuestsStrip(QWidget* parent) : QWidget(parent), grow_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("quests_strip"));
    setFixedHeight(scaledPx(wheel::kStripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grow_->setStartValue(1.0);
    grow_->setEndValue(1.2);
    grow_->setDuration(kWheelGrowMs);
    grow_->setEasingCurve(fastOutSlowIn());
    // The animation's value is the shadow's scale; each new value is stored and asks for a
    // repaint, where paintTile reads it.
    QObject::connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        highlightScale_ = v.toReal();
        update();
    });
    // The tile words are fetched during painting, so no text has to be stored or replaced here.
    onLanguageChanged(this, [this] { update(); });
}

// Asks for room for four slots; the size policy lets the layout widen the strip, while the height
// stays fixed.
QSize QuestsStrip::sizeHint() const { return {scaledPx(wheel::kSlot * 4), scaledPx(wheel::kStripHeight)}; }

// Leaves the offset and the highlight alone, so the spinner may pass the items again on each state
// change, even in the middle of a spin.
void QuestsStrip::setItems(QList<QuestsItemModel> items)
{
    items_ = std::move(items);
    update();
}

void QuestsStrip::setOffset(qreal offset)
{
    offset_ = offset;
    update();
}

// With no offset set, the result follows the current width, so a resize before the first spin
// moves the strip along. Once setOffset has run, the stored value holds whatever the width.
qreal QuestsStrip::offset() const { return offset_.value_or(wheel::startOffset(width())); }

void QuestsStrip::setHighlight(std::optional<QString> callback)
{
    // The spinner sets the highlight on each render. Without this return a state change with the
    // same prize would restart the growth from the beginning.
    if (callback == highlight_)
        return;
    highlight_ = std::move(callback);
    // The scale goes back to 1.0 before the animation starts, so a new highlight does not begin at
    // the size the last one reached. The stop comes before the start because starting a running
    // animation has no effect.
    highlightScale_ = 1.0;
    grow_->stop();
    if (highlight_)
        grow_->start();
    update();
}

// Treats the item list as kCopies copies laid end to end and paints just the slots near the
// visible range, so the cost depends on the width and not on the number of copies. The marker is
// painted last and lies over the tiles.
void QuestsStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(items_.size());
    const qreal offset = this->offset();
    if (n > 0) {
        const int slots = n * wheel::kCopies;
        // Slot k has its left edge at kEdge + k * kSlot - offset. Solving that for the view's left
        // edge and rounding down gives the first slot, for the right edge and rounding up the
        // last; the clamps keep both within the copies that exist.
        const int first = std::max(0, int(std::floor((offset - wheel::kEdge) / wheel::kSlot)));
        const int last = std::min(slots - 1, int(std::ceil((offset + width() - wheel::kEdge) / wheel::kSlot)));
        for (int k = first; k <= last; ++k) {
            // The remainder maps a slot back to its item: with 5 items, slot 7 shows item 2. The n
            // > 0 check above keeps this from dividing by zero.
            const QuestsItemModel& item = items_[k % n];
            const QRectF box(wheel::kEdge + k * wheel::kSlot - offset, 0, wheel::kTileWidth, wheel::kStripHeight);
            // The comparison is by callback, not by slot, so each visible copy of the prize is
            // highlighted and not just the one under the marker.
            paintTile(p, item, box, highlight_ && *highlight_ == item.callback);
        }
    }
    paintMarker(p);
}

void QuestsStrip::paintTile(QPainter& p, const QuestsItemModel& item, const QRectF& box, bool highlighted) const
{
    const ThemeData& theme = CurrentTheme::data();
    QColor border = theme.hintColor;
    border.setAlphaF(0.25);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-wide pen, which is centred on the outline, inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    // Title at the top, value just above the marker's pointer, the picture centred between.
    const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::title, {.isPrimary = false, .isSecondary = true});
    const QFontMetricsF metrics(style.font());
    const qreal line = std::ceil(metrics.height());
    const QRectF top(box.left() + 6, box.top() + 8, box.width() - 12, line);
    const QRectF bottom(box.left() + 6, box.bottom() - wheel::kPointerHeight - 4 - line, box.width() - 12, line);
    // The picture is at most 120 on a side and shrinks when the two text lines leave less room
    // between them; it is then centred in that room.
    const qreal side = std::min<qreal>(120, bottom.top() - top.bottom());
    const QRectF picture(box.center().x() - side / 2, (top.bottom() + bottom.top() - side) / 2, side, side);
    if (highlighted) {
        // The shadow grows around the picture's centre and is painted first, so it lies behind.
        // For a side of 120 and a scale of 1.2 it is 144 wide and shows 12 beyond the picture's
        // box on each side.
        const qreal grown = side * highlightScale_;
        const QRectF shadow(picture.center() - QPointF(grown / 2, grown / 2), QSizeF(grown, grown));
        SvgIconApp::paint(p, SvgPictureApp::fittedRect(item.shadowPicture(), shadow), item.shadowPicture(), std::nullopt);
    }
    SvgIconApp::paint(p, SvgPictureApp::fittedRect(item.picture(), picture), item.picture(), std::nullopt);

    p.setFont(style.font());
    p.setPen(style.color);
    // A text too long for its tile ends in an ellipsis and does not run into the neighbouring
    // tile.
    p.drawText(top, Qt::AlignCenter, metrics.elidedText(tileTitle(item), Qt::ElideRight, top.width()));
    p.drawText(bottom, Qt::AlignCenter, metrics.elidedText(tileValue(item), Qt::ElideRight, bottom.width()));
}

// Depends on the widget's width and not on the offset, so the marker stands still while the tiles
// move beneath it.
void QuestsStrip::paintMarker(QPainter& p) const
{
    const qreal centre = width() / 2.0;
    p.setPen(QPen(kWheelAccent, 2));
    p.setBrush(Qt::NoBrush);
    // The 2-wide pen is centred on the outline, so an inset of 1 keeps the frame within the tile's
    // width and the strip's height.
    p.drawRoundedRect(QRectF(centre - wheel::kTileWidth / 2 + 1, 1, wheel::kTileWidth - 2, wheel::kStripHeight - 2), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kWheelAccent);
    p.drawPath(wheelPointerPath(wheel::kPointerWidth, wheel::kPointerHeight)
                   .translated(centre - wheel::kPointerWidth / 2, wheel::kStripHeight - wheel::kPointerHeight));
}

// ---- spinner --------------------------------------------------------------------------------

QuestsSpinner::QuestsSpinner(WheelHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    // showPrize dereferences the clock for its pause, so a missing one is refused here and not
    // discovered in the middle of a spin.
    if (!holders_.clock)
        throw Exception(QStringLiteral("the quests spinner needs a clock"));
    setObjectName(QStringLiteral("quests_spinner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    strip_ = new QuestsStrip(this);
    loader_ = new QWidget(this);
    loader_->setFixedHeight(scaledPx(wheel::kStripHeight));
    auto* loaderRow = new QHBoxLayout(loader_);
    loaderRow->addWidget(new CircularProgressLoader({}), 0, Qt::AlignCenter);
    column->addWidget(strip_);
    column->addWidget(loader_);
    button_ = new ButtonMain({.action = [this] { spin(); },
                              .text = AppLocalizations::of().wheel_spin_button(),
                              .fullWidth = false,
                              .leftIcon = QStringLiteral("assets/icons/gift.svg"),
                              .focusId = QStringLiteral("quests_start_spin")},
                             this);
    // The column's gap above the button is inside its box, so it comes and goes with it.
    buttonBox_ = new AnimatedVisibility(button_, kButtonFade, this);
    buttonBox_->setContentsMargins(0, scaledPx(16), 0, 0);
    // While it fades and resizes the box clips the button, which keeps its natural height.
    buttonBox_->setProperty("layoutCheckAllowed", QStringLiteral("outside: the spin button is clipped by its box while it fades in or out"));
    column->addWidget(buttonBox_);
    // While the box shrinks, until the section follows, the strip stays where it is.
    column->addStretch();
    onLanguageChanged(button_, [this] { button_->setText(AppLocalizations::of().wheel_spin_button()); });

    // Both animations have this widget as parent and go with it, so the captured this outlives
    // their frames.
    spinAnimation_ = new FrameAnimation(wheel::kSpinMs, [this](int ms) { spinTick(ms); }, this);
    // Turns the elapsed time into a fraction of the stop: 1250 ms of a 2500 ms stop gives 0.5, and
    // the last frame gives 1.
    stopAnimation_ = new FrameAnimation(wheel::kStopMs, [this](int ms) { stopTick(qreal(ms) / wheel::kStopMs); }, this);
    // Qt emits finished when an animation reaches its end, not when stop() cuts it short, so the
    // prize follows a completed stop.
    QObject::connect(stopAnimation_, &QAbstractAnimation::finished, this, [this] { finishStop(); });

    // Comes last because render uses the strip, the loader and the button's box, which must exist
    // by then.
    watch(holders_.quests.get(), this, [this](const QuestsState& s) { render(s); });
}

QuestsSpinner::~QuestsSpinner()
{
    // Leaving the screen ends the spin, so the quests screen can be left again. Queued: the
    // widgets around this one may be going too, and must not hear of it while they do.
    if (!rollUnderWay_ || !holders_.quests)
        return;
    QMetaObject::invokeMethod(
        holders_.quests.get(),
        [quests = holders_.quests] {
            if (!quests->isClosed())
                quests->setIsSpinning(false);
        },
        Qt::QueuedConnection);
}

qreal QuestsSpinner::offset() const { return strip_->offset(); }

// Brings the widgets in line with the state and the two flags. It can be called at any time and
// repeatedly; the methods below change a flag first and call it afterwards.
void QuestsSpinner::render(const QuestsState& s)
{
    const bool hasItems = !s.itemList.isEmpty();
    strip_->setVisible(hasItems);
    loader_->setVisible(!hasItems);
    strip_->setItems(s.itemList);
    // A press hides the button through the flags, and they keep it hidden until the spin has
    // ended. After that a held prize takes over, so the button does not flash up between the spin
    // and the popup.
    buttonBox_->setShown(hasItems && !spinning_ && !rollUnderWay_ && !s.dailyPrize);
    // The prize is already in the state while the strip is still slowing down. Waiting for
    // spinning_ to clear keeps the highlight from giving the result away early.
    strip_->setHighlight(!spinning_ && s.dailyPrize ? std::optional<QString>(s.dailyPrize->callback) : std::nullopt);
}

void QuestsSpinner::spin()
{
    // The button hides while the wheel turns: Qt would hand its focus to the next control and
    // scroll the page down to it, away from the wheel. The focus waits on the wheel instead and
    // comes back with the button.
    if (button_->hasFocus())
        FocusReturn::park(this, button_);
    // The strip turns in view: a page scrolled to the button from below (Shift+Tab) shows the
    // button at its top edge and the strip above it, out of sight. It comes clear of the faded
    // edge bands too.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(strip_))
            area->ensureWidgetVisible(strip_, 0, kEdgeFade);
    if (!spinning_) {
        // A new spin begins from the start position, wherever the last one ended. previousTickMs_
        // goes back to zero together with the animation's time; otherwise the first frame would
        // compute a negative step.
        offset_ = wheel::startOffset(strip_->width());
        spinning_ = true;
        previousTickMs_ = 0;
        spinAnimation_->stop();
        spinAnimation_->start();
    }
    // Set before render, so the button hides with this press and not when the roll answers.
    rollUnderWay_ = true;
    render(holders_.quests->state());
    runDetached(roll(), QStringLiteral("quests_spinner roll"));
}

// Adds speed times the time since the last frame, so the distance does not depend on the frame
// rate. At a speed of 600 per second, a 16 ms frame moves the strip by 600 * 16 / 1000 = 9.6.
void QuestsSpinner::spinTick(int elapsedMs)
{
    const qreal speed = wheel::spinSpeed(qreal(elapsedMs) / wheel::kSpinMs);
    offset_ += speed * (elapsedMs - previousTickMs_) / 1000.0;
    previousTickMs_ = elapsedMs;
    strip_->setOffset(offset_);
}

// Computes the offset from the fixed start and target, not from the last frame, so rounding does
// not pile up. From 1000 to 3000 with an eased progress of 0.75 it gives 1000 + 2000 * 0.75 =
// 2500.
void QuestsSpinner::stopTick(qreal progress)
{
    offset_ = stopStart_ + (stopTarget_ - stopStart_) * wheel::decelerate(progress);
    strip_->setOffset(offset_);
}

// Waits for the roll while the strip turns, then either starts the stop or undoes the spin. The
// spinner may be destroyed during the wait, so what is needed afterwards is held in locals.
QCoro::Task<> QuestsSpinner::roll()
{
    QPointer<QuestsSpinner> self(this);
    const std::shared_ptr<QuestsCubit> quests = holders_.quests;
    const bool rolled = co_await quests->getDailyPrizeValue();
    // The members are gone here; the local shared pointer is what still lets the coroutine end the
    // spin on the cubit.
    if (!self) {
        quests->setIsSpinning(false);
        co_return;
    }
    if (rolled) {
        startStop();
        co_return;
    }
    // Nothing was rolled: the strip stands still, the roll stays available.
    spinAnimation_->stop();
    // Both flags clear before render, which brings the button back as long as there are items and
    // no prize is held.
    spinning_ = false;
    rollUnderWay_ = false;
    quests->setIsSpinning(false);
    render(quests->state());
    const AppLocalizations& t = AppLocalizations::of();
    auto* popup = new QWidget;
    popup->setObjectName(QStringLiteral("quests_roll_error_popup"));
    setPopupBody(popup, new CustomPopup({.children = {new TextApp(t.wheel_roll_failed(), TextNumberStyle::title)},
                                         .title = t.network_error(),
                                         .closeIcon = true}));
    // No member is used after this wait, so the spinner may be destroyed while the popup is open.
    co_await openPopup(holders_.popups, popup);
}

// Does nothing while a stop is already running or when no prize is held, so a running stop keeps
// its start and target.
void QuestsSpinner::startStop()
{
    const std::optional<QuestsItemModel> prize = holders_.quests->state().dailyPrize;
    if (stopAnimation_->state() == QAbstractAnimation::Running || !prize)
        return;
    const QList<QuestsItemModel>& items = holders_.quests->state().itemList;
    // The stop begins at the offset the spin has reached, so the strip goes on without a jump.
    stopStart_ = offset_;
    stopTarget_ = wheel::stopTarget(stopStart_, int(items.size()), indexOf(items, *prize), strip_->width());
    stopAnimation_->stop();
    stopAnimation_->start();
}

void QuestsSpinner::finishStop()
{
    // The spin may still have time left: with a roll that arrives at 500 ms, a 2500 ms stop ends
    // at 3000 ms, before the 4000 ms spin does. Left running, spinTick would push the strip off
    // the prize.
    spinAnimation_->stop();
    // rollUnderWay_ stays set through the coming pause, so the button remains hidden and the
    // destructor still knows there is a spin to end.
    spinning_ = false;
    render(holders_.quests->state());
    runDetached(showPrize(), QStringLiteral("quests_spinner showPrize"));
}

QCoro::Task<> QuestsSpinner::showPrize()
{
    QPointer<QuestsSpinner> self(this);
    co_await holders_.clock->sleep(timings().questsStopPause);
    if (!self)
        co_return; // the destructor ended the spin
    // A copy, because the close action runs runAfterWinStep, which switches the roll off and so
    // makes the section remove this spinner. The popup's callback therefore must not depend on
    // this widget's members.
    const WheelHolders holders = holders_;
    // Cleared before the cubit is told, so from here on the destructor has no spin left to end.
    rollUnderWay_ = false;
    holders.quests->setIsSpinning(false);
    const std::optional<QuestsItemModel> prize = holders.quests->state().dailyPrize;
    if (!prize)
        co_return;
    render(holders.quests->state());
    const QString language = CurrentLanguage::languageCode();
    const QuestsItemType kind = prize->type;
    co_await QuestsWinPopup::open({.kind = kind,
                                   .title = prize->getLocalizedType(language).toUpper(),
                                   .value = prize->getLocalizedValue(language),
                                   .picture = prize->picture(),
                                   .shadowPicture = prize->shadowPicture(),
                                   .closeAction = [holders, kind] { runAfterWinStep(kind, holders); },
                                   .popups = holders.popups,
                                   .share = holders.share,
                                   .clock = holders.clock});
}

// ---- section --------------------------------------------------------------------------------

WheelOfFortune::WheelOfFortune(WheelHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    // The confetti takes the clock by reference below, so it must not be null.
    if (!holders_.clock)
        throw Exception(QStringLiteral("the prize wheel needs a clock"));
    setObjectName(QStringLiteral("wheel_of_fortune"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(16));
    auto* top = new QHBoxLayout;
    top->setSpacing(scaledPx(16));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(scaledPx(8));
    auto* title = new TextApp(t.wheel_of_fortune(), TextNumberStyle::h2);
    auto* text = new TextApp(t.wheel_of_fortune_text(), TextNumberStyle::body);
    texts->addWidget(title);
    texts->addWidget(text);
    texts->addStretch();
    top->addLayout(texts, 1);
    top->addWidget(new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/quests.svg"), .size = QSizeF(96, 96)}));
    column->addLayout(top);
    onLanguageChanged(this, [title, text] {
        title->setText(AppLocalizations::of().wheel_of_fortune());
        text->setText(AppLocalizations::of().wheel_of_fortune_text());
    });

    // Holds the countdown and, while a roll is available, the spinner too, so swapping them leaves
    // the rest of the column in place.
    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    countdown_ = new CountdownTimerRow({.useHintColor = true, .isBoxed = true}, body_);
    bodyLayout->addWidget(countdown_, 0, Qt::AlignHCenter);
    column->addWidget(body_);

    confetti_ = new QuestsConfetti(holders_.quests.get(), *holders_.clock, this);

    watch(holders_.quests.get(), this, [this](const QuestsState&) { render(); });
    // Without a subscription holder, render treats the roll as not available and shows the
    // countdown.
    if (holders_.subscription)
        watch(holders_.subscription.get(), this, [this](const SubscriptionInfoState&) {
            render();
            startCountdownFromRollTime();
        });
    // Reacts to the change from active to inactive, not to each state with an inactive timer, so
    // it runs once per finished countdown.
    listen(holders_.quests.get(), this, [](const QuestsState& prev, const QuestsState& next) { return prev.isTimerActive && !next.isTimerActive; },
           [this](const QuestsState&) {
               // The next roll is due: a new strip with its button.
               holders_.quests->clearDailyPrize();
               if (holders_.subscription)
                   holders_.subscription->setIsRollAvailable(true);
           });
}

// The confetti is not in the layout, so its geometry is set by hand to cover the section, and it
// is raised above the other children. At a scale of 1 and a width of 800 its emitter sits at (736,
// 16), near the picture.
void WheelOfFortune::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    confetti_->setGeometry(rect());
    confetti_->setEmitter(QPointF(width() - scaled(64), scaled(16)));
    confetti_->raise();
}

void WheelOfFortune::render()
{
    // The conditional expression yields a temporary optional, whose life this reference extends;
    // info is thus a copy that stays valid if the subscription's state changes during the method.
    const std::optional<QuestsInfoModel>& info = holders_.subscription ? holders_.subscription->state().questsInfo : std::nullopt;
    const bool rollAvailable = info && info->isRollAvailable;
    // The check on spinner_ makes repeated calls harmless: a second state with the roll available
    // keeps the spinner and its running spin.
    if (rollAvailable && !spinner_) {
        spinner_ = new QuestsSpinner(holders_, body_);
        body_->layout()->addWidget(spinner_);
    } else if (!rollAvailable && spinner_) {
        // Released once the current delivery is over (this may run inside the spinner's own call).
        QuestsSpinner* leaving = spinner_;
        // Forgotten before it is hidden and deleted, so a render that runs in between finds no
        // spinner and does not release it twice.
        spinner_ = nullptr;
        leaving->hide();
        leaving->deleteLater();
    }
    countdown_->setVisible(!rollAvailable);
    // The cast drops any fraction of a second: 59.9 s is shown as 59 s.
    countdown_->setDuration(std::chrono::duration_cast<std::chrono::seconds>(holders_.quests->state().timerValue));
}

// Needs the subscription holder, which it dereferences at once; its caller is the subscription's
// own watcher, set up only when there is one.
void WheelOfFortune::startCountdownFromRollTime()
{
    const SubscriptionInfoCubit& subscription = *holders_.subscription;
    const std::optional<QuestsInfoModel>& info = subscription.state().questsInfo;
    // The timer check matters because this runs on each subscription state; without it a running
    // countdown would be restarted each time.
    if (!info || info->isRollAvailable || !info->rollTime || holders_.quests->isTimerRunning())
        return;
    holders_.quests->activateTimer(QuestsCubit::nextRollIn(*info->rollTime, subscription.currentServerTime()));
}
