/*
 * Lists and removes tunnel adapters through plugin functions looked up at run time. Both
 * operations get them from symbols(), and a function that was not found becomes an Exception
 * naming it. Listing calls the plugin directly, while removal runs on a thread pool thread and is
 * awaited.
 */
#include "plugin_tunnel_adapters.h"

#include "foundation/core/app_error.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <optional>
#include <string>

namespace {

class PluginTunnelAdapters : public TunnelAdapterPort {
public:
    explicit PluginTunnelAdapters(std::function<tunnel_adapters::Symbols()> resolve) : resolve_(std::move(resolve)) {}

    QCoro::Task<QList<TunnelAdapter>> list() override
    {
        const tunnel_adapters::Symbols& s = symbols();
        // Both functions are required before either is used, because the adapters read with one
        // are released with the other. When both are missing, the message names kGetAdapters.
        if (!s.getAdapters || !s.freeAdapters)
            throw Exception(QStringLiteral("%1 is not available").arg(QLatin1String(s.getAdapters ? tunnel_adapters::kFreeAdapters : tunnel_adapters::kGetAdapters)));
        std::vector<tunnel_adapters::Adapter> read;
        std::string error;
        if (!tunnel_adapters::readAdapters(s.getAdapters, s.freeAdapters, read, error))
            throw Exception(QString::fromStdString(error));
        QList<TunnelAdapter> adapters;
        for (const auto& a : read)
            adapters << TunnelAdapter{QString::fromStdString(a.guid), QString::fromStdString(a.name), a.status};
        co_return adapters;
    }

    QCoro::Task<bool> remove(QString instanceId) override
    {
        const RemoveInterfaceFn removeInterface = symbols().removeInterface;
        if (!removeInterface)
            throw Exception(QStringLiteral("%1 is not available").arg(QLatin1String(tunnel_adapters::kRemoveInterface)));
        // The lambda owns copies of the function pointer and the UTF-16 id, so the worker thread
        // does not touch this object and the string outlives the call.
        co_return co_await QtConcurrent::run([removeInterface, id = instanceId.toStdU16String()] {
            return removeInterface(id.c_str());
        });
    }

private:
    const tunnel_adapters::Symbols& symbols()
    {
        // Resolved at first use and then kept, even when functions are missing, so a later call
        // does not look again. An empty resolver gives default Symbols, since calling it would
        // throw std::bad_function_call.
        if (!symbols_)
            symbols_ = resolve_ ? resolve_() : tunnel_adapters::Symbols{};
        return *symbols_;
    }

    std::function<tunnel_adapters::Symbols()> resolve_;
    std::optional<tunnel_adapters::Symbols> symbols_;
};

} // namespace

std::shared_ptr<TunnelAdapterPort> pluginTunnelAdapters(std::function<tunnel_adapters::Symbols()> resolve)
{
    return std::make_shared<PluginTunnelAdapters>(std::move(resolve));
}
