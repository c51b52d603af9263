#pragma once
// The web view port on QtWebEngine, which lives in a module of its own (web_engine_view.h):
// the first port loads it from the program folder, and Chromium starts with that port, that is
// when the payment page first opens, never at program start. Each port has an off-the-record
// profile of its own and keeps to the rules of web_view_port.h.
//
// The one certificate exception: a loopback page whose certificate's SHA-256 digest is among
// trustedCertificates (the stand-in payment page of the demo configuration and the tests; the
// real build configuration names none). Every other certificate error refuses the page.
//
// Chromium's sandbox cannot start when the program runs as root (CI); it is then switched off
// before the first port is made. When the module cannot be loaded the port logs why, shows an
// empty view and fails every load (loadFailed), so the page closes as after any failed load.

#include "presentation/screens/webview/web_view_port.h"

#include <QByteArrayList>

#include <memory>

class LogHub;
class QWebEnginePage;
class QWebEngineProfile;
class WebEngineView;

class WebEngineViewPort : public WebViewPort {
    Q_OBJECT
public:
    // module: the module's path without its suffix; the program folder's one by default. log: where
    // a module that cannot be started is logged (may be null).
    explicit WebEngineViewPort(LogHub* log, QByteArrayList trustedCertificates = {}, const QString& module = defaultModule());
    ~WebEngineViewPort() override;

    QWidget* view() override;
    void load(const QUrl& url) override;
    void setBackgroundColor(const QColor& color) override;

    // The engine's page and profile; null when the module could not be loaded.
    QWebEnginePage* page() const;
    QWebEngineProfile* profile() const;

    // The digests the build configuration names (PAYMENT_PAGE_TRUSTED_CERT_SHA256, hex, comma
    // separated); none when it names none.
    static QByteArrayList configuredTrustedCertificates();
    // Environment Chromium needs before its first start here (web_engine_view_port_win32.cpp /
    // _posix.cpp).
    static void prepareEngine();
    static QString defaultModule();

private:
    std::unique_ptr<WebEngineView> engine_;
    QString failure_;
    QPointer<QWidget> emptyView_;
};
