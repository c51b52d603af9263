#include "presentation/screens/story/story_viewer_screen.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/pictures/story_player.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/navigation/leave_page.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/window_holders.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qreal kPictureTop = 80;

// One player item: the page colour over the whole page, the picture 80 below the top of a box of
// the given height, centred.
class StoryItemView : public QWidget {
public:
    StoryItemView(const QString& asset, qreal boxHeight)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* box = new QWidget;
        box->setFixedHeight(int(boxHeight));
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, int(kPictureTop), 0, 0);
        boxColumn->addWidget(new SvgPictureApp({.asset = asset}));
        column->addWidget(box);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
};
} // namespace

// ---- circle and date ------------------------------------------------------------------------

StoryCircle::StoryCircle(StoryModel story, qreal size, QWidget* parent) : QWidget(parent), story_(std::move(story))
{
    setFixedSize(int(size), int(size));
}

void StoryCircle::setStory(StoryModel story)
{
    story_ = std::move(story);
    update();
}

QColor StoryCircle::borderColor(bool viewed, bool darkTheme)
{
    if (!viewed)
        return QColor::fromRgba(0xFFFF0633);
    return QColor::fromRgba(darkTheme ? 0xFFC3C2BD : 0xFF2E3139);
}

void StoryCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = CurrentTheme::isDark();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(30, box.width() / 2);
    p.setPen(QPen(borderColor(story_.isViewed, dark), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, radius, radius);
    const QRectF inner = box.adjusted(5, 5, -5, -5);
    QPainterPath clip;
    clip.addRoundedRect(inner, radius - 5, radius - 5);
    p.setClipPath(clip);
    SvgIconApp::paint(p, SvgPictureApp::fittedRect(story_.previewFor(dark), inner), story_.previewFor(dark), std::nullopt);
}

StoryDateText::StoryDateText(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new TextApp(AppLocalizations::of().story_brand(), TextNumberStyle::body));
    column->addWidget(new TextApp(dateText(Clock::current().now().date()), TextNumberStyle::subtitle));
}

QString StoryDateText::dateText(const QDate& date)
{
    return QLocale(QLocale::Russian).toString(date, QStringLiteral("d MMMM yyyy"));
}

// ---- viewer ---------------------------------------------------------------------------------

QString StoryViewerScreen::captionOf(const QString& id)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (id == QLatin1String("1"))
        return t.story_caption_1();
    if (id == QLatin1String("2"))
        return t.story_caption_2();
    if (id == QLatin1String("3"))
        return t.story_caption_3();
    if (id == QLatin1String("4"))
        return t.story_caption_4();
    return {};
}

StoryViewerScreen::StoryViewerScreen(const QString& id) : StoryViewerScreen(id, Deps{.stories = findHolder<StoryCubit>().get()}) {}

StoryViewerScreen::StoryViewerScreen(const QString& id, Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("story_viewer_screen"));
    const QList<StoryModel> all = deps_.stories ? deps_.stories->state().stories : StoryCubit::builtInStories();
    reordered_ = StoryCubit::reorderedFrom(all, id);
}

void StoryViewerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!player_ && height() > 0 && !reordered_.isEmpty())
        build();
    if (!player_)
        return;
    player_->setGeometry(rect());
    topRow_->setGeometry(16, 36, width() - 32, topRow_->sizeHint().height());
    caption_->setGeometry(16, int(pictureHeight_ + 48), width() - 32, std::max(0, height() - int(pictureHeight_ + 48)));
}

void StoryViewerScreen::build()
{
    // Made once, for the size and theme of this moment.
    pictureHeight_ = 0.7 * height();
    const bool dark = CurrentTheme::isDark();
    QList<StoryPlayer::Item> items;
    for (const StoryModel& story : reordered_)
        items << StoryPlayer::Item{new StoryItemView(story.imageFor(dark), pictureHeight_), timings().storyDuration};
    player_ = new StoryPlayer({.items = items,
                               .onStoryShow = [this](int index) { onStoryShow(index); },
                               .onComplete = [this] { leave(); },
                               .onTap = [this](QPointF at) { tapAt(at.x()); },
                               .onVerticalSwipe = [this](StoryPlayer::Swipe direction) {
                                   if (direction == StoryPlayer::Swipe::down)
                                       leave();
                               },
                               .clock = &Clock::current()},
                              this);

    // The top row and the caption stand on the player, so a tap on them that no control takes
    // reaches the player and steps the stories like a tap anywhere else on the page.
    topRow_ = new QWidget(player_);
    auto* row = new QHBoxLayout(topRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    circle_ = new StoryCircle(reordered_.first(), 32);
    row->addWidget(circle_);
    row->addWidget(new StoryDateText);
    row->addStretch(1);
    row->addWidget(new IconButtonApp({.icon = QStringLiteral("assets/icons/close.svg"),
                                      .action = [this] { leave(); },
                                      .focusId = QStringLiteral("story_view_close")}));
    caption_ = new TextApp({.role = TextNumberStyle::title, .alignment = Qt::AlignHCenter});
    caption_->setParent(player_);
    onLanguageChanged(caption_, [this] { caption_->setText(captionOf(reordered_.at(shown_).id)); });
    for (QWidget* w : {static_cast<QWidget*>(player_), topRow_, static_cast<QWidget*>(caption_)})
        w->show();
    topRow_->raise();
    player_->start();
}

void StoryViewerScreen::onStoryShow(int index)
{
    // After the current frame, and only while the page is open.
    QPointer<StoryViewerScreen> self(this);
    QTimer::singleShot(0, this, [self, index] {
        if (!self || self->left_ || index < 0 || index >= self->reordered_.size())
            return;
        const QString id = self->reordered_.at(index).id;
        if (self->deps_.stories)
            self->deps_.stories->markStoryAsViewed(id);
        self->shown_ = index;
        StoryModel shown = self->reordered_.at(index);
        shown.isViewed = true;
        self->circle_->setStory(shown);
        self->caption_->setText(captionOf(id));
    });
}

void StoryViewerScreen::tapAt(qreal x)
{
    if (!player_)
        return;
    if (x < width() / 3.0)
        player_->previous();
    else
        player_->next();
}

void StoryViewerScreen::leave()
{
    if (left_)
        return;
    left_ = true;
    leavePage(Navigator(NavigatorKey::root()), deps_.openedFrom);
}

void StoryViewerScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
