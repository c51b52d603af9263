/*
 * Turns the callback-style QHostInfo lookup into one that can be awaited: the lookup's callback
 * and a timer report to the same channel, and the coroutine resumes with whichever reports first.
 */
#include "data/tunnel/host_resolver.h"

#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"
#include "foundation/core/timings.h"

#include <QHostInfo>

#include <memory>

QCoro::Task<QString> SystemHostResolver::firstAddress(QString host)
{
    // Shared ownership, because both callbacks hold the channel as well as the coroutine.
    auto answer = std::make_shared<EventChannel<QHostInfo>>();
    // Receives the answer and the time-out; deleting it at the end drops whichever comes late.
    const auto context = std::make_unique<QObject>();
    const int id = QHostInfo::lookupHost(host, context.get(), [answer](const QHostInfo& info) {
        answer->push(info);
        answer->close();
    });
    clock_.after(timings().hostLookupTimeout, context.get(), [answer, id, host] {
        QHostInfo::abortHostLookup(id);
        answer->fail(std::make_exception_ptr(Exception(QStringLiteral("Failed host lookup: '%1' (timed out)").arg(host))));
    });
    const std::optional<QHostInfo> info = co_await EventChannel<QHostInfo>::next(answer);
    // A lookup can end without an error and still carry no address, so the list is tested before
    // first(), which needs an element.
    if (!info || info->error() != QHostInfo::NoError || info->addresses().isEmpty())
        throw Exception(QStringLiteral("Failed host lookup: '%1' (%2)").arg(host, info ? info->errorString() : QString()));
    co_return info->addresses().first().toString();
}
