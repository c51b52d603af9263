#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/icon_helper.h"
#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

#include <memory>

NetworkSvgLoader& NetworkSvgLoader::shared()
{
    static NetworkSvgLoader* loader = new NetworkSvgLoader();
    return *loader;
}

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    if (httpsOnly_ && url.scheme() != QLatin1String("https"))
        throw Exception(QStringLiteral("icons are loaded only from https addresses"));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         httpsOnly_ ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(int(timings().iconDownloadTimeout.count()));
    // The coroutine resumes inside the reply's own signals (finished, or abort() from the progress
    // handler), so the reply may only be deleted later, never in place.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get(), &tooLarge](qint64 received, qint64 total) {
                         if (received > kMaxBytes || total > kMaxBytes) {
                             tooLarge = true;
                             r->abort();
                         }
                     });
    co_await reply.get();
    if (tooLarge)
        throw Exception(QStringLiteral("the icon is larger than %1 bytes").arg(kMaxBytes));
    if (reply->error() != QNetworkReply::NoError)
        throw Exception(QStringLiteral("icon download failed: ") + reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        throw Exception(QStringLiteral("icon download answered %1").arg(status));
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > kMaxBytes)
        throw Exception(QStringLiteral("the icon is larger than %1 bytes").arg(kMaxBytes));
    IconHelper::checkSvg(bytes);
    loaded_.insert(url, bytes);
    co_return bytes;
}
