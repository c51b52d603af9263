// The update popup on the real router: its view follows the holder, it closes itself when a
// download or hand-over ends without an error, its buttons, and a screenshot of each view.

#include "presentation/bloc/update_app/update_windows_app_cubit.h"
#include "core/config/focus/focusable.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/shared/popups/update_app_popup.h"

#include "popup_router_fixture.h"
#include "temp_folders.h"

namespace {

// The cubit is made without sources (the nullptr in SetUp), so no test goes through a check or a
// download: set() puts a state into the holder by hand, and popup() and button() look at what the
// fixture's view then shows.
class UpdateAppPopupTest : public PopupRouterTest {
protected:
    void SetUp() override
    {
        PopupRouterTest::SetUp();
        UpdateWindowsAppCubit::Platform platform;
        platform.programFolder = temp.program();
        // Records the address instead of opening it, so that a test can count the visits; the
        // co_return makes the lambda a coroutine that ends without waiting.
        platform.openLink = [this](QString url) -> QCoro::Task<> {
            opened << url;
            co_return;
        };
        cubit = createUpdateAppCubit(capture.log, nullptr, std::move(platform));
    }
    void TearDown() override
    {
        cubit.reset();
        PopupRouterTest::TearDown();
    }

    // Starts from the current state, so fields the change leaves alone keep what earlier steps
    // gave them, and a test has to clear the flags it no longer wants. The queue is run after the
    // emit so that the popup has reacted before the next expectation.
    void set(std::function<void(UpdateAppState&)> change)
    {
        UpdateAppState next = cubit->state();
        change(next);
        cubit->emit(next);
        runQueuedWork();
    }
    ButtonMain* button(const char* focusId) const
    {
        // Visibility is asked relative to the view, so a button on a hidden part of the popup is
        // not found. No match gives null, which is why the tests assert before they click.
        for (auto* b : view->findChildren<ButtonMain*>())
            if (b->isVisibleTo(view.get()) && b->focusable() && b->focusable()->focusNodeId() == QLatin1String(focusId))
                return b;
        return nullptr;
    }
    UpdateAppPopup* popup() const
    {
        // The cast is unchecked and relies on this object name belonging to an UpdateAppPopup.
        // When the view has no such widget the result is null.
        return static_cast<UpdateAppPopup*>(view->findChild<QWidget*>(QStringLiteral("update_app_popup")));
    }

    TempFolders temp;
    std::shared_ptr<UpdateAppCubit> cubit;
    QStringList opened;
};

TEST_F(UpdateAppPopupTest, TheViewFollowsTheHolderAndClosesAfterADownloadWithoutError)
{
    open(new UpdateAppPopup(cubit), {.isDismissible = false});
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->view(), UpdateAppPopup::View::prompt);
    set([](UpdateAppState& s) { s.isLoadingUpdateFile = true; s.downloadPercentage = 40; });
    EXPECT_EQ(popup()->view(), UpdateAppPopup::View::loading);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(openPopups(), QStringList{"update_app_popup"}) << "the back action does not close it";

    set([](UpdateAppState& s) { s.isLoadingUpdateFile = false; s.isError = true; });
    EXPECT_EQ(popup()->view(), UpdateAppPopup::View::error);
    EXPECT_EQ(openPopups(), QStringList{"update_app_popup"}) << "a failed download keeps it open";

    set([](UpdateAppState& s) { s.isError = false; s.isLoadingUpdateFile = true; });
    set([](UpdateAppState& s) { s.isLoadingUpdateFile = false; });
    // Loading went from true to false with no error set, which closes the popup; the same step
    // with isError set, further up, left it open.
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
}

TEST_F(UpdateAppPopupTest, LaterAndTheErrorButtons)
{
    open(new UpdateAppPopup(cubit), {.isDismissible = false});
    ASSERT_TRUE(button("update_app_cancel"));
    button("update_app_cancel")->click();
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_TRUE(cubit->state().isPopupShown);

    for (const char* id : {"update_app_error_close", "update_app_error_to_site"}) {
        SCOPED_TRACE(id);
        set([](UpdateAppState& s) { s.isPopupShown = false; s.isError = true; });
        open(new UpdateAppPopup(cubit), {.isDismissible = false});
        ASSERT_TRUE(button(id));
        button(id)->click();
        settle();
        EXPECT_TRUE(openPopups().isEmpty());
        EXPECT_FALSE(cubit->state().isError);
    }
    EXPECT_TRUE(cubit->state().isPopupShown);
    EXPECT_EQ(opened.size(), 1) << "only Go to website opens the website";
}

TEST_F(UpdateAppPopupTest, ScreenshotsOfTheThreeViews)
{
    // Each entry sets both flags because one cubit serves all the shots: otherwise the loading
    // flag of the second would still be on in the third.
    const std::vector<std::pair<const char*, std::function<void(UpdateAppState&)>>> views = {
        {"prompt", [](UpdateAppState& s) { s.isLoadingUpdateFile = false; s.isError = false; }},
        {"loading", [](UpdateAppState& s) { s.isLoadingUpdateFile = true; s.downloadPercentage = 42; }},
        {"error", [](UpdateAppState& s) { s.isLoadingUpdateFile = false; s.isError = true; }},
    };
    for (const auto& [name, state] : views) {
        set(state);
        // The popup is built after set(state), so it takes its view from the state it finds, not
        // from a later change.
        shootPopup(QStringLiteral("update_app_%1").arg(name), [this] { return new UpdateAppPopup(cubit); }, {.isDismissible = false});
    }
}

} // namespace
