/*
 * Recognises a running core by its full image path and creation time, and hands that check to the
 * taskkill process control.
 */
#include "core_process_control.h"
#include "plugin_tunnel_adapters.h"

#include "platform/win32/process_identity_win32.h"
#include "platform/win32/tunnel_adapters_win32.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A FILETIME value: 100 ns units since 1601-01-01 UTC.
unsigned long long fileTimeOf(const QDateTime& time)
{
    constexpr unsigned long long kUnixEpoch = 116444736000000000ULL;
    const qint64 ms = time.toMSecsSinceEpoch();
    // A time at or before 1970 becomes 0, so no negative number reaches the unsigned cast; 1 ms
    // after it gives 116444736000010000.
    return ms <= 0 ? 0 : kUnixEpoch + static_cast<unsigned long long>(ms) * 10000ULL;
}

} // namespace

std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools& tools, const QString& corePath)
{
    const std::wstring image = QDir::toNativeSeparators(QFileInfo(corePath).absoluteFilePath()).toStdWString();
    return makeTaskkillCoreProcessControl(tools, [image](qint64 pid, const QDateTime& startedNoLaterThan) -> std::shared_ptr<void> {
        // A pid beyond 32 bits is refused because the cast below would turn it into another
        // process's number: 4294967300 would become 4.
        if (pid <= 0 || pid > 0xffffffffLL || !startedNoLaterThan.isValid())
            return {};
        return win32::holdRunningImageCreatedBy(static_cast<unsigned long>(pid), image, fileTimeOf(startedNoLaterThan));
    });
}

QString coreExecutableName() { return QStringLiteral("xray.exe"); }

tunnel_adapters::Symbols processAdapterSymbols() { return win32::pluginAdapterSymbols(); }
