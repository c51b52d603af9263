#pragma once
// The embedded web view as the payment page uses it. The platform's view (web_engine_view_port.h)
// stands behind it in the client; logic tests use a fake.
//
// Every port keeps to these rules: only https pages load (the first link and every later
// navigation; a refused navigation leaves the page where it is); a page's request for a new
// window gets none; nothing the pages store outlives the port. loadFailed() is raised only for a
// real failure of a main-frame load (no answer, a refused certificate, a failed lookup), never for
// a navigation that was aborted or replaced by another one (redirects, 3-D Secure steps) nor for
// a page that came with an error status. A permission request is answered by the handler; no
// handler, or its default decision, denies it.

#include "presentation/screens/webview/web_feature.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;


struct WebPermissionRequest {
    QUrl origin;
    WebFeature feature;
};

class WebViewPort : public QObject {
    Q_OBJECT
public:
    using PermissionHandler = std::function<QCoro::Task<WebPermissionAnswer>(WebPermissionRequest)>;

    ~WebViewPort() override = default;

    // The view to embed; the caller's layout takes it over.
    virtual QWidget* view() = 0;
    // Loads an https link; any other link is refused (navigationRefused) and nothing loads.
    virtual void load(const QUrl& url) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    void setPermissionHandler(PermissionHandler handler) { permissionHandler_ = std::move(handler); }

    // Whether a navigation may go ahead: https with a host only.
    static bool isAllowedNavigation(const QUrl& url);

Q_SIGNALS:
    void titleChanged(const QString& title);
    // The main frame's address, after every navigation and redirect.
    void urlChanged(const QUrl& url);
    void loadingChanged(bool loading);
    void loadFailed(const QString& error);
    void navigationRefused(const QUrl& url);
    void newWindowRefused(const QUrl& url);

protected:
    // Asks the handler; deny without one, and for its default decision.
    [[nodiscard]] QCoro::Task<bool> askPermission(WebPermissionRequest request);

private:
    PermissionHandler permissionHandler_;
};

// Makes the port of a page; the locator holds the client's one.
struct WebViewFactory {
    std::function<std::unique_ptr<WebViewPort>()> make;
};
