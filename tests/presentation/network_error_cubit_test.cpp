/*
 * Checks when the no-network popup opens, which texts it carries and what state a network check
 * leaves behind. The fixture hands the cubit a network answer, a context, a popup host and a popup
 * builder of its own, so a test steers it by setting a flag and advancing a manual clock. A check
 * that opens a popup stays suspended until that popup closes, so such checks are started without
 * waiting, while checks that open none run to their end. Teardown has to let suspended checks
 * finish before the fixture they refer to goes away.
 */
#include "presentation/bloc/network_error/network_error_cubit.h"

#include "core/config/texts/current_language.h"
#include "foundation/core/clock.h"

#include "async_test.h"
#include "fake_popup_host.h"
#include "log_capture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// An error popup whose object name carries its texts: "title|text|code".
QWidget* fakeErrorPopup(const QString& title, const QString& text, const QString& code)
{
    auto* w = new QLabel;
    w->setObjectName(title + QLatin1Char('|') + text + QLatin1Char('|') + code);
    return w;
}

class NetworkErrorCubitTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::set(&clock); }
    void TearDown() override
    {
        // A test may end with its popup open. The check behind it still holds references to the
        // cubit and to done, so it has to finish while the fixture exists, and before the clock is
        // taken away.
        host.close();
        runQueuedWork(); // the popups' waiters resume
        Clock::set(nullptr);
    }

    std::shared_ptr<NetworkErrorCubit> make(bool withContext = true)
    {
        NetworkErrorCubit::Deps deps;
        deps.checkHasNetworkConnection = [this]() -> QCoro::Task<bool> { co_return network; };
        deps.currentContext = [this, withContext]() -> QWidget* { return withContext ? &context : nullptr; };
        deps.popupHost = [this]() -> PopupHost* { return &host; };
        deps.errorPopup = fakeErrorPopup;
        return makeCubit<NetworkErrorCubit>(log.log, clock, deps);
    }

    void closePopup(NetworkErrorCubit& cubit)
    {
        host.close();
        waitUntil([&] { return !cubit.state().isShowing; }, 5000);
    }

    // Starts a check without waiting for the popup to close.
    void check(NetworkErrorCubit& cubit, bool fromConnect = false)
    {
        done = false;
        // The lambda captures nothing on purpose: the closure is a temporary that dies with this
        // statement, while its parameters are kept in the coroutine's frame until the check ends.
        [](NetworkErrorCubit& c, bool f, bool& d) -> QCoro::Task<> {
            co_await c.checkHasNetworkAndShowPopup(f);
            d = true;
        }(cubit, fromConnect, done);
    }

    ManualClock clock;
    LogCapture log;
    QWidget context;
    FakePopupHost host;
    bool network = false;
    bool done = false;
};

TEST_F(NetworkErrorCubitTest, ThrottledPopupsOpenAtMostOncePerTenSecondsButThePreConnectCheckIsNotThrottled)
{
    auto cubit = make();
    check(*cubit); // 0 s
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_TRUE(cubit->state().isShowing);
    EXPECT_FALSE(done); // the check waits for the popup
    EXPECT_EQ(host.opened[0].toStdString(), "No Internet connection|Please check your internet connection|NETWORK ERROR");
    EXPECT_EQ(host.dismissible, QList<bool>{true});

    check(*cubit, true); // never a second one while one is open, not even before a connect
    EXPECT_TRUE(done);
    EXPECT_EQ(host.opened.size(), 1);

    closePopup(*cubit);
    const QDateTime firstShown = *cubit->state().timeShownError;
    EXPECT_FALSE(cubit->state().isShowing);

    clock.advanceMs(5'000);
    check(*cubit); // 5 s: throttled
    EXPECT_TRUE(done);
    EXPECT_EQ(host.opened.size(), 1);
    EXPECT_EQ(*cubit->state().timeShownError, firstShown); // kept after closing

    clock.advanceMs(1'000);
    check(*cubit, true); // 6 s, before a connect: opens
    EXPECT_EQ(host.opened.size(), 2);
    closePopup(*cubit);

    // The ten seconds count from the popup opened at 6 s, so one shown before a connect restarts
    // the wait. Counted from the first popup, the 15.999 s on the clock here would be enough to
    // open another.
    clock.advanceMs(9'999);
    check(*cubit); // 9.999 s after the last: still throttled (whole seconds)
    EXPECT_EQ(host.opened.size(), 2);
    clock.advanceMs(1);
    check(*cubit); // 10 s
    EXPECT_EQ(host.opened.size(), 3);
    closePopup(*cubit);
    EXPECT_TRUE(done);

    // The Russian texts when Russian is the language.
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    clock.advanceMs(11'000);
    check(*cubit);
    // Set back before the assertion, which leaves the test when it fails and would leave Russian
    // on for later tests. The recorded popup keeps the texts it was built with.
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    ASSERT_EQ(host.opened.size(), 4);
    EXPECT_EQ(host.opened[3], QStringLiteral("Нет подключения к интернету|Пожалуйста, проверьте ваше интернет-соединение|NETWORK ERROR"));
}

TEST_F(NetworkErrorCubitTest, ShouldUpdateDataFollowsTheLossAndTheReturnOfTheNetwork)
{
    struct Row {
        bool previous;
        bool fromConnect;
        bool network;
        bool expected;
    };
    // All eight combinations. Without a network the flag is true whatever came before; with one it
    // is true just for a pre-connect check that follows a failed one.
    const std::vector<Row> rows{
        {false, true, true, true}, {true, true, true, false}, {false, false, true, false}, {true, false, true, false},
        {true, true, false, true}, {false, false, false, true}, {true, false, false, true}, {false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "previous " << row.previous << ", fromConnect " << row.fromConnect << ", network " << row.network);
        // Without a context no popup opens, so runTask does not wait for a closing. The new cubit
        // keeps one row's result out of the next.
        auto cubit = make(false);
        network = row.previous;
        runTask(cubit->checkHasNetworkAndShowPopup());
        network = row.network;
        EXPECT_EQ(runTask(cubit->checkHasNetworkAndShowPopup(row.fromConnect)), row.network);
        EXPECT_EQ(cubit->state().shouldUpdateData, row.expected);
        EXPECT_EQ(cubit->state().hasNetwork, row.network);
    }
}

TEST_F(NetworkErrorCubitTest, WithoutANavigatorNoPopupOpensAndTheFlagsStay)
{
    auto cubit = make(false);
    EXPECT_FALSE(runTask(cubit->checkHasNetworkAndShowPopup()));
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_FALSE(cubit->state().hasNetwork);
    EXPECT_TRUE(cubit->state().shouldUpdateData);
    EXPECT_FALSE(cubit->state().isShowing);
    // A popup that could not open leaves no time behind.
    EXPECT_FALSE(cubit->state().timeShownError.has_value());
}

} // namespace

