// The backend notification popup on the real router with its holder on the real repository
// (the fake backend answers the read mark), and the recommendation popup; their screenshots.

#include "core/config/texts/app_localizations.h"
#include "core/utils/constant/api_constant.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/repositories/notifications_repository.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/notification_popup.h"
#include "presentation/common_widgets/popups/recommend_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "core/utils/platform/share_service.h"

#include "each_theme_and_language.h"
#include "fake_backend.h"
#include "painted_text.h"
#include "popup_router_fixture.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The popup shows the backend's message as plain text, so the sample carries none of the markup
// some backends add.
NotificationModel notification(qint64 id, QString buttonTextEn = {}, std::optional<QString> buttonUrl = std::nullopt,
                               std::optional<QString> imageUrl = std::nullopt)
{
    NotificationModel n;
    n.id = id;
    n.messageEn = QStringLiteral("New servers in Japan and Brazil are ready. Try them today!");
    n.messageRu = QStringLiteral("Новые серверы в Японии и Бразилии готовы. Попробуйте уже сегодня!");
    n.type = QStringLiteral("info");
    // Only the English caption is a parameter; a test that shows the button in Russian sets
    // buttonTextRu itself.
    n.buttonTextEn = std::move(buttonTextEn);
    n.buttonUrl = std::move(buttonUrl);
    n.imageUrl = std::move(imageUrl);
    return n;
}

QImage samplePicture()
{
    QImage picture(640, 360, QImage::Format_ARGB32);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 640, 360);
    fill.setColorAt(0, QColor(0x01, 0x33, 0x69));
    fill.setColorAt(1, QColor(0xFF, 0x06, 0x33));
    // A new QImage starts with uninitialised pixels, so the opaque gradient has to cover the whole
    // rectangle.
    p.fillRect(picture.rect(), fill);
    return picture;
}

// Runs the popups against the real chain from cubit through repository and API class to the HTTP
// client, with the fake backend at its end. Only the edges are replaced: the picture loader and
// the share popup's builder note what they are asked for, and links go to the fixture's launcher.
// The base class is constructed before these members, which is why their initialisers can already
// use its launcher and log.
class NotificationPopupTest : public PopupRouterTest {
protected:
    void SetUp() override
    {
        PopupRouterTest::SetUp();
        ApiConstant::initSecrets(testBuildConfig());
        // Sends the real HTTP classes to the fake backend; without it they would look for the
        // address elsewhere.
        ApiConstant::setBaseApiUrl(backend.origin());
        backend.on("PUT", "/notifications/*/*", FakeAnswer::json("{}"));
        // The read mark's path contains the device id, so it has to be stored before a popup's
        // button is pressed: notification 11 is marked at /notifications/device-7/11.
        runTask(deviceInfo->saveDeviceId(QStringLiteral("device-7")));
        cubit = makeCubit<NotificationsCubit>(
            capture.log, std::make_shared<NotificationsRepository>(capture.log, std::make_shared<NotificationsApi>(client, dio), deviceInfo));
        // The builder keeps the text it would have shared and returns a bare widget in place of
        // the real popup, so a test reads the result from the shared list.
        sharing = std::make_shared<ShareService>(popupHost, [this](const ShareRequest& r) {
            shared << r.text;
            auto* popup = new QWidget;
            popup->setObjectName(QStringLiteral("share_source_popup"));
            return popup;
        });
    }
    void TearDown() override
    {
        // The base goes first, while the cubit and the store it may still need exist. The store is
        // then flushed while its temporary folder is there, and the static API settings are reset
        // so that the next test does not inherit them.
        PopupRouterTest::TearDown();
        cubit.reset();
        runTask(store->flush());
        ApiConstant::resetForTests();
    }

    NotificationPopup* openNotification(const NotificationModel& n)
    {
        // Stands in for the download: it notes the address and answers with the sample picture. An
        // empty pictureRequests therefore means that the popup refused the address before asking
        // for it.
        auto* popup = new NotificationPopup(n, cubit, links, {nullptr, &capture.log}, [this](QUrl url) -> QCoro::Task<QImage> {
            pictureRequests << url;
            co_return samplePicture();
        });
        open(popup);
        return popup;
    }

    FakeBackend backend;
    TempFolders folders;
    // Has to stay below folders, since members are initialised in the order of their declaration
    // and the path comes from there. On destruction the order is reversed, so this reference goes
    // before the folder.
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(folders.prefs()).filePath("preferences.json"));
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    std::shared_ptr<DioService> dio = std::make_shared<DioService>([] { return QStringLiteral("en"); }, capture.log);
    std::shared_ptr<DeviceInfoStorage> deviceInfo = std::make_shared<DeviceInfoStorage>(capture.log, store);
    std::shared_ptr<NotificationsCubit> cubit;
    std::shared_ptr<LinkService> links = std::make_shared<LinkService>(launcher, capture.log); // on the fixture's launcher
    QList<QUrl> pictureRequests;
    QStringList shared;
    std::shared_ptr<ShareService> sharing;
};

TEST_F(NotificationPopupTest, TheButtonMarksItReadOpensOnlyAnHttpsLinkAndCloses)
{
    // An empty launched list means that nothing may be opened; the row still expects the read mark
    // and the closing of the popup.
    struct Row {
        const char* name;
        NotificationModel n;
        QString caption;
        QList<QUrl> launched;
    };
    // The caption is the button's text in capitals, or CONTINUE where there is none. The https and
    // tg links reach the launcher, while the file address, the network share and the drive path do
    // not.
    const Row rows[] = {
        {"https link", notification(11, "Open the offer", "https://zanto.example/offer"), "OPEN THE OFFER", {QUrl("https://zanto.example/offer")}},
        {"no text in English, no link", notification(12), "CONTINUE", {}},
        {"a local program", notification(13, "Run", "file:///C:/Windows/x.exe"), "RUN", {}},
        {"a network share", notification(14, "Open", "\\\\host\\share\\x.exe"), "OPEN", {}},
        {"a program path", notification(15, "Install", "C:\\Users\\x.exe"), "INSTALL", {}},
        {"a messenger link", notification(16, "Join", "tg://resolve?domain=zanto"), "JOIN", {QUrl("tg://resolve?domain=zanto")}},
        // The read mark names the whole 64-bit id: cut to 32 bits, the first is negative and the
        // second is another notification's (17).
        {"an id past 2^31", notification(3'000'000'000), "CONTINUE", {}},
        {"an id past 2^32", notification(4'294'967'313, "Open the offer", "https://zanto.example/offer"), "OPEN THE OFFER",
         {QUrl("https://zanto.example/offer")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The launcher is shared by the rows, so its list is emptied for each. The backend's
        // requests need no clearing, because each row has an id, and so a path, of its own.
        launcher->launched.clear();
        NotificationPopup* popup = openNotification(r.n);
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->actionButton()->shownText(), r.caption);
        // It opens on its button (past the scroll area around its texts): Return presses it as a
        // click does.
        EXPECT_EQ(QApplication::focusWidget(), popup->actionButton());

        // The loop variable is a reference into the array, so this difference is the row's index:
        // even rows are clicked and odd ones get Return. A copy of the row would make the
        // subtraction meaningless.
        if ((&r - rows) % 2)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(popup->actionButton(), Qt::LeftButton);

        // Built from the full 64-bit id. Cut to 32 bits, 3,000,000,000 would turn into
        // -1,294,967,296 and the wait below would find no request at this path.
        const QString readPath = QStringLiteral("/notifications/device-7/%1").arg(r.n.id);
        ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo(readPath).isEmpty(); }));
        EXPECT_EQ(launcher->launched, r.launched);
        // The popup closes through queued work, so the list of open popups is read only after that
        // has run.
        settle();
        EXPECT_TRUE(openPopups().isEmpty());
    }
}

TEST_F(NotificationPopupTest, ThePictureLoadsOnlyFromAnHttpsAddress)
{
    NotificationPopup* popup = openNotification(notification(21, {}, std::nullopt, "http://cdn.example/p.png"));
    // Gives a load that the popup might have queued the chance to start; without this the empty
    // list would prove little.
    runQueuedWork();
    EXPECT_TRUE(pictureRequests.isEmpty());
    EXPECT_FALSE(popup->picture()->isVisibleTo(popup));
    // The id plays no part in the text, so a notification with any id supplies the expected
    // message. It has to show even when the picture is refused.
    EXPECT_EQ(popup->messageText()->text(), notification(0).messageEn);
    popAndSettle();

    popup = openNotification(notification(22, {}, std::nullopt, "https://cdn.example/p.png"));
    // The picture stays hidden until its image has arrived, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return popup->picture()->isVisibleTo(popup); }));
    // The list was not cleared after the first popup, so a single entry also shows that the http
    // address was not requested late.
    EXPECT_EQ(pictureRequests, QList<QUrl>{QUrl("https://cdn.example/p.png")});
}

TEST_F(NotificationPopupTest, TheBackendsMessageIsDrawnAsPlainTextWithItsMarkupAsWritten)
{
    NotificationModel tagged = notification(31);
    tagged.messageEn = QStringLiteral("New servers are ready. <b>Try them</b> today!");
    NotificationPopup* popup = openNotification(tagged);
    ASSERT_TRUE(popup);
    // The comparison includes the tags, so a popup that stripped them would fail here, and one
    // that rendered them would fail at the next check.
    EXPECT_EQ(popup->messageText()->text(), tagged.messageEn);
    EXPECT_EQ(popup->messageText()->document(), nullptr); // no rich-text document: "<b>" is not markup here
}

TEST_F(NotificationPopupTest, RecommendSharesTheDefaultText)
{
    auto* popup = new RecommendPopup(sharing);
    open(popup);
    QTest::mouseClick(popup->body()->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shared.isEmpty(); }));
    // The expected text is built by the same function the application uses, from the language and
    // the web address, so a change of wording does not break this test.
    EXPECT_EQ(shared, QStringList{defaultShareText(QStringLiteral("en"), ApiConstant::webUrl())});
}

// Each step's text stands centred on its numeral, in each language.
TEST_F(NotificationPopupTest, RecommendStepsCentreTheirTextsOnTheirNumerals)
{
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        CurrentLanguage::set(QLocale(QString::fromLatin1(language)));
        open(new RecommendPopup(sharing));
        const AppLocalizations& t = AppLocalizations::of();
        const QStringList steps{t.recommend_step_share(), t.recommend_step_activate(), t.recommend_step_reward()};
        // Works on what is really painted, not on widget rectangles: a label's box may be centred
        // while the glyphs inside it are not.
        const QList<PaintedText> painted = paintedTexts(*view);
        for (int i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i + 1);
            // Both stay empty until a match is found. A text may be painted in several pieces, for
            // instance one for each wrapped line, so the pieces are united into one rectangle
            // before its centre is taken.
            std::optional<QRectF> numeral;
            std::optional<QRectF> text;
            for (const PaintedText& p : painted) {
                const auto* app = dynamic_cast<const TextApp*>(p.widget);
                if (!app)
                    continue;
                const QRectF ink = p.ink.boundingRect();
                if (app->text() == QString::number(i + 1))
                    numeral = numeral ? numeral->united(ink) : ink;
                else if (app->text() == steps[i])
                    text = text ? text->united(ink) : ink;
            }
            ASSERT_TRUE(numeral && text);
            // Compares vertical centres with a tolerance of 3: a numeral centred at 100 accepts a
            // text centred at 102.5 but not one at 104.
            EXPECT_NEAR(numeral->center().y(), text->center().y(), 3) << "numeral " << numeral->top() << " to " << numeral->bottom()
                                                                        << ", text " << text->top() << " to " << text->bottom();
        }
        // Closes this language's popup, so that the next round's painted texts come from one popup
        // only.
        popAndSettle();
    }
    // The language is global, so it is put back for the tests that follow.
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
}

TEST_F(NotificationPopupTest, ScreenshotsOfTheNotificationAndRecommendationPopups)
{
    NotificationModel offer = notification(31, "Open the offer", "https://zanto.example/offer", "https://cdn.example/p.png");
    offer.buttonTextRu = QStringLiteral("Открыть предложение");
    inEachThemeAndLanguage([&](const Look& look) {
        NotificationPopup* popup = openNotification(offer);
        // The picture arrives after the popup opens; a screenshot taken earlier would lack it.
        ASSERT_TRUE(waitUntil([&] { return popup->picture()->isVisible(); }));
        const bool ru = CurrentLanguage::languageCode() == QLatin1String("ru");
        EXPECT_EQ(popup->actionButton()->shownText(), ru ? QStringLiteral("ОТКРЫТЬ ПРЕДЛОЖЕНИЕ") : QStringLiteral("OPEN THE OFFER"));
        EXPECT_EQ(popup->messageText()->text(), ru ? offer.messageRu : offer.messageEn);
        EXPECT_FALSE(popup->messageText()->text().contains(QLatin1Char('<'))) << "plain text shows no markup";
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("notification_picture_") + look.name()).isEmpty());
        popAndSettle();
    }, view.get());
    // This notification has neither picture nor button text, so the popup is built without a
    // loader and shows its plain form.
    shootPopup(QStringLiteral("notification_text"), [this] { return new NotificationPopup(notification(32), cubit, links, {nullptr, &capture.log}); });
    // A message longer than the window's room: the popup's column scrolls.
    NotificationModel notice = notification(33);
    notice.messageEn = QStringLiteral(
        "On Saturday, 24 January, from 02:00 to 04:00 UTC we are moving our servers in Germany and the Netherlands to new hardware.\n\n"
        "During this time connections to these locations may drop for a few minutes. The application reconnects by itself; if it does not, "
        "pick another server on the home screen or run the best-configuration check in the settings.\n\n"
        "Servers in other countries are not affected. Your subscription, devices and settings stay as they are, and you do not need to "
        "update the application.\n\n"
        "After the move the servers in Frankfurt and Amsterdam will have twice the bandwidth, so evening speeds should be noticeably higher.\n\n"
        "If something still does not work after 04:00 UTC, write to us in the 24/7 support chat in the settings and add your logs: "
        "we answer within a few minutes.");
    notice.messageRu = QStringLiteral(
        "В субботу, 24 января, с 02:00 до 04:00 UTC мы переносим серверы в Германии и Нидерландах на новое оборудование.\n\n"
        "В это время соединение с этими локациями может прерываться на несколько минут. Приложение переподключится само; если этого не "
        "произошло, выберите другой сервер на главном экране или запустите подбор лучшей конфигурации в настройках.\n\n"
        "Серверы в других странах работают как обычно. Ваша подписка, устройства и настройки остаются прежними, обновлять приложение "
        "не нужно.\n\n"
        "После переноса пропускная способность серверов во Франкфурте и Амстердаме вырастет вдвое, и вечером скорость станет заметно выше.\n\n"
        "Если после 04:00 UTC что-то всё ещё не работает, напишите нам в круглосуточную поддержку в настройках и приложите логи: "
        "мы ответим в течение нескольких минут.");
    inEachThemeAndLanguage([&](const Look& look) {
        NotificationPopup* popup = openNotification(notice);
        ASSERT_TRUE(popup);
        const auto bars = popup->findChildren<QScrollBar*>();
        // A maximum above 0 means that the content is taller than the visible part. The
        // orientation is checked because a scroll area has a horizontal bar too.
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](QScrollBar* bar) { return bar->orientation() == Qt::Vertical && bar->maximum() > 0; }))
            << "the message scrolls";
        // The button stands whole in the dialog, under the scrolled text.
        QWidget* dialog = view->findChildren<PopupOverlay*>().last()->frame();
        // Mapped into the dialog's coordinates, since the button's own position is relative to its
        // parent. In a dialog 600 high, a button 48 high at 560 would end at 607, past the last
        // row 599, and fail.
        const QRect button(popup->actionButton()->mapTo(dialog, QPoint(0, 0)), popup->actionButton()->size());
        EXPECT_TRUE(popup->actionButton()->isVisible());
        EXPECT_TRUE(dialog->rect().contains(button)) << "the button at " << button.top() << " to " << button.bottom() << " in a dialog of "
                                                     << dialog->height();
        const auto areas = popup->findChildren<QScrollArea*>();
        // Looks at every scroll area in the popup, because one around the button at any depth
        // would move it along with the text.
        EXPECT_TRUE(std::none_of(areas.begin(), areas.end(), [&](QScrollArea* a) { return a->isAncestorOf(popup->actionButton()); }))
            << "the button does not scroll";
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("notification_long_text_") + look.name()).isEmpty());
        popAndSettle();
    }, view.get());
    shootPopup(QStringLiteral("recommend"), [this] { return new RecommendPopup(sharing); });
}

} // namespace
