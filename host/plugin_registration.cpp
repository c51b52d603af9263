#include "host/plugin_registration.h"

#include "engine/engine.h"
#include "host/system_link_opener.h"
#include "plugins/v2ray_desktop_plugin/v2ray_desktop_plugin_c_api.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin_c_api.h"

#include <QStringList>

namespace {

QCoro::Task<QVariant> unavailable(QString plugin, QString method)
{
    throw PlatformError(QStringLiteral("unavailable"), QStringLiteral("%1 is not available (method %2)").arg(plugin, method));
    co_return QVariant();
}

// Answers the registrar's channel, for a kind the client has no plugin of.
void registerUnavailable(PluginRegistrar* registrar)
{
    const QString name = registrar->pluginName();
    registrar->messenger().setHandler(name, [name](QString method, QVariant) { return unavailable(name, std::move(method)); });
}

void requestOnly(PluginRegistrar*) {}

// The platform's own link opener when it has one (on Windows); otherwise the application asks Qt.
void registerUrlLauncher(PluginRegistrar* registrar)
{
    if (std::shared_ptr<LinkOpener> opener = systemLinkOpener())
        registrar->engine().provide<LinkOpener>(std::move(opener));
    else
        registerUnavailable(registrar);
}

struct Row {
    const char* registrarName;
    void (*registerWith)(PluginRegistrar*);
};

// On Windows the tunnel-core plugin is the outside library the host links against; elsewhere its
// stand-in with the same entry points (plugins/v2ray_desktop_plugin).
constexpr Row kRows[] = {
    {"WindowFramePlugin", registerUnavailable},
    {"ConnectivityPlugin", registerUnavailable},
    {"DeviceRegionPlugin", registerUnavailable},
    {"FileSelectorPlugin", registerUnavailable},
    {"CloudServicesCorePlugin", registerUnavailable},
    {"SecureStoragePlugin", registerUnavailable},
    {"V2rayDesktopPluginCApi", V2rayDesktopPluginCApiRegisterWithRegistrar},
    {"WindowsAppInspectorPluginCApi", WindowsAppInspectorPluginCApiRegisterWithRegistrar},
    {"PermissionsPlugin", registerUnavailable},
    {"ScreenInfoPlugin", registerUnavailable},
    {"CrashReportingPlugin", requestOnly},
    {"SharePlugin", registerUnavailable},
    {"TrayPlugin", registerUnavailable},
    {"UrlLauncherPlugin", registerUrlLauncher},
    {"WebViewPlugin", registerUnavailable},
    {"WindowManagerPlugin", registerUnavailable},
    {"SingleInstancePlugin", registerUnavailable},
};

} // namespace

void registerPlugins(Engine& engine)
{
    for (const Row& row : kRows)
        row.registerWith(engine.registrarForPlugin(QString::fromLatin1(row.registrarName)));
}

QStringList pluginRegistrarNames()
{
    QStringList names;
    for (const Row& row : kRows)
        names << QString::fromLatin1(row.registrarName);
    return names;
}
