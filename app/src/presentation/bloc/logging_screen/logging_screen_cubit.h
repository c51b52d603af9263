#pragma once
// LoggingScreenCubit: whether the developer log screen is offered (is_logging; false until the
// stored flag has been read, and when none is stored). Creating it starts reading the stored
// flag; setIsLogging stores the flag, then emits it. A failed read is logged as
// "logging_screen_cubit _loadIsLogging error: …" and leaves false; a failed store passes to the
// caller with nothing emitted. A read that ends after a setIsLogging shows nothing.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class IsLoggingScreenStorage;
class LogHub;

struct LoggingScreenState {
    bool isLoggingScreen = false;

    static constexpr bool kValueEquality = true;
    friend bool operator==(const LoggingScreenState&, const LoggingScreenState&) = default;
};

class LoggingScreenCubit : public Cubit<LoggingScreenState> {
    Q_OBJECT
public:
    LoggingScreenCubit(LogHub& log, std::shared_ptr<IsLoggingScreenStorage> storage);

    [[nodiscard]] QCoro::Task<> setIsLogging(bool flag);

private:
    [[nodiscard]] QCoro::Task<> _loadIsLogging();

    LogHub& log_;
    std::shared_ptr<IsLoggingScreenStorage> storage_;
    // Once a flag has been set, the first read (which may end later) no longer counts.
    bool set_ = false;
};
