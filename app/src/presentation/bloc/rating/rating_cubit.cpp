/*
 * Decides from stored dates and counters whether the rating prompt is due, and sends the user's
 * grade and comment. checkAndShowPopup() reads everything first, then takes one branch, and show()
 * raises the flag that listeners react to. The grade and flags live in the state, while the
 * comment lives in its own text controller, so resetting or sending has to handle both.
 */
#include "presentation/bloc/rating/rating_cubit.h"

#include "core/utils/constant/api_constant.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/vpn_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/chat/chat_source.h"

RatingCubit::RatingCubit(LogHub& log, Clock& clock, Repositories repositories, std::function<QCoro::Task<>(QString)> openLink)
    : Cubit(RatingState{}), log_(log), clock_(clock), repos_(std::move(repositories)), openLink_(std::move(openLink))
{
    // Tests the member, because the parameter has already been moved from. Failing here keeps an
    // empty function from surfacing only at the first five-star rating.
    if (!openLink_)
        throw Exception(QStringLiteral("the rating holder needs a way to open links"));
}

qint64 RatingCubit::wholeDaysBetween(const QDateTime& from, const QDateTime& to)
{
    // 4 days and 23 hours give 4, so the five-day rule is not met yet. A start date in the future
    // gives zero or a negative number, which stays below the day limits.
    return from.msecsTo(to) / (24LL * 60 * 60 * 1000);
}

QCoro::Task<> RatingCubit::checkAndShowPopup()
{
    const int connects = co_await repos_.vpn->getVpnConnectCount();
    const std::optional<QDateTime> lastPrompt = co_await repos_.popups->getLastPopupDate();
    const std::optional<QDateTime> firstUse = co_await repos_.firstRun->getFirstUseDate();
    const std::optional<QDateTime> updated = co_await repos_.appVersion->getLastUpdateDate();
    const bool newUserShown = co_await repos_.popups->isNewUserPopupShown();
    const bool afterUpdateShown = co_await repos_.popups->getAfterAppUpdatePopupShown();
    // Read once after the stored values, so the day counts and the saved date in this check share
    // one moment.
    const QDateTime now = clock_.now();

    if (!firstUse) {
        co_await repos_.firstRun->setFirstUseDate(now);
        co_return;
    }
    if (!newUserShown && wholeDaysBetween(*firstUse, now) >= kNewUserDays && connects >= kNewUserConnects) {
        co_await show(now);
        // Marked only after show() has finished: if saving the prompt date throws, the mark stays
        // unset.
        co_await repos_.popups->markNewUserPopupShown();
        co_return;
    }
    if (afterUpdateShown || !updated || wholeDaysBetween(*updated, now) < 1) {
        // A missing last prompt counts as long ago. With 5 connects, a prompt 13 days ago still
        // blocks and one 14 days ago does not.
        if (connects < kRepeatConnects || (lastPrompt && wholeDaysBetween(*lastPrompt, now) < kRepeatDays))
            co_return;
        co_await show(now);
        co_return;
    }
    // Neither the connect count nor the last prompt's date matters here; an update 30 hours ago
    // counts as one whole day and is enough.
    co_await show(now);
    co_await repos_.popups->setAfterAppUpdatePopupShown(true);
}

QCoro::Task<> RatingCubit::show(QDateTime now)
{
    if (state().shouldShowPopup)
        update([](auto& s) { s.shouldShowPopup = false; });
    update([](auto& s) { s.shouldShowPopup = true; });
    // Saved after the flag is raised, so a failed save reaches the caller but the prompt has
    // already been announced.
    co_await repos_.popups->saveLastRatingPopupShownDate(now);
}

void RatingCubit::selectGrade(int index)
{
    update([&](auto& s) { s.grade = index; });
}

void RatingCubit::toggleAddLogs()
{
    update([&](auto& s) { s.isAddLogs = !s.isAddLogs; });
}

void RatingCubit::resetState()
{
    comment_.clear();
    update([&](auto& s) {
        s.grade = -1;
        s.shouldShowPopup = false;
    });
}

QCoro::Task<> RatingCubit::sendFeedBack()
{
    const QString comment = comment_.text().trimmed();
    if (state().grade == kFiveStars) {
        co_await openLink_(ApiConstant::googleMapsUrl());
        co_return;
    }
    // Back to initial before the send, so the same failure twice in a row is still a change for
    // listeners.
    update([&](auto& s) {
        s.status = RatingStatus::initial;
        s.errorMessage.reset();
    });
    // The grade is a zero-based index: index 2 is sent as 3.
    const QString text = QStringLiteral("Оценка: ") + QString::number(state().grade + 1) + QLatin1Char('\n') + comment;
    try {
        if (state().isAddLogs)
            co_await repos_.chat->sendLogs(text);
        else
            co_await repos_.chat->sendMessage(text, std::nullopt);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        log_.error(QStringLiteral("rating_cubit sendFeedBack error: ") + error);
        update([&](auto& s) {
            s.status = RatingStatus::error;
            s.errorMessage = error;
        });
        co_return;
    }
    update([&](auto& s) {
        s.status = RatingStatus::feedbackSent;
        s.message = comment;
    });
    comment_.clear();
}
