// The client's whole window over a long session: connecting and disconnecting again and again
// while the user goes from tab to tab leaves no timer, animation, object or state listener behind.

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
        // The rating prompt, due after a few connects, stays shut: it is shown today.
        const QString today = QDateTime::currentDateTime().toString(Qt::ISODate);
        runTask(store->setString(QStringLiteral("is_first_date"), today));
        runTask(store->setString(QStringLiteral("rating_popup_shown_date"), today));
        // What the connection's reactions start comes due within a round.
        timings().ratingCheckAfterConnect = std::chrono::milliseconds(1);
    }
    // Waits until the window's requests have their answers, then runs what they queued.
    void settleAll()
    {
        EXPECT_TRUE(waitUntil([] { return HttpClient::transfersRunning() == 0; }));
        settle();
        EXPECT_TRUE(runTimersDueWithin(50));
        settle();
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
    for (QObject* o : live.objects()) {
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
    root = std::make_unique<ZantoVpn>(QStringList{});
    root->resize(800, 652);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    auto vpn = readHolder<VpnCubit>();
    auto servers = readHolder<ServerCubit>();
    auto subscription = readHolder<SubscriptionInfoCubit>();
    root->router().go(QStringLiteral("/home"));
    settleAll();
    const auto snapshot = [&] {
        return Snapshot{.count = live.count(),
                        .objects = live.objectCount(),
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
            connectedOnHome.push_back(live.count());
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
    const std::set<QObject*> first = live.objects();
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
