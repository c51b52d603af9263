#pragma once
// WebViewScreen: the page of "/webview", the payment page inside the client.
//
// The window's own title bar (title_bar.h) on top, since the page covers the window; below it an
// app bar in the theme's colours (near-white with near-black content in the light theme, the
// other way round in the dark one) with the back arrow, the page's title (a single blank until the
// first title) and beside it the host of the page shown (the link's, then wherever the page
// goes), so the user always sees where the page comes from; below, the web view, or a thin
// progress bar in its place while a page loads. The view (from the WebViewFactory given; none: the
// page stays empty) is made when the page is made; only https pages load. Its loads and failures
// are logged to the log given (may be null).
//
// The back arrow (a keyboard stop, focused when the page opens; Escape on the page is the same)
// starts a subscription reload and closes the page; a real load failure closes it
// too (the root screen then starts the payment poll). A permission request of the page opens a
// popup naming the site and what it asks for; "Allow" grants it, "Deny" and a click outside deny
// it.

#include "presentation/screens/webview/web_view_port.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LogHub;
class PopupHost;
class QProgressBar;
class QStackedWidget;
class SubscriptionInfoCubit;
class TextApp;
class WindowController;

class WebViewScreen : public QWidget {
public:
    // popups: where the permission popup opens; window: what the title bar's buttons act on.
    WebViewScreen(const QString& url, std::shared_ptr<PopupHost> popups, std::shared_ptr<WebViewFactory> views, LogHub* log,
                  std::shared_ptr<WindowController> window = nullptr, QWidget* parent = nullptr);
    ~WebViewScreen() override;

    QString title() const;
    QString shownHost() const;
    bool isShowingProgress() const;
    WebViewPort* port() const { return port_.get(); }
    void onBackButtonPressed();

    // The answer of the permission popup for a request, opened on popups (deny when it is dismissed).
    [[nodiscard]] static QCoro::Task<WebPermissionAnswer> askPermission(std::shared_ptr<PopupHost> popups, WebPermissionRequest request);

private:
    void closePage();

    QPointer<LogHub> log_;
    std::unique_ptr<WebViewPort> port_;
    std::shared_ptr<PopupHost> popups_;
    std::shared_ptr<SubscriptionInfoCubit> subscription_; // the window's; reloaded on the way back
    TextApp* title_ = nullptr;
    TextApp* host_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool closing_ = false;
};

// The permission popup: title, text, the site and what it asks for; "Deny" and "Allow" close it
// with their answer.
class WebPermissionPopup : public QWidget {
public:
    WebPermissionPopup(const WebPermissionRequest& request, QWidget* parent = nullptr);
    static QString featureText(WebFeature feature);
};
