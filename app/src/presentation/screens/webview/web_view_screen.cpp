/*
 * Builds the payment page and ties it to a web view port. The constructor lays out the bars and a
 * stacked body, has the factory make the port, connects the port's signals and only then loads the
 * link. From there the signals drive the page: they set the title and the host and switch the body
 * between progress and view. The back arrow, Escape and a failed load all end in closePage(),
 * which pops the router at most once. A permission request travels from the port through
 * askPermission() to the popup, whose answer comes back as an integer in a QVariant.
 */
#include "presentation/screens/webview/web_view_screen.h"

#include "core/config/focus/focusable.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/title_bar.h"
#include "presentation/window_holders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kBackArrow = QStringLiteral("assets/icons/arrow_back.svg");

// The back arrow, a keyboard stop ("webview_back"): Enter or Space runs it; with the focus it
// shows as a hint-coloured disc with the arrow in the bar's colour.
class BackArrow : public QAbstractButton {
public:
    explicit BackArrow(std::function<void()> action)
    {
        setObjectName(QStringLiteral("web_view_back"));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        QObject::connect(this, &QAbstractButton::clicked, this, action);
        new Focusable(this, {.id = QStringLiteral("webview_back"), .onSelect = action, .autofocus = true});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData& theme = CurrentTheme::data();
        if (hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.hintColor);
            // The half-pixel inset keeps the smoothed edge inside the widget: in a 40 pixel square
            // the disc runs from 0.5 to 39.5.
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // The 24 pixel icon is centred in the 40 pixel button: (40 - 24) / 2 = 8 on each side.
        SvgIconApp::paint(p, QRectF(8, 8, 24, 24), kBackArrow, hasFocus() ? theme.primaryColor : theme.hintColor);
    }
};

// Escape anywhere on the page, the web view included, is the back arrow.
class EscapeGoesBack : public QObject {
public:
    EscapeGoesBack(QWidget* page, std::function<void()> back) : QObject(page), page_(page), back_(std::move(back))
    {
        // The filter sits on the application because the focus may be in a child of the web view,
        // which can consume the key before the page sees it. The page owns this object, and Qt
        // drops the filter when the object is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // This test must come first: the filter sees events of many types, and the cast below is
        // valid only because both of these arrive as a QKeyEvent.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !page_->isVisible())
            return false;
        // Only while the keyboard is on this page (not on a popup above it), and once: when the
        // key reaches the focused control. The same key then travels on into the web view's own
        // objects, which are not looked at (some of them are not widgets, or no longer whole).
        QWidget* focus = QApplication::focusWidget();
        if (!focus || watched != focus || !(focus == page_ || page_->isAncestorOf(focus)))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the key comes to us as a key press, whatever the page does with it
            return false;
        }
        // A held Escape goes back once. Its repeats are still consumed by the return below, so
        // they do not reach the web view.
        if (!key->isAutoRepeat())
            back_();
        return true;
    }

private:
    QWidget* page_;
    std::function<void()> back_;
};

class AppBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Near-white with near-black content in the light theme, the other way round in the dark one.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor); }
};

} // namespace

// The title, host and body widgets are made before the port, so title(), shownHost() and
// isShowingProgress() work even when no port can be made. In that case port() stays null.
WebViewScreen::WebViewScreen(const QString& url, std::shared_ptr<PopupHost> popups, std::shared_ptr<WebViewFactory> views, LogHub* log,
                             std::shared_ptr<WindowController> window, QWidget* parent)
    : QWidget(parent), log_(log), popups_(std::move(popups)), subscription_(findHolder<SubscriptionInfoCubit>())
{
    setObjectName(QStringLiteral("web_view_screen"));
    // Strict parsing rejects a malformed link instead of repairing it. The result is an invalid
    // QUrl, which isAllowedNavigation() turns down.
    const QUrl link(url, QUrl::StrictMode);

    auto* bar = new AppBar;
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(new BackArrow([this] { onBackButtonPressed(); }));
    new EscapeGoesBack(this, [this] { onBackButtonPressed(); });
    // A function, not a fixed colour, so each call reads the theme that is current at that moment.
    const auto barText = [] { return CurrentTheme::data().hintColor; };
    title_ = new TextApp({.text = QStringLiteral(" "), .role = TextNumberStyle::title, .colorSource = barText,
                          .overflow = TextOverflow::ellipsis});
    title_->setObjectName(QStringLiteral("web_view_title"));
    host_ = new TextApp({.text = link.host(), .role = TextNumberStyle::body, .colorSource = barText,
                         .overflow = TextOverflow::ellipsis});
    host_->setObjectName(QStringLiteral("web_view_host"));
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(host_, 0, Qt::AlignVCenter);

    body_ = new QStackedWidget;
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("web_view_progress"));
    // A range from 0 to 0 makes QProgressBar show a busy indicator, as no percentage is known
    // here.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    auto* progressPane = new QWidget;
    auto* progressColumn = new QVBoxLayout(progressPane);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->addWidget(progress_);
    progressColumn->addStretch();
    // Must be added first: index 0 means progress and index 1 the view, both in the loadingChanged
    // handler and in isShowingProgress().
    body_->addWidget(progressPane);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The page covers the window, so it keeps the window's own title bar above it.
    column->addWidget(new TitleBar(std::move(window), this));
    column->addWidget(bar);
    column->addWidget(body_, 1);

    try {
        // Thrown inside the try, so a missing factory and a make() that throws take the same way
        // out.
        if (!views)
            throw Exception(QStringLiteral("no web view factory is given"));
        port_ = views->make();
    } catch (...) {
        // No web view: the page stays empty and the back arrow still closes it.
        if (log_)
            log_->error(QStringLiteral("web_view_screen initialize error: ") + errorText(std::current_exception()));
        // The blank widget takes index 1 in place of the view, so isShowingProgress() answers
        // false and no progress bar runs forever.
        body_->addWidget(new QWidget);
        body_->setCurrentIndex(1);
        return;
    }
    body_->addWidget(port_->view());
    body_->setCurrentIndex(1);
    port_->setBackgroundColor(Qt::transparent);
    // Captures the popup host and not the page, so a request still waiting when the page is
    // destroyed touches none of its members.
    port_->setPermissionHandler([popups = popups_](WebPermissionRequest request) { return askPermission(popups, std::move(request)); });
    QObject::connect(port_.get(), &WebViewPort::titleChanged, this, [this](const QString& title) { title_->setText(title); });
    // The bar names the host the page is on now (a provider's page may go on to its bank's).
    QObject::connect(port_.get(), &WebViewPort::urlChanged, this, [this](const QUrl& url) {
        // An address without a host, such as about:blank, leaves the last host in the bar.
        if (!url.host().isEmpty())
            host_->setText(url.host());
    });
    // The host only: a payment page's path and query may carry its tokens.
    QObject::connect(port_.get(), &WebViewPort::loadingChanged, this, [this](bool loading) {
        body_->setCurrentIndex(loading ? 0 : 1);
        if (log_ && !loading)
            log_->debug(QStringLiteral("web_view_screen load ended: ") + host_->text());
    });
    // Goes straight to closePage(), not through onBackButtonPressed(), so a failed load starts no
    // subscription reload.
    QObject::connect(port_.get(), &WebViewPort::loadFailed, this, [this](const QString& error) {
        if (log_)
            log_->error(QStringLiteral("web_view_screen load error: ") + error);
        closePage();
    });
    // Only the scheme is logged, again to keep tokens out of the log. The page stays open, since a
    // refusal is not a load failure.
    QObject::connect(port_.get(), &WebViewPort::navigationRefused, this, [this](const QUrl& target) {
        if (log_)
            log_->error(QStringLiteral("web_view_screen navigation refused: not an https page: ") + target.scheme());
    });
    // Comes last, so that a signal raised from within load() already finds its handler.
    port_->load(link);
}

WebViewScreen::~WebViewScreen() = default;

QString WebViewScreen::title() const { return title_->text(); }
QString WebViewScreen::shownHost() const { return host_->text(); }
bool WebViewScreen::isShowingProgress() const { return body_->currentIndex() == 0; }

// The reload is started and not awaited, so the page closes at once. The lambda captures the
// shared pointer instead of this, because the page may be gone while the reload runs. Without a
// cubit the page just closes.
void WebViewScreen::onBackButtonPressed()
{
    if (auto subscription = subscription_)
        spawn([subscription] { return subscription->initializeActualSubscriptionInfo(); },
              QStringLiteral("web_view_screen initializeActualSubscriptionInfo"));
    closePage();
}

// pop() names no page, so a second call, say a load failure just after the back arrow, could take
// away the page below; closing_ is never reset for that reason. isVisibleTo(window()) asks whether
// the page itself is hidden, whatever the state of its window: a page in a hidden window can still
// close, a page hidden within its window pops nothing.
void WebViewScreen::closePage()
{
    if (closing_ || !isVisibleTo(window()))
        return;
    closing_ = true;
    if (Router* router = NavigatorKey::root().router())
        router->pop();
}

// Static, with its parameters taken by value: they live in the coroutine while the popup is open
// and do not depend on the screen.
QCoro::Task<WebPermissionAnswer> WebViewScreen::askPermission(std::shared_ptr<PopupHost> popups, WebPermissionRequest request)
{
    const QVariant answer = co_await openPopup(std::move(popups), new WebPermissionPopup(request));
    // Validity has to be checked before the conversion: toInt() of an invalid QVariant gives 0,
    // and 0 is WebPermissionAnswer::allow. A popup dismissed without an answer would otherwise
    // grant the request. The default decision returned instead is denied by the port's
    // askPermission().
    co_return answer.isValid() ? static_cast<WebPermissionAnswer>(answer.toInt()) : WebPermissionAnswer::defaultDecision;
}

QString WebPermissionPopup::featureText(WebFeature feature)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (feature) {
    case WebFeature::camera: return t.permission_camera();
    case WebFeature::microphone: return t.permission_microphone();
    case WebFeature::cameraAndMicrophone: return t.permission_camera_and_microphone();
    case WebFeature::location: return t.permission_location();
    case WebFeature::notifications: return t.permission_notifications();
    case WebFeature::mouseLock: return t.permission_mouse_lock();
    case WebFeature::screenCapture: return t.permission_screen_capture();
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers that
    // check enum switches can warn about a feature that has no text yet.
    return {};
}

WebPermissionPopup::WebPermissionPopup(const WebPermissionRequest& request, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("web_permission_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // An origin without a host is shown whole, so the question still names who asks.
    const QString site = request.origin.host().isEmpty() ? request.origin.toString() : request.origin.host();
    // Both values go into one arg() call, which fills the places in a single pass: a percent sign
    // and digit inside the site text is not taken for a place marker.
    auto* asks = new TextApp({.text = t.permission_site_asks().arg(site, featureText(request.feature)), .role = TextNumberStyle::bodyBold});
    asks->setObjectName(QStringLiteral("web_permission_request"));
    // Makes the action of a button: it closes the popup with the answer as an integer, allow as 0
    // and deny as 1, which WebViewScreen::askPermission() casts back. The order of the enumerators
    // therefore matters only within one build.
    const auto answer = [this](WebPermissionAnswer a) { return [this, a] { closeTopPopup(this, static_cast<int>(a)); }; };
    auto* deny = new ButtonMain({.action = answer(WebPermissionAnswer::deny), .text = t.deny(), .style = ButtonStyleType::transparent,
                                 .focusId = QStringLiteral("webview_permission_deny")});
    auto* allow = new ButtonMain({.action = answer(WebPermissionAnswer::allow), .text = t.allow(), .style = ButtonStyleType::color,
                                  .focusId = QStringLiteral("webview_permission_allow")});
    auto* buttons = new RowApp({.children = {expanded(deny), expanded(allow)}, .spacing = 8});
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.permission_for_payment_window(), TextNumberStyle::body), asks, buttons},
                                        .title = t.permission_is_required(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}
