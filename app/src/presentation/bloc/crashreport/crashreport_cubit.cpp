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
    if (state().status != CrashreportStatus::error)
        description_.clear();
    handle_.clear();
    CrashreportState next = state();
    next.isMessageError = false;
    next.errorMessage.reset();
    emit(next);
}

void CrashreportCubit::toggleAddLogs()
{
    update([&](auto& s) { s.isAddLogs = !s.isAddLogs; });
}

void CrashreportCubit::clearError()
{
    CrashreportState next = state();
    next.status = CrashreportStatus::initial;
    next.errorMessage = QString();
    emit(next);
}

QCoro::Task<> CrashreportCubit::sendCrashReport()
{
    const QString text = description_.text().trimmed();
    CrashreportState next = state();
    next.isMessageError = text.size() < kMinimumLength;
    emit(next);
    if (next.isMessageError)
        co_return;
    try {
        if (state().isAddLogs)
            co_await chat_->sendLogs(text);
        else
            co_await chat_->sendMessage(text, std::nullopt);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        log_.error(QStringLiteral("crashreport_cubit sendFeedbackToChatwoot error: ") + error);
        next = state();
        next.status = CrashreportStatus::error;
        next.errorMessage = error;
        emit(next);
        co_return;
    }
    next = state();
    next.status = CrashreportStatus::feedbackSent;
    emit(next);
    description_.clear();
}
