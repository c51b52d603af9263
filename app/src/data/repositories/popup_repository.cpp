/*
 * Offers the popup flags and dates as coroutines that suspend until storage_ has answered, so a
 * failing read or write surfaces at the caller's co_await. The three saves that return void pass
 * their storage task to startWrite instead, which detaches it. Their callers never learn the
 * outcome, and a read issued right afterwards may still see the old value. The object keeps no
 * copy of any value, so each read goes back to storage.
 */
#include "data/repositories/popup_repository.h"

#include "data/datasource/local/prefs/popup_storage.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

namespace {
// Takes the task by value because ownership moves on to runDetached. The text for the log is built
// before the write is detached, so where needs to live only for this call; for example,
// "saveAuthPopupShownDate" gives "popup_repository saveAuthPopupShownDate".
void startWrite(LogHub& log, QCoro::Task<> write, const char* where)
{
    runDetached(std::move(write), OnFailure::logged(&log, QStringLiteral("popup_repository ") + QLatin1String(where)));
}
} // namespace

QCoro::Task<bool> PopupRepository::getIsEndSubscriptionPopupShown()
{
    co_return co_await storage_->getIsEndSubscriptionPopupShown();
}

QCoro::Task<> PopupRepository::saveIsEndSubscriptionPopupShown(bool value)
{
    co_await storage_->saveIsEndSubscriptionPopupShown(value);
}

QCoro::Task<bool> PopupRepository::getAfterAppUpdatePopupShown()
{
    co_return co_await storage_->getAfterAppUpdatePopupShown();
}

QCoro::Task<> PopupRepository::setAfterAppUpdatePopupShown(bool value)
{
    co_await storage_->saveAfterAppUpdatePopupShown(value);
}

QCoro::Task<bool> PopupRepository::isNewUserPopupShown()
{
    co_return co_await storage_->isNewUserPopupShown();
}

QCoro::Task<> PopupRepository::markNewUserPopupShown()
{
    co_await storage_->saveNewUserPopupShown();
}

// Reads the rating popup's date, the one saveLastRatingPopupShownDate writes, although the name
// mentions no particular popup.
QCoro::Task<std::optional<QDateTime>> PopupRepository::getLastPopupDate()
{
    co_return co_await storage_->getRatingPopupShownDate();
}

QCoro::Task<> PopupRepository::saveLastRatingPopupShownDate(QDateTime dateTime)
{
    co_await storage_->saveRatingPopupShownDate(std::move(dateTime));
}

QCoro::Task<std::optional<QString>> PopupRepository::getExpiringSubscriptionShownDate()
{
    co_return co_await storage_->getExpiringSubscriptionShownDate();
}

// The text is taken by value so that the coroutine owns it while suspended.
QCoro::Task<> PopupRepository::saveExpiringSubscriptionShownDate(QString day)
{
    co_await storage_->saveExpiringSubscriptionShownDate(std::move(day));
}

QCoro::Task<std::optional<qint64>> PopupRepository::getRecommendPopupShownDate()
{
    co_return co_await storage_->getRecommendPopupShownDate();
}

void PopupRepository::saveRecommendPopupShownDate(qint64 seconds)
{
    startWrite(log_, storage_->saveRecommendPopupShownDate(seconds), "saveRecommendPopupShownDate");
}

QCoro::Task<std::optional<qint64>> PopupRepository::getCountingGigabytesPopupShownDate()
{
    co_return co_await storage_->getCountingGigabytesPopupShownDate();
}

void PopupRepository::saveCountingGigabytesPopupShownDate(qint64 seconds)
{
    startWrite(log_, storage_->saveCountingGigabytesPopupShownDate(seconds), "saveCountingGigabytesPopupShownDate");
}

QCoro::Task<std::optional<qint64>> PopupRepository::getAuthPopupShownDate()
{
    co_return co_await storage_->getAuthPopupShownDate();
}

void PopupRepository::saveAuthPopupShownDate(qint64 seconds)
{
    startWrite(log_, storage_->saveAuthPopupShownDate(seconds), "saveAuthPopupShownDate");
}
