/*
 * Asks for a star grade, with a comment and a logs switch, and sends it. RatingCubit holds what
 * the user enters: the controls write into it, and render() shows its state on the stars and
 * decides which parts are visible. The send button and the comment field's submit both run send(),
 * which either puts an error under the comment or swaps the prompt for FeedbackSuccessPopup.
 * ratingBody() builds the prompt for the screen and also the unseen copies that holdImage()
 * measures to keep the picture's height steady.
 */
#include "presentation/screens/shared/popups/rating_popup.h"

#include "core/config/focus/focusable.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kStarSide = 44;

// One star of the row: filled red with a soft red glow when picked, else an outline in the
// theme's foreground.
class StarButton : public QAbstractButton {
public:
    // `index` counts from 0. The object name is set before the Focusable is made, which takes it
    // as its id. A click and a select through the focus system run the same `pick`.
    StarButton(int index, std::function<void()> pick, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setFixedSize(kStarSide, kStarSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("rating_star_%1").arg(index));
        connect(this, &QAbstractButton::clicked, this, pick);
        new Focusable(this, {.id = objectName(), .onSelect = pick});
    }

    void setFilled(bool filled)
    {
        // render() calls this for every star on each state change; without the early return a
        // filled star would get a new glow each time.
        if (filled == filled_)
            return;
        filled_ = filled;
        if (filled) {
            auto* glow = new QGraphicsDropShadowEffect(this);
            glow->setBlurRadius(14);
            glow->setOffset(0, 2);
            glow->setColor(QColor(0xFF, 0x06, 0x33, 90));
            setGraphicsEffect(glow);
        } else {
            // Taking the effect off also deletes it, as QWidget owns the effect installed on it;
            // hence a new one for each fill.
            setGraphicsEffect(nullptr);
        }
        update();
    }
    bool isFilled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The star is drawn 4 px in from each edge, 36 of the 44 px, which leaves room for the
        // focus frame 1 px from the edge.
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        // The red star keeps its own colours; the outline is recoloured white in the dark theme
        // and drawn as it is otherwise.
        if (filled_)
            SvgIconApp::paint(p, box, QStringLiteral("assets/icons/star_red.svg"), std::nullopt);
        else
            SvgIconApp::paint(p, box, QStringLiteral("assets/icons/star_black.svg"),
                              CurrentTheme::isDark() ? std::optional<QColor>(Qt::white) : std::nullopt);
        if (hasFocus()) {
            p.setPen(QPen(CurrentTheme::data().hintColor, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }

private:
    bool filled_ = false;
};

// The prompt's body in the texts given; without a holder (for measuring) its controls act on nothing.
struct RatingBody {
    ImagePopup* popup;
    QList<QAbstractButton*> stars;
    TextFieldApp* comment;
    AddLogsToggle* addLogs;
};

// `cubit` may be null, for measuring: the star and toggle actions check it at each press, the
// field gets no controller and the picture is left out. A cubit that is given must outlive the
// controls, which hold it as a plain pointer.
RatingBody ratingBody(const AppLocalizations& t, RatingCubit* cubit, Clock& clock, const std::function<void()>& send,
                      const std::function<void()>& close)
{
    RatingBody body;
    auto* starRow = new QWidget;
    auto* stars = new QHBoxLayout(starRow);
    stars->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < RatingPopup::kStars; ++i) {
        auto* star = new StarButton(i, [cubit, i] {
            if (cubit)
                cubit->selectGrade(i);
        });
        // Stretches go between the stars and not outside them, so the first and last stand at the
        // row's edges at any width.
        if (i > 0)
            stars->addStretch();
        stars->addWidget(star);
        body.stars << star;
    }
    // The field works on the cubit's own text controller, so what is typed is in the holder when
    // send() runs, without a copying step.
    body.comment = new TextFieldApp({.hint = t.share_impressions_hint(),
                                     .controller = cubit ? &cubit->comment() : nullptr,
                                     .clock = &clock,
                                     .onSubmitted = [send](const QString&) { send(); },
                                     .focusId = QStringLiteral("feedback_message_field"),
                                     .inputAction = TextInputAction::send,
                                     .maxLines = 3});
    body.addLogs = new AddLogsToggle({.focusId = QStringLiteral("feedback_logs_toggle"),
                                      .onToggle = [cubit] {
                                          if (cubit)
                                              cubit->toggleAddLogs();
                                      },
                                      .value = cubit && cubit->state().isAddLogs,
                                      .compact = true});
    body.popup = new ImagePopup({.title = t.like_zanto_vpn().toUpper(),
                                 .image = cubit ? new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/girl_heart_hands.svg")}) : nullptr,
                                 .text = t.rate_us_text(),
                                 .extraContent = {starRow, body.comment, body.addLogs},
                                 .onClose = close,
                                 .mainAction = send,
                                 .mainText = t.send(),
                                 .spacing = 12,
                                 .extraSpacing = 12});
    return body;
}

// One source for the error line shown and the one measured in holdImage(): if they differed, the
// height kept for the picture would not fit a failed send.
QString sendingErrorText(const AppLocalizations& t) { return t.sending_error() + QLatin1Char(' ') + t.crashreport_error_text(); }

} // namespace

RatingPopup::RatingPopup(std::shared_ptr<RatingCubit> cubit, std::shared_ptr<PopupHost> popups, Clock& clock,
                         std::function<void()> beforeSend, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), popups_(std::move(popups)), clock_(clock), beforeSend_(std::move(beforeSend))
{
    if (!cubit_)
        throw Exception(QStringLiteral("the rating popup needs the rating holder"));
    if (!popups_)
        throw Exception(QStringLiteral("the rating popup needs a popup host"));
    setObjectName(QStringLiteral("rating_popup"));
    // As wide as the room allows up to kWidth: a fixed width wider than the dialog's room would
    // stand against its left padding, off centre.
    setMaximumWidth(kWidth);
    const AppLocalizations& t = AppLocalizations::of();
    // Must come before ratingBody(), which reads the toggle's first value from the state.
    cubit_->resetState();
    RatingBody body = ratingBody(
        t, cubit_.get(), clock_, [this] { runDetached(send(), QStringLiteral("rating_popup send")); }, [this] { closeTopPopup(this); });
    body_ = body.popup;
    stars_ = body.stars;
    comment_ = body.comment;
    addLogs_ = body.addLogs;
    setPopupBody(this, body_);
    // Comes after the body's parts are stored and placed, since render() reaches for the stars,
    // the field, the toggle and the main button.
    watch(cubit_.get(), this, [this](const RatingState& state) { render(state); });
}

void RatingPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    holdImage();
}

// Asked again on showing, since the room and the window's height depend on where the popup has
// been put, which need not be settled at the last resize.
void RatingPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    holdImage();
}

void RatingPopup::holdImage()
{
    // What the measured height depends on. While width, room and window height stay equal, the
    // stored result is used again, which matters because a miss builds a full prompt for each
    // supported language.
    const std::tuple<int, int, int> key{width(), popupRoomHeight(this), window()->height()};
    if (imageFor_ != key) {
        imageFor_ = key;
        // The tallest form in each language: graded below five, so every part shows, with the
        // error line of a failed send; the other forms show less of the same.
        std::vector<std::unique_ptr<ImagePopup>> forms;
        for (const QString& code : AppLocalizations::supportedLocales()) {
            const AppLocalizations& texts = lookupAppLocalizations(QLocale(code));
            RatingBody tallest = ratingBody(texts, nullptr, clock_, [] {}, [] {});
            tallest.comment->setError(sendingErrorText(texts));
            // Owned by `forms`, so the measured copies are destroyed at the end of this block.
            forms.emplace_back(tallest.popup);
        }
        // One height for all the forms, so that picking a star, a failed send or another language
        // does not resize the picture.
        imageHeight_ = ImagePopup::steadyImageHeight(forms, width(), std::get<1>(key), std::get<2>(key));
    }
    // Set on each call, also when the key has not changed.
    body_->setImageHeight(imageHeight_);
}

// Asks for the full width, whatever the content would take; the maximum width set in the
// constructor keeps it from growing past that, and a narrow window may still make it smaller.
QSize RatingPopup::sizeHint() const { return {kWidth, QWidget::sizeHint().height()}; }

ButtonMain* RatingPopup::sendButton() const { return body_->mainButton(); }
IconButtonApp* RatingPopup::closeButton() const { return body_->closeButton(); }

void RatingPopup::render(const RatingState& state)
{
    // The grade is the index of the last star picked: grade 2 fills stars 0, 1 and 2. With a
    // negative grade, nothing picked yet, no index passes the test and all are outlines.
    for (int i = 0; i < stars_.size(); ++i)
        static_cast<StarButton*>(stars_[i])->setFilled(i <= state.grade);
    const bool graded = state.grade >= 0;
    comment_->setVisible(graded);
    // The logs are offered for every grade but the top one; ungraded, just the stars show, without
    // comment, toggle or button.
    addLogs_->setVisible(graded && state.grade != RatingCubit::kFiveStars);
    addLogs_->setValue(state.isAddLogs);
    if (ButtonMain* button = body_->mainButton())
        button->setVisible(graded);
}

QCoro::Task<> RatingPopup::send()
{
    // The field's submit can come again while a send is running, so `sending_` lets the first one
    // through and drops the others. Without a grade there is nothing to send.
    if (sending_ || cubit_->state().grade < 0)
        co_return;
    sending_ = true;
    // The popup may be destroyed during the wait below. The QPointer tells that afterwards, and
    // the local shared pointers keep the cubit and the popup host alive until the coroutine ends.
    QPointer<RatingPopup> self(this);
    const std::shared_ptr<RatingCubit> cubit = cubit_;
    const std::shared_ptr<PopupHost> popups = popups_;
    body_->mainButton()->setLoading(true);
    // The error of an earlier try goes before the new one starts, so a retry does not run under
    // the old message.
    comment_->setError(QString());
    if (beforeSend_)
        beforeSend_();
    // Read before the wait, so the outcome is judged by the grade the send began with, even if the
    // state changes meanwhile.
    const bool fiveStars = cubit->state().grade == RatingCubit::kFiveStars;
    co_await cubit->sendFeedBack();
    // `self` has to be tested first: once it is null, `this` and its members must not be used. A
    // popup closed during the send ends here, without an error or a thank-you.
    if (!self || !isPopupShown(this))
        co_return;
    sending_ = false;
    body_->mainButton()->setLoading(false);
    // An error is shown for lower grades and leaves the prompt open for another try, with
    // `sending_` already cleared. After the top grade the thanks follow even when the status is an
    // error.
    if (!fiveStars && cubit->state().status == RatingStatus::error) {
        const AppLocalizations& t = AppLocalizations::of();
        comment_->setError(sendingErrorText(t));
        co_return;
    }
    // The prompt goes before the thanks open, so the two do not stack. From here on the local
    // `popups` is used and no member, as closing may end this widget.
    closeTopPopup(this);
    co_await openPopup(popups, new FeedbackSuccessPopup);
}

// Made without a parent by send(), which passes it to openPopup(). Its button closes this popup
// alone; the prompt is gone by then.
FeedbackSuccessPopup::FeedbackSuccessPopup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("feedback_success_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    continue_ = new ButtonMain({.action = [this] { closeTopPopup(this); },
                                .text = t.continue_caps(),
                                .focusId = QStringLiteral("feedback_send_success_close")});
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.feedback_value_text(), TextNumberStyle::title), continue_},
                                        .title = t.thank_you_for_feedback(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}
