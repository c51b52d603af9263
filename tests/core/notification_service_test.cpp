/*
 * Checks desktop notifications at two levels: the service is driven against a recording fake, and
 * the D-Bus notifier against a real dbus-daemon started for the test. The fake notifier copies the
 * logo file at the moment it is asked to show, so the order of writing the logo and showing can be
 * judged afterwards. In the bus test a fake server object and the notifier under test sit on two
 * separate connections to one private bus, and the server's recorded calls are compared after both
 * notifications have gone out. Failures are expected to reach whoever runs the coroutine as
 * exceptions.
 */
#include "core/utils/notifications/dbus_notifier.h"
#include "core/utils/notifications/notification_service.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Gives an empty array when the resource cannot be opened. The fake does the same for an
// unreadable logo file, so the caller has to rule out an empty asset first, or two failed reads
// would compare as equal.
QByteArray assetBytes()
{
    QFile f(QStringLiteral(":/") + NotificationService::kLogoAsset);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct FakeNotifier : Notifier {
    QList<NotifierIdentity> inits;
    QList<NotificationContent> shown;
    QList<QByteArray> logoAtShow; // the logo file's bytes when show() was called
    QCoro::Task<> initialize(NotifierIdentity identity) override
    {
        inits << identity;
        co_return;
    }
    QCoro::Task<> show(NotificationContent content) override
    {
        // Read here and not at the end of the test: the file is overwritten between the two
        // notifications, so a later read could only show its last state.
        QFile logo(content.logo.toLocalFile());
        logoAtShow << (logo.open(QIODevice::ReadOnly) ? logo.readAll() : QByteArray());
        shown << content;
        co_return;
    }
};

TEST(NotificationService, EveryNotificationRewritesTheLogoAndReusesIdOne)
{
    TempFolders folders;
    const QString logoPath = folders.file(QStringLiteral("app_icon.png"));
    // A stale file is put in place first, so a service that writes the logo only when it is
    // missing would fail here.
    folders.write(logoPath, "an older, different picture");
    auto notifier = std::make_shared<FakeNotifier>();
    NotificationService service(notifier, folders.program());
    const QByteArray asset = assetBytes();
    ASSERT_FALSE(asset.isEmpty());

    runTask(service.showNotification(QStringLiteral("VPN connection lost"), QStringLiteral("first")));
    // Spoils the file once more, so a service that writes the logo only on its first notification
    // would fail too.
    folders.write(logoPath, "changed again between the two");
    runTask(service.showNotification(QStringLiteral("VPN connection lost"), QStringLiteral("second")));

    ASSERT_EQ(notifier->shown.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Both notifications carry the same id, so the second can take the first one's place
        // instead of piling up.
        EXPECT_EQ(notifier->shown[i].id, 1);
        EXPECT_EQ(notifier->shown[i].title, QStringLiteral("VPN connection lost"));
        EXPECT_EQ(notifier->shown[i].logo, QUrl::fromLocalFile(logoPath));
        EXPECT_EQ(notifier->shown[i].logoAlt, QStringLiteral("App icon"));
        EXPECT_EQ(notifier->logoAtShow[i], asset) << "the logo is written before the notification is shown";
    }
    EXPECT_EQ(notifier->shown[1].body, QStringLiteral("second"));
}

TEST(NotificationService, InitialisesThePlatformOnceWithTheApplicationsIdentity)
{
    TempFolders folders;
    auto notifier = std::make_shared<FakeNotifier>();
    NotificationService service(notifier, folders.program());
    runTask(service.initializeNotifications());
    runTask(service.initializeNotifications());
    // Two calls, one initialisation: the service remembers that it has done it. An ASSERT, because
    // the lines below index the first entry.
    ASSERT_EQ(notifier->inits.size(), 1);
    EXPECT_EQ(notifier->inits[0].appName, QStringLiteral("Zanto VPN"));
    EXPECT_EQ(notifier->inits[0].appUserModelId, QStringLiteral("com.zanto.vpn"));
    EXPECT_EQ(notifier->inits[0].activatorGuid, QStringLiteral("12345678-1234-1234-1234-1234567890ab"));
}

TEST(NotificationService, AFolderThatCannotBeWrittenFailsTheCaller)
{
    auto notifier = std::make_shared<FakeNotifier>();
    // Linux lets nobody create folders under /proc, not even root, so the write fails whoever runs
    // the test.
    NotificationService service(notifier, QStringLiteral("/proc/no-such-folder"));
    EXPECT_ANY_THROW(runTask(service.showNotification(QStringLiteral("t"), QStringLiteral("b"))));
    // The failure comes before show(), so no notification goes out without its logo.
    EXPECT_TRUE(notifier->shown.isEmpty());
}

// The desktop's notification server, as far as Notify goes.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Call> calls;

public Q_SLOTS:
    // QtDBus finds the slot by the types of its arguments, so their number and order must match
    // the Notify call. The unnamed ones, the actions and the timeout, are accepted but not
    // recorded.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        calls << Call{appName, replacesId, icon, summary, body, hints};
        // A nonzero id is kept, as in a replacement; zero asks for a new one. The call is already
        // in the list here, so the first gets 40 + 1 = 41.
        return replacesId ? replacesId : 40 + uint(calls.size());
    }
};

// A private session bus of its own, ended with the test.
struct PrivateBus {
    QProcess daemon;
    QString address;

    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return false;
        // Without forking, the daemon stays the child process that kill() reaches. Descriptor 1 is
        // standard output, where start() reads the address.
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000))
            return false;
        // If nothing is printed in ten seconds, the address stays empty and start() returns false,
        // which skips the test.
        waitUntil([&] { return daemon.canReadLine(); }, 10000);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        // The process is waited for after the kill, so the QProcess is not destroyed while it
        // still runs.
        daemon.kill();
        daemon.waitForFinished(10000);
    }
};

TEST(DBusNotifier, NotifiesThroughARealSessionBusAndReplacesItsLastNotification)
{
    PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "no session bus can be started here (dbus-daemon is missing or did not start)";
    // Qt keeps connections by name, so two names are needed to get two separate peers on the bus.
    QDBusConnection serverBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("notification_server"));
    QDBusConnection clientBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("notification_client"));
    ASSERT_TRUE(serverBus.isConnected() && clientBus.isConnected());
    FakeNotificationServer server;
    // The object is exported before the service name is taken, so whoever finds the name finds the
    // object as well.
    ASSERT_TRUE(serverBus.registerObject(DBusNotifier::kPath, &server, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(DBusNotifier::kService));

    DBusNotifier notifier(clientBus);
    runTask(notifier.initialize(NotificationService::identity()));
    // The space in the folder makes the encoding visible: the icon must arrive as a URL with %20,
    // not as a bare path.
    const QUrl logo = QUrl::fromLocalFile(QStringLiteral("/opt/zanto vpn/app_icon.png"));
    runTask(notifier.show({.id = 1, .title = QStringLiteral("VPN connection lost"), .body = QStringLiteral("one"), .logo = logo}));
    runTask(notifier.show({.id = 1, .title = QStringLiteral("VPN connection lost"), .body = QStringLiteral("two"), .logo = logo}));

    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.calls[0].appName, QStringLiteral("Zanto VPN"));
    // Nothing has been shown yet, so the first call replaces nothing, although the content's own
    // id is 1. That id is never sent as the server's.
    EXPECT_EQ(server.calls[0].replacesId, 0u);
    EXPECT_EQ(server.calls[1].replacesId, 41u) << "the second replaces the notification the server made first";
    EXPECT_EQ(server.calls[1].summary, QStringLiteral("VPN connection lost"));
    EXPECT_EQ(server.calls[1].body, QStringLiteral("two"));
    EXPECT_EQ(server.calls[1].icon, QStringLiteral("file:///opt/zanto%20vpn/app_icon.png"));
    EXPECT_EQ(server.calls[1].hints.value(QStringLiteral("image-path")).toString(), server.calls[1].icon);

    // Only the name is given up; the bus and both connections stay alive, so the error comes from
    // the missing service.
    serverBus.unregisterService(DBusNotifier::kService);
    EXPECT_ANY_THROW(runTask(notifier.show({.id = 1, .title = QStringLiteral("t"), .body = QStringLiteral("b"), .logo = logo})))
        << "no notification server: the caller learns of it";
    // Qt holds named connections until they are dropped by name; the local objects going out of
    // scope would not close them.
    QDBusConnection::disconnectFromBus(QStringLiteral("notification_server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification_client"));
}

} // namespace

#include "notification_service_test.moc"
