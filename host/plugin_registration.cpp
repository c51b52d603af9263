#include "host/plugin_registration.h"

#include "engine/engine.h"
#include "plugins/v2ray_desktop_plugin/v2ray_desktop_plugin_c_api.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin_c_api.h"

#include <QStringList>

#if defined(_WIN32)
#  include "engine/link_opener.h"
#  include "host/win32_shell_open.h"
#endif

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

#if defined(_WIN32)
// The program runs elevated: links go to the desktop shell's process, which opens them with the
// user's ordinary rights (and a link it cannot hand over is not opened).
class UnelevatedLinkOpener : public LinkOpener {
public:
    bool open(const QUrl& url) override
    {
        const QString link = url.toString(QUrl::FullyEncoded);
        return win32::openUnelevated(reinterpret_cast<const wchar_t*>(link.utf16()));
    }
};

void registerUrlLauncher(PluginRegistrar* registrar)
{
    registrar->engine().provide<LinkOpener>(std::make_shared<UnelevatedLinkOpener>());
}
#else
// Elsewhere the program runs with the user's rights and the application asks Qt.
constexpr auto registerUrlLauncher = registerUnavailable;
#endif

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
