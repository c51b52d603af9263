// The sign-in road on the real program against the stand-in backend: a first run (no
// preferences), so the splash sends the user to the sign-in page in its onboarding mode; the
// e-mail typed, the slider captcha dragged onto its gap, the code e-mailed, its six digits typed,
// the device signed in to the demo account, and home. Clicks and drags go to the window's own
// coordinates (800 by 652) on Qt's VNC platform.

#include "running_program.h"
#include "standin_sign_in.h"

namespace {

// The body of the stand-in's first logged request that starts with request, e.g. "POST /auth";
// waits for it.
QJsonObject bodyOf(Child& backend, const QByteArray& request)
{
    if (!backend.says(request + " {"))
        return {};
    for (const QByteArray& line : backend.out.split('\n'))
        if (line.startsWith(request + " {"))
            return QJsonDocument::fromJson(line.mid(request.size() + 1)).object();
    return {};
}

// A first run (no preferences), which the splash sends to the sign-in page: the e-mail typed,
// the captcha dragged onto its gap, CONTINUE pressed. Returns the captcha's verify request body.
void askForTheCode(TempFolders& temp, Child& backend, Child& client, VncClient& vnc, const QString& email, QJsonObject& verify)
{
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, programEnvironment(temp), "route replace: /splash -> /auth\n"));
    constexpr QRgb accent = 0xff0633;
    ASSERT_TRUE(vnc.waitUntilShows(430, 540, accent)) << "the e-mail page's CONTINUE";

    // The e-mail typed into its field; the captcha card opens the popup with a fetched captcha.
    vnc.click(592, 305);
    vnc.type(email.toLatin1());
    qsizetype at = client.out.size();
    vnc.click(540, 448);
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /auth -> /auth")) << client.out.toStdString();
    const int captchas = int(backend.out.count("POST /captcha/generate"));
    ASSERT_GE(captchas, 1) << backend.out.toStdString();

    // The thumb dragged onto the gap: the popup is 450 wide (left at 174), so the thumb travels
    // 450 - 2 * 16 - 56 = 362 pixels for the captcha's 300 - 50 = 250 units.
    ASSERT_TRUE(vnc.waitUntilShows(200, 450, accent)) << "the slider's thumb";
    const int gap = StandinSignIn::gapLeftOfNth(captchas);
    at = client.out.size();
    vnc.drag({218, 450}, {218 + int(std::lround(gap * 362 / 250.0)), 450});
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /auth -> /auth")) << client.out.toStdString();
    verify = bodyOf(backend, "POST /captcha/verify");
    EXPECT_EQ(verify.value("captcha_id").toString(), QStringLiteral("standin-captcha-%1").arg(captchas)) << backend.out.toStdString();
    EXPECT_LE(std::abs(verify.value("x_position").toInt(-1000) - gap), StandinSignIn::kTolerance) << backend.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(412, 448, 0x2eb867)) << "the captcha card's solved border";

    // CONTINUE: the code is asked for this device.
    vnc.click(593, 560);
}

} // namespace

TEST(SignInRoad, FromTheFirstRunThroughTheCaptchaAndTheCodeToASignedInDevice)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    const QJsonObject data = roadDemoData();
    const QString code = data.value("signIn").toObject().value("code").toString();
    const QString account = data.value("signIn").toObject().value("accountId").toString();
    const QString email = QStringLiteral("demo@zanto.example");
    ASSERT_EQ(code.size(), 6);
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("premium"), data));

    Child client;
    VncClient vnc;
    QJsonObject verify;
    ASSERT_NO_FATAL_FAILURE(askForTheCode(temp, backend, client, vnc, email, verify));

    // The code is e-mailed for this device, and the code page shows its six boxes. The first box's left border just above where the e-mail page had its field, and its inside
    // where that field had its top border, in the focus colour: the box holds the keyboard focus.
    ASSERT_TRUE(waitUntil([&] { return vnc.shows(411, 292, 0xfdfdfd) && vnc.shows(420, 300, 0x2e3139); })) << "the first code box";
    const QJsonObject send = bodyOf(backend, "POST /auth");
    EXPECT_EQ(send.value("email").toString(), email) << backend.out.toStdString();
    EXPECT_EQ(send.value("captcha_id").toString(), verify.value("captcha_id").toString()) << backend.out.toStdString();
    EXPECT_EQ(send.value("device_id").toString(), storedPreferences(temp).value("device_id").toString()) << backend.out.toStdString();
    EXPECT_FALSE(send.value("device_id").toString().isEmpty());

    // The code typed into the focused first box: the sixth digit submits it, and the device is
    // signed in to the demo account; the success popup's CONTINUE goes home.
    qsizetype at = client.out.size();
    vnc.type(code.toLatin1());
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /auth -> /auth")) << client.out.toStdString();
    EXPECT_EQ(bodyOf(backend, "POST /auth/verify"), (QJsonObject{{"email", email}, {"token", code.toInt()}})) << backend.out.toStdString();
    EXPECT_EQ(backend.out.count("POST /auth/verify"), 1);
    EXPECT_TRUE(waitUntil([&] { return storedPreferences(temp).value("account_id").toString() == account; }))
        << QJsonDocument(storedPreferences(temp)).toJson().toStdString();
    // The popup drawn (it opens with the focus on CONTINUE, which changes its look).
    settledPicture(vnc);
    at = client.out.size();
    vnc.click(398, 559);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /auth -> /auth")) << client.out.toStdString();
    EXPECT_TRUE(client.saysAfter(at, "-> /home\n")) << client.out.toStdString();

    // The console holds neither the code, the e-mail nor the account id.
    for (const QString& secret : {code, email, account})
        EXPECT_FALSE(client.out.contains(secret.toUtf8())) << secret.toStdString();

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The stand-in's account at its device limit refuses the code: the sign-in page closes and the
// device-limit popup opens (saved for a person to look at).
TEST(SignInRoad, AtTheDeviceLimitTheCodeRequestOpensTheDeviceLimitPopup)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("device-limit"), roadDemoData()));
    Child client;
    VncClient vnc;
    QJsonObject verify;
    ASSERT_NO_FATAL_FAILURE(askForTheCode(temp, backend, client, vnc, QStringLiteral("demo@zanto.example"), verify));
    ASSERT_TRUE(backend.says("POST /auth {")) << backend.out.toStdString();
    // After the captcha's popup, the second: the device-limit popup.
    ASSERT_TRUE(waitUntil([&] { return client.out.count("route push popup:") >= 2; }, 30000)) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("sign_in_device_limit_popup"));

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
