// A purchase on the real program against the stand-in backend: a signed-in user on the free
// plan opens the subscription tab, the plan's page, its buy button, agrees to the terms, picks a
// payment method and CONTINUE from the keyboard; the in-app web view opens the stand-in's https
// payment page, which shows its own text before the user presses "Pay" and then goes back; the
// status poll sees "paid", the subscription, the traffic and the devices are reloaded and the
// success popup shows. The browser engine starts only with the payment page. Clicks go to the
// window's own coordinates (800 by 652) on Qt's VNC platform.

#include "running_program.h"

#include <QDateTime>

namespace {

// The account a user signed in with earlier on this device, which the device list names.
const QString kAccount = QStringLiteral("demo-account-7");
const QString kDeviceShort = QStringLiteral("e2e0road0device0000000000000001");
const QString kDevice = kDeviceShort + QStringLiteral("_") + QString(64, QLatin1Char('7'));

// Whether a browser engine process runs as a child of the program.
bool runsBrowserEngine(qint64 pid)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "<pid> (<command>) <state> <parent pid> …"
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (close > 0 && rest.size() > 1 && rest.at(1).toLongLong() == pid && line.mid(line.indexOf('(') + 1).startsWith("QtWebEngine"))
            return true;
    }
    return false;
}

// The payment page as the web view draws it, before anything is pressed in it: its own text
// shows (not a blank page): the heading and the two lines of its description in the page's dark
// text on its card, and the Pay button's label in light text on its red. The picture is saved
// for a person to look at.
void expectPaymentPageShown(VncClient& vnc)
{
    const QRect card(220, 200, 360, 170);
    const QRect payButton(240, 372, 320, 36);
    QImage picture;
    const bool shown = waitUntil([&] {
        picture = vnc.picture();
        return inkLines(picture, card, 0x1e2025).size() >= 3 && !inkLines(picture, payButton, 0xfdfdfd).isEmpty();
    }, 30000);
    saveRoadPicture(picture, QStringLiteral("purchase_payment_page"));
    EXPECT_TRUE(shown) << "the page's heading, description and Pay label: " << inkLines(picture, card, 0x1e2025).size()
                       << " dark lines on the card, " << inkLines(picture, payButton, 0xfdfdfd).size() << " light lines on Pay";
}

} // namespace

TEST(PurchaseRoad, FromThePlanThroughThePaymentPageToTheSuccessPopupAndTheReloads)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    QJsonObject data = roadDemoData();
    QJsonArray routes = data.value("routes").toArray();
    for (qsizetype i = 0; i < routes.size(); ++i)
        if (routes.at(i).toObject().value("path") == QLatin1String("/subaccount/*"))
            routes.replace(i, QJsonObject{{"method", "GET"},
                                          {"path", "/subaccount/*"},
                                          {"json", QJsonArray{QJsonObject{{"device_name", "Road laptop"}, {"mac", kDeviceShort}}}}});
    data.insert("routes", routes);
    // The free account has not accepted the terms yet.
    withFreeTermsNotAccepted(data);
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("free"), data));

    // Signed in earlier on this device, not the first run, the start-up's promo and end popups seen.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(temp, {{"is_first_run", false},
                            {"account_id", kAccount},
                            {"device_id", kDevice},
                            {"auth_popup_shown_date", now},
                            {"recommend_popup_shown_date", now},
                            {"stop_counting_gigabytes_popup_shown_date", now},
                            {"is_end_subscription_popup_shown", true}});

    const QProcessEnvironment env = webViewProgramEnvironment(temp);
    Child client;
    VncClient vnc;
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, env));
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(client, vnc));
    const qint64 pid = client.process.processId();

    // The subscription tab, SUBSCRIBE on the account card, the plan's BUY, the terms' I AGREE:
    // the payment methods. Each press waits until the screen shows what is pressed.
    const auto step = [&](int x, int y, const QByteArray& line) {
        const qsizetype at = client.out.size();
        vnc.click(x, y);
        return client.saysAfter(at, line);
    };
    constexpr QRgb accent = 0xff0633;
    ASSERT_TRUE(step(610, 89, "route replace: /home -> /subscription_desktop")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(60, 350, accent));
    ASSERT_TRUE(step(200, 350, "route push: /subscription_desktop -> /subscription")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(60, 505, accent));
    ASSERT_TRUE(step(395, 505, "route push popup: /subscription -> /subscription")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(320, 379, accent)) << "the terms' I AGREE";
    const qsizetype beforeAgree = backend.out.size();
    ASSERT_TRUE(step(399, 379, "route pop popup: /subscription -> /subscription\n")) << client.out.toStdString();
    const qsizetype termsClosed = client.out.lastIndexOf("route pop popup");
    ASSERT_TRUE(client.saysAfter(termsClosed, "route push popup: /subscription -> /subscription")) << client.out.toStdString();
    EXPECT_TRUE(backend.saysAfter(beforeAgree, "POST /accept-tos/" + kAccount.toUtf8())) << backend.out.toStdString();
    EXPECT_FALSE(runsBrowserEngine(pid)) << "the browser engine starts with the payment page, not before";

    // From the keyboard, which the popup holds on its first control, its close control: Tab to
    // "Foreign card" (its VISA logo shown), Return; Tab past "Cryptocurrency" to CONTINUE,
    // Return: the link request, then the payment page in the web view.
    ASSERT_TRUE(vnc.waitUntilShows(522, 321, 0x1a1f71));
    qsizetype at = client.out.size();
    vnc.press(kTab);
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "change_pay_subscription_popup selectService Foreign card")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(230, 462, accent)) << "CONTINUE";
    const qsizetype beforeLink = backend.out.size();
    at = client.out.size();
    vnc.press(kTab);
    vnc.press(kTab);
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push: /subscription -> /webview")) << client.out.toStdString();
    ASSERT_TRUE(backend.saysAfter(beforeLink, "POST /payment/stripe/create")) << backend.out.toStdString();
    const QByteArray linkRequest = backend.out.mid(backend.out.indexOf("POST /payment/stripe/create", beforeLink)).split('\n').first();
    const QJsonObject body = QJsonDocument::fromJson(linkRequest.mid(linkRequest.indexOf('{'))).object();
    EXPECT_EQ(body, (QJsonObject{{"mac", kAccount}, {"plan", "premium30days"}})) << linkRequest.toStdString();
    ASSERT_TRUE(client.says("web_view_screen load ended: 127.0.0.1", 60000)) << client.out.toStdString();
    EXPECT_TRUE(backend.out.contains("GET /pay/demo-1")) << backend.out.toStdString();
    EXPECT_TRUE(runsBrowserEngine(pid));

    // "Pay" in the page (the web view takes the click as any other view): the stand-in records
    // the payment and answers its "Payment completed" page, which has no buttons.
    ASSERT_TRUE(vnc.waitUntilShows(260, 390, accent, 60000)) << "the page's Pay button";
    ASSERT_NO_FATAL_FAILURE(expectPaymentPageShown(vnc));
    const qsizetype beforePay = client.out.size();
    vnc.click(398, 390);
    ASSERT_TRUE(backend.says("POST /pay/demo-1/paid")) << backend.out.toStdString();
    ASSERT_TRUE(client.saysAfter(beforePay, "web_view_screen load ended: 127.0.0.1")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(260, 390, 0xf4f4f4)) << "the completed page";

    // Back: the poll sees "paid"; the subscription, both traffic counters and the device list are
    // reloaded, then the success popup shows; its CONTINUE goes home.
    const qsizetype beforeBack = backend.out.size();
    // The back arrow, in the page's bar below the window's title bar.
    ASSERT_TRUE(step(27, 36 + 28, "route pop: /subscription -> /webview")) << client.out.toStdString();
    ASSERT_TRUE(backend.saysAfter(beforeBack, "GET /payment/status/demo-1")) << backend.out.toStdString();
    ASSERT_TRUE(client.saysAfter(beforePay, "route push popup: /subscription -> /subscription")) << client.out.toStdString();
    EXPECT_TRUE(client.out.indexOf(R"({"status":"paid"})", beforePay) >= 0) << client.out.toStdString();
    const qsizetype paid = backend.out.indexOf("GET /payment/status/demo-1", beforeBack);
    for (const QString& reload : {"GET /subscription/" + kAccount + "?platform=windows", "GET /used-data/" + kAccount + "?wl=0",
                                  "GET /used-data/" + kAccount + "?wl=1", "GET /subaccount/" + kAccount})
        EXPECT_TRUE(backend.saysAfter(paid, reload.toUtf8())) << reload.toStdString() << "\n" << backend.out.toStdString();
    // The popup drawn (it opens with the focus on CONTINUE, which changes its look).
    settledPicture(vnc);
    const qsizetype beforeContinue = client.out.size();
    ASSERT_TRUE(step(398, 440, "route pop popup: /subscription -> /subscription")) << client.out.toStdString();
    EXPECT_TRUE(client.saysAfter(beforeContinue, "-> /home")) << client.out.toStdString();
    EXPECT_EQ(backend.out.count("POST /payment/stripe/create"), 1);

    // Home: the premium server that the free plan locked is selectable now, its flag shown in
    // place of the lock; its tile connects with that server's configuration.
    saveRoadPicture(settledPicture(vnc), QStringLiteral("purchase_home"));
    ASSERT_TRUE(vnc.waitUntilShows(470, 552, 0xffe600)) << "the Germany tile's flag";
    const qsizetype beforePick = backend.out.size();
    vnc.click(585, 545);
    EXPECT_TRUE(backend.saysAfter(beforePick, "/de-fra")) << backend.out.toStdString();

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
