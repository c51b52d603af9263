// The web engine module: WebEngineView on QtWebEngine (see web_engine_view.h).

#include "presentation/screens/webview/web_engine_view.h"
#include "presentation/screens/webview/module/software_rendering.h"

#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <QPointer>

#include <optional>

namespace {

// Maps the engine's feature to the port's own enum. Both desktop capture kinds, with and without
// audio, become screenCapture; a feature not listed gives nullopt, which the caller turns into a
// denial.
std::optional<WebFeature> featureOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture: return WebFeature::microphone;
    case QWebEnginePage::MediaVideoCapture: return WebFeature::camera;
    case QWebEnginePage::MediaAudioVideoCapture: return WebFeature::cameraAndMicrophone;
    case QWebEnginePage::Geolocation: return WebFeature::location;
    case QWebEnginePage::Notifications: return WebFeature::notifications;
    case QWebEnginePage::MouseLock: return WebFeature::mouseLock;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: return WebFeature::screenCapture;
    }
    return std::nullopt;
}

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost");
}

// Chromium's code for a navigation that was aborted (a redirect, a newer navigation, a stop).
constexpr int kErrorAborted = -3;

class Page : public QWebEnginePage {
public:
    // Keeps a reference to the hooks, so their owner must outlive the page.
    Page(QWebEngineProfile* profile, const WebEngineViewHooks& hooks) : QWebEnginePage(profile), hooks_(hooks) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // The navigation rule is asked for subframes as well as the main frame. A subframe may in
        // addition open about: addresses: about:blank passes inside an iframe but needs the rule's
        // consent in the main frame.
        if (hooks_.allowsNavigation(url) || (!isMainFrame && url.scheme() == QLatin1String("about")))
            return true;
        // A refused subframe is dropped silently; only a refused main-frame address is reported.
        if (isMainFrame)
            hooks_.navigationRefused(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        // The engine gives no target address at this point, so the hook receives an empty URL.
        // Returning null keeps the window from being opened.
        hooks_.newWindowRefused(QUrl());
        return nullptr;
    }

private:
    const WebEngineViewHooks& hooks_;
};

// Owns the profile, the page and, until a parent widget deletes it, the view. The engine's signals
// are forwarded to the hooks through connections that have the page as their context, so they end
// with it.
class QtWebEngineView : public WebEngineView {
public:
    QtWebEngineView(QByteArrayList trusted, WebEngineViewHooks hooks) : hooks_(std::move(hooks))
    {
        profile_ = new QWebEngineProfile; // no storage name: off the record
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        page_ = new Page(profile_, hooks_);

        QObject::connect(page_, &QWebEnginePage::titleChanged, page_, [this](const QString& t) { hooks_.titleChanged(t); });
        QObject::connect(page_, &QWebEnginePage::urlChanged, page_, [this](const QUrl& u) { hooks_.urlChanged(u); });
        QObject::connect(page_, &QWebEnginePage::loadingChanged, page_, [this](const QWebEngineLoadingInfo& info) {
            // True only for the start; success, failure and a stop all report false. A failure is
            // then passed on unless it was an abort or came from an HTTP status: a 404 answer ends
            // the loading without loadFailed.
            hooks_.loadingChanged(info.status() == QWebEngineLoadingInfo::LoadStartedStatus);
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != kErrorAborted &&
                info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
                hooks_.loadFailed(info.errorString());
        });
        QObject::connect(page_, &QWebEnginePage::certificateError, page_, [trusted = std::move(trusted)](QWebEngineCertificateError error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            // The first certificate of the chain is the server's own. Its raw 32-byte SHA-256
            // digest is compared, so the trusted list must hold decoded bytes and not hex text. An
            // empty chain, or a host other than the three loopback names, is rejected whatever the
            // digest.
            const bool pinned = !chain.isEmpty() && isLoopback(error.url()) && trusted.contains(chain.first().digest(QCryptographicHash::Sha256));
            if (pinned)
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
        QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, page_, [this](const QUrl& origin, QWebEnginePage::Feature feature) {
            const std::optional<WebFeature> known = featureOf(feature);
            if (!known) {
                page_->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                return;
            }
            // The answer may arrive long after the request, so it holds the page by a guarded
            // pointer and does nothing once the page is gone.
            hooks_.permissionRequested(origin, *known, [page = QPointer<QWebEnginePage>(page_), origin, feature](bool allowed) {
                if (page)
                    page->setFeaturePermission(origin, feature,
                                               allowed ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
            });
        });
    }
    ~QtWebEngineView() override
    {
        // The view and the page go before their profile.
        delete view_.data();
        delete page_;
        delete profile_;
    }

    QWidget* view() override
    {
        // The guarded pointer turns null when a parent deletes the widget; the next call then
        // makes a new one on the same page, which the view does not own.
        if (!view_) {
            view_ = new QWebEngineView;
            view_->setPage(page_);
        }
        return view_;
    }
    void load(const QUrl& url) override { page_->load(url); }
    void setBackgroundColor(const QColor& color) override { page_->setBackgroundColor(color); }
    QWebEnginePage* page() const override { return page_; }
    QWebEngineProfile* profile() const override { return profile_; }

private:
    // Declared first and destroyed last, since the page refers to it.
    WebEngineViewHooks hooks_;
    QWebEngineProfile* profile_;
    QWebEnginePage* page_;
    QPointer<QWebEngineView> view_;
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngineView* zantoMakeWebEngineView(const QByteArrayList* trustedCertificates, const WebEngineViewHooks* hooks)
{
    try {
        // Has to come before the profile is made, because the engine reads its switches when it
        // starts. Later calls return at once.
        chooseRendering();
        // The hooks are copied into the view, so the caller's struct need only live during this
        // call. It must not be null, while a null certificate list counts as an empty one.
        return new QtWebEngineView(trustedCertificates ? *trustedCertificates : QByteArrayList(), *hooks);
    } catch (...) {
        // No exception may cross the C entry point; the port reads null as a failed start.
        return nullptr;
    }
}
