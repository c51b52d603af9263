/*
 * Checks the captcha slider from its arithmetic up to the open popup. A drag in widget pixels is
 * clamped, turned into a position in picture pixels and sent to the scripted backend on release,
 * whose answer either leaves an error in the cubit or closes the popup. The popup shows what the
 * cubit holds, so a captcha has to be scripted and fetched before the popup is built. The last
 * test drags in each look and saves pictures.
 */
#include "each_theme_and_language.h"
#include "holder_fixture.h"
#include "kit_fixture.h"
#include "screenshot.h"
#include "view_helpers.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/screens/auth/widgets/auth_captcha_popup.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "async_test.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/router.h"

#include <QBuffer>
#include <QLocale>
#include <QPainter>

namespace {

TEST(CaptchaGeometry, DragTableAtWidth450)
{
    // The captcha pictures in these tests are 300 wide, so at 450 the scale is 450 / 300 = 1.5.
    const CaptchaGeometry g{450};
    EXPECT_DOUBLE_EQ(g.scale(), 1.5);
    EXPECT_DOUBLE_EQ(g.travel(), 362);
    struct Row {
        double drag, offset, x;
    };
    // An offset maps to the picture in proportion: 181 / 362 * 250 = 125. The far end is 250
    // because a 50-wide piece must stay inside 300. A drag of -40 is clamped to 0 and one of 900
    // to 362.
    for (const Row& row : {Row{181, 181, 125}, Row{-40, 0, 0}, Row{900, 362, 250}, Row{0, 0, 0}}) {
        SCOPED_TRACE(row.drag);
        const double offset = g.clampOffset(row.drag);
        EXPECT_DOUBLE_EQ(offset, row.offset);
        EXPECT_DOUBLE_EQ(g.pieceX(offset), row.x);
    }
    // Back from picture to widget pixels by the same scale: 125 * 1.5 = 187.5 and 40 * 1.5 = 60.
    EXPECT_DOUBLE_EQ(g.pieceLeft(125), 187.5);
    EXPECT_DOUBLE_EQ(g.pieceTop(40), 60);
}

// Draws a plain picture with a white ellipse 4 pixels in from the edges and encodes it in memory,
// so the tests need no picture files.
QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(4, 4, -4, -4));
    // The painter has to finish before the image is saved, so that the encoded picture holds all
    // of the drawing.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(CaptchaPicture, DecodedOnlyUnderTheCaps)
{
    EXPECT_FALSE(CaptchaPopup::decodePicture(png({300, 180}, Qt::darkCyan)).isNull());
    // The cap is on a side and not on the area: 2049 by 10 is only 20,490 pixels, fewer than the
    // 54,000 of the accepted picture, yet it is refused. A refusal comes back as a null picture.
    EXPECT_TRUE(CaptchaPopup::decodePicture(png({2049, 10}, Qt::darkCyan)).isNull());
    EXPECT_TRUE(CaptchaPopup::decodePicture("not a picture").isNull());
    EXPECT_TRUE(CaptchaPopup::decodePicture(QByteArray(CaptchaPopup::kMaxPictureBytes + 1, 'a')).isNull());
}

struct CaptchaPopupTest : HolderFixture {
    std::shared_ptr<AuthCubit> cubit;
    std::unique_ptr<CaptchaPopup> popup;
    int closed = 0;

    void SetUp() override
    {
        HolderFixture::SetUp();
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        answerCaptcha("cap-1");
        runTask(cubit->getCaptchaData());
    }
    void TearDown() override
    {
        // The popup was built on a reference to the cubit, so it goes first, and the cubit goes
        // before the base fixture takes down what it was made from. Theme and language are shared
        // by the whole process and are put back because the screenshot test changes them.
        popup.reset();
        cubit.reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        HolderFixture::TearDown();
    }
    // Scripts the answer only; the cubit sees it after the next getCaptchaData(). A second call
    // with another id replaces the first answer.
    void answerCaptcha(const QString& id)
    {
        const QJsonObject o{{"captcha_id", id},
                            {"background", QString::fromLatin1(png({300, 180}, QColor(40, 90, 140)).toBase64())},
                            {"piece", QString::fromLatin1(png({50, 50}, QColor(230, 60, 60)).toBase64())},
                            {"piece_y", 40}};
        backend.on("POST", "/captcha/generate", FakeAnswer::json(QJsonDocument(o).toJson()));
    }
    void showPopup()
    {
        popup = std::make_unique<CaptchaPopup>(*cubit, logs.log, [this] { ++closed; });
        popup->resize(popup->sizeHint());
        popup->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
    }
    void dragThumb(double dx)
    {
        const QPoint start = popup->thumbRect().center().toPoint();
        QTest::mousePress(popup.get(), Qt::LeftButton, {}, start);
        // Built by hand to look like a drag: a move names no button as changed but carries the
        // left one as held. sendEvent delivers it before returning, so the thumb has moved by the
        // time of the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(start) + QPointF(dx, 0), popup->mapToGlobal(QPointF(start) + QPointF(dx, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(popup.get(), &move);
        QTest::mouseRelease(popup.get(), Qt::LeftButton, {}, (QPointF(start) + QPointF(dx, 0)).toPoint());
    }
};

TEST_F(CaptchaPopupTest, ReleaseSendsThePositionAndASolvedCaptchaCloses)
{
    showPopup();
    // The refusal is scripted before the drag because the release itself sends the position.
    backend.on("POST", "/captcha/verify", FakeAnswer::json(R"({"detail":"Incorrect position"})", 400));
    dragThumb(181);
    EXPECT_DOUBLE_EQ(popup->thumbOffset(), 181);
    EXPECT_DOUBLE_EQ(popup->pieceLeft(), 187.5);
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("/captcha/verify").isEmpty(); }));
    // The backend gets picture pixels, 125, and not the 187.5 at which the piece is drawn.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/captcha/verify").last().body).object().value("x_position").toInt(), 125);
    // Waits for the error first. Checked earlier, the closed count would be 0 simply because no
    // answer had come yet.
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().errorMessage.value_or(QString()).isEmpty(); }));
    EXPECT_EQ(closed, 0);

    answerCaptcha("cap-2"); // a new captcha puts the thumb and the piece back
    runTask(cubit->getCaptchaData());
    EXPECT_DOUBLE_EQ(popup->thumbOffset(), 0);
    EXPECT_DOUBLE_EQ(popup->pieceLeft(), 0);

    backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
    // Far past the end: the offset stops at 362, which gives the last position, 250.
    dragThumb(1000);
    EXPECT_DOUBLE_EQ(popup->lastX(), 250);
    ASSERT_TRUE(waitUntil([&] { return closed > 0; }));
    EXPECT_TRUE(cubit->state().isCaptchaCompleted);
}

TEST_F(CaptchaPopupTest, ScreenshotsCaptchaPopup)
{
    // As the sign-in page opens it: a dialog of its own width in the window.
    PopupWindow dialogs(QStringLiteral("/auth"));
    Router& router = dialogs.router;
    const std::shared_ptr<PopupHost>& host = dialogs.host;
    std::unique_ptr<QWidget>& view = dialogs.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    inEachThemeAndLanguage([&](const Look& look) {
        auto* shown = new CaptchaPopup(*cubit, logs.log, [] {}, 450);
        runDetached(openPopup(host, shown, {.customPadding = QMargins(), .maxWidth = 450}));
        runQueuedWork();
        backend.on("POST", "/captcha/verify", FakeAnswer::json(R"({"detail":"Incorrect position"})", 400));
        // The cubit is shared by all looks, so an error from the previous look may still be in its
        // state. Counting requests from here makes the wait below depend on this look's own
        // release.
        const qsizetype sent = backend.requestsTo("/captcha/verify").size();
        const QPoint start = shown->thumbRect().center().toPoint();
        // A drag of 120 puts the piece at 120 / 362 * 250, about 82.9 in picture pixels, so the
        // picture shows it part of the way across.
        const QPoint end = start + QPoint(120, 0);
        QTest::mousePress(shown, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), shown->mapToGlobal(QPointF(end)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &move);
        QTest::mouseRelease(shown, Qt::LeftButton, {}, end);
        ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/captcha/verify").size() > sent && !cubit->state().errorMessage.value_or(QString()).isEmpty(); }));
        runQueuedWork();
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("captcha_popup_%1_%2").arg(look.theme).arg(look.language)).isEmpty());
        router.pop({});
        settle();
    }, view.get());
}

} // namespace
