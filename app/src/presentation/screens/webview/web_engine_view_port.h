#pragma once
// The web view port on QtWebEngine. Chromium starts with the first port, that is when the
// payment page first opens, never at program start. Each port has an off-the-record profile of
// its own (no cookies, cache or form data on disk) and keeps to the rules of web_view_port.h.
//
// The one certificate exception: a loopback page whose certificate's SHA-256 digest is among
// trustedCertificates (the stand-in payment page of the demo configuration and the tests; the
// real build configuration names none). Every other certificate error refuses the page.
//
// Chromium's sandbox cannot start when the program runs as root (CI); it is then switched off
// before the first port is made.

#include "presentation/screens/webview/web_view_port.h"

#include <QByteArrayList>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class WebEngineViewPort : public WebViewPort {
    Q_OBJECT
public:
    explicit WebEngineViewPort(QByteArrayList trustedCertificates = {});
    ~WebEngineViewPort() override;

    QWidget* view() override;
    void load(const QUrl& url) override;
    void setBackgroundColor(const QColor& color) override;

    QWebEnginePage* page() const { return page_; }
    QWebEngineProfile* profile() const { return profile_; }

    // The digests the build configuration names (PAYMENT_PAGE_TRUSTED_CERT_SHA256, hex, comma
    // separated); none when it names none.
    static QByteArrayList configuredTrustedCertificates();
    // Environment Chromium needs before its first start here.
    static void prepareEngine();

private:
    class Page;
    QWebEngineProfile* profile_ = nullptr;
    QWebEnginePage* page_ = nullptr;
    QPointer<QWebEngineView> view_;
};
