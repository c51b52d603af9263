/*
 * Keeps the process-wide observer and the part of a state holder that does not depend on its state
 * type. Creation, closing and errors reach the observer through BlocObserver::current(), so one
 * put in by install() receives whatever is reported from then on. The logging observer turns each
 * report into a log entry under the holder's class name.
 */
#include "foundation/state/cubit.h"

#include "foundation/core/app_error.h"
#include "foundation/core/stack_trace.h"
#include "foundation/logging/log_hub.h"

#include <QMetaObject>

namespace {
std::shared_ptr<BlocObserver>& installedObserver()
{
    // Never destroyed: holders that the global locator releases at exit, after the function
    // statics are gone, still report their closing.
    static auto* observer = new std::shared_ptr<BlocObserver>(std::make_shared<BlocObserver>());
    return *observer;
}
} // namespace

BlocObserver& BlocObserver::current() { return *installedObserver(); }

void BlocObserver::install(std::shared_ptr<BlocObserver> observer)
{
    // A null observer becomes the do-nothing base one, so current() can dereference without a
    // check.
    installedObserver() = observer ? std::move(observer) : std::make_shared<BlocObserver>();
}

void LoggingBlocObserver::onCreate(CubitBase& holder)
{
    log_.log(LogEntry::make(LogKind::blocCreate, holder.runtimeName() + QStringLiteral(" created")));
}

void LoggingBlocObserver::onClose(CubitBase& holder)
{
    log_.log(LogEntry::make(LogKind::blocClose, holder.runtimeName() + QStringLiteral(" closed")));
}

void LoggingBlocObserver::onError(CubitBase& holder, std::exception_ptr error, const QString& stack)
{
    LogEntry entry = LogEntry::make(LogKind::error, holder.runtimeName());
    entry.error = errorText(error);
    entry.stack = stack;
    log_.log(std::move(entry));
}

CubitBase::~CubitBase() = default;

void CubitBase::close()
{
    if (closed_)
        return;
    BlocObserver::current().onClose(*this);
    closed_ = true;
    // Dropping the connections also keeps a delivery already under way from reaching its remaining
    // listeners.
    disconnect(this, &CubitBase::stateChanged, nullptr, nullptr);
}

void CubitBase::addError(std::exception_ptr error, const QString& stack)
{
    onError(std::move(error), stack.isEmpty() ? currentStackTrace(1) : stack);
}

void CubitBase::onError(std::exception_ptr error, const QString& stack)
{
    BlocObserver::current().onError(*this, std::move(error), stack);
}

// metaObject() is virtual, so close() has to run before destruction begins for the log to name the
// derived class.
QString CubitBase::runtimeName() const { return QString::fromLatin1(metaObject()->className()); }
