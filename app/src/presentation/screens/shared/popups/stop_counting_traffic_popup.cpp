/*
 * Builds the offer popup as one stretched column in a CustomPopup, with a review carousel in the
 * middle. In the carousel index_ is the single source of truth: chevrons and swipes go through
 * goTo, which bounds and stores the new index, and place then derives the strip position, chevrons
 * and dots from that index and the current width. A resize calls place directly, without
 * animation. The subscription button closes the popup first and then starts the caller's
 * navigation as a detached task.
 */
#include "presentation/screens/shared/popups/stop_counting_traffic_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/slides_pagination.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {
// The size hint of ReviewSlides in the header repeats this height as a literal 188, so both must
// change together.
constexpr int kSlideHeight = 188;
const QString kChevron = QStringLiteral("assets/icons/chevron_left.svg");

// The chevron icon, turned by half a turn for the right edge.
class ChevronButton : public QAbstractButton {
public:
    ChevronButton(bool turned, QWidget* parent) : QAbstractButton(parent), turned_(turned)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (turned_) {
            // Turns about the button's centre: the centre is brought to the origin, turned and put
            // back. The icon's corner (4, 4) lands on (28, 28), so the turned 24 px icon fills the
            // same square of the 32 px button.
            p.translate(width() / 2.0, height() / 2.0);
            p.rotate(180);
            p.translate(-width() / 2.0, -height() / 2.0);
        }
        SvgIconApp::paint(p, QRectF(4, 4, 24, 24), kChevron, CurrentTheme::data().hintColor);
    }

private:
    bool turned_;
};

// A round picture.
class Avatar : public QWidget {
public:
    // The picture is loaded once here; paintEvent then scales it to the fixed square. The equal
    // sides make the ellipse used for clipping a circle.
    explicit Avatar(const QString& asset) : picture_(SvgIconApp::resourcePath(asset)) { setFixedSize(56, 56); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        // The clip has to be set before the drawing, since it affects just what is painted after
        // it.
        p.setClipPath(clip);
        p.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
};

// Builds one slide. The block is not given a parent here, so the caller has to place it under one,
// as the ReviewSlides constructor does with the strip.
QWidget* reviewBlock(const ReviewRecord& review)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new Avatar(review.avatar));
    auto* who = new QVBoxLayout;
    who->setSpacing(4);
    who->addWidget(new TextApp({.text = review.name, .role = TextNumberStyle::title}));
    auto* stars = new QHBoxLayout;
    stars->setSpacing(2);
    // A review record carries no grade, so the row is five filled stars whatever the review.
    for (int i = 0; i < 5; ++i)
        stars->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/star_white.svg"), .size = 16,
                                         .color = QColor::fromRgba(0xFFFFB300)}));
    stars->addStretch();
    who->addLayout(stars);
    // The stretch gives the name and stars the free width, which pushes the store icon to the
    // right edge.
    top->addLayout(who, 1);
    top->addWidget(new SvgIconApp({.asset = review.storeIcon, .size = 24, .keepColors = true}), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(new TextApp({.text = review.text, .role = TextNumberStyle::body}));
    // Takes up the height left under a short text, so that the content stays at the top of the
    // fixed-height block.
    column->addStretch();
    return new ContainerApp({.child = inner, .height = kSlideHeight, .padding = PaddingApp::all(16), .primaryFill = true,
                             .border = true, .radius = 12});
}

// The heading centred over the whole width, the close icon over its top right corner.
class OverlayCloseHeading : public QWidget {
public:
    // The close icon is a child outside the layout. Inside it, the icon would take width from the
    // title and shift its centre.
    explicit OverlayCloseHeading(QWidget* title)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 8);
        layout->addWidget(title);
        close_ = new IconButtonApp({.filled = true, .icon = QStringLiteral("assets/icons/close.svg"), .action = [this] { closeTopPopup(this); }},
                                   this);
        // No layout sizes the icon, so it gets its preferred size here; resizeEvent relies on that
        // width to place it.
        close_->resize(close_->sizeHint());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Keeps the icon 8 px from the top and right edges: an icon 32 wide in a heading 400 wide
        // goes to x = 400 - 32 - 8 = 360.
        close_->move(width() - close_->width() - 8, 8);
        close_->raise();
    }

private:
    IconButtonApp* close_;
};

QWidget* condition(const QString& icon, const QString& label)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SvgIconApp({.asset = icon, .size = 24, .accent = true}));
    layout->addWidget(new TextApp({.text = label, .role = TextNumberStyle::title}), 1);
    return row;
}
} // namespace

// The texts are read from the message set at the time of the call, so a list already returned does
// not follow a later change of language.
QList<ReviewRecord> offerReviews()
{
    const AppLocalizations& t = AppLocalizations::of();
    return {{QStringLiteral("assets/images/review_stub_1.png"), QStringLiteral("Alexey"), t.review_1(), QStringLiteral("assets/icons/google_play.svg")},
            {QStringLiteral("assets/images/review_stub_2.png"), QStringLiteral("Marina"), t.review_2(), QStringLiteral("assets/icons/google_play.svg")},
            {QStringLiteral("assets/images/review_stub_3.png"), QStringLiteral("Dmitry"), t.review_3(), QStringLiteral("assets/icons/windows.svg")}};
}

ReviewSlides::ReviewSlides(QWidget* parent) : QWidget(parent)
{
    // The 24 px under the slides are an 8 px gap and the 16 px row of dots laid out at the end of
    // place.
    setFixedHeight(kSlideHeight + 24);
    // The strip is a child of the viewport, so Qt cuts off the slides lying outside it. No layout
    // manages these widgets; place sets their geometry by hand.
    viewport_ = new QWidget(this);
    strip_ = new QWidget(viewport_);
    // The strip holds every slide side by side; the viewport shows one of them at a time.
    strip_->setProperty("layoutCheckAllowed", QStringLiteral("outside: the slides beside the one shown"));
    for (const ReviewRecord& review : offerReviews()) {
        QWidget* page = reviewBlock(review);
        page->setParent(strip_);
        pages_ << page;
    }
    left_ = new ChevronButton(false, this);
    right_ = new ChevronButton(true, this);
    // The lambda reads index_ at the moment of the click, so the connection stays right after
    // swipes. The cast is needed because the member is a plain QWidget pointer, which has no
    // clicked signal.
    QObject::connect(static_cast<QAbstractButton*>(left_), &QAbstractButton::clicked, this, [this] { goTo(index_ - 1); });
    QObject::connect(static_cast<QAbstractButton*>(right_), &QAbstractButton::clicked, this, [this] { goTo(index_ + 1); });
    dots_ = new SlidesPagination({.dotSize = 8, .activeDotWidth = 16, .count = int(pages_.size()), .currentIndex = 0}, this);
    animation_ = new QPropertyAnimation(strip_, "pos", this);
    animation_->setDuration(400);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    // Must come last, as place uses the pages, chevrons, dots and animation made above. The width
    // may still change, and resizeEvent then lays everything out again.
    place(false);
}

int ReviewSlides::count() const { return int(pages_.size()); }
bool ReviewSlides::hasLeftChevron() const { return index_ > 0; }
// With three slides the right chevron stands at indexes 0 and 1, the left one at 1 and 2.
bool ReviewSlides::hasRightChevron() const { return index_ < count() - 1; }

void ReviewSlides::goTo(int index)
{
    // Callers may pass an index one step outside the range. With three slides -1 becomes 0 and 3
    // becomes 2, so a swipe past either end finds the index unchanged and returns below. The
    // bounds need at least one page, which offerReviews provides.
    index = qBound(0, index, count() - 1);
    if (index == index_)
        return;
    // Stored before place runs, because place reads the target from index_.
    index_ = index;
    place(true);
}

// Lays out the whole carousel for the current width and index. With animate the strip slides from
// where it is now; otherwise it jumps. Chevrons and dots take their new state at once, without
// waiting for the slide to finish.
void ReviewSlides::place(bool animate)
{
    const int w = width();
    viewport_->setGeometry(0, 0, w, kSlideHeight);
    strip_->resize(w * count(), kSlideHeight);
    // Each page has its own span of w, inset by 40 on both sides to leave room for a chevron (4 +
    // 32 = 36). At w = 400 page 1 starts at 440 and is 320 wide. The lower bound of 0 avoids a
    // negative width when w is under 80.
    for (int i = 0; i < pages_.size(); ++i)
        pages_.at(i)->setGeometry(i * w + 40, 0, std::max(0, w - 80), kSlideHeight);
    // Moving the strip left by whole widths brings the page into view: at w = 400 index 2 gives x
    // = -800.
    const QPoint target(-index_ * w, 0);
    // A running animation would go on overwriting the position set below. Stopping leaves the
    // strip where it is, so a second quick press continues from that point instead of jumping.
    animation_->stop();
    if (animate) {
        animation_->setStartValue(strip_->pos());
        animation_->setEndValue(target);
        animation_->start();
    } else {
        strip_->move(target);
    }
    left_->setVisible(hasLeftChevron());
    right_->setVisible(hasRightChevron());
    left_->move(4, (kSlideHeight - left_->height()) / 2);
    right_->move(w - right_->width() - 4, (kSlideHeight - right_->height()) / 2);
    left_->raise();
    right_->raise();
    dots_->setCurrentIndex(index_);
    dots_->setGeometry(0, kSlideHeight + 8, w, 16);
}

void ReviewSlides::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page offsets depend on the width, so the strip goes straight to its new place; a slide
    // in progress is cut short.
    place(false);
}

// Remembers where the swipe began. The base handler, which would ignore the event, is not called,
// so the press is not passed on to the parent.
void ReviewSlides::mousePressEvent(QMouseEvent* event) { pressX_ = event->position().toPoint().x(); }

void ReviewSlides::mouseReleaseEvent(QMouseEvent* event)
{
    // The strip does not follow the pointer; the swipe is judged at release, by horizontal
    // distance alone. Press at 300 and release at 250 gives dx = -50 and the next slide; a move of
    // 39 px either way does nothing.
    const int dx = event->position().toPoint().x() - pressX_;
    if (std::abs(dx) >= 40)
        goTo(dx < 0 ? index_ + 1 : index_ - 1);
}

StopCountingTrafficPopup::StopCountingTrafficPopup(GoToSubscription goToSubscription, QWidget* parent) : QWidget(parent)
{
    // Checked before any widget is built, so a missing route shows up when the popup is created
    // and not when the button is pressed.
    if (!goToSubscription)
        throw Exception(QStringLiteral("stop_counting_traffic_popup: no way to the subscription page"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* heading = new OverlayCloseHeading(
        new TextApp({.text = t.five_star_ratings(), .role = TextNumberStyle::h2, .alignment = Qt::AlignHCenter, .lineHeight = 1.0}));

    slides_ = new ReviewSlides;

    auto* stop = new TextApp({.text = t.stop_counting_gigabytes().toUpper(), .role = TextNumberStyle::h3, .alignment = Qt::AlignHCenter});
    stop->setContentsMargins(24, 8, 24, 8);

    auto* conditions = new QWidget;
    auto* grid = new QVBoxLayout(conditions);
    grid->setContentsMargins(24, 0, 24, 0);
    grid->setSpacing(8);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(16);
    pair->addWidget(condition(QStringLiteral("assets/icons/devices.svg"), t.up_to_10_devices()), 1);
    pair->addWidget(condition(QStringLiteral("assets/icons/globe.svg"), t.servers_100_plus()), 1);
    grid->addLayout(pair);
    grid->addWidget(condition(QStringLiteral("assets/icons/block.svg"), t.ad_blocker()));

    auto* invite = new TextApp({.text = t.subscribe_for_expanded_list(), .role = TextNumberStyle::body, .alignment = Qt::AlignHCenter});
    auto* inviteBox = new QWidget;
    auto* inviteLayout = new QVBoxLayout(inviteBox);
    inviteLayout->setContentsMargins(24, 8, 24, 8);
    inviteLayout->addWidget(invite);

    auto* buttonBox = new QWidget;
    auto* buttonLayout = new QVBoxLayout(buttonBox);
    buttonLayout->setContentsMargins(24, 0, 24, 8);
    // The route is moved into the action, so the parameter must not be used after this statement.
    // The task is detached because a button action cannot wait for it.
    buttonLayout->addWidget(new ButtonMain({.action = [this, goToSubscription = std::move(goToSubscription)] {
                                                closeTopPopup(this);
                                                runDetached(goToSubscription(std::nullopt),
                                                            QStringLiteral("stop_counting_traffic_popup goToSubscription"));
                                            },
                                            .text = t.unlimited_subscription(), .focusId = QStringLiteral("feedback")}));

    // With no spacing between the children, each block brings its own margins, while the slides
    // can use the full width.
    setPopupBody(this, new CustomPopup({.children = {heading, slides_, stop, conditions, inviteBox, buttonBox},
                                        .crossAxisAlignment = CrossAxisAlignment::stretch, .spacing = 0}));
}
