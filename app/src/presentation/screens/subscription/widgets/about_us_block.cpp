/*
 * Builds the about pane and runs its few actions: opening links, reading the version, asking for
 * feedback and the hidden switch on the icon. The constructor lays out the widgets, and a language
 * callback supplies the words that depend on the language. The version arrives separately, from a
 * coroutine started at the first show, and both roads end in showVersion(). Work that outlasts a
 * call runs as a coroutine holding its own copies or a guarded pointer, because the block may be
 * deleted meanwhile. The tap count is shared by the icon handler, which raises it, and the hide
 * handler, which clears it.
 */
#include "presentation/screens/subscription/widgets/about_us_block.h"

#include "presentation/common_widgets/layout/scroll_app.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/common_widgets/pictures/app_icon.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/logo_title.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/subscription/widgets/redirect_rows.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

// Kept in ordinary case; the capitals are made only where the name is shown.
const QString AboutUsBlock::kCompanyName = QStringLiteral("Zanto Networks Ltd");

namespace {

// The application icon as a plain press area: no focus, no look of its own.
class AppIconButton : public QAbstractButton {
public:
    AppIconButton()
    {
        setFocusPolicy(Qt::NoFocus);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new AppIcon(64, 14);
        // Lets presses fall through the picture to the button around it, which needs them to emit
        // clicked.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon);
        // Holds the button at its layout's size hint, that is the icon's size, so the press area
        // does not spread into the row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // QAbstractButton leaves this pure virtual, so it has to be defined; it is empty because the
    // child icon paints itself.
    void paintEvent(QPaintEvent*) override {}
};

void openLink(const std::shared_ptr<LinkService>& links, const QString& link, LogHub* log)
{
    // The coroutine holds its own copies of the service pointer and the address, so an opening
    // under way does not depend on the block still being there.
    spawn([links, link]() -> QCoro::Task<> { co_await links->openLink(link); }, OnFailure::logged(log, QStringLiteral("about_us_block openLink")));
}

// The address comes as a function and is asked for at each press, not when the icon is built. The
// log is held as a QPointer, which turns null if the log is destroyed first.
QWidget* linkIcon(const QString& asset, std::function<QString()> link, const std::shared_ptr<LinkService>& links, LogHub* log)
{
    return new IconButtonApp({.icon = asset,
                              .action = [link = std::move(link), links, log = QPointer<LogHub>(log)] { openLink(links, link(), log); },
                              .size = 44,
                              .iconSize = 44});
}

} // namespace

AboutUsBlock::AboutUsBlock(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    // Tested before any widget is made, because the rest of the class dereferences these pointers
    // and calls these functions without checking again.
    if (!deps_.loggingScreen || !deps_.version || !deps_.go || !deps_.snackBars || !deps_.panes || !deps_.popups || !deps_.links)
        throw Exception(QStringLiteral("about_us_block: a part it needs is missing"));
    setObjectName(QStringLiteral("about_us_block"));
    using Msg = AppLocalizations;

    auto* icon = new AppIconButton;
    appIcon_ = icon;
    connect(icon, &QAbstractButton::clicked, this, [this] { onAppIconTap(); });
    version_ = new TextApp({.text = QString(), .role = TextNumberStyle::body});
    auto* identity = new ColumnApp({.children = {new LogoTitle, version_},
                                    .crossAxisAlignment = CrossAxisAlignment::start,
                                    .mainAxisSize = MainAxisSize::min,
                                    .spacing = 4});
    auto* head = new RowApp({.children = {icon, identity}, .mainAxisAlignment = MainAxisAlignment::center, .spacing = 16});
    auto* links = new RowApp({.children = {linkIcon(QStringLiteral("assets/icons/world.svg"), [] { return ApiConstant::webUrl(); }, deps_.links, deps_.log),
                                           linkIcon(QStringLiteral("assets/icons/email.svg"), [] { return ApiConstant::email(); }, deps_.links, deps_.log),
                                           linkIcon(QStringLiteral("assets/icons/telegram.svg"), [] { return ApiConstant::telegram(); }, deps_.links, deps_.log)},
                              .mainAxisAlignment = MainAxisAlignment::center,
                              .spacing = 32});
    auto* supportInfo = new ColumnApp({.children = {head, links}, .mainAxisSize = MainAxisSize::min, .spacing = 32});

    auto* feedback = new ButtonMain({.action = [this] { openFeedback(); },
                                     .text = Msg::of().give_feedback(),
                                     .style = ButtonStyleType::accent,
                                     .fullWidth = true,
                                     .focusId = QStringLiteral("feedback")});
    feedback_ = feedback;

    // Unlike the icons above, the two rows get their address once, at construction. They are made
    // without a title, which the language callback below sets.
    auto* licence = new ButtonRedirect({.link = ApiConstant::licenseAgreement(), .links = deps_.links, .focusId = QStringLiteral("about_us_licence"), .log = deps_.log});
    auto* privacy = new ButtonRedirect({.link = ApiConstant::privacyPolicy(), .links = deps_.links, .focusId = QStringLiteral("about_us_privacy_policy"), .log = deps_.log});
    auto* buttons = new ColumnApp({.children = {new AllPlatformsButton(*deps_.panes), licence, privacy},
                                   .crossAxisAlignment = CrossAxisAlignment::stretch,
                                   .mainAxisSize = MainAxisSize::min,
                                   .spacing = 8});

    company_ = new TextApp({.text = kCompanyName.toUpper(), .role = TextNumberStyle::title, .alignment = Qt::AlignHCenter, .isSecondary = true});

    auto* popup = new CustomPopup({.children = {supportInfo, feedback, buttons, company_},
                                   .crossAxisAlignment = CrossAxisAlignment::stretch,
                                   .spacing = 32});
    // The block keeps the height it needs and scrolls in a shorter pane (the window's smallest
    // size): squeezed, its logo row was cut and the platform row's two lines overlapped.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(popup);
    // In a pane taller than the content the stretch takes the rest, so the block stays at the top
    // at its own height.
    columnLayout->addStretch(1);
    // Expanding in height lets the scroll area have the whole pane instead of stopping at its size
    // hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(verticalScroll(column));

    onLanguageChanged(this, [this, feedback, licence, privacy] {
        feedback->setText(Msg::of().give_feedback());
        licence->setTitle(Msg::of().license_agreement());
        privacy->setTitle(Msg::of().privacy_policy());
        showVersion();
    });
}

// Puts the line together from the current language and the stored value, so the language callback
// and the version read may call it in either order. With the value "1.2.3" an English line goes
// from "Version 0" to "Version 1.2.3".
void AboutUsBlock::showVersion() { version_->setText(AppLocalizations::of().version() + QLatin1Char(' ') + versionValue_); }

void AboutUsBlock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (versionAsked_)
        return;
    // Set before the read starts, so a block hidden and shown again while the read is running does
    // not start a second one. If the read fails, the failure is logged and the line keeps its "0".
    versionAsked_ = true;
    runDetached(readVersion(), OnFailure::logged(deps_.log, QStringLiteral("about_us_block readVersion")));
}

void AboutUsBlock::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the page (another tab, another pane) starts the count again; a minimised window
    // does not leave it.
    if (!event->spontaneous())
        taps_ = 0;
}

QCoro::Task<> AboutUsBlock::readVersion()
{
    QPointer<AboutUsBlock> self(this);
    // Copied into the coroutine, so the callable outlives the wait even if the block and its deps_
    // are deleted; self is then tested before any member is touched.
    const std::function<QCoro::Task<QString>()> version = deps_.version;
    const QString value = co_await version();
    if (!self)
        co_return;
    versionValue_ = value;
    showVersion();
}

void AboutUsBlock::onAppIconTap()
{
    // Counts first and compares afterwards: with the limit at 6, taps one to six give 1 to 6 and
    // return, and the seventh gives 7 and goes on.
    if (++taps_ <= kDeveloperUnlockTaps)
        return;
    // Cleared before the holder is looked up, so the count starts again even when there is no
    // holder and nothing is switched.
    taps_ = 0;
    const std::shared_ptr<LoggingScreenCubit> holder = deps_.loggingScreen();
    if (!holder)
        return;
    // The holder's flag now, not one read when the block appeared.
    const bool enabled = !holder->state().isLoggingScreen;
    // Storing runs detached: the message and the move to the settings do not wait for it. Both use
    // the value worked out above, so the text does not depend on when the holder's state changes.
    runDetached(holder->setIsLogging(enabled), OnFailure::logged(deps_.log, QStringLiteral("about_us_block setIsLogging")));
    deps_.snackBars->show(this, enabled ? QStringLiteral("Экран логирования разблокирован") : QStringLiteral("Экран логирования скрыт"),
              timings().snackBar);
    // Kept last because it may take the block off the screen; no member is used after it.
    deps_.go(RoutePaths::settings);
}

void AboutUsBlock::openFeedback()
{
    if (!deps_.ratingPopup)
        return;
    // The factory is called at each press, so the popup is asked for only when it is needed.
    QWidget* popup = deps_.ratingPopup();
    const std::shared_ptr<PopupHost> popups = deps_.popups;
    // The coroutine owns a share of the popup host and only watches the popup: if the popup is
    // deleted early, the QPointer gives null instead of a dangling address.
    spawn([popup = QPointer<QWidget>(popup), popups]() -> QCoro::Task<> { co_await openPopup(popups, popup); },
          OnFailure::logged(deps_.log, QStringLiteral("about_us_block openRatingPopup")));
}

void registerAboutUsPane(std::function<AboutUsBlock::Deps()> deps)
{
    // The registry keeps the deps function itself, so whatever it captures must stay valid for as
    // long as the pane can be opened.
    SidePaneRegistry::add(PaneKind::aboutUsBlock,
                          [deps = std::move(deps)](const PaneDescriptor&) -> QWidget* { return new AboutUsBlock(deps()); });
}
