/*
 * Shows the first theme entry at once, replaces it with the stored choice when that index is
 * valid, and writes later choices back to the same storage. Errors added to the holder go to the
 * log.
 */
#include "presentation/bloc/theme/theme_cubit.h"

#include "core/config/theme/theme_app.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>
#include <QTimer>

ThemeCubit::ThemeCubit(LogHub& log, std::shared_ptr<ThemeStorage> storage)
    : Cubit(ThemeApp::items().first()), log_(log), storage_(std::move(storage))
{
    // The timer is bound to this, so a holder destroyed before that turn never starts the read.
    QTimer::singleShot(0, this, [this] { runDetached(restore(), QStringLiteral("theme_cubit restore")); });
}

QCoro::Task<> ThemeCubit::restore()
{
    // The read may outlive the holder, so the pointer is checked before emit().
    QPointer<ThemeCubit> self(this);
    const std::optional<int> stored = co_await storage_->getCurrentTheme();
    if (!self || !stored)
        co_return;
    const QList<ThemeInfo> items = ThemeApp::items();
    if (*stored >= 0 && *stored < items.size())
        emit(items[*stored]);
}

QCoro::Task<> ThemeCubit::selectTheme(ThemeInfo entry)
{
    const QList<ThemeInfo> items = ThemeApp::items();
    if (!entry.data && entry.index >= 0 && entry.index < items.size())
        entry.data = items[entry.index].data; // the state always carries its theme data
    emit(entry);
    co_await storage_->saveCurrentTheme(entry.index);
}

void ThemeCubit::onError(std::exception_ptr error, const QString& stack)
{
    CubitBase::onError(error, stack);
    log_.error(errorText(error), stack);
}
