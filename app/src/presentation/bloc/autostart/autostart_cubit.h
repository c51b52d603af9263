#pragma once
// AutostartCubit: whether the client starts when the user logs on (false until checked).
//
// Each operation emits the state the system reports afterwards (AutostartPort asks it again), so a
// failed write never shows the switch in the wrong position. When the port fails (a tool cannot be
// run, the entry cannot be written) the state is left as it was and one line is logged:
// "autostart_cubit isAutostartEnabled error: …", "… enableAutostart error: …" or
// "… disableAutostart error: …". The operations never throw.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AutostartPort;
class LogHub;

class AutostartCubit : public Cubit<bool> {
    Q_OBJECT
public:
    AutostartCubit(LogHub& log, std::shared_ptr<AutostartPort> port);

    [[nodiscard]] QCoro::Task<> checkIsAutostartEnabled();
    [[nodiscard]] QCoro::Task<> enableAutostart();
    [[nodiscard]] QCoro::Task<> disableAutostart();

private:
    template <typename Step>
    [[nodiscard]] QCoro::Task<> apply(Step step, const char* method);

    LogHub& log_;
    std::shared_ptr<AutostartPort> port_;
};
