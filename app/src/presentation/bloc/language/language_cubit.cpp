/*
 * Chooses the interface language from the platform, the stored code or the user's pick, and emits
 * it as a locale built from a language code. Construction settles on the system language at once,
 * and the stored choice replaces it later through a detached restore.
 */
#include "presentation/bloc/language/language_cubit.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/language_app.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>
#include <QTimer>

QString LanguageState::languageCode() const { return languageCodeOf(locale); }

QLocale LanguageCubit::platformLocale()
{
    // The display language; language() follows the regional format on some systems.
    const QStringList ui = QLocale::system().uiLanguages();
    return ui.isEmpty() ? QLocale::system() : QLocale(ui.first());
}

QLocale LanguageCubit::systemLanguage(const QLocale& platform)
{
    // The region is lost by going through the code: a ru_RU platform gives "ru", and de_DE, which
    // has no match, falls through to "en".
    if (auto language = parseLanguageApp(platform))
        return QLocale(languageCode(*language));
    return QLocale(QStringLiteral("en"));
}

// The base class is initialised first, so the parameter is called before it is moved into the
// member.
LanguageCubit::LanguageCubit(LogHub& log, std::shared_ptr<LanguageRepository> repository, SystemLocale systemLocale)
    : Cubit(LanguageState{systemLanguage(systemLocale())}), log_(log), repository_(std::move(repository)),
      systemLocale_(std::move(systemLocale))
{
    // With this object as context, the timer does not fire if the holder is destroyed first.
    QTimer::singleShot(0, this, [this] { runDetached(restore(), QStringLiteral("language_cubit restore")); });
}

QCoro::Task<> LanguageCubit::restore()
{
    QPointer<LanguageCubit> self(this);
    // The local copy keeps the repository alive across the awaits, even if the holder is destroyed
    // meanwhile.
    auto repository = repository_;
    const std::optional<QString> stored = co_await repository->getLanguageCode();
    if (!self)
        co_return;
    if (!stored) {
        const QLocale system = systemLanguage(systemLocale_());
        emit(state().copyWith(system));
        co_await repository->saveLanguageCode(languageCodeOf(system));
        co_return;
    }
    emit(state().copyWith(QLocale(*stored)));
}

QCoro::Task<> LanguageCubit::setLanguage(int index)
{
    const QStringList codes{languageCode(LanguageApp::en), languageCode(LanguageApp::ru)};
    if (index < 0 || index >= codes.size()) {
        log_.error(QStringLiteral("language_cubit setLanguage error: no language at index %1").arg(index));
        co_return;
    }
    emit(state().copyWith(QLocale(codes[index])));
    co_await repository_->saveLanguageCode(codes[index]);
}
