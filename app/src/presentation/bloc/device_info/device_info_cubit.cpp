/*
 * Decides the user's country and publishes it with the device details in one emit. init() waits
 * for _getCountryCode(), which runs the three asynchronous sources through lookup(), adds the
 * locale's country and hands the four votes to decideCountry(). A source that throws is logged and
 * gives no vote, so the remaining ones still decide. Storing the code is started only after the
 * emit and is not awaited.
 */
#include "presentation/bloc/device_info/device_info_cubit.h"

#include "data/repositories/device_info_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/device_info/country_vote.h"

#include <QLocale>

DeviceInfoCubit::Sources DeviceInfoCubit::desktopSources()
{
    Sources s;
    s.store = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    s.sim = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    s.localeName = [] { return QLocale::system().name(); };
    return s;
}

DeviceInfoCubit::DeviceInfoCubit(LogHub& log, std::shared_ptr<DeviceInfoRepository> repository, Sources sources)
    : Cubit(DeviceInfoState{}), log_(log), repository_(std::move(repository)), sources_(std::move(sources))
{
}

QCoro::Task<> DeviceInfoCubit::init()
{
    DeviceDetails details = repository_->deviceDetails();
    // With no winner the state carries "US", and that fallback is stored like a voted code.
    const QString code = (co_await _getCountryCode()).value_or(QStringLiteral("US"));
    emit(DeviceInfoState{std::move(details), code});
    // The lambda holds its own share of the repository and a copy of the code, so it uses no
    // member of the cubit.
    spawn([repository = repository_, code] { return repository->saveUserCountryCode(code); },
          QStringLiteral("device_info_cubit saveUserCountryCode"));
}

QCoro::Task<QString> DeviceInfoCubit::getDevicePackageVersion()
{
    co_return (co_await repository_->getPlatformInfo()).version;
}

// Turns one source into a vote that cannot fail the others: an exception ends here as a log line
// and no value. Both parameters are taken by value because the coroutine still needs them after it
// suspends.
QCoro::Task<std::optional<QString>> DeviceInfoCubit::lookup(std::function<QCoro::Task<std::optional<QString>>()> source,
                                                            QString prefix)
{
    try {
        const std::optional<QString> code = co_await source();
        log_.debug(prefix + code.value_or(QStringLiteral("null")));
        co_return code;
    } catch (...) {
        log_.error(prefix + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DeviceInfoCubit::_getCountryCode()
{
    try {
        const Stopwatch stopwatch;
        auto repository = repository_;
        auto [store, sim, ip] = co_await whenAll(
            lookup(sources_.store, QStringLiteral("device_info_cubit _getStoreCountryCode ")),
            lookup(sources_.sim, QStringLiteral("device_info_cubit _getSimCountryCode ")),
            lookup([repository] { return repository->getIpCountryCode(); },
                   QStringLiteral("device_info_cubit _getIpCountryCode ")));

        std::optional<QString> locale;
        try {
            locale = localeCountry(sources_.localeName());
            log_.debug(QStringLiteral("device_info_cubit _getLocaleCountryCode ") + *locale);
        } catch (...) {
            log_.error(QStringLiteral("device_info_cubit _getLocaleCountryCode ") + errorText(std::current_exception()));
        }

        // The order matters for ties. With no store code, SIM "DE" (3), address "US" (2) and
        // locale "US" (1) the sums are 3 and 3, and "DE" wins because it appeared first.
        const std::optional<QString> winner = decideCountry({{store, country_weight::store},
                                                             {sim, country_weight::sim},
                                                             {ip, country_weight::ip},
                                                             {locale, country_weight::locale}});
        // Caught by the handler below, so a vote without any code is logged like other failures
        // and the caller gets no value.
        if (!winner)
            throw Exception(QStringLiteral("no country code"));
        // Milliseconds become seconds with two decimals: 1234 ms is logged as 1.23.
        log_.debug(QStringLiteral("device_info_cubit country = ") + *winner + QStringLiteral(", проверка заняла ") +
                   QString::number(double(stopwatch.elapsedMs()) / 1000.0, 'f', 2) + QLatin1Char('s'));
        co_return winner;
    } catch (...) {
        log_.error(QStringLiteral("device_info_cubit _getCountryCode ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}
