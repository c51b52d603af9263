/*
 * Types, clicks, pastes and erases in a row of six one-digit boxes and checks the digits, the
 * focus and the requests that follow. Keys enter through the widgets, digits are read back from
 * the cubit's controllers, and a completed code ends as a JSON token that the scripted backend
 * records. The fixture shares one cubit between the widgets and the assertions, so a test can also
 * fill boxes or submit through the cubit directly. The window has to be shown and active before
 * focus can be checked, and submission is asynchronous, so the tests wait for the verified status
 * before counting requests.
 */
#include "each_theme_and_language.h"
#include "holder_fixture.h"
#include "kit_fixture.h"
#include "screenshot.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_field_block.h"
#include "foundation/core/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>

using namespace std::chrono_literals;

namespace {

struct TokenEntryTest : HolderFixture {
    std::shared_ptr<AuthCubit> cubit;
    std::unique_ptr<QWidget> window;
    // Not owned: the window deletes it as a child, so the pointer dangles after window.reset()
    // until showBlock() or a test sets it again.
    TokenFieldBlock* block = nullptr;
    QObject scrollBarLook; // the window's, for as long as the test runs

    void SetUp() override
    {
        HolderFixture::SetUp();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        themeEveryScrollBar(&scrollBarLook);
        // Both timings are in place before the cubit is made, so it finds them whether it reads
        // them at construction or later.
        timings().signInCodePause = 0ms;
        timings().signInResendTick = 24h; // the tests tick the countdown themselves
        cubit = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        answerSubscription(SubscriptionAnswerFields{});
        // Verification succeeds by default, so a test that expects no submission has to look at
        // the recorded requests.
        backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-1"})"));
    }
    void TearDown() override
    {
        // The widgets go before the cubit they were built on.
        window.reset();
        cubit.reset();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        // The screenshot test goes through the languages, while other tests compare English texts;
        // without this the outcome would depend on the order of the tests.
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        Timings::reset();
        HolderFixture::TearDown();
    }
    void showBlock()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        block = new TokenFieldBlock(*cubit, Clock::current());
        layout->addWidget(block);
        layout->addStretch();
        // On the page background of the current theme, as the sign-in page shows it.
        window->setAutoFillBackground(true);
        window->setPalette(ThemeApp::palette(CurrentTheme::data()));
        window->resize(420, 220);
        window->show();
        // Qt gives keyboard focus only to widgets of the active window, so without activation and
        // the wait below focusedBox() would find nothing.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
    }
    // Index of the box with the focus, or -1 when it is elsewhere.
    int focusedBox() const
    {
        for (int i = 0; i < AuthCubit::kCodeLength; ++i)
            if (block->box(i)->hasFieldFocus())
                return i;
        return -1;
    }
    // Joins the cubit's controllers, not the widgets' texts. A blank box holds one space, so
    // positions stay readable: "17    " is 1 and 7 followed by four blanks.
    QString boxes() const
    {
        QString out;
        for (int i = 0; i < AuthCubit::kCodeLength; ++i)
            out += cubit->codeController(i).text();
        return out;
    }
    // A solved captcha and a sent code for the address; the countdown at 59.
    void sendCode(const QString& address)
    {
        backend.on("POST", "/auth", FakeAnswer::json("{}"));
        backend.on("POST", "/captcha/generate", FakeAnswer::json(R"({"captcha_id":"c","background":"aGk=","piece":"aGk=","piece_y":1})"));
        backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
        runTask(cubit->getCaptchaData());
        runTask(cubit->sendCaptchaPuzzlePartPosition(10));
        cubit->emailController().setText(address);
        runTask(cubit->registerUser());
        // Ticked by hand because the 24h period keeps the timer from firing during a test.
        cubit->onResendTick();
    }
    // Focuses the editor directly, without a click, so the caret rules for mouse clicks play no
    // part here.
    void press(int box, Qt::Key key)
    {
        block->box(box)->editor()->setFocus();
        QTest::keyClick(block->box(box)->editor(), key);
    }
};

TEST_F(TokenEntryTest, TypingMovesTheFocusAndTheSixthDigitSubmitsOnce)
{
    showBlock();
    block->box(0)->editor()->setFocus();
    for (int i = 0; i < 6; ++i) {
        // Goes to whichever widget has the focus, so a focus that failed to move would put the
        // digit in the wrong box. Key_1 + i runs from 1 to 6.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_1 + i));
        if (i < 5)
            EXPECT_EQ(focusedBox(), i + 1);
    }
    // Nothing here calls submit; the sixth key alone has to lead to the verified status.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == AuthStatus::verified; }));
    EXPECT_EQ(backend.requestsTo("/auth/verify").size(), 1);
    // toInteger() gives 0 for a JSON string, so this also checks that the token was sent as a
    // number.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/auth/verify").first().body).object().value("token").toInteger(), 123456);
}

TEST_F(TokenEntryTest, ReplaceAndBackspaceRules)
{
    showBlock();
    cubit->handlePasteCode({"1", "2", "3", " ", " ", " "});
    press(1, Qt::Key_7); // a digit in a full box replaces it
    EXPECT_EQ(boxes(), "173   ");
    EXPECT_EQ(focusedBox(), 2);

    press(3, Qt::Key_Backspace); // empty box 3: erases box 2 and goes there
    EXPECT_EQ(boxes(), "17    ");
    EXPECT_EQ(focusedBox(), 2);

    // Fills the last box without a key press; the digit comes first, then the index.
    cubit->updateCodeDigit("9", 5);
    press(5, Qt::Key_Backspace); // box 5: emptied, the focus stays
    EXPECT_EQ(cubit->codeController(5).text(), " ");
    EXPECT_EQ(focusedBox(), 5);

    press(0, Qt::Key_A); // letters never reach a box
    EXPECT_EQ(cubit->codeController(0).text(), "1");
    // The last box was filled above while boxes 2 to 4 were blank, and that alone must not submit.
    EXPECT_TRUE(backend.requestsTo("/auth/verify").isEmpty());
}

// A real click anywhere in a box leaves the caret at the end of its text, so a digit typed after a
// click left of the box's digit replaces it; Enter on the last box keeps the focus there and sends
// nothing, on the others it moves on.
TEST_F(TokenEntryTest, AClickPutsTheCaretAtTheEndAndEnterOnTheLastBoxDoesNothing)
{
    showBlock();
    // Clicks two pixels from the left edge, where the caret would normally land before the digit,
    // and returns the editor so the next key can go to it.
    const auto clickLeftIn = [this](int box) {
        QWidget* editor = block->box(box)->editor();
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, editor->height() / 2));
        return editor;
    };

    // Filling all six boxes through the cubit does not submit, which is why no request is expected
    // further down.
    cubit->handlePasteCode({"1", "2", "3", "4", "5", "6"});
    QTest::keyClick(clickLeftIn(0), Qt::Key_Return);
    EXPECT_EQ(focusedBox(), 1) << "Enter moves on from the boxes before the last";
    QTest::keyClick(clickLeftIn(5), Qt::Key_Return);
    // Gives a late focus change or request time to show before the checks that nothing happened.
    settle();
    EXPECT_EQ(focusedBox(), 5) << "Enter on the last box keeps the focus there";
    EXPECT_EQ(boxes(), "123456");
    EXPECT_TRUE(backend.requestsTo("/auth/verify").isEmpty());

    cubit->handlePasteCode({"1", "5", " ", "2", "4", "9"});
    struct Row {
        const char* name;
        int box;
        Qt::Key key;
        QString boxes;
        int focused;
    };
    // The rows build on each other. From "15 249", typing 3 in box 1 gives "13 249" with the focus
    // on 2; typing 7 in box 2 then gives "137249" with the focus on 3.
    const std::vector<Row> rows{
        {"left of a digit", 1, Qt::Key_3, "13 249", 2},
        {"left of the blank", 2, Qt::Key_7, "137249", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* editor = static_cast<QLineEdit*>(clickLeftIn(row.box));
        ASSERT_EQ(focusedBox(), row.box);
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());
        QTest::keyClick(editor, row.key);
        EXPECT_EQ(boxes(), row.boxes);
        EXPECT_EQ(focusedBox(), row.focused);
    }
    // Left of the last digit: the typed one is the code's last.
    QTest::keyClick(clickLeftIn(5), Qt::Key_8);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == AuthStatus::verified; }));
    // Still one request in total: the 7 typed into box 2 completed the code too, but only the
    // digit typed in the last box submitted it.
    ASSERT_EQ(backend.requestsTo("/auth/verify").size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/auth/verify").first().body).object().value("token").toInteger(), 137248);
}

// The paste key spreads a pasted run of digits from the focused box on and submits once the sixth
// box is filled, as typing does.
TEST_F(TokenEntryTest, APastedCodeSpreadsOverTheBoxesFromTheFocusedOne)
{
    struct Row {
        const char* name;
        int box;
        QString clipboard;
        QString boxes;
        int focused;
        bool submits;
    };
    // A run is cut at the last box: "12345" from box 3 leaves 123 and drops 45, and reaching the
    // last box counts as the sixth digit even with boxes 0 to 2 blank. One letter rejects the
    // whole paste, and the focus stays.
    const std::vector<Row> rows{
        {"the whole code into the first box", 0, "246810", "246810", 5, true},
        {"with blanks around and inside", 0, " 246 810\n", "246810", 5, true},
        {"a shorter run from the third box", 2, "98", "  98  ", 4, false},
        {"a longer run than the boxes left", 3, "12345", "   123", 5, true},
        {"not only digits", 0, "24a810", "      ", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.reset();
        // The digits live in the cubit and outlast the window, so each row has to blank them
        // itself.
        cubit->resetCodeControllers();
        backend.clearRequests();
        showBlock();
        int sixthDigits = 0;
        block->setOnSixthDigit([&] { ++sixthDigits; });
        QGuiApplication::clipboard()->setText(row.clipboard);
        QWidget* editor = block->box(row.box)->editor();
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, editor->height() / 2));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(boxes(), row.boxes);
        EXPECT_EQ(focusedBox(), row.focused);
        EXPECT_EQ(sixthDigits, row.submits ? 1 : 0);
        // True for the first row only. The status belongs to the shared cubit, so in a later row
        // this wait could be met by an earlier result.
        if (row.clipboard == "246810") {
            ASSERT_TRUE(waitUntil([&] { return cubit->state().status == AuthStatus::verified; }));
            ASSERT_EQ(backend.requestsTo("/auth/verify").size(), 1);
            EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/auth/verify").first().body).object().value("token").toInteger(), 246810);
        }
        // Lets pending work finish while the counter that the callback refers to still exists.
        settle();
    }
}

TEST_F(TokenEntryTest, ResendLinkAndErrorLine)
{
    EXPECT_EQ(TokenFieldBlock::countdownText("Resend Code", 59), "Resend Code (59)");
    showBlock();
    EXPECT_TRUE(block->resendButton()->isVisible()); // nothing sent yet: counter 0
    sendCode("a@b.co");
    EXPECT_EQ(block->resendCountdown()->text(), "Resend Code (59)");
    EXPECT_FALSE(block->resendButton()->isVisible());
    EXPECT_FALSE(block->errorLine()->isVisible());

    cubit->handlePasteCode({"1", "2", " ", "4", "5", "6"});
    // Called directly because filling the boxes through the cubit does not submit; the blank third
    // box makes the code invalid.
    runTask(cubit->submitVerification());
    EXPECT_TRUE(block->errorLine()->isVisible());
    EXPECT_EQ(block->errorLine()->text(), "Please enter a valid 6-digit code");
    EXPECT_EQ(block->box(0)->text(), " "); // the boxes took the new controllers
}

TEST_F(TokenEntryTest, AClipboardCodeSubmitsOnceAndTheBoxesHoldItWhenRead)
{
    // A real pause leaves a moment between filling and submitting in which the boxes can be read.
    timings().signInCodePause = 20ms;
    showBlock();
    int sixthDigits = 0;
    block->setOnSixthDigit([&] { ++sixthDigits; });
    // Unlike Ctrl+V in an editor, which reports the sixth digit, this entry point submits without
    // calling the callback.
    block->pasteCode({"6", "5", "4", "3", "2", "1"});
    EXPECT_EQ(boxes(), "654321"); // filled before the pause ends
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == AuthStatus::verified; }));
    ASSERT_EQ(backend.requestsTo("/auth/verify").size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/auth/verify").first().body).object().value("token").toInteger(), 654321);
    EXPECT_EQ(sixthDigits, 0); // only a typed sixth digit reports itself
}

TEST_F(TokenEntryTest, TheCodePageTitlesTheAddressAndBackReturnsToTheEmailPage)
{
    // The blanks around the address must be gone from the page title below.
    sendCode(" a@b.co ");
    window = std::make_unique<TokenEnterScreen>(*cubit, Clock::current());
    auto* page = static_cast<TokenEnterScreen*>(window.get());
    // Lets focusedBox() work on the panel inside the full page, since showBlock() is not used
    // here.
    block = page->codePanel();
    window->resize(420, 420);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->title()->text(), "Enter the code sent to a@b.co");
    EXPECT_EQ(focusedBox(), 0);
    // Changed after the code was sent, to show that going back clears the field whatever it holds.
    cubit->emailController().setText("typed again");
    page->backButton()->click();
    EXPECT_EQ(cubit->state().status, AuthStatus::initial);
    EXPECT_TRUE(cubit->emailController().text().isEmpty());
    // Going back stops the timer but keeps the remaining count.
    EXPECT_EQ(cubit->state().resendCounter, 59);
    EXPECT_FALSE(cubit->isResendTimerRunning());
}

TEST_F(TokenEntryTest, ScreenshotsTokenFieldBlock)
{
    inEachThemeAndLanguage([&](const Look& look) {
        // Built anew for each look, because the window takes its palette from the theme current at
        // that moment.
        showBlock();
        // Has to come before the digits: a rejected submit swaps in blank controllers, which would
        // wipe them from the picture.
        runTask(cubit->submitVerification()); // blank boxes: the error line shows
        cubit->handlePasteCode({"4", "7", "1", " ", " ", " "});
        QCoreApplication::processEvents();
        EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("token_field_block_%1_%2").arg(look.theme).arg(look.language)).isEmpty());
    });
}

} // namespace
