/*
 * Checks that a sign-in code copied elsewhere is picked up when the application becomes active
 * again on the sign-in page. The cubit asks for the current location, compares it with /auth,
 * reads the real application clipboard, splits six ASCII digits into its state and then empties
 * the clipboard. When a condition fails, both the state and the clipboard must stay as they were.
 * The tests steer it through the location variable, the clipboard text and the application state
 * passed in. The clipboard is shared by the whole process, so it is cleared after each test.
 */
#include "presentation/bloc/clipboard/clipboard_cubit.h"

#include "foundation/core/app_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

struct ClipboardCubitTest : ::testing::Test {
    std::optional<QString> location = QStringLiteral("/auth");
    // The lambda reads location anew at each call, so a test moves the user to another page by
    // assigning to it.
    std::shared_ptr<ClipboardCubit> cubit =
        makeCubit<ClipboardCubit>(ClipboardCubit::Deps{.currentLocation = [this] { return location; }});
    QClipboard* clipboard = QGuiApplication::clipboard();

    void TearDown() override { clipboard->clear(); }
};

TEST_F(ClipboardCubitTest, OnlySixAsciiDigitsAreTakenAndTheClipboardEmptied)
{
    struct Case {
        const char* text;
        bool taken;
    };
    // The near misses each rule out a looser check: trimming would accept the padded ones, a
    // pattern ending in $ would accept the trailing newline, and QChar::isDigit would accept the
    // Arabic-Indic digits.
    const Case cases[] = {
        {"123456", true},   {"1234567", false}, {"12345 ", false},       {" 123456", false},
        {"12a456", false},  {"12345", false},   {"123456\n", false},     {"", false},
        {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6", false}, // Arabic-Indic digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        clipboard->setText(text);
        // Drops the digits an earlier case left behind. Without this the refused cases would still
        // see the six digits taken from the first one.
        cubit->updateText({});
        cubit->onApplicationStateChanged(Qt::ApplicationActive);
        if (c.taken) {
            EXPECT_EQ(cubit->state().digits, (QStringList{"1", "2", "3", "4", "5", "6"}));
            EXPECT_EQ(clipboard->text(), QString());
        } else {
            EXPECT_TRUE(cubit->state().digits.isEmpty());
            EXPECT_EQ(clipboard->text(), text) << "left untouched";
        }
    }
}

TEST_F(ClipboardCubitTest, TheClipboardIsReadOnlyWhenReturningToTheSignInPage)
{
    clipboard->setText("654321");
    struct Case {
        const char* name;
        std::optional<QString> location;
        Qt::ApplicationState state;
    };
    // Each case breaks just one condition: the first three the location, the last the application
    // state. The clipboard holds a valid code throughout, so its content cannot be the reason for
    // leaving it.
    const Case untouched[] = {
        {"another page", QStringLiteral("/home"), Qt::ApplicationActive},
        {"a page below the sign-in page", QStringLiteral("/auth/code"), Qt::ApplicationActive},
        {"no navigator", std::nullopt, Qt::ApplicationActive},
        {"going to the background", QStringLiteral("/auth"), Qt::ApplicationInactive},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.name);
        location = c.location;
        cubit->onApplicationStateChanged(c.state);
        EXPECT_FALSE(cubit->state().loaded);
        EXPECT_EQ(clipboard->text(), "654321");
    }

    // The application's own signal reaches the holder.
    location = QStringLiteral("/auth");
    // Emitting by hand runs the connected slots without a real change of focus.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(cubit->state().loaded);
    EXPECT_EQ(cubit->state().digits.join(""), "654321");
}

TEST_F(ClipboardCubitTest, AFailingRouteLookupIsIgnored)
{
    // The exception must be caught inside the cubit. If it escaped from the call below, the test
    // would fail there.
    auto failing = makeCubit<ClipboardCubit>(ClipboardCubit::Deps{
        .currentLocation = []() -> std::optional<QString> { throw std::runtime_error("no router"); }});
    clipboard->setText("123456");
    failing->onApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(failing->state().loaded);
    EXPECT_EQ(clipboard->text(), "123456");
}

TEST_F(ClipboardCubitTest, AHolderWithoutTheLocationOfThePageShownIsNotMade)
{
    // The missing callback is refused when the cubit is made, not at the first return to the
    // application.
    EXPECT_THROW(makeCubit<ClipboardCubit>(ClipboardCubit::Deps{}), Exception);
}

TEST_F(ClipboardCubitTest, UpdateTextPassesTheListAndEveryOfferIsDelivered)
{
    int transitions = 0;
    // Counts each delivery, even of an equal state: the two empty lists in a row count as two,
    // which with the filled one makes three.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++transitions; });
    cubit->updateText({});
    cubit->updateText({});
    cubit->updateText({"1", "2"});
    EXPECT_EQ(transitions, 3);
    EXPECT_EQ(cubit->state().digits, (QStringList{"1", "2"}));
}

} // namespace
