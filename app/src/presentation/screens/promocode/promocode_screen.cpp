/*
 * Takes a promo code from the keyboard to the cubit and turns the cubit's answer into a result
 * pane. Enter and the button both end in PromocodeTextField::apply(), and the answer comes back as
 * a state change that two listeners share. The screen's listener has to run first, because it
 * reads the statuses that the field's listener then resets. Registration adds two panes, the code
 * page and the result popup, with the popup's mode and days carried in the pane's arguments.
 */
#include "presentation/screens/promocode/promocode_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/clock.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/window_holders.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {
// A code's request has ended: a status changed to applied or error.
bool hasResult(const PromocodeState& prev, const PromocodeState& next)
{
    // The two statuses may be of different enum types; decltype lets one check serve both, as long
    // as each has applied and error.
    const auto result = [](auto status) { return status == decltype(status)::applied || status == decltype(status)::error; };
    // A status counts only in the step in which it changes. Going from error to error with another
    // field changed gives false, and so does a reset away from error, so resetting the statuses
    // does not set off the result listeners again.
    return (prev.promoStatus != next.promoStatus && result(next.promoStatus)) ||
           (prev.referralStatus != next.referralStatus && result(next.referralStatus));
}
} // namespace

// The cubit is used without a null check and must outlive the field. All three widgets are created
// here, and render() decides which of them are visible.
PromocodeTextField::PromocodeTextField(PromocodeCubit* promocode, QWidget* parent)
    : QWidget(parent), promocode_(promocode), text_(new TextEditingController({}, this))
{
    setObjectName(QStringLiteral("promocode_text_field"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    spinner_ = new CircularProgressLoader({});
    field_ = new TextFieldApp({.hint = t.enter_promocode_hint(),
                               .controller = text_,
                               .clock = &Clock::current(),
                               .onSubmitted = [this](const QString&) { apply(); },
                               .focusId = QStringLiteral("promocode_field"),
                               .inputAction = TextInputAction::next,
                               .clearIcon = true});
    apply_ = new ButtonMain({.action = [this] { apply(); }, .text = t.apply(), .style = ButtonStyleType::accent,
                             .focusId = QStringLiteral("promocode_apply")});
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(field_);
    column->addWidget(apply_);
    // The button's visibility depends on the focus of the inner editor, whose events do not pass
    // through this widget, so they are watched with a filter.
    field_->editor()->installEventFilter(this);
    // Only the hint and the button text are replaced, so a code already typed stays in place when
    // the language changes.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] {
        field_->setHint(AppLocalizations::of().enter_promocode_hint());
        apply_->setText(AppLocalizations::of().apply());
    });

    // After the page's listener: the popup is shown before the statuses are reset.
    listen(promocode_, this, hasResult, [this](const PromocodeState&) {
        text_->clear();
        // Clears the finished result, so that the same outcome for a next code is again a change
        // of status and is noticed.
        promocode_->resetStatuses();
    });
    // Runs on every state, not only on results, since the spinner has to appear as soon as loading
    // starts.
    listen(promocode_, this, [this](const PromocodeState&) { render(); });
    // listen() is paired with a first call here so that the visibility is right before any state
    // change arrives.
    render();
}

// Asks whether the spinner would be visible if this widget were shown. The answer therefore holds
// even while the page itself is hidden, when isVisible() would be false.
bool PromocodeTextField::isShowingSpinner() const { return spinner_->isVisibleTo(this); }

void PromocodeTextField::apply()
{
    // Checked here and not only through hidden widgets, because apply() is public and can be
    // called at any time. A text of spaces only is not empty and is sent.
    if (text_->text().isEmpty() || promocode_->state().isLoading())
        return;
    runDetached(promocode_->applyCode(text_->text()), QStringLiteral("promocode_cubit applyCode"));
}

// Only refreshes the button. The event is passed on, so the editor still handles its own focus.
bool PromocodeTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        render();
    return QWidget::eventFilter(watched, event);
}

// The single place that sets visibility, from two inputs: loading and focus. While loading only
// the spinner shows; otherwise the field shows, and the button joins it when the field has focus.
void PromocodeTextField::render()
{
    const bool loading = promocode_->state().isLoading();
    spinner_->setVisible(loading);
    field_->setVisible(!loading);
    apply_->setVisible(!loading && field_->hasFieldFocus());
}

// Both holders are kept as plain pointers inside callbacks, so they must outlive the screen. A
// null argument means the window's own holder.
PromocodeScreen::PromocodeScreen(PromocodeCubit* promocode, AdaptiveScreenCubit* panes, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("promocode_screen"));
    if (!promocode)
        promocode = readHolder<PromocodeCubit>().get();
    if (!panes)
        panes = readHolder<AdaptiveScreenCubit>().get();
    const AppLocalizations& t = AppLocalizations::of();

    // Registered before the field's listener, so it sees each result first.
    listen(promocode, this, hasResult, [promocode, panes](const PromocodeState& s) {
        // The statuses must still hold the result at this point, as the popup's mode is derived
        // from them. With no mode the pane stays as it is.
        if (const std::optional<PromocodePopupMode> mode = promocode->getApplyCodePopupMode())
            panes->setSubscriptionWidget(ApplyPromocodePopup::pane(*mode, s.daysPromocode));
    });

    auto* header = new QWidget;
    header->setFixedHeight(220);
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    // The picture and the close button share cell 0, 0. The button is added later and aligned to
    // the top right corner, so it lies over the picture instead of taking space beside it.
    headerLayout->addWidget(new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/promocode.svg")}), 0, 0);
    headerLayout->addWidget(new IconButtonApp({.filled = true,
                                               .icon = QStringLiteral("assets/icons/close.svg"),
                                               .action =
                                                   [panes] {
                                                       // On "/promocode" the page closes; the side pane
                                                       // shows its default block again.
                                                       Navigator(NavigatorKey::root()).pop();
                                                       panes->resetSubscriptionWidget();
                                                   },
                                               .focusId = QStringLiteral("promocode_close")}),
                            0, 0, Qt::AlignTop | Qt::AlignRight);

    // Must stay below the listen() call above: creating the field registers the listener that
    // resets the statuses, and if that ran first the popup would find no result.
    field_ = new PromocodeTextField(promocode);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(header);
    // Pushes the title, the text and the field to the bottom, away from the header.
    column->addStretch();
    auto* title = new TextApp({.text = t.have_a_promocode(), .role = TextNumberStyle::h2});
    auto* text = new TextApp({.text = t.enter_promocode_below(), .role = TextNumberStyle::body});
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(field_);
    onLanguageChanged(this, [title, text] {
        title->setText(AppLocalizations::of().have_a_promocode());
        text->setText(AppLocalizations::of().enter_promocode_below());
    });
}

// The same screen with the zero margins of its outer layout replaced; the caller takes over the
// returned widget, which has no parent yet.
PromocodeScreen* PromocodeScreen::page()
{
    auto* screen = new PromocodeScreen;
    screen->layout()->setContentsMargins(24, 16, 24, 24);
    return screen;
}

void registerPromocodePanes()
{
    SidePaneRegistry::add(PaneKind::promocodeScreen, [](const PaneDescriptor&) -> QWidget* { return new PromocodeScreen; });
    // The registry needs only the kind, so a sample pane is made to obtain it; its mode and 0 days
    // are not used further.
    SidePaneRegistry::add(ApplyPromocodePopup::pane(PromocodePopupMode::errorCommon, 0).kind, [](const PaneDescriptor& pane) -> QWidget* {
        // Panes carry the mode as a name. A missing or unknown name falls back to the common
        // error, so the popup always has a mode.
        const PromocodePopupMode mode =
            promocodePopupModeFromName(pane.args.value(QStringLiteral("mode")).toString()).value_or(PromocodePopupMode::errorCommon);
        // The holders are read when the popup is built. A missing "days" argument converts to 0.
        return new ApplyPromocodePopup({.mode = mode,
                                        .days = pane.args.value(QStringLiteral("days")).toLongLong(),
                                        .subscription = readHolder<SubscriptionInfoCubit>().get(),
                                        .servers = readHolder<ServerCubit>().get(),
                                        .panes = readHolder<AdaptiveScreenCubit>().get(),
                                        .navigator = Navigator(NavigatorKey::root()),
                                        .goToSubscription = SubscriptionNavigation::road(),
                                        .clock = &Clock::current()});
    });
}
