#pragma once
// The application update: the version check at start, the installer download with its
// progress, and (UpdateWindowsAppCubit, update_windows_app_cubit.h) the hand-over to the
// installer. The window takes the locator's one instance and runs checkAppVersion once.
//
// compareVersions(current, other): both split at "."; every part must be a decimal number (else
// Exception: a version with a suffix such as "1.8.0-beta" never compares, so no update is
// offered); a missing part counts as 0; 1 when other is newer, -1 when older, 0 when equal.
//
// checkAppVersion: the running version (the test version "1.8.0" while the developer set one);
// shouldUpdate when the backend's latest version is newer, with its link kept as updateLink;
// hasUpdated when the running version is newer than the stored previous one, which then re-arms
// the rating prompt's after-update branch and stores the running version with the date (neither
// waited for). With no previous version stored, the running one is stored without a date (so
// the first update is recognised, and a fresh installation does not count as an update) and
// hasUpdated stays false. A failure is logged and leaves shouldUpdate false.
//
// downloadUpdate(path): false at once, with no change, when there is no link. Otherwise
// isLoadingUpdateFile with percentages from 0; true once the file is complete (the popup is then
// marked answered), false with isError after a failed download (an answer without a length fails
// too, so the loading view never waits for ever).

#include "foundation/state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LogHub;
class UpdateAppSources;

struct UpdateAppState {
    std::optional<QString> appVersion;
    bool hasUpdated = false;
    bool shouldUpdate = false;
    QString updateLink;
    int downloadPercentage = 0;
    bool isLoadingUpdateFile = false;
    bool isPopupShown = false;
    bool isError = false;
    static constexpr bool kValueEquality = false;
};

class UpdateAppCubit : public Cubit<UpdateAppState> {
    Q_OBJECT
public:
    static int compareVersions(const QString& current, const QString& other);

    [[nodiscard]] QCoro::Task<> checkAppVersion();
    [[nodiscard]] QCoro::Task<bool> downloadUpdate(QString path);
    // Downloads the installer and hands over to it; completes after the hand-over's failure (a
    // successful one ends the program).
    [[nodiscard]] virtual QCoro::Task<> initUpdate() = 0;

    void togglePopupAsShown(bool shown);
    // Emits the current values again (the banner reopens the popup with it).
    void togglePopupIsShowing();
    void markErrorAsShown();
    // Leaves the loading view and opens the website for a manual download, not waited for.
    void redirectToSiteDownloadPage();
    [[nodiscard]] QCoro::Task<> saveTestAppVersion();

protected:
    // openLink opens the download page (LinkService::openLink); required.
    UpdateAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources, std::function<QCoro::Task<>(QString)> openLink);

    void emitError();

    LogHub& log_;
    std::shared_ptr<UpdateAppSources> sources_;
    std::function<QCoro::Task<>(QString)> openLink_;
};
