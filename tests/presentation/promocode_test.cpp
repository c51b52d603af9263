// Promo and referral codes: the holder's routing and result modes against the fake backend, the
// code field and the result popup in the side pane.

#include "purchase_screens_fixture.h"

#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/promotions_repository.h"
#include "foundation/core/clock.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/promocode/promocode_screen.h"

#include "layout_check.h"
#include "settled_requests.h"

#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Adds a promo code holder over a real repository to the purchase screens' fixture. The same
// object is registered in the shared holders, so a test that acts on it directly and a widget that
// looks it up work on one state.
struct PromocodeTest : PurchaseScreensFixture {
    std::shared_ptr<PromocodeCubit> promocode;

    void SetUp() override
    {
        // The base goes first because it provides the log, the HTTP client and the repositories
        // used below.
        PurchaseScreensFixture::SetUp();
        auto repository = std::make_shared<PromotionsRepository>(logs.log, std::make_shared<PromocodeApi>(client, dio), repos->deviceInfo);
        promocode = makeCubit<PromocodeCubit>(logs.log, repository);
        holders.replace<PromocodeCubit>(promocode);
    }
    void TearDown() override
    {
        // Closed and released before the base takes down the client and the repositories that the
        // holder works on.
        promocode->close();
        promocode.reset();
        PurchaseScreensFixture::TearDown();
    }
};

// The text alone decides the route: digits that fit a 64-bit number go out as a referral id, other
// accepted text goes out as a promo code, and the rest is never sent.
TEST_F(PromocodeTest, ACodeIsSentAsAReferralIdAPromoCodeOrNotAtAll)
{
    backend.on("POST", "/promocode/apply", FakeAnswer::json(R"({"days":30})"));
    backend.on("POST", "/referalcode/apply", FakeAnswer::json("{}"));
    struct Row {
        QString text;
        QString path;   // empty: nothing sent
        // Compared as a JSON value, so the type counts as well: the number 12345 does not equal
        // the string "12345".
        QJsonValue sent; // the id or the code sent
        PromoStatus promo;
        ReferralStatus referral;
        QString promocode;
    };
    // "0042" is parsed, so both the request and the state hold 42. 9007199254740993 is 2^53 + 1,
    // which a double would round to ...992, so the id must stay an integer all the way. The
    // leading space of " abc" is sent as typed. "-x" is refused with an error status, while 25
    // digits overflow 64 bits and leave both statuses as they were.
    const std::vector<Row> rows{
        {"12345", "/referalcode/apply", 12345, PromoStatus::initial, ReferralStatus::applied, "12345"},
        {"0042", "/referalcode/apply", 42, PromoStatus::initial, ReferralStatus::applied, "42"},
        {"9007199254740993", "/referalcode/apply", QJsonValue(qint64(9007199254740993)), PromoStatus::initial, ReferralStatus::applied,
         "9007199254740993"},
        {" abc", "/promocode/apply", " abc", PromoStatus::applied, ReferralStatus::initial, " abc"},
        {"SPRING_25", "/promocode/apply", "SPRING_25", PromoStatus::applied, ReferralStatus::initial, "SPRING_25"},
        {"-x", {}, {}, PromoStatus::error, ReferralStatus::initial, {}},
        {"1234567890123456789012345", {}, {}, PromoStatus::initial, ReferralStatus::initial, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Each row looks at the first recorded request, so those of the row before must be gone.
        backend.clearRequests();
        promocode->resetStatuses();
        // Taken after the reset, so for the rows that send nothing it shows that the attempt
        // itself left the stored code alone.
        const PromocodeState before = promocode->state();
        runTask(promocode->applyCode(row.text));
        if (row.path.isEmpty()) {
            EXPECT_TRUE(backend.requests().isEmpty());
        } else {
            // Fatal on purpose: the lines below read the first request, which would not exist if
            // nothing was sent.
            ASSERT_EQ(backend.requests().size(), 1);
            const QJsonObject body = QJsonDocument::fromJson(backend.requests().first().body).object();
            EXPECT_EQ(backend.requests().first().path, row.path);
            EXPECT_EQ(body.value("mac").toString(), repos->deviceId());
            // The two endpoints name their value differently: "id" for a referral, "promocode" for
            // a promo code.
            EXPECT_EQ(body.value(row.path.startsWith("/referal") ? "id" : "promocode"), row.sent);
        }
        EXPECT_EQ(promocode->state().promoStatus, row.promo);
        EXPECT_EQ(promocode->state().referralStatus, row.referral);
        EXPECT_EQ(promocode->state().promocode, row.promocode.isEmpty() ? before.promocode : row.promocode);
    }
}

// The popup mode is not stored by the request; it is worked out from the two statuses, the error
// text and the number of days, so each row sets these up through a real answer.
TEST_F(PromocodeTest, TheResultModeFollowsTheStatusesAndTheServersText)
{
    struct Row {
        const char* name;
        const char* path;
        FakeAnswer answer;
        QString code;
        std::optional<PromocodePopupMode> mode;
    };
    // The same "already been applied" text is specific on a promo code but only a common error on
    // a referral. A successful answer with zero days counts as a failure. The large numbers guard
    // the width of the day count: 3,000,000,000 turns negative in 32 bits, and 4,294,967,296 is
    // 2^32, which would be cut to 0 and wrongly land in the zero-days case.
    const std::vector<Row> rows{
        {"promo applied", "/promocode/apply", FakeAnswer::json(R"({"days":14})"), "GIFT", PromocodePopupMode::youUsedGiftPromocode},
        {"referral applied", "/referalcode/apply", FakeAnswer::json("{}"), "77", PromocodePopupMode::youUsedFriendPromocode},
        {"promo already applied", "/promocode/apply",
         FakeAnswer::json(R"({"detail":"The promo code has already been applied by the user"})", 400), "GIFT",
         PromocodePopupMode::errorAlreadyAppliedPromo},
        {"the same text on a referral", "/referalcode/apply",
         FakeAnswer::json(R"({"detail":"The promo code has already been applied by the user"})", 400), "77", PromocodePopupMode::errorCommon},
        {"referral already has one", "/referalcode/apply", FakeAnswer::json(R"({"detail":"User already has a referer"})", 400), "77",
         PromocodePopupMode::errorAlreadyAppliedRef},
        {"zero days", "/promocode/apply", FakeAnswer::json(R"({"days":0})"), "GIFT", PromocodePopupMode::errorCommon},
        {"days past 2^31", "/promocode/apply", FakeAnswer::json(R"({"days":3000000000})"), "GIFT", PromocodePopupMode::youUsedGiftPromocode},
        {"days of 2^32", "/promocode/apply", FakeAnswer::json(R"({"days":4294967296})"), "GIFT", PromocodePopupMode::youUsedGiftPromocode},
        {"zero days again", "/promocode/apply", FakeAnswer::json(R"({"days":0})"), "GIFT", PromocodePopupMode::errorCommon},
    };
    // Before any code has been tried there is no result, and so no popup to show.
    EXPECT_EQ(promocode->getApplyCodePopupMode(), std::nullopt);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows use the same path, and each needs its own answer in place before the code
        // is applied.
        backend.on("POST", row.path, row.answer);
        // Without the reset, the status of a referral row could still decide the mode of the promo
        // row after it.
        promocode->resetStatuses();
        runTask(promocode->applyCode(row.code));
        EXPECT_EQ(promocode->getApplyCodePopupMode(), row.mode);
    }
    // The message comes from the last row, whose zero days give an error although the server
    // answered with success.
    EXPECT_EQ(promocode->state().errorMessage, "promocode failure");
    // The failed last row did not overwrite the days; the value is from the 2^32 row before it and
    // is kept in full.
    EXPECT_EQ(promocode->state().daysPromocode, 4'294'967'296); // the last code applied
}

TEST_F(PromocodeTest, TheFieldKeepsItsSpinnerUntilTheResultWhichTheSidePaneShowsOnce)
{
    // The delay keeps the request running long enough for the spinner to be seen and for a second
    // press to fall into it.
    backend.on("POST", "/promocode/apply", FakeAnswer::json(R"({"days":30})").delayed(200));
    answerSubscription({});
    auto* screen = new PromocodeScreen(promocode.get(), panes.get());
    showPage(screen);
    PromocodeTextField* field = screen->textField();
    // Collects each pane that is set, so a result shown twice would be noticed even if both panes
    // were equal.
    std::vector<PaneDescriptor> shownPanes;
    listen(panes.get(), screen, [&](const AdaptiveScreenState& s) { shownPanes.push_back(*s.subscriptionScreenWidget); });

    field->apply(); // empty: nothing
    EXPECT_TRUE(backend.requests().isEmpty());
    // The apply button appears only while the field has focus, so focus comes before the typing.
    field->field()->editor()->setFocus();
    QTest::keyClicks(field->field()->editor(), "GIFT30");
    ASSERT_TRUE(waitUntil([&] { return field->applyButton()->isVisibleTo(field); })); // shown while focused
    // Return takes the same way as the button and starts the request.
    QTest::keyClick(field->field()->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return field->isShowingSpinner(); }));
    field->apply(); // a second press while the first runs sends nothing
    // The spinner goes only when the result is in, so from here on the request count and the panes
    // are final for this code.
    ASSERT_TRUE(waitUntil([&] { return !field->isShowingSpinner(); }));
    EXPECT_EQ(backend.requestsTo("/promocode/apply").size(), 1);
    ASSERT_EQ(shownPanes.size(), 1u);
    // The 30 comes from the answer's "days" and travels to the popup inside the pane's
    // description.
    EXPECT_EQ(shownPanes[0], ApplyPromocodePopup::pane(PromocodePopupMode::youUsedGiftPromocode, 30));
    EXPECT_EQ(promocode->state().promoStatus, PromoStatus::initial); // reset after the pane was set
    // The field is emptied after a success, ready for another code.
    EXPECT_TRUE(widgetsOf<TextFieldApp>(screen).first()->text().isEmpty());
}

TEST_F(PromocodeTest, TheResultPopupReloadsOnSuccessAndClosesBackIntoTheSidePane)
{
    answerSubscription({});
    // The reload, the main button and the pane after closing all follow from the mode alone.
    struct Row {
        PromocodePopupMode mode;
        bool reloads;
        std::optional<QString> mainButton;
        QString paneAfterClose;
    };
    // The three success modes reload the subscription and close into the about-us block. The two
    // errors reload nothing and close back into the code screen, where another code can be
    // entered. A mode without a main button has no text to compare.
    const std::vector<Row> rows{
        {PromocodePopupMode::youUsedGiftPromocode, true, std::nullopt, PaneKind::aboutUsBlock},
        {PromocodePopupMode::youUsedFriendPromocode, true, QStringLiteral("SUBSCRIPTION"), PaneKind::aboutUsBlock},
        {PromocodePopupMode::friendSubscribed, true, QStringLiteral("CONTINUE"), PaneKind::aboutUsBlock},
        {PromocodePopupMode::errorCommon, false, std::nullopt, PaneKind::promocodeScreen},
        {PromocodePopupMode::errorAlreadyAppliedRef, false, std::nullopt, PaneKind::promocodeScreen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(promocodePopupModeName(row.mode).toStdString());
        // The counts below are per row, so requests of the previous popup must not be included.
        backend.clearRequests();
        auto* popup = new ApplyPromocodePopup(promoResult(row.mode));
        showPage(popup); // as the side pane shows it: nothing to go back to
        // The subscription, then the server catalogue, which asks for the same answer. The
        // reload reads the stored ids before it asks.
        if (row.reloads)
            EXPECT_TRUE(waitUntil([&] { return backend.requestsTo(subscriptionPath()).size() == 2; }));
        // Checked again as an exact number: waiting for two would not notice a third request, and
        // an error row must not send any.
        EXPECT_EQ(settledRequestsTo(backend, subscriptionPath()), row.reloads ? 2 : 0);
        // A missing button becomes an empty optional, which keeps it apart from a button with an
        // empty or wrong text.
        EXPECT_EQ(popup->body()->mainButton() ? std::optional(popup->body()->mainButton()->shownText()) : std::nullopt, row.mainButton);
        popup->onClose();
        EXPECT_EQ(panes->state().subscriptionScreenWidget->kind, row.paneAfterClose);
        // Joins a reload still running, so the next row's reload is a request of its own.
        runTask(subscription->initializeActualSubscriptionInfo());
    }
}

// A gift code that turns the base plan into premium: the result's reload unlocks the premium
// server in the catalogue at once, without waiting for another fetch of the list.
TEST_F(PromocodeTest, AGiftThatChangesThePlanUnlocksThePremiumServers)
{
    // Netherlands carries no tariff mark, while Germany is marked premium and so depends on the
    // account's plan.
    const QJsonArray catalogue{serverJson(QStringLiteral("Netherlands"), 900), serverJson(QStringLiteral("Germany"), 800, QStringLiteral("premium"))};
    // The account starts on the simple plan; both answers carry the same catalogue, so the plan is
    // the only thing that changes later.
    answerSubscription({.planCallback = QStringLiteral("simple30days"), .servers = catalogue});
    runTask(subscription->initializeActualSubscriptionInfo());
    runTask(servers->getServers());
    // Reads the state anew on each call, which lets the same check serve before the gift and
    // inside the wait.
    const auto germanyAvailable = [&] { return isListedAvailable(servers->state().servers, QStringLiteral("Germany")); };
    // Germany has to be locked first, or the final check would pass without the popup doing
    // anything.
    ASSERT_FALSE(germanyAvailable());

    answerSubscription({.servers = catalogue}); // premium30days
    // From here the test asks for nothing itself: the popup's own reload must bring the new plan
    // and update the server list.
    showPage(new ApplyPromocodePopup(promoResult(PromocodePopupMode::youUsedGiftPromocode)));
    EXPECT_TRUE(waitUntil(germanyAvailable));
    EXPECT_EQ(subscription->state().plan->type, PlanCallbackType::premium);
}

// Three stages: the state before any load, a load with nothing stored, and a load with a stored
// refusal. Only an explicit false forbids the entry.
TEST_F(PromocodeTest, PromoCodeEntryIsAllowedUnlessStoredOtherwise)
{
    auto storage = std::make_shared<CanUsePromocodeStorage>(store);
    auto allowed = makeCubit<CanUsePromocodeCubit>(logs.log, storage);
    EXPECT_TRUE(allowed->state());
    runTask(allowed->loadCanUsePromocode());
    EXPECT_TRUE(allowed->state());
    // Written straight to the store under the key the storage reads; the holder takes it up with
    // the next load.
    runTask(store->setBool("can_use_promocode", false));
    runTask(allowed->loadCanUsePromocode());
    EXPECT_FALSE(allowed->state());
}


TEST_F(PromocodeTest, ANotificationIsMarkedReadOnceWhicheverActionComesFirst)
{
    // The wildcard accepts the user and notification ids, so the exact path can be checked further
    // down.
    backend.on("PUT", "/notifications/*", FakeAnswer::json("{}"));
    auto notifications = makeCubit<NotificationsCubit>(
        logs.log, std::make_shared<NotificationsRepository>(logs.log, std::make_shared<NotificationsApi>(client, dio), repos->deviceInfo));
    holders.replace<NotificationsCubit>(notifications);
    answerSubscription({});
    ApplyPromocodePopup::Params params = promoResult(PromocodePopupMode::friendSubscribed, 0);
    // The id 41 is what ends up at the tail of the request's path.
    params.notification = NotificationModel::fromJson(QJsonObject{
        {"id", 41}, {"message_ru", "<b>Привет</b>"}, {"message_en", "<b>Hi</b>"}, {"type", "friend_subscribed"}, {"created", "2026-12-01T10:00:00"}});
    params.isHtml = true;
    // A plain pointer: the popup does not own this holder, so the test keeps its own reference for
    // as long as the popup may use it.
    params.notifications = notifications.get();
    auto* popup = new ApplyPromocodePopup(std::move(params));
    showPage(popup);
    // Both actions mark the notification as read, and pressing the button and then closing is the
    // order in which a second request could slip out.
    popup->onMainButtonPressed();
    popup->onClose();
    const QString path = QStringLiteral("/notifications/") + runTask(repos->deviceInfo->getUserId()) + QStringLiteral("/41");
    // The request runs in the background, so the first one is waited for; the line after it then
    // makes sure that no second one follows.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo(path).size() == 1; }));
    EXPECT_EQ(settledRequestsTo(backend, path), 1);
    notifications->close();
}

// The gift of a used gift code, on the popup's fill in each theme (in the picture's 200 x 200
// units): the "+" badge stands on a disc of its own beside the lid, which keeps its colour along
// its top edge.
TEST(GiftPicture, ThePlusBadgeHasItsOwnDiscClearOfTheLidInBothThemes)
{
    QSvgRenderer svg(QStringLiteral(":/") + ApplyPromocodePopup::pictureOf(PromocodePopupMode::youUsedGiftPromocode));
    ASSERT_TRUE(svg.isValid());
    // The lid's own colour in the picture, which has to come through exactly, without blending,
    // along the tested edge.
    const QColor lid(0xFF, 0x5C, 0x75);
    for (const ThemeInfo& look : ThemeApp::items()) {
        const ThemeData& theme = *look.data;
        SCOPED_TRACE(theme.primaryColor.name().toStdString());
        // This format has no transparency, so untouched pixels equal the fill exactly and can be
        // told apart from drawn ones.
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(theme.primaryColor);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&picture);
            svg.render(&p, QRectF(0, 0, 200, 200));
        }
        // The lid's top edge beside the bow (which lies on its middle).
        int bitten = 0;
        // Three rows of pixels, in columns 36 to 60 and 136 to 164: 25 + 29 = 54 per row, 162 in
        // all. The gap between them is where the bow covers the edge.
        for (int y = 59; y <= 61; ++y)
            for (int x = 36; x <= 164; ++x)
                if ((x <= 60 || x >= 136) && picture.pixelColor(x, y) != lid)
                    ++bitten;
        EXPECT_EQ(bitten, 0) << "pixels of the lid's top edge in another colour";

        // The badge: the colour most of the room above the lid's right end shows, apart from
        // the fill, is a disc that stands out from the fill.
        QHash<QRgb, int> counts;
        // The area is 70 x 56 = 3,920 pixels. Counting by colour finds the disc without fixing its
        // colour or exact place, since both may differ between themes.
        for (int y = 0; y < 56; ++y)
            for (int x = 130; x < 200; ++x)
                if (const QRgb c = picture.pixel(x, y); c != theme.primaryColor.rgb())
                    ++counts[c];
        QRgb disc = 0;
        // Starts at zero, so an area that shows nothing but the fill leaves it there and fails the
        // size check.
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                disc = it.key();
            }
        // A disc with a radius of about 14 units covers some 615 pixels, so 600 rules out a bare
        // "+" or a few smoothed edge pixels. The check is needed beside the contrast: with nothing
        // found the colour stays 0, black, which on a light fill would pass the next line.
        EXPECT_GE(most, 600) << "no disc under the badge";
        EXPECT_GE(contrastRatio(QColor(disc), theme.primaryColor), 3.0) << QColor(disc).name().toStdString();
    }
}

} // namespace
