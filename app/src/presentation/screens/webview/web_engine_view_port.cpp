#include "presentation/screens/webview/web_engine_view_port.h"

#include "core/utils/constant/api_constant.h"
#include "foundation/core/async.h"

#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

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

} // namespace

class WebEngineViewPort::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, WebEngineViewPort* port) : QWebEnginePage(profile, port), port_(port) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (WebViewPort::isAllowedNavigation(url) || (!isMainFrame && url.scheme() == QLatin1String("about")))
            return true;
        if (isMainFrame)
            Q_EMIT port_->navigationRefused(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        Q_EMIT port_->newWindowRefused(QUrl());
        return nullptr;
    }

private:
    WebEngineViewPort* port_;
};

void WebEngineViewPort::prepareEngine()
{
#ifndef Q_OS_WIN
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

QByteArrayList WebEngineViewPort::configuredTrustedCertificates()
{
    QByteArrayList out;
    try {
        for (const QString& digest : ApiConstant::str(QStringLiteral("PAYMENT_PAGE_TRUSTED_CERT_SHA256")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << QByteArray::fromHex(digest.trimmed().toLatin1());
    } catch (...) {
        // Not named: nothing is trusted beyond the system's roots.
    }
    return out;
}

WebEngineViewPort::WebEngineViewPort(QByteArrayList trustedCertificates)
{
    prepareEngine();
    profile_ = new QWebEngineProfile(this); // no storage name: off the record
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    page_ = new Page(profile_, this);

    QObject::connect(page_, &QWebEnginePage::titleChanged, this, &WebViewPort::titleChanged);
    QObject::connect(page_, &QWebEnginePage::urlChanged, this, &WebViewPort::urlChanged);
    QObject::connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        Q_EMIT loadingChanged(info.status() == QWebEngineLoadingInfo::LoadStartedStatus);
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != kErrorAborted &&
            info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
            Q_EMIT loadFailed(info.errorString());
    });
    QObject::connect(page_, &QWebEnginePage::certificateError, this,
                     [trusted = std::move(trustedCertificates)](QWebEngineCertificateError error) {
                         const QList<QSslCertificate> chain = error.certificateChain();
                         const bool pinned = !chain.isEmpty() && isLoopback(error.url()) &&
                                             trusted.contains(chain.first().digest(QCryptographicHash::Sha256));
                         if (pinned)
                             error.acceptCertificate();
                         else
                             error.rejectCertificate();
                     });
    QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, this,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         const std::optional<WebFeature> known = featureOf(feature);
                         if (!known) {
                             page_->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                             return;
                         }
                         spawn(
                             [self = QPointer<WebEngineViewPort>(this), origin, feature, known]() -> QCoro::Task<> {
                                 const bool allowed = co_await self->askPermission({origin, *known});
                                 if (self)
                                     self->page_->setFeaturePermission(origin, feature,
                                                                       allowed ? QWebEnginePage::PermissionGrantedByUser
                                                                               : QWebEnginePage::PermissionDeniedByUser);
                             },
                             QStringLiteral("web_engine_view_port askPermission"));
                     });
}

WebEngineViewPort::~WebEngineViewPort()
{
    // The page goes before its profile.
    delete view_.data();
    delete page_;
}

QWidget* WebEngineViewPort::view()
{
    if (!view_) {
        view_ = new QWebEngineView;
        view_->setPage(page_);
    }
    return view_;
}

void WebEngineViewPort::load(const QUrl& url)
{
    if (!isAllowedNavigation(url)) {
        Q_EMIT navigationRefused(url);
        return;
    }
    page_->load(url);
}

void WebEngineViewPort::setBackgroundColor(const QColor& color) { page_->setBackgroundColor(color); }
