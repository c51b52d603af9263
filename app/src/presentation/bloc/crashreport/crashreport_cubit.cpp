/*
 * Holds the crash-report form's texts and status, and sends the report through the support chat.
 * The error status doubles as the memory of a failed send: init() and clear() both read it to
 * decide whether the typed description survives.
 */
#include "presentation/bloc/crashreport/crashreport_cubit.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/chat/chat_source.h"

CrashreportCubit::CrashreportCubit(LogHub& log, std::shared_ptr<ChatSource> chat, std::function<QCoro::Task<QString>()> storedHandle)
    : Cubit(CrashreportState{}), log_(log), chat_(std::move(chat)), storedHandle_(std::move(storedHandle))
{
}

QCoro::Task<> CrashreportCubit::init()
{
    // Must come before the status reset below, which erases the sign of a failed send.
    if (state().status != CrashreportStatus::error)
        description_.clear();
    update([&](auto& s) { s.status = CrashreportStatus::initial; });
    try {
        if (storedHandle_)
            handle_.setText(co_await storedHandle_());
    } catch (...) {
        log_.error(QStringLiteral("crashreport_cubit init error: ") + errorText(std::current_exception()));
    }
}

void CrashreportCubit::clear()
{
    // The status is left as it is here, so after a failed send a following init() still sees the
    // error and keeps the description too.
    if (state().status != CrashreportStatus::error)
        description_.clear();
    handle_.clear();
    update([&](auto& s) {
        s.isMessageError = false;
        s.errorMessage.reset();
    });
}

void CrashreportCubit::toggleAddLogs()
{
    update([&](auto& s) { s.isAddLogs = !s.isAddLogs; });
}

void CrashreportCubit::clearError()
{
    update([&](auto& s) {
        s.status = CrashreportStatus::initial;
        s.errorMessage.reset();
    });
}

QCoro::Task<> CrashreportCubit::sendCrashReport()
{
    // Surrounding blanks do not count: 39 characters followed by 5 spaces are still too short. The
    // local copy also keeps the sent text fixed if the field is edited during the wait.
    const QString text = description_.text().trimmed();
    const bool tooShort = text.size() < kMinimumLength;
    update([&](auto& s) { s.isMessageError = tooShort; });
    if (tooShort)
        co_return;
    try {
        if (state().isAddLogs)
            co_await chat_->sendLogs(text);
        else
            co_await chat_->sendMessage(text, std::nullopt);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        log_.error(QStringLiteral("crashreport_cubit sendFeedbackToChatwoot error: ") + error);
        update([&](auto& s) {
            s.status = CrashreportStatus::error;
            s.errorMessage = error;
        });
        co_return;
    }
    // Reached only when the send completed without throwing.
    update([&](auto& s) { s.status = CrashreportStatus::feedbackSent; });
    description_.clear();
}
