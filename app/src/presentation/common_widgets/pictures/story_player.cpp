/*
 * Plays a list of widgets in turn, timed by a stopwatch on the given clock and driven by a
 * periodic timer. Each change of item goes through show(), which restarts the stopwatch and
 * reports the index; tick() calls next() once progress() reaches 1. The flags started_ and
 * completed_ gate the controls: before start() and after the last item, next(), previous() and
 * tick() do nothing. The timer only sets how often progress is looked at, not how time is
 * measured.
 */
#include "presentation/common_widgets/pictures/story_player.h"

#include "foundation/core/app_error.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kTickMs = 40;       // progress bar refresh
constexpr qreal kTapSlop = 8;     // a press that moves less is a tap
constexpr qreal kSwipeMin = 60;   // a vertical drag longer than this is a swipe
constexpr qreal kBarGap = 4;

// Lets the constructor check the clock inside its initialiser list, where the stopwatch already
// needs a reference. It must be given params_.clock, as the parameter has been moved from by then;
// params_ is declared before shown_ and so is ready.
const Clock& requiredClock(const Clock* clock)
{
    if (!clock)
        throw Exception(QStringLiteral("a story player needs a clock"));
    return *clock;
}
} // namespace

// The progress bars, drawn over the items.
class StoryPlayer::Bars : public QWidget {
public:
    explicit Bars(StoryPlayer* player) : QWidget(player), player_(player) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        player_->paintBars(p);
    }

private:
    StoryPlayer* player_;
};

StoryPlayer::StoryPlayer(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), shown_(requiredClock(params_.clock))
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    for (const Item& item : params_.items) {
        // Lets presses on an item fall through to the player, which handles taps and swipes. Each
        // view must be non-null; adding it to the layout makes it a child of the player.
        item.view->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack_->addWidget(item.view);
    }
    bars_ = new Bars(this);
    bars_->raise();
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void StoryPlayer::start()
{
    if (started_ || params_.items.isEmpty())
        return;
    started_ = true;
    timer_->start();
    show(0);
}

void StoryPlayer::show(int index)
{
    index_ = index;
    // The stack raises the item it shows; what stands on the player (its bars, the page's own
    // widgets) stays above every item.
    stack_->setCurrentIndex(index);
    // Undoes the raise by the stack, so the bars and other child widgets are not covered.
    stack_->currentWidget()->lower();
    shown_.start();
    bars_->update();
    if (params_.onStoryShow)
        params_.onStoryShow(index);
}

void StoryPlayer::next()
{
    if (!started_ || completed_)
        return;
    if (index_ + 1 < count()) {
        show(index_ + 1);
        return;
    }
    // Set before the callback, so that a call to next() or previous() from within onComplete has
    // no effect.
    completed_ = true;
    timer_->stop();
    bars_->update();
    if (params_.onComplete)
        params_.onComplete();
}

void StoryPlayer::previous()
{
    if (!started_ || completed_)
        return;
    // On the first item this shows index 0 again, which restarts its time and calls onStoryShow(0)
    // once more.
    show(std::max(index_ - 1, 0));
}

void StoryPlayer::tick()
{
    if (!started_ || completed_)
        return;
    if (progress() >= 1.0)
        next();
    else
        bars_->update();
}

qreal StoryPlayer::progress() const
{
    if (completed_)
        return 1.0;
    if (!started_ || params_.items.isEmpty())
        return 0.0;
    // At least 1 ms, so a zero duration does not divide by zero. With 10000 ms, 2500 elapsed gives
    // 0.25, and a late tick is clamped to 1.
    const qint64 duration = std::max<qint64>(params_.items.at(index_).duration.count(), 1);
    return std::clamp(qreal(shown_.elapsedMs()) / qreal(duration), 0.0, 1.0);
}

void StoryPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // paintBars() computes in the player's coordinates, so the overlay has to cover exactly the
    // player's rectangle.
    bars_->setGeometry(rect());
    bars_->raise();
}

void StoryPlayer::paintBars(QPainter& p) const
{
    if (params_.items.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF area = QRectF(rect()).marginsRemoved(params_.margins);
    const int n = count();
    // Four bars in a 400 wide player with the default margins share 368 - 3 * 4 = 356, so each is
    // 89 wide and they start at 16, 109, 202 and 295.
    const qreal width = (area.width() - kBarGap * (n - 1)) / n;
    QColor track = params_.barColor;
    track.setAlphaF(0.35);
    for (int i = 0; i < n; ++i) {
        const QRectF bar(area.left() + i * (width + kBarGap), area.top(), width, params_.barHeight);
        const qreal radius = params_.barHeight / 2;
        p.setBrush(track);
        p.drawRoundedRect(bar, radius, radius);
        const qreal filled = i < index_ ? 1.0 : i == index_ ? progress() : 0.0;
        if (filled <= 0)
            continue;
        p.setBrush(params_.barColor);
        p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * filled, bar.height())), radius, radius);
    }
}

void StoryPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressAt_ = event->position();
}

void StoryPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF delta = event->position() - pressAt_;
    // The swipe is tested first. A move of (20, 70) is a swipe down, as y grows downwards; (80,
    // 70) is more horizontal than vertical and, being too long for a tap, is ignored.
    if (std::abs(delta.y()) > kSwipeMin && std::abs(delta.y()) > std::abs(delta.x())) {
        if (params_.onVerticalSwipe)
            params_.onVerticalSwipe(delta.y() > 0 ? Swipe::down : Swipe::up);
        return;
    }
    if (std::abs(delta.x()) < kTapSlop && std::abs(delta.y()) < kTapSlop && params_.onTap)
        params_.onTap(event->position());
}
