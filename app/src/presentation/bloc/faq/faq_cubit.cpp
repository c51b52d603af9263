/*
 * Loads the FAQ entries through the injected function, showing a loading state first and then one
 * closing update with the outcome.
 */
#include "presentation/bloc/faq/faq_cubit.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

FAQCubit::FAQCubit(LogHub& log, std::function<QCoro::Task<QList<FAQModel>>()> load)
    : Cubit(FaqState{}), log_(log), load_(std::move(load))
{
}

QCoro::Task<> FAQCubit::getFaqList()
{
    update([&](auto& s) {
        s.isLoading = true;
        s.isError = false;
    });
    // Stays empty when the load throws, which keeps a failure apart from a successful but empty
    // list.
    std::optional<QList<FAQModel>> entries;
    try {
        entries = co_await load_();
    } catch (...) {
        log_.error(QStringLiteral("faq_cubit getFaqList ") + errorText(std::current_exception()));
    }
    update([&](auto& s) {
        if (entries)
            s.faqList = *entries;
        s.isError = !entries || entries->isEmpty();
        s.isLoading = false;
    });
}
