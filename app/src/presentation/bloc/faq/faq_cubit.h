#pragma once
// The FAQ entries in the stored language. A load that fails, or finds no entries, leaves
// isError set (the screen then shows a text instead of its spinner); the next load tries again.
// The failure is logged as "faq_cubit getFaqList <error>"; entries loaded before stay.

#include "data/models/faq_model.h"
#include "foundation/state/cubit.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>

class LogHub;

struct FaqState {
    QList<FAQModel> faqList;
    bool isLoading = false;
    bool isError = false;
    static constexpr bool kValueEquality = false;
};

class FAQCubit : public Cubit<FaqState> {
    Q_OBJECT
public:
    // load: FAQRepository.getFAQList (the backend's list for the stored language, "en" when none).
    FAQCubit(LogHub& log, std::function<QCoro::Task<QList<FAQModel>>()> load);

    [[nodiscard]] QCoro::Task<> getFaqList();

private:
    LogHub& log_;
    std::function<QCoro::Task<QList<FAQModel>>()> load_;
};
