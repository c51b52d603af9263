/*
 * Checks how the first application argument is parsed into a type and a value, and when a promo
 * code found there is applied. The table test calls the parser directly. The other tests build a
 * cubit on fakes that record applied codes and opened popups, then give it arguments through
 * handleDeeplink. On a start page the code waits in the state until applyPromocode runs. On the
 * home page handleDeeplink gets it applied without that call.
 */
#include "presentation/bloc/deeplink/deeplink_app.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"

#include "async_test.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DeeplinkAppTest, FromAppArgsTable)
{
    struct Case {
        QStringList args;
        std::optional<DeeplinkApp> link;
        // False for an empty argument list too: a start without arguments is no mistake, so no
        // reason is given.
        bool logged; // a first argument that is no deep link says why
    };
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"zanto://open/promocode/ABC"}, DeeplinkApp{"promocode", "ABC"}, false},
        {{"ZANTO://open.zanto.example/promocode/Gift2024"}, DeeplinkApp{"promocode", "Gift2024"}, false},
        {{"zanto://h/promocode/"}, DeeplinkApp{"promocode", ""}, false},
        {{"zanto://open/auth_device/42"}, DeeplinkApp{"auth_device", "42"}, false},
        {{"zanto://open/redirect/home"}, DeeplinkApp{"redirect", "home"}, false},
        // The type and the value are the last two parts, whatever stands before them.
        {{"https://zanto.example/app/promocode/ABC"}, DeeplinkApp{"promocode", "ABC"}, false},
        {{"zanto:///promocode/ABC"}, DeeplinkApp{"promocode", "ABC"}, false},
        {{"zanto://promocode/ABC"}, DeeplinkApp{"promocode", "ABC"}, false},
        {{"zanto://a/b/redirect/home"}, DeeplinkApp{"redirect", "home"}, false},
        {{"zanto://user@open:80/promocode/ABC"}, DeeplinkApp{"promocode", "ABC"}, false},
        // A promo code of letters of any script, digits, "-" and "_".
        {{"zanto://open/promocode/GIFT-30_x"}, DeeplinkApp{"promocode", "GIFT-30_x"}, false},
        {{QStringLiteral("zanto://open/promocode/\u0417\u0418\u041c\u0410-2026")}, DeeplinkApp{"promocode", QStringLiteral("\u0417\u0418\u041c\u0410-2026")}, false},
        {{QStringLiteral("zanto://open/promocode/\u0438\u0306\u0434")}, DeeplinkApp{"promocode", QStringLiteral("\u0438\u0306\u0434")}, false},
        {{"---", "zanto://open/promocode/ABC"}, std::nullopt, true}, // only the first argument counts
        {{"--minimized"}, std::nullopt, true},
        {{"a/b/c"}, std::nullopt, true},
        // Paths with the type and value as their last parts: no scheme and "://".
        {{"C:/Users/x/promocode/CODE"}, std::nullopt, true},
        {{"/home/x/promocode/CODE"}, std::nullopt, true},
        {{"C://Users/promocode/CODE"}, std::nullopt, true},
        {{"\\\\server/share/promocode/CODE"}, std::nullopt, true},
        {{"./zanto://open/promocode/CODE"}, std::nullopt, true},
        {{"zanto:/open/promocode/ABC"}, std::nullopt, true},
        {{"1zanto://open/promocode/ABC"}, std::nullopt, true},
        // Too few parts, or no known type in the second-to-last one.
        {{"zanto://ABC"}, std::nullopt, true},
        {{"zanto://open/promocode/ABC/"}, std::nullopt, true},
        {{"zanto://open/PROMOCODE/ABC"}, std::nullopt, true},
        {{"zanto://open/unknown/ABC"}, std::nullopt, true},
        // A promo code with anything else.
        {{"zanto://open/promocode/AB C"}, std::nullopt, true},
        {{"zanto://open/promocode/ABC?x=1"}, std::nullopt, true},
        {{"zanto://open/promocode/%41BC"}, std::nullopt, true},
        {{"zanto://open/promocode/AB.C"}, std::nullopt, true},
        {{QStringLiteral("zanto://open/promocode/AB\u00b2")}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Preset to a non-empty text, so an accepted link or an empty list passes only if the
        // parser clears the string itself.
        QString rejection = "unset";
        EXPECT_EQ(DeeplinkApp::fromAppArgs(c.args, &rejection), c.link);
        EXPECT_EQ(!rejection.isEmpty(), c.logged) << rejection.toStdString();
        // The reason is optional: leaving out the pointer must not change the result.
        EXPECT_EQ(DeeplinkApp::fromAppArgs(c.args), c.link);
    }
    EXPECT_EQ(DeeplinkApp({"promocode", "ABC"}).toString(), "promocode: ABC");
}

// The closures built in make() read these fields through the fixture at call time, so a test can
// change a field after the cubit exists and the next call sees it.
struct DeeplinkCubitTest : ::testing::Test {
    LogCapture logs;
    QStringList paths{"/home"};
    std::unique_ptr<QWidget> navigator = std::make_unique<QWidget>();
    bool hasNavigator = true;
    bool hasMode = true;
    QStringList applied;
    QList<QWidget*> opened;
    // Runs in the middle of applying a code, after it is recorded and before the task ends, so a
    // test can change the surroundings at that point.
    std::function<void()> whileApplying;

    std::shared_ptr<DeeplinkCubit> make()
    {
        DeeplinkCubit::Deps deps;
        deps.applyCode = [this](QString code) -> QCoro::Task<> {
            applied << code;
            if (whileApplying)
                whileApplying();
            co_return;
        };
        // Each call makes a new popup without a parent; openFullScreen takes it over and deletes
        // it. A null result stands for a missing mode.
        deps.resultPopup = [this]() -> QWidget* { return hasMode ? new QWidget : nullptr; };
        deps.currentContext = [this]() -> QWidget* { return hasNavigator ? navigator.get() : nullptr; };
        deps.routerPathList = [this] { return paths; };
        deps.openFullScreen = [this](QWidget* popup) -> QCoro::Task<> {
            // The pointer dangles after the delete below, so the tests may count the entries but
            // not use them.
            opened << popup;
            delete popup;
            co_return;
        };
        return makeCubit<DeeplinkCubit>(logs.log, std::move(deps));
    }
};

// The loop covers page stacks on which the code has to wait; the part after it covers the home
// page alone. A splash page anywhere in the stack is enough to wait, as {"/splash", "/home"}
// shows.
TEST_F(DeeplinkCubitTest, ACodeWaitsOnTheStartPagesAndIsAppliedAtOnceElsewhere)
{
    // No page yet: the holder is made as the first page after the splash is built.
    for (const QStringList& stacked : {QStringList{"/splash", "/home"}, QStringList{"/onboarding"}, QStringList{"/promocode"}, QStringList{}}) {
        SCOPED_TRACE(stacked.join(' ').toStdString());
        paths = stacked;
        auto cubit = make();
        cubit->handleDeeplink({"zanto://open/promocode/GIFT"});
        EXPECT_TRUE(cubit->hasPromocodeDeeplink());
        EXPECT_EQ(cubit->state().promocode, "GIFT");
        // Nothing may be applied yet, though the code is already in the state.
        EXPECT_TRUE(applied.isEmpty());

        // The home screen's start-up applies it, once.
        runTask(cubit->applyPromocode(navigator.get()));
        // The second call finds no code left, so the lists below still hold one entry each.
        runTask(cubit->applyPromocode(navigator.get()));
        EXPECT_EQ(applied, QStringList{"GIFT"});
        EXPECT_EQ(opened.size(), 1);
        EXPECT_FALSE(cubit->hasPromocodeDeeplink());
        // The fixture lives through all turns of the loop, so its records are emptied before the
        // next stack.
        applied.clear();
        opened.clear();
    }

    paths = {"/home"};
    auto cubit = make();
    cubit->handleDeeplink({"zanto://open/promocode/GIFT"});
    // Here nobody calls applyPromocode: handleDeeplink starts the work itself and returns before
    // it is known to be finished, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !cubit->hasPromocodeDeeplink(); }));
    EXPECT_EQ(applied, QStringList{"GIFT"});
    EXPECT_EQ(opened.size(), 1);
}

// All rows run on the default "/home" stack, where a usable code would be applied at once. The
// explicit applyPromocode call afterwards shows that nothing was kept for later either.
TEST_F(DeeplinkCubitTest, WhatIsNeverApplied)
{
    struct Case {
        const char* name;
        QStringList args;
        bool navigatorThere;
    };
    const Case cases[] = {
        {"no deep link", {}, true},
        {"an empty code", {"zanto://h/promocode/"}, true},
        {"a path that ends in a type and a value", {"C:/Users/x/promocode/CODE"}, true},
        {"no navigator: dropped", {"zanto://open/promocode/GIFT"}, false},
        {"device link", {"zanto://open/auth_device/42"}, true},
        {"redirect", {"zanto://open/redirect/home"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a navigator the code is dropped, not kept: applyPromocode later gets a live
        // widget and still applies nothing.
        hasNavigator = c.navigatorThere;
        auto cubit = make();
        cubit->handleDeeplink(c.args);
        // Gives work queued by handleDeeplink a chance to run before the explicit call.
        QCoreApplication::processEvents();
        runTask(cubit->applyPromocode(navigator.get()));
        EXPECT_FALSE(cubit->hasPromocodeDeeplink());
    }
    // Checked once after the loop, since the records gather over all rows.
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // The path is logged as ignored, without its text.
    EXPECT_TRUE(logs.contains("deeplink_cubit handleDeeplink ignored: the first argument does not begin with a scheme and \"://\""));
    // "Users" is part of the path in the third row, so finding it would mean that the argument's
    // text reached the log.
    for (const QString& m : logs.messages())
        EXPECT_FALSE(m.contains("Users")) << m.toStdString();
}

// Two ways to end without a popup: no popup can be built, or the page is destroyed while the code
// is being applied. In both the code is applied and then cleared.
TEST_F(DeeplinkCubitTest, NoPopupWithoutAModeOrAContextButTheCodeIsClearedAlways)
{
    // A start page makes the code wait, so the test decides when applyPromocode runs and with
    // which widget.
    paths = {"/splash"};
    hasMode = false;
    auto noMode = make();
    noMode->handleDeeplink({"zanto://open/promocode/A"});
    runTask(noMode->applyPromocode(navigator.get()));
    EXPECT_FALSE(noMode->hasPromocodeDeeplink());

    hasMode = true;
    auto gone = make();
    gone->handleDeeplink({"zanto://open/promocode/B"});
    auto page = std::make_unique<QWidget>();
    // Destroys the page between the start of applying and the opening of the popup. The cubit was
    // given a plain pointer, so it has to notice that the widget is gone before using it again.
    whileApplying = [&] { page.reset(); };
    runTask(gone->applyPromocode(page.get()));
    EXPECT_FALSE(gone->hasPromocodeDeeplink());

    EXPECT_EQ(applied, (QStringList{"A", "B"}));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
