#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/https_download.h"
#include "core/utils/icons/icon_helper.h"

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    const QByteArray bytes = co_await downloadHttps(client_, url, kMaxBytes, httpsOnly_, QStringLiteral("icon"));
    IconHelper::checkSvg(bytes);
    loaded_.insert(url, bytes);
    co_return bytes;
}
