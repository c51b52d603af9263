/*
 * Offers static helpers for popups, the program folder, network state, sharing and window width.
 * No object exists: the popup host, the connectivity checker and the log are looked up in the
 * locator at each call, while the folder override and the share popup factory are file-wide
 * variables changed through their setters. Sharing fills a request, has the installed factory make
 * a widget from it and shows that widget through openPopup, so the factory must be set before
 * share is called.
 */
#include "core/utils/platform/platform_service.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/connectivity_checker.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/popup_host.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::optional<QString> appDirectoryOverride;
PlatformService::ShareSourcePopup shareSourcePopup;
constexpr int kDefaultPadding = 24;
} // namespace

// The caller's padding wins. Without one, a full-screen popup is passed on with no padding set,
// and any other popup gets 24 on each side, or 0 when the content draws its own frame.
QCoro::Task<QVariant> PlatformService::openPopup(QWidget* content, PopupOptions options)
{
    PopupRequest request;
    request.content = content;
    request.customPadding = options.customPadding;
    if (!options.isFullScreen && !request.customPadding) {
        // An unset property reads as an invalid QVariant, whose toBool is false, so content that
        // sets nothing gets 24. content must not be null here.
        const int d = content->property(kOwnFrameProperty).toBool() ? 0 : kDefaultPadding;
        request.customPadding = QMargins(d, d, d, d);
    }
    request.isDismissible = options.isDismissible;
    request.isFullScreen = options.isFullScreen;
    request.maxWidth = options.maxWidth;
    auto host = sl.get<PopupHost>();
    co_return co_await host->open(request);
}

QString PlatformService::appDirectory()
{
    // An override holding an empty string still wins; only nullopt falls back to the executable's
    // folder.
    return appDirectoryOverride.value_or(QCoreApplication::applicationDirPath());
}

QCoro::Task<QString> PlatformService::getAppDirectory()
{
    co_return appDirectory();
}

QCoro::Task<QString> PlatformService::getFileSavingPath(QString name)
{
    // filePath only joins the two: it neither creates nor checks the file, and an absolute name
    // comes back unchanged.
    co_return QDir(appDirectory()).filePath(name);
}

void PlatformService::setAppDirectoryOverride(std::optional<QString> folder) { appDirectoryOverride = std::move(folder); }

QCoro::Task<bool> PlatformService::checkHasNetworkConnection()
{
    auto checker = sl.get<ConnectivityChecker>();
    const QList<ConnectivityResult> results = co_await checker->checkConnectivity();
    if (auto log = sl.find<LogHub>())
        log->debug(QStringLiteral("checkHasNetworkConnection connectivityResult - ") + connectivityResultText(results));
    // An empty result list counts as connected too, since only an entry of none makes the answer
    // false.
    co_return !results.contains(ConnectivityResult::none);
}

QString PlatformService::defaultShareText(const QString& languageCode, const QString& webUrl)
{
    if (languageCode == QLatin1String("ru"))
        return QStringLiteral("Привет! Хочу порекомендовать отличный VPN – ZantoVPN. Он быстрый, безопасный и работает "
                              "без перебоев!\n\nПопробуй: ") + webUrl;
    return QStringLiteral("Hello! I want to recommend an excellent VPN service - ZantoVPN. It's fast, secure, and works "
                          "flawlessly!\n\nTry it: ") + webUrl;
}

void PlatformService::setShareSourcePopup(ShareSourcePopup make) { shareSourcePopup = std::move(make); }

QCoro::Task<> PlatformService::share(ShareOptions options)
{
    if (!shareSourcePopup)
        throw Exception(QStringLiteral("the share popup is not installed"));
    ShareRequest request;
    request.mailSubject = options.mailSubject;
    // The request gets its own copy of the callback, so options still holds one to call after the
    // popup has closed.
    request.afterShareAction = options.afterShareAction;
    request.text = options.customText
        ? *options.customText
        : defaultShareText(CurrentLanguage::languageCode(), ApiConstant::webUrl());
    const QVariant chosen = co_await openPopup(shareSourcePopup(request), PopupOptions{});
    // Closed without a choice (close icon, a tap outside, Escape): nothing was opened.
    if (!chosen.isValid() && options.afterShareAction)
        options.afterShareAction(false);
}

bool PlatformService::isLargeDesktop()
{
    Engine* engine = Engine::instance();
    QWidget* view = engine ? engine->view() : nullptr;
    // The limit itself is not large: a width of 1500 gives false and 1501 gives true.
    return view && isLargeDesktopWidth(view->width());
}
