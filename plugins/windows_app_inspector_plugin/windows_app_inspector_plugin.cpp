#include "windows_app_inspector_plugin.h"
#include "windows_app_inspector_plugin_c_api.h"

#include "app_icon.h"
#include "process_source.h"

#include "engine/engine.h"
#include "engine/method_channel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace app_inspector {
namespace {

const QString kChannel = QStringLiteral("windows_app_inspector");

QVariantMap toMap(const ProcessInfo& info, IconEncoder& icons)
{
    return QVariantMap{
        {QStringLiteral("exe"), info.exe},
        {QStringLiteral("name"), info.name},
        {QStringLiteral("icon"), icons.base64(info.path)},
    };
}

QCoro::Task<QVariant> runningProcesses()
{
    QList<ProcessInfo> processes = co_await QtConcurrent::run(&enumerateProcesses);
    std::sort(processes.begin(), processes.end(), [](const ProcessInfo& a, const ProcessInfo& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QVariantList out;
    IconEncoder icons;
    for (const ProcessInfo& info : processes) {
        out << toMap(info, icons);
        // The icons are made on the UI thread, one executable between two turns of the event loop,
        // so a long list never holds back a frame or an input event (the answer of the first
        // request comes while the window builds its first page).
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return out;
}

QCoro::Task<QVariant> pickedFileData(FilePicker picker)
{
    const std::optional<QString> path = co_await picker();
    if (!path)
        co_return QVariant();
    co_return executableData(*path);
}

} // namespace

QVariantMap executableData(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw PlatformError(QStringLiteral("not_found"), QStringLiteral("No such file: %1").arg(path));
    IconEncoder icons;
    return toMap(describeExecutable(path), icons);
}

FilePicker dialogFilePicker(PluginRegistrar* registrar)
{
    QPointer<QWidget> parent = registrar ? registrar->view() : nullptr;
    return [parent]() -> QCoro::Task<std::optional<QString>> {
        const QString path =
            QFileDialog::getOpenFileName(parent ? parent->window() : nullptr, QString(), QString(), executableFilter());
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    };
}

void registerPlugin(PluginRegistrar* registrar, FilePicker picker)
{
    MethodChannel(registrar->messenger(), kChannel)
        .setMethodCallHandler([picker = std::move(picker)](QString method, QVariant) -> QCoro::Task<QVariant> {
            if (method == QStringLiteral("getRunningProcesses"))
                co_return co_await runningProcesses();
            if (method == QStringLiteral("getPickedFileData"))
                co_return co_await pickedFileData(picker);
            throw MethodNotImplementedError(method);
        });
}

} // namespace app_inspector

void WindowsAppInspectorPluginCApiRegisterWithRegistrar(PluginRegistrar* registrar)
{
    // No exception may cross the C boundary; a failed registration leaves the channel unanswered.
    try {
        if (registrar)
            app_inspector::registerPlugin(registrar, app_inspector::dialogFilePicker(registrar));
    } catch (...) {
    }
}
