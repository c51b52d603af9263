#pragma once
// AppCubit: chooses the website link shown to users (ApiConstant::webUrl). getWebsiteMirror()
// takes the first of the backend's website mirrors, else the build configuration's download
// link; a failure also leaves the download link and is logged as
// "app_cubit getWebsiteMirror error: …". Then it emits the link chosen, so views that show the
// link follow it.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AppRepository;
class LogHub;

struct AppState {
    QString webUrl; // the website link chosen last; empty before the first choice

    static constexpr bool kValueEquality = true;
    friend bool operator==(const AppState&, const AppState&) = default;
};

class AppCubit : public Cubit<AppState> {
    Q_OBJECT
public:
    AppCubit(LogHub& log, std::shared_ptr<AppRepository> repository);

    [[nodiscard]] QCoro::Task<> getWebsiteMirror();

private:
    LogHub& log_;
    std::shared_ptr<AppRepository> repository_;
};
