#pragma once
// The language holder.
//
// Starts with the system language (English or Russian as the system shows, else English). On the
// next event-loop turn it reads the stored code: with none, it emits the system language again and
// stores its code; with one, it emits that language. setLanguage(index) picks from LanguageApp's
// order ("en", "ru"), emits and hands the code to the repository; an index outside the list
// changes nothing and logs an error line. Repository failures while restoring go to the
// uncaught-failure path and leave the system language shown.

#include "foundation/state/cubit.h"

#include <QLocale>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LogHub;
class LanguageRepository;

// No value equality: every emitted state counts as a change.
struct LanguageState {
    QLocale locale; // carries a language code only
    static constexpr bool kValueEquality = false;

    LanguageState copyWith(const QLocale& next) const { return LanguageState{next}; }
    QString languageCode() const;
};

class LanguageCubit : public Cubit<LanguageState> {
    Q_OBJECT
public:
    // The platform's current locale; tests hand in their own.
    using SystemLocale = std::function<QLocale()>;
    static QLocale platformLocale();

    LanguageCubit(LogHub& log, std::shared_ptr<LanguageRepository> repository, SystemLocale systemLocale = platformLocale);

    [[nodiscard]] QCoro::Task<> setLanguage(int index);

    // "en" or "ru" when the platform locale's language is one of them, else "en"; region dropped.
    static QLocale systemLanguage(const QLocale& platform);

private:
    [[nodiscard]] QCoro::Task<> restore();

    LogHub& log_;
    std::shared_ptr<LanguageRepository> repository_;
    SystemLocale systemLocale_;
};
