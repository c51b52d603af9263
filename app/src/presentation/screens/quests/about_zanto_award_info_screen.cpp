/*
 * Explains an award in three numbered cards and, from the second, opens a popup for sending blog
 * links. The cards are put together from small helpers that take a translation method instead of a
 * finished string, so each label can fetch its text again when the language changes. The popup
 * passes its text to the shared QuestsCubit and draws itself from that state together with its own
 * flags for sending, sent and failed. After a successful send it stays open as a confirmation, and
 * the same button then closes it.
 */
#include "presentation/screens/quests/about_zanto_award_info_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/screens/quests/quests_page.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Message = QString (AppLocalizations::*)() const;

// A text that says `message` in the language shown.
TextApp* messageText(Message message, TextNumberStyle role)
{
    // The label is also the owner named for its language callback, so no page has to keep track of
    // it. The text starts empty because the callback is what fills it.
    auto* text = new TextApp(QString(), role);
    onLanguageChanged(text, [text, message] { text->setText((AppLocalizations::of().*message)()); });
    return text;
}

// "•" and, 16 to the right, the text.
QWidget* bulletText(Message message)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPx(16));
    // Aligned to the top so that the bullet stays beside the first line when the text wraps over
    // several.
    layout->addWidget(new TextApp(QStringLiteral("•"), TextNumberStyle::body), 0, Qt::AlignTop);
    layout->addWidget(messageText(message, TextNumberStyle::body), 1);
    return row;
}

// The heading of a list inside a card: an icon, then the text, which takes the remaining width.
QWidget* listHeading(const QString& icon, Message message)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPx(8));
    layout->addWidget(new SvgIconApp({.asset = icon, .size = 20, .keepColors = true}));
    layout->addWidget(messageText(message, TextNumberStyle::title), 1);
    return row;
}

// A bordered card: the title (upper-cased) with the card's number at the right, then its content.
class AboutZantoSection : public QuestsBorderedBox {
public:
    // Takes over the widgets in content: adding them to the layout makes them children of the
    // card. They appear in list order, and each must not be null or placed elsewhere.
    AboutZantoSection(Message title, int number, const QList<QWidget*>& content)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(scaledPx(16), scaledPx(16), scaledPx(16), scaledPx(16));
        column->setSpacing(scaledPx(16));
        auto* top = new QHBoxLayout;
        top->setSpacing(scaledPx(16));
        auto* titleText = new TextApp(QString(), TextNumberStyle::h3);
        onLanguageChanged(titleText, [titleText, title] { titleText->setText((AppLocalizations::of().*title)().toUpper()); });
        top->addWidget(titleText, 1);
        top->addWidget(new TextApp(QString::number(number), TextNumberStyle::h1), 0, Qt::AlignTop);
        column->addLayout(top);
        // A layout of its own lets the items stand 8 apart while the title stays 16 above them.
        auto* inner = new QVBoxLayout;
        inner->setSpacing(scaledPx(8));
        for (QWidget* w : content)
            inner->addWidget(w);
        column->addLayout(inner);
    }
};

} // namespace

// The cubit is kept for the popup, while the popup host goes only into the button's action. After
// the initialiser list quests has been moved from, so the body must use quests_.
AboutZantoAwardInfoScreen::AboutZantoAwardInfoScreen(std::shared_ptr<QuestsCubit> quests, std::shared_ptr<PopupHost> popups, QWidget* parent)
    : QuestsPage(QMargins(scaledPx(16), scaledPx(20), scaledPx(16), scaledPx(20)), scaledPx(16), parent), quests_(std::move(quests))
{
    setObjectName(QStringLiteral("about_zanto_award_info_screen"));
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = this->column();
    // Closes only if there is a router with a page to go back to; otherwise the press does
    // nothing.
    auto* header = new ScreenHeader({.title = t.award_header(), .onClose = [] {
                                         if (Router* router = NavigatorKey::root().router(); router && router->canPop())
                                             router->pop();
                                     }, .closeFocusId = QStringLiteral("award_close")});
    column->addWidget(header);
    // The column already puts 16 between its items, and this adds another 16: 16 + 16 = 32 before
    // scaling.
    column->addSpacing(scaledPx(16)); // 32 below the header

    const QString plus = QStringLiteral("assets/icons/plus_green.svg");
    const QString minus = QStringLiteral("assets/icons/minus_red.svg");
    using T = AppLocalizations;
    // Both lists of the first card go in as one flat sequence: a heading with its five points,
    // then a heading with its three.
    column->addWidget(new AboutZantoSection(
        &T::award_card1_title, 1,
        {listHeading(plus, &T::award_suitable), bulletText(&T::award_suitable_1), bulletText(&T::award_suitable_2),
         bulletText(&T::award_suitable_3), bulletText(&T::award_suitable_4), bulletText(&T::award_suitable_5),
         listHeading(minus, &T::award_not_suitable), bulletText(&T::award_not_suitable_1), bulletText(&T::award_not_suitable_2),
         bulletText(&T::award_not_suitable_3)}));
    // The action holds shared pointers to the cubit and the popup host, so both stay alive as long
    // as the button does. Each press makes a new popup, which therefore starts with an empty field
    // and no result.
    sendLinks_ = new ButtonMain({.action = [quests = quests_, popups = std::move(popups)] {
                                     runDetached(openPopup(popups, new SendBlogLinksPopup(quests)),
                                                 QStringLiteral("about_zanto_award_info_screen openPopup"));
                                 },
                                 .text = t.award_send_links(),
                                 .focusId = QStringLiteral("award_send_links")});
    column->addWidget(new AboutZantoSection(&T::award_card2_title, 2, {sendLinks_}));
    column->addWidget(new AboutZantoSection(&T::award_card3_title, 3,
                                            {bulletText(&T::award_scale_1), bulletText(&T::award_scale_2),
                                             bulletText(&T::award_scale_3), bulletText(&T::award_scale_4)}));
    // The header title and the button text are given as finished strings, so they need setting
    // again here; the labels in the cards look after themselves.
    onLanguageChanged(this, [this, header] {
        header->setTitle(AppLocalizations::of().award_header());
        sendLinks_->setText(AppLocalizations::of().award_send_links());
    });
    // Keeps the cards at the top when the page is taller than they are.
    column->addStretch();
}

// ---- links popup ----------------------------------------------------------------------------

SendBlogLinksPopup::SendBlogLinksPopup(std::shared_ptr<QuestsCubit> quests, QWidget* parent)
    : QWidget(parent), quests_(std::move(quests)), controller_(new TextEditingController({}, this))
{
    setObjectName(QStringLiteral("send_blog_links_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    field_ = new TextFieldApp({.label = t.blog_links_label(),
                               .hint = t.blog_links_hint(),
                               .controller = controller_,
                               .clock = &Clock::current(),
                               .focusId = QStringLiteral("blog_links_field"),
                               .keyboardType = TextInputType::multiline,
                               .maxLines = 4});
    // One button with two roles, decided at the press: it sends until sent_ is set and closes the
    // popup from then on. render() changes its text to match.
    button_ = new ButtonMain({.action = [this] {
                                  if (sent_)
                                      closeTopPopup(this);
                                  else
                                      runDetached(send(), QStringLiteral("send_blog_links_popup send"));
                              },
                              .text = t.send(),
                              .focusId = QStringLiteral("blog_links_send")});
    auto* body = new CustomPopup({.children = {new TextApp(t.blog_links_text(), TextNumberStyle::body), field_, button_},
                                  .title = t.award_send_links(),
                                  .closeIcon = true,
                                  .crossAxisAlignment = CrossAxisAlignment::stretch,
                                  .closeFocusId = QStringLiteral("blog_links_close")});
    // The title belongs to the popup body; a pointer is kept because render() replaces it after
    // sending.
    title_ = body->header()->titleText();
    setPopupBody(this, body);
    // Comes last because render() uses title_, field_ and button_, which must all be set before a
    // state can arrive.
    watch(quests_.get(), this, [this](const QuestsState&) { render(); });
}

// Clears old errors once in the popup's life. Showing it again later leaves an error from this
// visit in place.
void SendBlogLinksPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (cleared_)
        return;
    // Set before the timer is started, so a second show event cannot queue another clearing.
    cleared_ = true;
    // After the first frame: an error of an earlier visit is not shown.
    QPointer<SendBlogLinksPopup> self(this);
    // A zero timer waits until control returns to the event loop, so the state is not changed
    // while the widget is still being shown. If the popup is destroyed first, the callback does
    // not run.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->quests_->clearErrors();
    });
}

// Sends the text once and records the outcome in the flags that render() reads. Everything after
// the co_await must allow for a popup that was closed in the meantime.
QCoro::Task<> SendBlogLinksPopup::send()
{
    // A second press while a request is running is dropped, so the same links are not sent twice
    // at once.
    if (sending_)
        co_return;
    QPointer<SendBlogLinksPopup> self(this);
    // A local share keeps the cubit alive across the wait even if the popup, and with it quests_,
    // is destroyed.
    const std::shared_ptr<QuestsCubit> quests = quests_;
    sending_ = true;
    // Forgets the failure of an earlier attempt, so a retry is judged by its own result.
    sendFailed_ = false;
    button_->setLoading(true);
    const bool sent = co_await quests->sendBlogLinks(controller_->text());
    // The popup may have been closed during the wait. Touching any member before this check would
    // use a destroyed object.
    if (!self)
        co_return;
    sending_ = false;
    button_->setLoading(false);
    if (sent) {
        controller_->clear();
        // From here on the popup is a confirmation; nothing sets the flag back.
        sent_ = true;
    } else {
        // Separates two kinds of failure. If the cubit has marked the links as too short, this
        // stays false and that message is shown; if sending failed without the mark, it becomes
        // true and the general message appears.
        sendFailed_ = !quests->state().isBlogLinksError;
    }
    // Needed because sent_ and sendFailed_ belong to the popup, so changing them does not cause a
    // state change that would redraw it.
    render();
}

// Draws from the cubit's state and the popup's own flags, so it can be called at any time and in
// any order with the same result.
void SendBlogLinksPopup::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    title_->setText(sent_ ? t.blog_links_sent() : t.award_send_links());
    field_->setVisible(!sent_);
    QString error;
    // The too-short message comes first, so only one error is shown even if both conditions hold.
    // With neither, an empty string replaces the earlier error.
    if (quests_->state().isBlogLinksError)
        error = t.blog_links_too_short();
    else if (sendFailed_)
        error = t.blog_links_send_failed();
    field_->setError(error);
    button_->setText(sent_ ? t.continue_caps() : t.send());
}
