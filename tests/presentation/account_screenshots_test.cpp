// Pictures of the account card with its side panes for the stand-in's profiles (premium as
// served, free, demo, recurring, expired, not signed in), of the account popups, and of the
// platforms, product and story pages, in both themes and languages. For a person to look at.

#include "account_fixture.h"
#include "each_theme_and_language.h"
#include "view_geometry.h"
#include <QScrollArea>

#include "presentation/screens/subscription/account/account_card.h"
#include "presentation/screens/shared/account/device_list_expand_block.h"
#include "presentation/screens/subscription/account/personal_account_popup.h"
#include "presentation/screens/subscription/account/referral_info.h"
#include "presentation/screens/subscription/account/unsubscription_popups.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "core/config/texts/app_localizations.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "presentation/screens/platforms/platforms_screen.h"
#include "presentation/screens/product_details/product_detail_screen.h"
#include "presentation/screens/story/story_viewer_screen.h"

#include "zanto_version.h"

namespace {

// Finishes at once and sends nothing. Set as a road's sendFeedback, it lets the reasons popup go
// through its confirm step without the feedback leaving the test.
QCoro::Task<> noFeedback(QString) { co_return; }
// Answers false without asking anyone. As a road's cancelSubscription it takes the confirmation
// popup down its failure path.
QCoro::Task<bool> refused() { co_return false; }

// Both shoot helpers run their body through inEachThemeAndLanguage and take a factory instead of a
// widget, because each pass needs a newly built pane or popup.
struct AccountScreenshots : AccountFixture {
    // The open device list's trailing parts (the heading's arrow, the current-device label, each
    // delete control's icon) end on one right edge.
    static void expectOneTrailingEdge(QWidget& stage, DeviceListExpandBlock& block)
    {
        // The parts have different parents, so each position is mapped to the stage before it is
        // compared. The inset takes off blank space inside a widget, leaving the edge that the eye
        // sees.
        const auto right = [&](const QWidget* w, qreal inset) { return w->mapTo(&stage, QPoint(0, 0)).x() + w->width() - inset; };
        QList<std::pair<QString, qreal>> edges;
        // A layout item can be a spacer with no widget. The dynamic_cast then yields null and the
        // item is skipped, as is a widget that is not an icon. A heading without a layout ends the
        // loop at once.
        if (const QWidget* heading = block.findChild<QWidget*>(QStringLiteral("device_list_heading")))
            for (int i = 0; heading->layout() && i < heading->layout()->count(); ++i)
                if (const auto* arrow = dynamic_cast<const SvgIconApp*>(heading->layout()->itemAt(i)->widget()))
                    edges << std::pair{QStringLiteral("arrow"), right(arrow, 0)};
        for (const QWidget* label : block.findChildren<QWidget*>(QStringLiteral("current_device_label")))
            edges << std::pair{QStringLiteral("current device"), right(label, 0)};
        // The button is wider than its icon, so half the difference is taken off. A button 40 wide
        // with a 24 icon would end its icon 8 short of the button's edge. This counts on the icon
        // being centred and of the default size.
        for (const IconButtonApp* trash : block.findChildren<IconButtonApp*>(QStringLiteral("device_delete")))
            edges << std::pair{QStringLiteral("delete"), right(trash, (trash->width() - IconButtonApp::Params{}.iconSize) / 2)};
        // An empty or one-entry list would pass the comparison below without comparing anything.
        // Three is one arrow, one current-device label and one delete control.
        ASSERT_GE(edges.size(), 3);
        for (const auto& [what, edge] : edges)
            EXPECT_EQ(edge, edges.first().second) << what.toStdString() << " against " << edges.first().first.toStdString();
    }

    // The card at the left, `pane` at the right, as the subscription tab lays them out.
    void shootCard(const QString& name, const std::function<QWidget*()>& pane, bool expanded = false)
    {
        // The ASSERT inside returns from this lambda only, so a window that fails to show ends its
        // own pass and not the whole helper.
        inEachThemeAndLanguage([&](const Look& look) {
            // The card in the tab's scrolling column, so an opened device list scrolls it
            // instead of growing the window.
            auto* card = new AccountCard(windowAccountHolders());
            QScrollArea* column = verticalScroll(card);
            AccountStage stage({column, pane()});
            stage.resize(800, 652);
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            // toggle() flips the state, so it is called only when the state differs from the
            // wanted one; an unconditional call would close a list that starts open. The block is
            // used without a null check, so the card must hold one for each profile, signed out
            // included.
            if (auto* block = widgetOf<DeviceListExpandBlock>(card); block->isExpanded() != expanded)
                block->toggle();
            // Toggling changes the layout, so the size, the edges and the picture are taken only
            // after it has settled.
            settle();
            // Content with a larger minimum size could push the window past what resize() asked
            // for. The check after settling catches that.
            EXPECT_EQ(stage.size(), QSize(800, 652)) << "the window's size";
            if (expanded)
                expectOneTrailingEdge(stage, *widgetOf<DeviceListExpandBlock>(card));
            // A label ending in " 0" would mean the picture was taken before the version arrived.
            // A pane that shows no version passes trivially.
            for (const TextApp* text : stage.findChildren<TextApp*>())
                EXPECT_NE(text->text(), AppLocalizations::of().version() + QStringLiteral(" 0")) << "the version is shown once it is known";
            EXPECT_FALSE(saveScreenshot(stage, "account_" + name + "_" + look.name()).isEmpty());
        }, view.get());
    }
    // The optional prepare step runs after the popup is open and before the picture, so it can
    // fill in fields, press buttons or wait on a popup that is already laid out in the view.
    void shootPopup(const QString& name, const std::function<QWidget*()>& make, const std::function<void(QWidget*)>& prepare = {})
    {
        inEachThemeAndLanguage([&](const Look& look) {
            QWidget* popup = make();
            open(popup);
            if (prepare)
                prepare(popup);
            settle();
            EXPECT_FALSE(saveScreenshot(*view, "popup_" + name + "_" + look.name()).isEmpty());
            // Pops whatever number of routes is open, so the next popup starts on the bare page
            // and not on top of the last one.
            while (router->canPop())
                router->pop();
            settle();
        }, view.get());
    }
};

TEST_F(AccountScreenshots, ScreenshotsOfTheAccountCardAndItsPanesForEachProfile)
{
    // The second name is too long for its row on purpose: it shows how the row treats the overflow
    // beside its trailing control.
    answerDevices({{"Demo phone", "demo-phone-1"}, {"Work laptop with a very long name that does not fit", "work-1"}});
    loadProfile([](QJsonObject&) {});
    // This is the only card shot with the device list open, so it is also the only one that runs
    // the trailing-edge check.
    shootCard("premium_with_personal_account", [this] { return pane(AccountPaneKind::personalAccount); }, true);

    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    shootCard("recurring_with_referral", [this] { return pane(AccountPaneKind::referralInfo); });

    // The free and expired accounts as the stand-in serves them.
    loadStandinProfile(QStringLiteral("free"));
    shootCard("free_with_platforms", [this] { return new PlatformsScreen(PlatformsScreen::Deps::standard(&logs.log)); });

    loadProfile([](QJsonObject& a) {
        // toObject() returns a copy, so the changed plan has to be inserted back into the account
        // or the edits are lost.
        QJsonObject plan = a.value("plan").toObject();
        plan.insert("callback", "demo");
        plan.insert("name", QJsonObject{{"en", "Trial"}, {"ru", "Пробная"}});
        a.insert("plan", plan);
        // This is 259,200 - 60 = 259,140 seconds ahead, a minute short of three days. At exactly
        // three days the count of whole days left could drop from 3 to 2 while the pictures are
        // being taken; a minute off the boundary it stays put.
        a.insert("exp_date", QDateTime::currentSecsSinceEpoch() + 3 * 86'400 - 60);
    });
    // The program's version, as the window's device holder reads it.
    shootCard("demo_with_about", [this] {
        // Only the version source is replaced; the other dependencies stay as the window sets
        // them. The lambda captures nothing, so its coroutine refers to no closure that might be
        // gone.
        AboutUsBlock::Deps deps = windowAboutUsDeps(&logs.log, {});
        deps.version = []() -> QCoro::Task<QString> { co_return QString::fromLatin1(kZantoVersion); };
        return new AboutUsBlock(std::move(deps));
    });

    loadStandinProfile(QStringLiteral("expired"));
    shootCard("expired_with_personal_account", [this] { return pane(AccountPaneKind::personalAccount); });

    // The std::nullopt in place of the default second argument is what makes this the signed-out
    // case.
    loadProfile([](QJsonObject&) {}, std::nullopt);
    shootCard("signed_out_with_referral", [this] { return pane(AccountPaneKind::referralInfo); });
}

TEST_F(AccountScreenshots, ScreenshotsOfTheAccountPopups)
{
    // Two devices, which the device-limit popup's list shows without scrolling.
    answerDevices({{"Demo phone", "demo-phone-1"}});
    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    // Name and mac repeat the device answered above, so the confirmation is about a device that
    // the list really holds.
    const DeviceModel phone{.deviceName = "Demo phone", .mac = "demo-phone-1"};

    shootPopup("delete_device", [&] { return new DeleteDeviceConfirmationPopup(*devices, phone, {}); });
    // The popup opens when the account is at its limit: its two devices on a two-device plan.
    loadProfile([](QJsonObject& a) {
        QJsonObject plan = a.value("plan").toObject();
        plan.insert("supported_devices", 2);
        a.insert("plan", plan);
    });
    shootPopup("device_limit", [&] { return new DeviceLimitExceededPopup(*devices, *subscription, nullptr, {}, popupHost); },
               [&](QWidget* popup) {
                   auto* block = widgetOf<DeviceListExpandBlock>(popup);
                   if (!block->isExpanded())
                       block->toggle();
                   // The popup takes its new height once the opened list has laid itself out:
                   // the list's view as tall as the list, and every device row shows whole.
                   auto* scroll = block->findChild<QScrollArea*>();
                   // Settling happens inside the condition, so each try gives the layout another
                   // round. The count of rows is tested first because all_of is true for an empty
                   // list. EXPECT keeps going on a timeout, so there is still a picture to look
                   // at.
                   EXPECT_TRUE(waitUntil([&] {
                       settle();
                       const QList<QWidget*> rows = block->deviceRows();
                       return rows.size() == 2 && scroll->height() == scroll->sizeHint().height() &&
                              std::all_of(rows.begin(), rows.end(), [&](QWidget* row) { return wholeInView(*view, *row); });
                   }));
               });
    // Loads the recurring profile again, since the device-limit popup was shot with another one
    // and the popups below are about ending a recurring subscription.
    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    UnsubscribeRoad road = unsubscribeRoad();
    // These two replacements keep the pictures free of side effects: no feedback is sent and no
    // rating is reset.
    road.sendFeedback = noFeedback;
    road.resetRating = [] {};
    // The static_cast is valid because the factory beside it builds exactly this type. A handle
    // and one chosen reason make the picture show a form in use.
    shootPopup("unsubscription_reasons", [&] { return new UnSubscriptionReasonsPopup(road); }, [](QWidget* popup) {
        auto* reasons = static_cast<UnSubscriptionReasonsPopup*>(popup);
        reasons->setHandle("@zanto_fan");
        reasons->setReason(1, true);
    });
    // confirm() has to come before setDescription(): it moves the popup on from the reasons, and
    // the text is then put into the step that follows.
    shootPopup("unsubscription_description", [&] { return new UnSubscriptionReasonsPopup(road); }, [](QWidget* popup) {
        auto* reasons = static_cast<UnSubscriptionReasonsPopup*>(popup);
        reasons->confirm();
        reasons->setDescription("Too slow in the evening");
    });
    shootPopup("unsubscription_confirmation", [&] { return new UnsubscriptionPopup(road); });
    // A copy, so the refusal applies to this picture alone and the road used above keeps its own
    // cancel call.
    UnsubscribeRoad failing = road;
    failing.cancelSubscription = refused;
    shootPopup("unsubscription_failed", [&] { return new UnsubscriptionPopup(failing); }, [](QWidget* popup) {
        auto* confirmation = static_cast<UnsubscriptionPopup*>(popup);
        confirmation->confirm();
        // The refusal comes back through a coroutine. Without the wait the picture could show the
        // popup still busy and not its failed state.
        waitUntil([&] { return !confirmation->isBusy(); }, 5000);
    });
    shootPopup("account_exit", [this] { return new AccountExitPopup(logoutRoad()); });
}

TEST_F(AccountScreenshots, ScreenshotsOfTheProductAndStoryPages)
{
    inEachThemeAndLanguage([&](const Look& look) {
        for (const char* key : {"dedicated_ip", "private_email", "unknown"}) {
            // Opening a link does nothing here, so no browser can start from the test. The page is
            // a local, so each key gets a new one.
            ProductDetailScreen page(key, {.openLink = [](QString) -> QCoro::Task<> { co_return; }});
            page.resize(800, 652);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            settle();
            EXPECT_FALSE(saveScreenshot(page, QStringLiteral("product_%1_%2").arg(key, look.name())).isEmpty());
        }
        // The push is started without waiting for its task, because the page has to stay open for
        // the pictures and is popped only at the end of the pass.
        runDetached(router->push("/story/2"));
        settle();
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "story_viewer_" + look.name()).isEmpty());
        // One step on: the next story under the same bars, top row and caption.
        if (auto* viewer = widgetOf<StoryViewerScreen>(view.get())) {
            // The tap falls at half the width, x = 400 in a viewer 800 wide, and there it leads
            // forward.
            viewer->tapAt(0.5 * viewer->width());
            settle();
            EXPECT_FALSE(saveScreenshot(*view, "story_viewer_after_step_" + look.name()).isEmpty());
        } else {
            // A non-fatal failure, so the pop below still runs and the next look does not start
            // with this page open.
            ADD_FAILURE() << "no story viewer";
        }
        router->pop();
        settle();
    }, view.get());
}

} // namespace
