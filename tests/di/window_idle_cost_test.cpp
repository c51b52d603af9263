// The client's whole window over a long session: connecting and disconnecting again and again
// while the user goes from tab to tab leaves no timer, animation, object or state listener
// behind; minimised while connected, nothing wakes it more often than the session's second.

#include "core/config/window/window_controller.h"
#include "di/zanto_vpn.h"
#include "foundation/router/router.h"
#include "foundation/state/cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/window_holders.h"

#include "live_objects.h"
#include "standin_window_fixture.h"

#include <QDateTime>
#include <QTest>

namespace {

struct WindowIdleCost : StandinWindowFixture {
    void prepare() override
    {
        storeAsAReturningUser();
        // What the connection's reactions start comes due within a round.
        timings().ratingCheckAfterConnect = std::chrono::milliseconds(1);
    }
    // Waits until the window's requests have their answers and what they and the timers due now
    // queued has run, and no new request went out meanwhile.
    void settleAll()
    {
        for (int round = 0; round < 10; ++round) {
            EXPECT_TRUE(waitUntil([] { return HttpClient::transfersRunning() == 0; }));
            settle();
            EXPECT_TRUE(runTimersDueWithin(50));
            settle();
            if (HttpClient::transfersRunning() == 0)
                return;
        }
        ADD_FAILURE() << "the window's requests did not come to rest";
    }
};

struct Snapshot {
    LiveObjects::Count count;
    int objects = 0;
    int vpnListeners = 0;
    int serverListeners = 0;
    int subscriptionListeners = 0;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os)
{
    PrintTo(s.count, os);
    *os << ", " << s.objects << " objects, listeners: " << s.vpnListeners << " connection, " << s.serverListeners << " catalogue, "
        << s.subscriptionListeners << " subscription";
}

// The objects alive now that were not at the first count, each with its parents, for a failure.
std::string madeSince(const LiveObjects& live, const std::set<QObject*>& first)
{
    std::string text;
    int listed = 0;
    for (QObject* o : live.objects(qApp->thread())) {
        if (first.count(o) || ++listed > 20)
            continue;
        text += "\n  made:";
        for (QObject* p = o; p; p = p->parent())
            text += std::string(" < ") + p->metaObject()->className() + "(" + p->objectName().toStdString() + ")";
    }
    return text;
}

} // namespace

TEST_F(WindowIdleCost, TwentyReconnectsAndTabVisitsLeaveNothingRunningOrListeningBehind)
{
    LiveObjects live;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    auto vpn = readHolder<VpnCubit>();
    auto servers = readHolder<ServerCubit>();
    auto subscription = readHolder<SubscriptionInfoCubit>();
    root->router().go(QStringLiteral("/home"));
    settleAll();
    const auto snapshot = [&] {
        // The network's and the database's threads end their objects in their own time.
        return Snapshot{.count = live.count(qApp->thread()),
                        .objects = live.objectCount(qApp->thread()),
                        .vpnListeners = ReceiverCount::of(vpn.get(), &CubitBase::stateChanged),
                        .serverListeners = ReceiverCount::of(servers.get(), &CubitBase::stateChanged),
                        .subscriptionListeners = ReceiverCount::of(subscription.get(), &CubitBase::stateChanged)};
    };
    const QString tabs[] = {QStringLiteral("/exceptions"), QStringLiteral("/settings"), QStringLiteral("/subscription_desktop"),
                            QStringLiteral("/home")};
    // The connection as the window sees it come and go; every tab on the way.
    std::vector<LiveObjects::Count> connectedOnHome;
    const auto round = [&](int i) {
        vpn->emit(vpn->state().copyWith({.status = VpnStatus::connected}));
        settleAll();
        if (i % 4 == 0)
            connectedOnHome.push_back(live.count(qApp->thread()));
        root->router().go(tabs[i % 4]);
        settleAll();
        vpn->emit(vpn->state().copyWith({.status = VpnStatus::disconnected}));
        settleAll();
    };
    // The first rounds make what lives for the program: every tab's page, shared caches.
    for (int i = 0; i < 8; ++i)
        round(i);
    root->router().go(QStringLiteral("/home"));
    settleAll();
    const Snapshot before = snapshot();
    const std::set<QObject*> first = live.objects(qApp->thread());
    EXPECT_GT(before.vpnListeners, 0);
    connectedOnHome.clear();
    for (int i = 0; i < 20; ++i)
        round(i);
    root->router().go(QStringLiteral("/home"));
    settleAll();
    const Snapshot after = snapshot();
    EXPECT_EQ(after, before) << madeSince(live, first);
    ASSERT_EQ(connectedOnHome.size(), 5u);
    EXPECT_GT(connectedOnHome.front().runningAnimations, 0) << "the ring turns while connected on home";
    EXPECT_EQ(connectedOnHome.back(), connectedOnHome.front()) << "what runs while connected on home";
}

TEST_F(WindowIdleCost, MinimisedWhileConnectedNothingRunsMoreOftenThanTheSessionsSecond)
{
    LiveObjects live;
    root = std::make_unique<ZantoVpn>(QStringList{});
    root->resize(800, 652);
    QtWindowController controller(root.get());
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    auto vpn = readHolder<VpnCubit>();
    // Past the splash screen's domain race, on home.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return root->router().location() != QStringLiteral("/splash");
    }));
    settleAll();
    root->router().go(QStringLiteral("/home"));
    settleAll();
    vpn->emit(vpn->state().copyWith({.status = VpnStatus::connected}));
    settleAll();
    ASSERT_GT(live.count(qApp->thread()).runningAnimations, 0) << "the ring turns";
    ASSERT_TRUE(vpn->isSessionTimerRunning());

    controller.minimize();
    ASSERT_TRUE(waitUntil([&] { return root->isMinimized(); }));
    settleAll();
    EXPECT_EQ(live.count(qApp->thread()).runningAnimations, 0);
    for (QObject* o : live.objects(qApp->thread()))
        if (auto* timer = qobject_cast<QTimer*>(o); timer && timer->isActive())
            EXPECT_GE(timer->interval(), int(timings().sessionTick.count()))
                << (timer->parent() ? timer->parent()->metaObject()->className() : "no parent");

    controller.show();
    ASSERT_TRUE(waitUntil([&] { return live.count(qApp->thread()).runningAnimations > 0; })) << "the ring turns again";
}
