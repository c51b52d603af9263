#include "presentation/bloc/faq/faq_cubit.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

FAQCubit::FAQCubit(LogHub& log, std::function<QCoro::Task<QList<FAQModel>>()> load)
    : Cubit(FaqState{}), log_(log), load_(std::move(load))
{
}

QCoro::Task<> FAQCubit::getFaqList()
{
    FaqState next = state();
    next.isLoading = true;
    next.isError = false;
    emit(next);
    try {
        const QList<FAQModel> entries = co_await load_();
        next = state();
        next.faqList = entries;
        next.isError = entries.isEmpty();
    } catch (...) {
        log_.error(QStringLiteral("faq_cubit getFaqList ") + errorText(std::current_exception()));
        next = state();
        next.isError = true;
    }
    next.isLoading = false;
    emit(next);
}
