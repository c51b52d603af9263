#pragma once
// The theme holder: the current ThemeInfo, dark until the stored choice has been read.
//
// The constructor only schedules the restore: on the next event-loop turn the stored index
// (current_theme) is read, and 0 or 1 makes that entry the state; anything else is ignored.
// A failure of the store while restoring leaves the dark theme and goes to the uncaught-failure
// path. selectTheme() emits first, then stores; a failure of the store passes to its caller.

#include "core/config/theme/theme_info.h"
#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class LogHub;
class ThemeStorage;

class ThemeCubit : public Cubit<ThemeInfo> {
    Q_OBJECT
public:
    ThemeCubit(LogHub& log, std::shared_ptr<ThemeStorage> storage);

    [[nodiscard]] QCoro::Task<> selectTheme(ThemeInfo entry);
    bool isDarkTheme() const { return state().name == QLatin1String("dark"); }

    // Every error added to the holder: the holder's base handling (the observer logs it under the
    // holder's name), then an error line of the log.
    void onError(std::exception_ptr error, const QString& stack) override;

private:
    [[nodiscard]] QCoro::Task<> restore();

    LogHub& log_;
    std::shared_ptr<ThemeStorage> storage_;
};
