/*
 * Finds out whether a newer version exists and whether the program has just been updated, and
 * downloads the installer, publishing the results through the one UpdateAppState.
 * checkAppVersion() fills updateLink, which downloadUpdate() needs, so the check has to come
 * first. Both catch their failures and turn them into state and a log line instead of passing them
 * on. Writes that need no waiting go through runDetached().
 */
#include "presentation/bloc/update_app/update_app_cubit.h"

#include "core/utils/constant/api_constant.h"
#include "data/models/update_app_info.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/update_app/update_app_sources.h"

#include <QStringList>

#include <algorithm>

namespace {

QList<qint64> versionParts(const QString& version)
{
    QList<qint64> parts;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok, 10);
        // toLongLong() also accepts a sign, so "-1" or "+1" is refused by the digit test. "1..2"
        // or an empty version yields an empty part and throws as well.
        if (!ok || part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            throw Exception(QStringLiteral("FormatException: Invalid radix-10 number: ") + part);
        parts << value;
    }
    return parts;
}

} // namespace

UpdateAppCubit::UpdateAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources,
                               std::function<QCoro::Task<>(QString)> openLink)
    : Cubit(UpdateAppState{}), log_(log), sources_(std::move(sources)), openLink_(std::move(openLink))
{
    if (!openLink_)
        throw Exception(QStringLiteral("the update holder needs a way to open links"));
}

int UpdateAppCubit::compareVersions(const QString& current, const QString& other)
{
    const QList<qint64> a = versionParts(current);
    const QList<qint64> b = versionParts(other);
    // Parts compare as numbers, so "1.10" is newer than "1.9". For "1.8" against "1.8.1" the third
    // pair is 0 and 1, which gives 1.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return y > x ? 1 : -1;
    }
    return 0;
}

QCoro::Task<> UpdateAppCubit::checkAppVersion()
{
    try {
        const QString running = co_await sources_->runningVersion();
        log_.debug(QStringLiteral("update_app_cubit версия приложения = ") + running);
        // Published before the backend is asked, so the version stays known when that request
        // fails.
        update([&](auto& s) { s.appVersion = running; });

        const UpdateAppInfo latest = co_await sources_->checkUpdates();
        log_.debug(QStringLiteral("update_app_cubit latestVersion = ") + latest.latestVersion);
        update([&](auto& s) { s.updateLink = latest.link; });
        // The running version goes first, so 1 means the backend's is newer. A version that cannot
        // be parsed throws here, before the stored version is read or written.
        const bool shouldUpdate = compareVersions(running, latest.latestVersion) == 1;

        const std::optional<QString> previous = co_await sources_->getPreviousAppVersion();
        log_.debug(QStringLiteral("update_app_cubit previousAppVersion = ") + previous.value_or(QStringLiteral("null")));
        // Stored "1.7.0" with "1.8.0" running gives 1. After a downgrade the result is -1 and the
        // stored version stays as it is, since neither branch below applies.
        const bool hasUpdated = previous && compareVersions(*previous, running) == 1;
        if (hasUpdated) {
            runDetached(sources_->setAfterAppUpdatePopupShown(false), QStringLiteral("update_app_cubit checkAppVersion"));
            runDetached(sources_->savePreviousAppVersion(running), QStringLiteral("update_app_cubit checkAppVersion"));
        } else if (!previous) {
            // A fresh installation: remembered, so the next version is recognised, but no update.
            runDetached(sources_->saveFirstAppVersion(running), QStringLiteral("update_app_cubit checkAppVersion"));
        }

        update([&](auto& s) {
            s.shouldUpdate = shouldUpdate;
            s.hasUpdated = hasUpdated;
        });
    } catch (...) {
        log_.error(QStringLiteral("update_app_cubit checkHasNewAppVersion error: ") + errorText(std::current_exception()));
        // Reached also when the stored version fails to load or compare, so an update found above
        // is then not offered.
        update([&](auto& s) { s.shouldUpdate = false; });
    }
}

QCoro::Task<bool> UpdateAppCubit::downloadUpdate(QString path)
{
    if (state().updateLink.isEmpty())
        co_return false;
    update([](auto& s) {
        s.isLoadingUpdateFile = true;
        s.downloadPercentage = 0;
    });
    try {
        const ProgressStream stream = sources_->downloadUpdate(std::move(path), state().updateLink);
        // An empty value is the stream's regular end and counts as success; a failure has to
        // arrive as an exception.
        while (const std::optional<int> percent = co_await EventChannel<int>::next(stream)) {
            update([&](auto& s) { s.downloadPercentage = *percent; });
        }
    } catch (...) {
        log_.error(QStringLiteral("update_app_cubit error download apk ") + errorText(std::current_exception()));
        emitError();
        co_return false;
    }
    // isLoadingUpdateFile stays true on success; emitError() and redirectToSiteDownloadPage() are
    // what clear it.
    togglePopupAsShown(true);
    co_return true;
}

void UpdateAppCubit::emitError()
{
    update([&](auto& s) {
        s.isLoadingUpdateFile = false;
        s.isError = true;
    });
}

void UpdateAppCubit::togglePopupAsShown(bool shown)
{
    update([&](auto& s) { s.isPopupShown = shown; });
}

void UpdateAppCubit::togglePopupIsShowing() { emit(state()); }

void UpdateAppCubit::markErrorAsShown()
{
    update([&](auto& s) { s.isError = false; });
}

void UpdateAppCubit::redirectToSiteDownloadPage()
{
    update([&](auto& s) { s.isLoadingUpdateFile = false; });
    runDetached(openLink_(ApiConstant::webUrl()), QStringLiteral("update_app_cubit redirectToSiteDownloadPage"));
}

QCoro::Task<> UpdateAppCubit::saveTestAppVersion() { co_await sources_->saveTestAppVersion(); }
