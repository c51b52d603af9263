// The application inspector: the channel's application side against scripted answers, and the
// native plugin against this machine's real processes.

#include "async_test.h"

#include "data/models/app_exception_model.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin_c_api.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks both ends of the method channel behind WindowsAppInspector. The InspectorChannel tests
// put scripted handlers at the far end; the InspectorPlugin tests register the native plugin on an
// Engine's messenger and read real processes and files. Answers travel as QVariant maps with exe,
// name and icon, and readEntry turns such a map into an AppExceptionModel. A handler must be in
// place before a call, and setting another on the same channel replaces the one before it.
MethodCallHandler answering(QVariant running, QVariant picked)
{
    return [running, picked](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method == QStringLiteral("getRunningProcesses"))
            co_return running;
        if (method == QStringLiteral("getPickedFileData"))
            co_return picked;
        throw MethodNotImplementedError(method);
    };
}

QVariantMap entry(const QString& exe, const QString& icon)
{
    return QVariantMap{{"exe", exe}, {"name", exe}, {"icon", icon}};
}

AppExceptionModel readEntry(const QVariantMap& map) { return AppExceptionModel::fromJson(QJsonObject::fromVariantMap(map)); }

} // namespace

TEST(InspectorChannel, AnswersAndFailuresReachTheCaller)
{
    BinaryMessenger messenger;
    const WindowsAppInspector inspector(&messenger);

    // Has to come first, while the messenger has no handler for the channel at all.
    EXPECT_THROW(runTask(inspector.getRunningProcesses()), MissingPluginError);

    // A null answer is no error: it reads as an empty list for the processes and as nullopt for
    // the picked file.
    MethodChannel(messenger, WindowsAppInspector::kChannel).setMethodCallHandler(answering(QVariant(), QVariant()));
    EXPECT_TRUE(runTask(inspector.getRunningProcesses()).isEmpty());
    EXPECT_EQ(runTask(inspector.getPickedFileData()), std::nullopt);

    const QVariantList two{entry("a.exe", "AAEC"), entry("b.exe", "AQID")};
    // The MethodChannel is a temporary, yet the handler outlives it, because the messenger holds
    // the registration.
    MethodChannel(messenger, WindowsAppInspector::kChannel)
        .setMethodCallHandler(answering(two, entry("c.exe", "AAEC")));
    const QList<QVariantMap> running = runTask(inspector.getRunningProcesses());
    ASSERT_EQ(running.size(), 2);
    EXPECT_EQ(running[1].value("exe").toString(), QStringLiteral("b.exe"));
    EXPECT_EQ(runTask(inspector.getPickedFileData())->value("exe").toString(), QStringLiteral("c.exe"));

    // A string where a map is due, inside the list or as the whole answer, fails the call; the bad
    // entry is not skipped.
    MethodChannel(messenger, WindowsAppInspector::kChannel)
        .setMethodCallHandler(answering(QVariantList{QStringLiteral("a.exe")}, QStringLiteral("c.exe")));
    EXPECT_THROW(runTask(inspector.getRunningProcesses()), TypeError);
    EXPECT_THROW(runTask(inspector.getPickedFileData()), TypeError);

    MethodChannel(messenger, WindowsAppInspector::kChannel)
        .setMethodCallHandler([](QString, QVariant) -> QCoro::Task<QVariant> {
            throw PlatformError(QStringLiteral("denied"), QStringLiteral("no access"));
            // Never reached, but this co_return makes the lambda a coroutine, so the exception is
            // kept in the task and comes out where it is awaited. Without it the lambda would
            // throw at the call itself.
            co_return QVariant();
        });
    EXPECT_THROW(runTask(inspector.getRunningProcesses()), PlatformError);
}

TEST(InspectorChannel, EntryReadingRules)
{
    // An entry without an outbound key reads as direct; the key is needed only to say otherwise.
    EXPECT_EQ(readEntry(entry("a.exe", "AAEC")).outbound(), ExceptionOutboundType::direct);
    QVariantMap proxied = entry("a.exe", "AAEC");
    proxied.insert("outbound", "proxy");
    EXPECT_EQ(readEntry(proxied).outbound(), ExceptionOutboundType::proxy);

    // The icon, by contrast, is required: a missing one and one that is not base64 both end in
    // TypeError.
    QVariantMap noIcon = entry("a.exe", "AAEC");
    noIcon.remove("icon");
    EXPECT_THROW(readEntry(noIcon), TypeError);
    EXPECT_THROW(readEntry(entry("a.exe", "**not base64**")), TypeError);
}

// Gives the tests an executable with a name of its own, a copy of /bin/sleep, so that its process
// can be told from others on the machine. The folder is declared before the process and so is
// destroyed after it.
class InspectorPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        probePath = dir.filePath(QStringLiteral("zanto-inspector-probe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), probePath));
        QFile::setPermissions(probePath, QFile::permissions(probePath) | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // Also runs after a failed ASSERT, so the sleeping child does not outlive the test that
        // started it.
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished(3000);
        }
    }

    QTemporaryDir dir;
    QString probePath;
    QProcess probe;
    Engine engine{EngineProject{}, nullptr};
};

TEST_F(InspectorPlugin, ListsARunningChildByItsBaseName)
{
    probe.start(probePath, {QStringLiteral("30")});
    ASSERT_TRUE(probe.waitForStarted(3000));

    WindowsAppInspectorPluginCApiRegisterWithRegistrar(engine.registrarForPlugin(QStringLiteral("WindowsAppInspectorPluginCApi")));
    // The C entry point returns nothing to check, so the registration shows only as a handler on
    // the engine's messenger.
    ASSERT_TRUE(engine.messenger().hasHandler(WindowsAppInspector::kChannel));

    const QList<QVariantMap> running = runTask(WindowsAppInspector(&engine.messenger()).getRunningProcesses());
    // The probe was started by its full path but is looked up by its bare file name, the form in
    // which exe is reported.
    const auto it = std::find_if(running.begin(), running.end(), [](const QVariantMap& m) {
        return m.value("exe").toString() == QStringLiteral("zanto-inspector-probe");
    });
    ASSERT_NE(it, running.end());
    const AppExceptionModel app = readEntry(*it);
    EXPECT_EQ(app.name(), QStringLiteral("zanto-inspector-probe"));
    EXPECT_FALSE(QImage::fromData(app.icon(), "PNG").isNull());
    // The same holds for every entry, not only the probe: no exe value carries a folder.
    for (const QVariantMap& m : running)
        EXPECT_FALSE(m.value("exe").toString().contains(QLatin1Char('/'))) << m.value("exe").toString().toStdString();
}

TEST_F(InspectorPlugin, ReadsThePickedExecutable)
{
    std::optional<QString> pick = probePath;
    // The picker holds pick by reference, so each later change to pick alters the next answer
    // without registering again.
    app_inspector::registerPlugin(engine.registrarForPlugin(QStringLiteral("WindowsAppInspectorPluginCApi")),
                                  [&pick]() -> QCoro::Task<std::optional<QString>> { co_return pick; });
    const WindowsAppInspector inspector(&engine.messenger());

    const std::optional<QVariantMap> picked = runTask(inspector.getPickedFileData());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->value("exe").toString(), QStringLiteral("zanto-inspector-probe"));
    EXPECT_FALSE(QImage::fromData(readEntry(*picked).icon(), "PNG").isNull());

    pick.reset();
    EXPECT_EQ(runTask(inspector.getPickedFileData()), std::nullopt);

    // A picked path that cannot be read is a failure, unlike the nullopt above, which stands for
    // nothing picked.
    pick = dir.filePath(QStringLiteral("missing"));
    EXPECT_THROW(runTask(inspector.getPickedFileData()), PlatformError);
}
