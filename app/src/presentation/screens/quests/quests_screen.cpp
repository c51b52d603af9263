/*
 * Builds the quests page and turns its buttons into claims. State flows one way: the quests and
 * subscription holders trigger QuestsScreen::render(), which passes availability to the day series
 * and to the sections kept by challenge. Actions flow back through claim(), which asks the quests
 * cubit, marks the challenge in the subscription state and shows or clears the section's error.
 * Link buttons reach claim() only after a pause during which the page must not be left. Texts are
 * kept as functions, so they can be read again when the language changes.
 */
#include "presentation/screens/quests/quests_screen.h"

#include "presentation/screens/quests/quests_win_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/window_holders.h"

#include <QHideEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kAccent(0xFF, 0x06, 0x33);
const QColor kBarBorder(0x2E, 0x31, 0x39);
// Sets the full length of the bar, the number of day cells and the count at which the reward can
// be claimed, so the three stay in step.
constexpr int kSeriesDays = 7;

// Steps back if there is a page to return to. When this page is the first in the stack, it goes to
// home instead, so the close control still leads somewhere.
void goBack()
{
    Router* router = NavigatorKey::root().router();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(RoutePaths::home);
}

// Gives nothing both when there is no subscription holder and when its state has no quests info
// yet; callers treat the two cases alike.
std::optional<QuestsInfoModel> questsInfoOf(const WheelHolders& h)
{
    return h.subscription ? h.subscription->state().questsInfo : std::nullopt;
}

bool isAvailable(const std::optional<QuestsInfoModel>& info, QuestChallenge challenge)
{
    // Until the info is there, each challenge counts as not available: the sections show the
    // completed badge and hide their buttons.
    if (!info)
        return false;
    switch (challenge) {
    case QuestChallenge::feedback: return info->isFeedbackAvailable;
    case QuestChallenge::share: return info->isShareAvailable;
    case QuestChallenge::likes: return info->isLikeAvailable;
    case QuestChallenge::subscribeTg: return info->isSubscribedTg;
    case QuestChallenge::rateYandexMaps: return info->isRateYandexMaps;
    case QuestChallenge::rateGoogleMaps: return info->isRateGoogleMaps;
    }
    return false;
}

using Text = QuestsSection::Text;

// A text of the language shown, read again after each switch.
Text liveText(QString (AppLocalizations::*text)() const)
{
    // The localizations are looked up inside the call, not captured, so a kept function gives the
    // language shown at the time it is called.
    return [text] { return (AppLocalizations::of().*text)(); };
}

// A button that says `text` in the language shown.
ButtonMain* liveButton(ButtonMain::Params params, Text text)
{
    // Read before the button is built, so it has its text from the start; a text set by the caller
    // in the params is overwritten.
    params.text = text();
    auto* button = new ButtonMain(std::move(params));
    // The button is the context of the connection, so the connection ends with it and the handler
    // can't run on a deleted button.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, button, [button, text = std::move(text)] { button->setText(text()); });
    return button;
}

// A bordered box (inner margins 16) around a column.
QWidget* borderedBox(QVBoxLayout*& column)
{
    // The box is returned without a parent; the layout it is added to takes it over. The column
    // comes back through the reference for the caller to fill.
    auto* box = new QuestsBorderedBox;
    column = new QVBoxLayout(box);
    column->setContentsMargins(scaledPx(16), scaledPx(16), scaledPx(16), scaledPx(16));
    column->setSpacing(scaledPx(12));
    return box;
}
} // namespace

// ---- badge and section ----------------------------------------------------------------------

class QuestsSection::Badge : public QWidget {
public:
    // Doesn't skip an unchanged value: a language switch calls it with the same flag to have the
    // new word measured and painted. updateGeometry() is needed because the two words differ in
    // width.
    void setAvailable(bool available)
    {
        available_ = available;
        updateGeometry();
        update();
    }
    QString text() const
    {
        const AppLocalizations& t = AppLocalizations::of();
        return available_ ? t.quests_available() : t.quests_completed();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(style().font());
        // The padding is 8 on each side and 2 above and below, plus 1 px of border all round. At
        // scale 1 a word 60 wide gives 60 + 16 + 2 = 78.
        return QSizeF(m.horizontalAdvance(text()) + scaled(16) + 2, m.height() + scaled(4) + 2).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TextStyle s = style();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Available is a filled accent box with light text; completed is only an outline in the
        // text colour.
        p.setPen(QPen(available_ ? kAccent : s.color, 1));
        p.setBrush(available_ ? QBrush(kAccent) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(box, 4, 4);
        p.setFont(s.font());
        p.setPen(available_ ? QColor(0xFD, 0xFD, 0xFD) : s.color);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static TextStyle style() { return TextStyleApp::getTextStyle(TextNumberStyle::buttonS, {.isPrimary = false, .isSecondary = true}); }
    bool available_ = false;
};

// The column runs badge, title, text, error, action. The action may be null, which gives a section
// with no button. The error label is kept twice: as failure_ for showing and hiding, and as a
// typed local for setting its text.
QuestsSection::QuestsSection(Text title, Text text, QWidget* action, QWidget* parent)
    : QWidget(parent), badge_(new Badge), action_(action)
{
    setObjectName(QStringLiteral("quests_section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(12));
    // Aligned left so that the badge keeps the width of its word; without the alignment the column
    // would stretch it across the section.
    column->addWidget(badge_, 0, Qt::AlignLeft);
    auto* titleText = new TextApp(QString(), TextNumberStyle::h3);
    auto* bodyText = new TextApp(QString(), TextNumberStyle::body);
    column->addWidget(titleText);
    column->addWidget(bodyText);
    auto* failure = new ErrorText(QString(), true);
    failure_ = failure;
    failure_->hide();
    column->addWidget(failure_);
    if (action_)
        column->addWidget(action_, 0, Qt::AlignLeft);
    // Starts closed, so no button can be pressed before the owner has passed in the real state.
    setAvailable(false);
    // The title, the text and the error are created empty and get their words only in this
    // callback, so it has to cover all three.
    onLanguageChanged(this, [this, titleText, bodyText, failure, title = std::move(title), text = std::move(text)] {
        titleText->setText(title());
        bodyText->setText(text());
        failure->setText(AppLocalizations::of().quests_claim_failed());
        badge_->setAvailable(available_); // its word and width
    });
}

void QuestsSection::setAvailable(bool available)
{
    available_ = available;
    badge_->setAvailable(available);
    if (action_)
        action_->setVisible(available);
    // Closing also drops the error. Opening again doesn't bring it back; only setFailed() can show
    // it.
    if (!available)
        failure_->hide();
}

// The error shows only while the section is open. A failure that arrives after the section has
// closed is dropped, as there is no button left to try again with.
void QuestsSection::setFailed(bool failed) { failure_->setVisible(failed && available_); }
// Asks isHidden() and not isVisible(): the label counts as shown even while the page around it
// isn't on screen.
bool QuestsSection::isFailed() const { return !failure_->isHidden(); }
QString QuestsSection::badgeText() const { return badge_->text(); }

// ---- series ---------------------------------------------------------------------------------

QuestsDaysRow::QuestsDaysRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quests_days_row"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height holds the gift (44), the gap (8) and the bar (16), 68 in all, with 4 to spare. The
// width is only a wish, since the row expands.
QSize QuestsDaysRow::sizeHint() const { return {scaledPx(400), scaledPx(72)}; }

// Takes any count as it is; the limits are applied when painting.
void QuestsDaysRow::setCount(int count)
{
    count_ = count;
    update();
}

void QuestsDaysRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal gift = scaled(44);
    const QRectF bar(0, gift + scaled(8), width(), scaled(16));
    p.setPen(QPen(kBarBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Three days fill 3 / 7 of the bar, about 43%. A count over 7 fills it completely, and zero or
    // less draws no fill at all.
    const qreal fraction = std::clamp(count_ / qreal(kSeriesDays), 0.0, 1.0);
    if (fraction > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // Drawn 1 px smaller on each side, with the radius reduced to match, so that the border
        // stays visible around the fill.
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * fraction, bar.height()).adjusted(1, 1, -1, -1), 7, 7);
    }
    // The day numbers in seven equal cells over the bar, the gift behind the 7.
    const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::title, {.isPrimary = false, .isSecondary = true});
    p.setFont(style.font());
    const qreal cellWidth = bar.width() / kSeriesDays;
    for (int day = 1; day <= kSeriesDays; ++day) {
        // With a bar 350 wide each cell takes 50, so day 3 spans 100 to 150 and its number stands
        // over the third seventh of the bar.
        const QRectF cell(bar.left() + (day - 1) * cellWidth, 0, cellWidth, gift);
        if (day == kSeriesDays)
            SvgIconApp::paint(p, QRectF(cell.center() - QPointF(gift / 2, gift / 2), QSizeF(gift, gift)),
                              QStringLiteral("assets/images/svg/gift_second.svg"), std::nullopt);
        // The 7 stands on the gift's yellow ribbon: dark, to be read there in both themes.
        p.setPen(day == kSeriesDays ? QColor(0x1E, 0x20, 0x25) : style.color);
        p.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}

QuestsDaysSeries::QuestsDaysSeries(WheelHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    setObjectName(QStringLiteral("quests_days_series"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(16));
    auto* text = new TextApp(t.quests_series_text(), TextNumberStyle::body);
    column->addWidget(text);
    // Tied to the label itself, so the callback needs nothing from the series widget.
    onLanguageChanged(text, [text] { text->setText(AppLocalizations::of().quests_series_text()); });
    days_ = new QuestsDaysRow;
    column->addWidget(days_);
    claim_ = liveButton({.action = [this] { claimReward(); },
                         .style = ButtonStyleType::color,
                         .fullWidth = false,
                         .leftIcon = QStringLiteral("assets/icons/gift.svg"),
                         .focusId = QStringLiteral("quests_claim_reward")},
                        liveText(&AppLocalizations::quests_claim_reward));
    column->addWidget(claim_, 0, Qt::AlignLeft);
}

// The series watches no state itself: the screen calls this on each change of either holder. It
// reads the quests holder without a check, so that one must be set.
void QuestsDaysSeries::render()
{
    const std::optional<QuestsInfoModel> info = questsInfoOf(holders_);
    // Hidden until both the info and the wheel's items are there, so the series doesn't stand
    // alone on the page.
    setVisible(info && !holders_.quests->state().itemList.isEmpty());
    const int count = info ? info->rollSeriesDays : 0;
    days_->setCount(count);
    // An exact match: at 6 days the button is hidden, at 7 it appears, and after a reset to 0 it
    // goes again.
    claim_->setVisible(count == kSeriesDays);
}

// Opens the win popup with a fixed prize of one day. The series is reset by the popup's close
// action, not by the press, so the count stays at 7 while the popup is open.
void QuestsDaysSeries::claimReward()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Copied for the close action, which then doesn't touch this widget and still works if the
    // page has gone by the time the popup closes.
    const std::shared_ptr<SubscriptionInfoCubit> subscription = holders_.subscription;
    runDetached(QuestsWinPopup::open({.kind = QuestsItemType::extension,
                                      .title = t.quests_series_free(),
                                      .value = QStringLiteral("1 ") + t.day_one(),
                                      .picture = QStringLiteral("assets/images/svg/gift_second.svg"),
                                      .shadowPicture = QStringLiteral("assets/images/svg/gift_second_shadow.svg"),
                                      .closeAction = [subscription] {
                                          if (subscription)
                                              subscription->resetDaysSeries();
                                      },
                                      .popups = holders_.popups,
                                      .share = holders_.share,
                                      .clock = holders_.clock}),
                QStringLiteral("quests_days_series claimReward"));
}

// ---- screen ---------------------------------------------------------------------------------

QuestsScreen::Deps QuestsScreen::Deps::standard()
{
    Deps d;
    // Filled by position, so the order here must follow the order of the fields in WheelHolders.
    d.holders = {findHolder<QuestsCubit>(),        findHolder<SubscriptionInfoCubit>(), findHolder<PurchaseCubit>(),
                 findHolder<DiscountTimerCubit>(), findHolder<PopupHost>(),             findHolder<ShareService>(),
                 &Clock::current()};
    d.links = readHolder<LinkService>();
    // A factory rather than a ready popup, since each press needs a new one. Where it is left
    // empty, the review section gets no button.
    d.ratingPopup = [](std::function<void()> beforeSend) -> QWidget* {
        return new RatingPopup(readHolder<RatingCubit>(), readHolder<PopupHost>(), Clock::current(), std::move(beforeSend));
    };
    return d;
}

QString QuestsScreen::linkOf(QuestChallenge challenge)
{
    switch (challenge) {
    case QuestChallenge::likes: return ApiConstant::googlePlay();
    case QuestChallenge::subscribeTg: return ApiConstant::telegramChannel();
    case QuestChallenge::rateGoogleMaps: return ApiConstant::googleMapsUrl();
    case QuestChallenge::rateYandexMaps: return ApiConstant::yandexMapsUrl();
    // These two have no link: their sections open popups instead, and the claim comes from the
    // popup's callback.
    case QuestChallenge::feedback:
    case QuestChallenge::share: break;
    }
    return {};
}

QuestsScreen::QuestsScreen(Deps deps, QWidget* parent)
    : QuestsPage(QMargins(scaledPx(24), scaledPx(20), scaledPx(24), scaledPx(20)), scaledPx(32), parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("quests_screen"));
    // Checked before anything is built, because the link and share actions later use the links and
    // the clock without a check; a missing one fails here and not at a press.
    if (!deps_.links)
        throw Exception(QStringLiteral("the quests screen needs the link service"));
    if (!deps_.holders.clock)
        throw Exception(QStringLiteral("the quests screen needs a clock"));
    const AppLocalizations& t = AppLocalizations::of();
    // The pointer is also kept in column_ for addSection(). The this-> is needed because the new
    // local variable hides the base method of the same name.
    QVBoxLayout* column = column_ = this->column();

    header_ = new ScreenHeader({.title = t.quests_title(), .onClose = goBack, .closeFocusId = QStringLiteral("quests_close")});
    onLanguageChanged(header_, [this] { header_->setTitle(AppLocalizations::of().quests_title()); });
    column->addWidget(header_);
    wheel_ = new WheelOfFortune(deps_.holders);
    column->addWidget(wheel_);
    series_ = new QuestsDaysSeries(deps_.holders);
    column->addWidget(series_);

    // Blog post: always available; its reward comes through the award page.
    QVBoxLayout* blog = nullptr;
    QWidget* blogBox = borderedBox(blog);
    blogBox->setObjectName(QStringLiteral("quests_blog_post"));
    // Not entered in sections_, so render() never changes its availability. The title uses its own
    // lambda because it is put in capitals each time it is read.
    auto* blogBadge = new QuestsSection([] { return AppLocalizations::of().quests_blog_title().toUpper(); },
                                        liveText(&AppLocalizations::quests_blog_text),
                                        liveButton({.action = [] {
                                                        if (Router* router = NavigatorKey::root().router())
                                                            runDetached(router->push(RoutePaths::questsAboutZanto),
                                                                        QStringLiteral("quests_screen push"));
                                                    },
                                                    .fullWidth = false,
                                                    .shadow = true,
                                                    .focusId = QStringLiteral("quests_blog_more")},
                                                   liveText(&AppLocalizations::quests_more_details)));
    // Sections start closed, which would hide the button; with no challenge behind this one,
    // nothing else would open it.
    blogBadge->setAvailable(true);
    blog->addWidget(blogBadge);
    column->addWidget(blogBox);

    // Stays null without a popup factory; the section is then added with its texts alone.
    ButtonMain* review = nullptr;
    if (deps_.ratingPopup)
        review = liveButton({.action = [this] {
                                 // The popup can outlive the page, so its callback checks the
                                 // guarded pointer before it claims.
                                 QPointer<QuestsScreen> self(this);
                                 // Opening the popup claims nothing. The claim starts when the
                                 // popup calls the function handed to it.
                                 QWidget* popup = deps_.ratingPopup([self] {
                                     if (self)
                                         runDetached(self->claim(QuestChallenge::feedback), QStringLiteral("quests_screen claim"));
                                 });
                                 runDetached(openPopup(deps_.holders.popups, popup), QStringLiteral("quests_screen openPopup"));
                             },
                             .style = ButtonStyleType::color,
                             .fullWidth = false,
                             .focusId = QStringLiteral("quests_review")},
                            liveText(&AppLocalizations::quests_review_button));
    addSection(QuestChallenge::feedback, liveText(&AppLocalizations::quests_review_title), liveText(&AppLocalizations::quests_review_text),
               review);
    addSection(QuestChallenge::share, liveText(&AppLocalizations::quests_share_title), liveText(&AppLocalizations::quests_share_text),
               makeButtonShare(false, deps_.holders.share, [this](bool shared) {
                   // Sharing that wasn't completed ends here, with no popup and no claim.
                   if (!shared)
                       return;
                   QPointer<QuestsScreen> self(this);
                   // The claim waits for the callback of this second popup, not for the share
                   // itself. The popup can't be dismissed, so it has to be left through its own
                   // controls.
                   auto* check = new ShareVerificationPopup(shared, [self] {
                       if (self)
                           runDetached(self->claim(QuestChallenge::share), QStringLiteral("quests_screen claim"));
                   }, deps_.holders.share, *deps_.holders.clock);
                   runDetached(openPopup(deps_.holders.popups, check, {.isDismissible = false, .isFullScreen = true}),
                               QStringLiteral("quests_screen openPopup"));
               }));
    addSection(QuestChallenge::likes, liveText(&AppLocalizations::quests_like_title), liveText(&AppLocalizations::quests_like_text),
               linkButton(QuestChallenge::likes, liveText(&AppLocalizations::quests_like_button), QStringLiteral("assets/icons/google_play.svg")));
    addSection(QuestChallenge::subscribeTg, liveText(&AppLocalizations::quests_tg_title), liveText(&AppLocalizations::quests_tg_text),
               linkButton(QuestChallenge::subscribeTg, liveText(&AppLocalizations::quests_tg_button), QStringLiteral("assets/icons/telegram.svg"),
                          kAccent));
    addSection(QuestChallenge::rateGoogleMaps, liveText(&AppLocalizations::quests_google_maps_title), liveText(&AppLocalizations::quests_maps_text),
               linkButton(QuestChallenge::rateGoogleMaps, liveText(&AppLocalizations::quests_rate_button), {}));
    addSection(QuestChallenge::rateYandexMaps, liveText(&AppLocalizations::quests_yandex_maps_title), liveText(&AppLocalizations::quests_maps_text),
               linkButton(QuestChallenge::rateYandexMaps, liveText(&AppLocalizations::quests_rate_button), {}));
    column->addStretch();

    // Watched at the end because render() uses the header, the series and the sections, which must
    // all exist before a state reaches it.
    watch(deps_.holders.quests.get(), this, [this](const QuestsState&) { render(); });
    // Without a subscription holder there is no quests info, so the challenge sections stay closed
    // and the series stays hidden; the wheel and the blog post remain.
    if (deps_.holders.subscription)
        watch(deps_.holders.subscription.get(), this, [this](const SubscriptionInfoState&) { render(); });
}

// Places the section below those added before, so the order of the calls is the order on the page.
// The entry in sections_ is what lets render() and claim() find it; a section added to the column
// alone would stay closed.
QuestsSection* QuestsScreen::addSection(QuestChallenge challenge, Text title, Text text, QWidget* action)
{
    auto* section = new QuestsSection(std::move(title), std::move(text), action);
    // Replaces the general name set by the section's constructor, so that each challenge can be
    // found by its own.
    section->setObjectName(QStringLiteral("quests_section_") + questChallengeWord(challenge));
    sections_.insert(challenge, section);
    column_->addWidget(section);
    return section;
}

ButtonMain* QuestsScreen::linkButton(QuestChallenge challenge, Text text, const QString& icon, std::optional<QColor> iconColor)
{
    return liveButton({.action = [this, challenge] {
                           // The address is looked up at the press, not when the button is built.
                           runDetached(openLinkAndClaim(challenge, linkOf(challenge)), QStringLiteral("quests_screen openLinkAndClaim"));
                       },
                       .style = ButtonStyleType::color,
                       .fullWidth = false,
                       .leftIcon = icon,
                       .iconColor = iconColor,
                       .focusId = QStringLiteral("quests_") + questChallengeWord(challenge)},
                      std::move(text));
}

void QuestsScreen::render()
{
    // No way out while the wheel spins.
    const bool spinning = deps_.holders.quests->state().isWheelSpinning;
    // The header may have no close button. When the spin ends, the next state shows it again.
    if (header_->closeButton())
        header_->closeButton()->setVisible(!spinning);
    series_->render();
    const std::optional<QuestsInfoModel> info = questsInfoOf(deps_.holders);
    // Each section is set on each pass, so one that has been completed elsewhere closes, and one
    // that has opened again gets its button back.
    for (auto it = sections_.cbegin(); it != sections_.cend(); ++it)
        (*it)->setAvailable(isAvailable(info, it.key()));
}

// The address is taken by value because the coroutine runs on after the button's handler has
// returned.
QCoro::Task<> QuestsScreen::openLinkAndClaim(QuestChallenge challenge, QString url)
{
    QPointer<QuestsScreen> self(this);
    // The count of leaves at the press. Pressed at 2, a switch to another tab makes it 3 and the
    // claim is dropped, even if the user is back before the pause ends; a plain check for
    // visibility would miss that.
    const int leaves = leaves_;
    // The service and the clock are taken into locals before the first wait, since the page and
    // its deps_ may be gone after it.
    const std::shared_ptr<LinkService> links = deps_.links;
    Clock& clock = *deps_.holders.clock;
    co_await links->openLink(std::move(url));
    co_await clock.sleep(timings().questsLinkClaimDelay);
    // The pointer is tested first: leaves_ can be read only while the page exists.
    if (!self || self->leaves_ != leaves)
        co_return; // left within the pause: nothing is claimed
    co_await claim(challenge);
}

void QuestsScreen::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when minimising. Hiding the window from
    // code isn't spontaneous, but then the window itself is no longer visible; only a hide inside
    // a visible window counts as leaving. Opening a link may put another program in front, and
    // that must not cancel the claim.
    QuestsPage::hideEvent(event);
    // Another page or tab took its place. A window minimised or hidden to the tray does not
    // leave the page.
    if (!event->spontaneous() && window()->isVisible())
        ++leaves_;
}

// The shared end of the six challenges: the link buttons come here after their pause, the review
// and share buttons through their popups.
QCoro::Task<> QuestsScreen::claim(QuestChallenge challenge)
{
    QPointer<QuestsScreen> self(this);
    // A copy, so that the holders stay alive through the wait even if the page is deleted
    // meanwhile.
    const WheelHolders holders = deps_.holders;
    const bool taken = co_await holders.quests->setChallengeIsCompleted(challenge);
    // Done before the page is checked, so a granted claim is recorded even when the page has gone.
    // A refused one leaves the subscription state alone, and the section stays open for another
    // try.
    if (taken && holders.subscription)
        holders.subscription->markQuestChallengeIsCompleted(challenge);
    if (self)
        if (QuestsSection* s = self->section(challenge))
            s->setFailed(!taken);
}
