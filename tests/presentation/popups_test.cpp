// The kit's popups on the real router: send logs, the result popups, closing, focus ids, the
// image popup's neighbours, the share links; and a screenshot of each in each theme and language.

#include "core/config/focus/focus_service.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"
#include "presentation/common_widgets/layout/container_double.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/kill_switch_popup.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "core/utils/platform/permissions_service.h"
#include "presentation/common_widgets/popups/share_source_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/window_holders.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "popup_router_fixture.h"
#include "log_capture.h"
#include "painted_text.h"
#include "screenshot.h"
#include "view_helpers.h"

#include <QLabel>
#include <QTest>
#include <qcoro/qcorosignal.h>
#include <map>

namespace {

using D = DPadDirection;

struct FakeChat : QObject, SupportChatPort {
    Q_OBJECT
public:
    QStringList sent;
    bool failed = false;
    QCoro::Task<> sendErrorWithLogs(QString text) override
    {
        sent << text;
        // The wait begins here, so answer() has to be emitted after the press that starts the
        // send; an emission before that resumes nothing.
        co_await qCoro(this, &FakeChat::answer);
    }
    // Failure is reported through this flag rather than an exception, so a test sets failed before
    // it emits answer().
    bool isSendError() const override { return failed; }
Q_SIGNALS:
    void answer();
};

// Counts the restores. The body has no suspension point, so the restore is complete as soon as the
// call returns.
struct FakeRestorer : DefaultConfigRestorer {
    int restores = 0;
    QCoro::Task<> restoreDefaultConfig() override
    {
        ++restores;
        co_return;
    }
};

// Makes popup content whose object name is what openPopups() reports, so a test can tell which
// popup is open. It has no parent; the caller passes it on to a popup host.
QWidget* labelled(const QString& name)
{
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// Adds the chat, the restorer and the share service to the router fixture. Popups reach the fakes
// through the window's holders, while the tests keep their own pointers to the same objects for
// steering and counting.
class PopupsTest : public PopupRouterTest {
protected:
    void SetUp() override
    {
        // The base goes first: it creates popupHost and installs the holders registry that the
        // lines below fill and the look-ups read.
        PopupRouterTest::SetUp();
        // The chat, popup host and restorer are given as look-ups, not as objects, so this can be
        // filled in before the two fakes are registered below.
        sendLogs = {.results = {.sent = [] { return labelled("sent"); }, .failed = [] { return labelled("failed"); }},
                    .chat = [] { return findHolder<SupportChatPort>(); },
                    .popups = [] { return findHolder<PopupHost>(); },
                    .restorer = [] { return findHolder<DefaultConfigRestorer>(); },
                    .log = &capture.log};
        holders.replace<SupportChatPort>(chat);
        holders.replace<DefaultConfigRestorer>(restorer);
        // The builder reads launcher when a share popup is made, so what a test sets on the fake
        // launcher before sharing applies to that popup.
        sharing = std::make_shared<ShareService>(
            popupHost, [this](const ShareRequest& r) { return new DesktopSelectShareSourcePopup(r, launcher, &capture.log); });
    }

    // Finds the open share popup by object name, or gives null when there is none. The cast is
    // unchecked, so that object name must belong to this popup type alone.
    DesktopSelectShareSourcePopup* sharePopup() const
    {
        return static_cast<DesktopSelectShareSourcePopup*>(view->findChild<QWidget*>(QStringLiteral("share_source_popup")));
    }

    SendLogsDeps sendLogs;
    std::shared_ptr<FakeChat> chat = std::make_shared<FakeChat>();
    std::shared_ptr<FakeRestorer> restorer = std::make_shared<FakeRestorer>();
    std::shared_ptr<ShareService> sharing;
};

// Runs the same steps for a send that succeeds and one that fails; just the flag in the fake chat
// differs, and with it the name of the result popup.
TEST_F(PopupsTest, SendLogsSendsOnceAndReplacesThePopupWithTheResult)
{
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "send failed" : "sent");
        // Both rounds share one chat. Without the clear, the second round would find two texts in
        // the list and fail the single-send check.
        chat->sent.clear();
        chat->failed = failed;
        auto* popup = new ErrorWithLogsPopup(QStringLiteral("Connection error"), QStringLiteral("Try again"), QStringLiteral("CONNECTION ERROR"), sendLogs);
        open(popup);
        SendLogsButton* button = popup->sendLogsButton();
        // The first press leaves the send suspended in the fake chat, so the second one arrives
        // while the button is still loading.
        button->click();
        button->click();
        EXPECT_EQ(chat->sent, QStringList({"CONNECTION ERROR"})) << "a second press while sending does nothing";
        EXPECT_TRUE(button->isLoading());
        Q_EMIT chat->answer();
        // The list must equal a single name, for example {"failed"} when failed is true. That
        // shows two things at once: the result opened and the error popup is gone, not merely
        // covered.
        ASSERT_TRUE(waitUntil([&] { return openPopups() == QStringList({failed ? "failed" : "sent"}); }));
        popAndSettle();
    }
}

// The order matters here: press, close, then answer. The answer arrives when the popup that asked
// for it has already been closed.
TEST_F(PopupsTest, APopupClosedWhileSendingOpensNoResult)
{
    auto* popup = new ServerErrorPopup(ConfigModel{.testName = QStringLiteral("default")}, sendLogs);
    open(popup);
    popup->sendLogsButton()->click();
    EXPECT_EQ(chat->sent, QStringList({"SERVER ERROR"}));
    popAndSettle();
    Q_EMIT chat->answer();
    // Gives a result popup that was opened by mistake the chance to appear; checking straight
    // after the emission could miss it.
    runQueuedWork();
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_FALSE(router->isPopupOpen());
}

// Both popups are of one class and register the same focus ids, so closing one must not remove the
// entry that the other still relies on.
TEST_F(PopupsTest, PopClosesTheTopPopupOnlyAndStackedTwinsKeepTheirFocusIds)
{
    auto* lower = new ErrorWithLogsPopup(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("A"), sendLogs);
    // Twins of one class need names of their own, or openPopups() could not show which of them
    // remains.
    lower->setObjectName(QStringLiteral("lower"));
    open(lower);
    auto* upper = new ErrorWithLogsPopup(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("B"), sendLogs);
    upper->setObjectName(QStringLiteral("upper"));
    open(upper);
    runQueuedWork();
    ASSERT_EQ(openPopups(), QStringList({"lower", "upper"}));
    // While both are open, either twin may hold the id; what is required is that the registered
    // node lies inside one of them.
    ASSERT_TRUE(lower->isAncestorOf(FocusService::node(QStringLiteral("server_error_close"))->node) ||
                upper->isAncestorOf(FocusService::node(QStringLiteral("server_error_close"))->node));

    popAndSettle();
    EXPECT_EQ(openPopups(), QStringList({"lower"}));
    // Looked up afresh after the close, because the earlier registration may have pointed into the
    // popup that was just deleted.
    const auto close = FocusService::node(QStringLiteral("server_error_close"));
    ASSERT_TRUE(close.has_value()) << "closing the upper twin leaves the lower one's registration";
    EXPECT_TRUE(lower->isAncestorOf(close->node));
    EXPECT_TRUE(FocusService::isRegistered(QStringLiteral("server_error_send_logs")));
}

// With two windows each showing a popup, a control inside one closes that one; a widget that no
// host opened closes nothing.
TEST_F(PopupsTest, APopupClosesOnTheHostItWasOpenedOn)
{
    // A second router with its own view plays the other window. The view is declared after the
    // router, so it is destroyed first, in the same order as the fixture's TearDown.
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
    Router otherRouter(std::move(config));
    const std::unique_ptr<QWidget> otherView(otherRouter.createView());
    otherView->resize(800, 652);
    otherView->show();
    // The router lives on the stack, so the shared pointer gets a deleter that does nothing; a
    // default one would delete a stack object.
    const std::shared_ptr<PopupHost> otherHost(&otherRouter, [](PopupHost*) {});

    QWidget* here = labelled(QStringLiteral("here"));
    // The close is asked for from a nested widget, as a button inside a popup would do, not from
    // the popup's content itself.
    auto* insideHere = new QWidget(here);
    open(here);
    // The fixture's open() goes to its own popupHost, so the second window's popup is opened
    // directly on the other host.
    runDetached(openPopup(otherHost, labelled(QStringLiteral("there"))));
    runQueuedWork();
    ASSERT_EQ(openPopups(), QStringList({"here"}));
    ASSERT_EQ(openPopupNames(otherView.get()), QStringList({"there"}));

    // It has no parent and was given to no host. Both popups must still be open after the attempt,
    // which rules out falling back to some other window's top popup.
    const QWidget stray;
    EXPECT_FALSE(closeTopPopup(&stray));
    EXPECT_TRUE(router->isPopupOpen());
    EXPECT_TRUE(otherRouter.isPopupOpen());

    EXPECT_TRUE(closeTopPopup(insideHere));
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_EQ(openPopupNames(otherView.get()), QStringList({"there"}));
}

// A popup body shown as a page's side pane was opened on no host: its close icon runs its
// on-close action (which puts the page's default pane back) and asks no host to close it, so
// nothing is logged as an error.
TEST_F(PopupsTest, ThePaneCloseIconRunsItsActionWithoutAHost)
{
    // Qt takes the message handler as a plain function pointer, so the lambda cannot capture a
    // local variable and the list has to be static. A static list outlives the test, hence the
    // clear.
    static QStringList critical;
    critical.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg)
            critical << message;
    });
    int closes = 0;
    QWidget pane;
    auto* body = new CustomPopup({.title = QStringLiteral("Pane"), .closeIcon = true, .onClose = [&closes] { ++closes; }});
    setPopupBody(&pane, body);
    pane.show();
    body->header()->closeButton()->click();
    // The handler applies to the whole process and drops messages that are not critical, so the
    // previous one is put back before the checks.
    qInstallMessageHandler(previous);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(critical, QStringList());
}

// The default configuration offers sending logs, a test configuration offers restoring the default
// one, and the close button is there in both. The variant is recognised by its registered focus
// ids and by whether the configuration's name is displayed.
TEST_F(PopupsTest, ServerErrorPopupShowsOnePairOfButtons)
{
    struct Row {
        const char* name;
        QString test;
        QStringList registered;
        QStringList absent;
        bool showsName;
    };
    const std::vector<Row> rows = {
        {"default configuration", "default", {"server_error_close", "server_error_send_logs"}, {"server_error_restore_default_config"}, false},
        {"a test configuration", "vless_reality_2", {"server_error_close", "server_error_restore_default_config"}, {"server_error_send_logs"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* popup = new ServerErrorPopup(ConfigModel{.testName = row.test}, sendLogs);
        open(popup);
        runQueuedWork();
        for (const QString& id : row.registered)
            EXPECT_TRUE(FocusService::isRegistered(id)) << id.toStdString();
        // This relies on the previous row's popup being fully deleted: server_error_send_logs is
        // registered in the first row and must be gone again in the second.
        for (const QString& id : row.absent)
            EXPECT_FALSE(FocusService::isRegistered(id)) << id.toStdString();
        // Looks for a text equal to the name as a whole, so a longer sentence that merely contains
        // the word "default" does not count.
        bool named = false;
        for (QWidget* w : popup->findChildren<QWidget*>())
            if (auto* t = dynamic_cast<TextApp*>(w))
                named = named || t->text() == row.test;
        EXPECT_EQ(named, row.showsName);
        // A popup without a send button is the restore variant. Its action is run through the
        // focus registration, and the popup must then close by itself, so this branch waits for
        // that and does not pop.
        if (!popup->sendLogsButton()) {
            FocusService::node(QStringLiteral("server_error_restore_default_config"))->onSelect();
            ASSERT_TRUE(waitUntil([&] { return !router->isPopupOpen(); }));
            // Just one row of the table reaches this branch, so the total over the whole test is
            // one.
            EXPECT_EQ(restorer->restores, 1);
            settle();
        } else {
            popAndSettle();
        }
    }
}

// Checks the focus map as a pure function first, then the layout of real popups with no button and
// with one button.
TEST_F(PopupsTest, ImagePopupNeighbours)
{
    struct Row {
        const char* name;
        bool close, main, additional;
        FocusNeighbours overrides;
        FocusNeighbours main_, additional_;
    };
    const QString m = ImagePopup::kMainId, a = ImagePopup::kAdditionalId, c = ImagePopup::kCloseId;
    // A direction with no target leads back to the button itself: with both buttons, right from
    // main is main, and without the close icon up from main is main too. Both maps are filled in
    // even for a button that is absent. The caller's override changes main's map alone: in the
    // last row down from main goes to home_vpn_button while down from additional stays on
    // additional.
    const std::vector<Row> rows = {
        {"both buttons and the close icon", true, true, true, {}, {{D::left, a}, {D::up, c}, {D::right, m}, {D::down, m}},
         {{D::left, a}, {D::up, c}, {D::right, m}, {D::down, a}}},
        {"no close icon: up is the button itself", false, true, true, {}, {{D::left, a}, {D::up, m}, {D::right, m}, {D::down, m}},
         {{D::left, a}, {D::up, a}, {D::right, m}, {D::down, a}}},
        {"main alone", false, true, false, {}, {{D::left, m}, {D::up, m}, {D::right, m}, {D::down, m}},
         {{D::left, a}, {D::up, a}, {D::right, m}, {D::down, a}}},
        {"additional alone", false, false, true, {}, {{D::left, a}, {D::up, m}, {D::right, m}, {D::down, m}},
         {{D::left, a}, {D::up, a}, {D::right, a}, {D::down, a}}},
        {"the caller's neighbours win", true, true, false, {{D::down, "home_vpn_button"}},
         {{D::left, m}, {D::up, c}, {D::right, m}, {D::down, "home_vpn_button"}}, {{D::left, a}, {D::up, c}, {D::right, m}, {D::down, a}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePopupNeighbours n = imagePopupNeighbours(row.close, row.main, row.additional, row.overrides);
        EXPECT_EQ(n.main, row.main_);
        EXPECT_EQ(n.additional, row.additional_);
    }

    // No buttons: no buttons row at all; one button keeps its own width.
    ImagePopup bare({.title = QStringLiteral("t"), .image = ImagesSvgApp::box()});
    EXPECT_EQ(bare.buttonsRow(), nullptr);
    EXPECT_EQ(bare.closeButton(), nullptr);
    ImagePopup one({.title = QStringLiteral("t"), .image = ImagesSvgApp::box(), .mainAction = [] {}, .mainText = QStringLiteral("Go")});
    // Sizes are checked after the popup has been shown and queued work has run, since the layout
    // has not settled before that.
    one.resize(800, 652);
    one.show();
    runQueuedWork();
    EXPECT_LT(one.mainButton()->width(), one.buttonsRow()->width() / 2);
    EXPECT_EQ(one.additionalButton(), nullptr);
    // The image gets between 20 and 35 percent of the window's height; in a window 652 high that
    // is 130 to 228 pixels.
    EXPECT_GE(one.imageSlot()->height(), qRound(one.window()->height() * 0.20));
    EXPECT_LE(one.imageSlot()->height(), qRound(one.window()->height() * 0.35));
}

TEST_F(PopupsTest, ShareLinksEncodeSubjectAndTextAsURIComponents)
{
    // The text holds characters that have a meaning of their own in a link: spaces, an ampersand,
    // a question mark, a line break, a colon and slashes. Left as they are, they could cut the
    // text short or start another parameter.
    const QString text = QStringLiteral("Try it & see? now\nhttps://zanto.example");
    const QList<ShareSource> s = shareSources(QStringLiteral("ENTER PROMOCODE"), text);
    ASSERT_EQ(s.size(), 6);
    const QString encoded = QStringLiteral("Try%20it%20%26%20see%3F%20now%0Ahttps%3A%2F%2Fzanto.example");
    EXPECT_EQ(s[0].link.toString(QUrl::FullyEncoded), QStringLiteral("mailto:?subject=ENTER%20PROMOCODE&body=") + encoded);
    // Unencoded, this subject would end at "a" and add a cc field to the mail. Encoded, & = and @
    // become %26, %3D and %40 and stay part of the subject.
    EXPECT_EQ(shareSources(QStringLiteral("a&cc=x@y"), QStringLiteral("b"))[0].link.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:?subject=a%26cc%3Dx%40y&body=b"))
        << "an & in the subject adds no header field";
    const QStringList expected = {
        QStringLiteral("https://t.me/share/url?url=") + encoded,
        QStringLiteral("https://wa.me/?text=") + encoded,
        QStringLiteral("https://www.facebook.com/sharer/sharer.php?u=") + encoded,
        QStringLiteral("https://x.com/intent/tweet?text=") + encoded,
        QStringLiteral("https://vk.com/share.php?comment=") + encoded,
    };
    // The mail link at index 0 was checked above, so expected starts at source 1: expected[0]
    // belongs to s[1], the Telegram link.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(s[i].link.toString(QUrl::FullyEncoded), expected[i - 1]);
    EXPECT_EQ(s[0].title, QStringLiteral("to Mail"));
    EXPECT_EQ(s[5].title, QStringLiteral("to VK"));
    // Titles follow the language in force when shareSources() is called, so a new list is built
    // after the switch. TearDown sets English again.
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    EXPECT_EQ(shareSources({}, {})[1].title, QStringLiteral("в Telegram"));
}

// The caller of share() must get exactly one report however the popup ends: true when the launcher
// opened the link, false when it failed or nothing was chosen.
TEST_F(PopupsTest, ShareReportsTheLaunchOrFalseWhenClosedWithoutAChoice)
{
    QList<bool> reports;
    const auto share = [&] {
        runDetached(sharing->share({.customText = QStringLiteral("hi"), .afterShareAction = [&](bool b) { reports << b; }}));
        runQueuedWork();
    };
    struct Row {
        const char* name;
        std::function<void()> close;
        bool launcherAnswer;
        bool report;
    };
    // In the first two rows the launcher would succeed, so their false can only come from closing
    // without a choice. The point 3,3 is in the overlay's corner, outside the dialog.
    const std::vector<Row> rows = {
        {"the close icon", [&] { sharePopup()->header()->closeButton()->click(); }, true, false},
        {"a tap outside", [&] { QTest::mouseClick(view->findChild<PopupOverlay*>(), Qt::LeftButton, {}, QPoint(3, 3)); }, true, false},
        {"a target that opens", [&] { sharePopup()->choose(1); }, true, true},
        {"a target that fails", [&] { sharePopup()->choose(2); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reports.clear();
        launcher->opens = row.launcherAnswer;
        share();
        ASSERT_TRUE(router->isPopupOpen());
        row.close();
        // The report comes asynchronously. After it, settle() lets a second report and the popup's
        // removal happen before the exact comparison below.
        ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
        settle();
        EXPECT_EQ(reports, QList<bool>({row.report})) << "reported once";
        EXPECT_FALSE(router->isPopupOpen());
    }
    // The count covers the whole loop: the two rows that choose a target each reach the launcher,
    // the failing one included, and the two that just close do not.
    EXPECT_EQ(launcher->launched.size(), 2);
    EXPECT_TRUE(capture.contains(QStringLiteral("Не удалось открыть ссылку: https://wa.me/?text=hi")));
}

// A title keeps its distance from the close control beside it, at the header's own width and
// wrapped into a narrower one.
TEST_F(PopupsTest, APopupTitleKeepsAGapBeforeItsCloseControl)
{
    for (const char* title : {"Network error", "Grant access to the gallery", "Выберите способ оплаты", "Публичная оферта"}) {
        PopupHeader header({.title = QString::fromUtf8(title), .closeIcon = true});
        // The second width, 240, is meant to force long titles onto several lines, where the text
        // comes closest to the close control.
        for (const int width : {header.sizeHint().width(), 240}) {
            SCOPED_TRACE(std::string(title) + " at " + std::to_string(width));
            // heightForWidth() gives -1 when the height does not depend on the width; the size
            // hint's height is used then.
            header.resize(width, header.heightForWidth(width) > 0 ? header.heightForWidth(width) : header.sizeHint().height());
            header.show();
            runQueuedWork();
            // The gap is measured from the painted ink, not from the label's rectangle, which may
            // reach further than the letters do.
            const qreal close = header.closeButton()->geometry().left();
            qreal right = 0;
            for (const PaintedText& t : paintedTexts(header))
                if (t.widget == header.titleText())
                    right = std::max(right, t.ink.boundingRect().right());
            // If no ink of the title were found, right would stay 0 and the gap check below would
            // pass without having measured a thing.
            ASSERT_GT(right, 0);
            // One pixel of slack allows for ink with fractional edges next to a control placed on
            // whole pixels.
            EXPECT_GE(close - right, PopupHeader::kCloseGap - 1);
        }
    }
}

TEST_F(PopupsTest, ScreenshotsOfEveryPopupInEachThemeAndLanguage)
{
    const std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    const auto links = std::make_shared<LinkService>(launcher, capture.log);
    // Popups and expected texts are given as functions because they are built anew in each look
    // and must use the language set at that moment.
    struct Shot {
        const char* name;
        std::function<QWidget*()> make;
        bool fullScreen = false;
        std::function<QString()> body; // a text the picture must show, when given
    };
    const std::vector<Shot> shots = {
        {"error_with_logs", [this] { return new ErrorWithLogsPopup(CurrentLanguage::languageCode() == "ru" ? "Ошибка подключения" : "Connection error",
                                                               CurrentLanguage::languageCode() == "ru" ? "Пожалуйста, попробуйте снова или выберите другой сервер"
                                                                                                        : "Please try again or select other server",
                                                               "CONNECTION ERROR", sendLogs); }},
        {"server_error_default", [this] { return new ServerErrorPopup(ConfigModel{.testName = "default"}, sendLogs); }},
        {"server_error_test", [this] { return new ServerErrorPopup(ConfigModel{.testName = "vless_reality_2"}, sendLogs); }},
        {"kill_switch", [] { return new KillSwitchPopup(nullptr, nullptr); }},
        {"permission_required", [] { return new PermissionRequiredPopup(CurrentLanguage::languageCode() == "ru" ? "Нужен доступ к галерее" : "Grant access to the gallery",
                                                                         CurrentLanguage::languageCode() == "ru" ? "Чтобы выбрать картинку." : "To pick a picture.", false,
                                                                         std::make_shared<DesktopPermissionPort>()); }},
        {"share_source", [this] { return new DesktopSelectShareSourcePopup(ShareRequest{.mailSubject = "Zanto", .text = "hi"}, launcher, &capture.log); }},
        // The result popups the window registers for "Send logs".
        {"send_logs_sent", [&] { return new CrashreportSendSuccessPopup(*panes, links); }, false, [] { return AppLocalizations::of().crashreport_sent_text(); }},
        {"send_logs_failed", [&] { return new CrashreportSendErrorPopup(*panes); }, false, [] { return AppLocalizations::of().crashreport_error_text(); }},
        {"image_popup", [] {
             const AppLocalizations& t = AppLocalizations::of();
             return new ImagePopup({.title = "ZantoVPN", .image = new SvgPictureApp({.asset = ImagesSvgApp::boxAsset}), .text = t.kill_switch_description(),
                                    .onClose = [] {}, .mainAction = [] {}, .mainText = t.continue_caps(),
                                    .additionalAction = [] {}, .additionalText = t.later()});
         }, true},
    };
    int framedDialogs = 0;
    // Each dialog kind's width, by language: one width per kind.
    std::map<QString, std::map<QString, int>> widths;
    inEachThemeAndLanguage([&](const Look& look) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            runDetached(openPopup(popupHost, shot.make(), {.isFullScreen = shot.fullScreen}));
            runQueuedWork();
            // Full-screen popups have no dialog width to compare. Looks that share a language
            // write to the same entry, so the last one's width is kept.
            if (const QList<PopupOverlay*> overlays = view->findChildren<PopupOverlay*>(); !shot.fullScreen && !overlays.isEmpty())
                widths[shot.name][CurrentLanguage::languageCode()] = overlays.last()->frame()->width();
            if (shot.body) {
                const auto texts = view->findChildren<TextApp*>();
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](TextApp* t) { return t->isVisible() && t->text() == shot.body(); }));
            }
            // expectOneFrame() returns false without comparing when a dialog has no visible kit
            // frame, so the dialogs that were really compared are counted.
            if (!shot.fullScreen && expectOneFrame())
                ++framedDialogs;
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("popup_%1_%2").arg(shot.name, look.name())).isEmpty());
            // Closed and deleted before the next one opens; otherwise the last overlay, the
            // visible texts and the picture could still include this popup.
            popAndSettle();
        }
    }, view.get());
    // Without this, the frame check would pass even if no dialog had a kit frame at all.
    EXPECT_GT(framedDialogs, 0);
    // at() throws for a missing key, so the looks must include both English and Russian for each
    // dialog measured.
    for (const auto& [kind, byLanguage] : widths)
        EXPECT_EQ(byLanguage.at(QStringLiteral("en")), byLanguage.at(QStringLiteral("ru"))) << kind.toStdString() << ": as wide in English as in Russian";
}

} // namespace

#include "popups_test.moc"
