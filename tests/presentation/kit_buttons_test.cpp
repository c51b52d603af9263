/*
 * Checks the colours, captions, presses, focus registration and sizing of the kit's main, icon and
 * redirect buttons. The colour rules are called directly as functions of style, focus and theme,
 * while the other tests show real buttons and send them mouse clicks and key presses. Keyboard use
 * goes through the focus service: a button with a focus id registers there, can be asked for by
 * that id and then answers to select keys. Presses are counted in local variables or recorded by
 * fake launcher and popup objects, so no link or popup is really opened.
 */
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include "core/utils/platform/link_service.h"
#include "foundation/core/app_error.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/popup_host.h"

#include "async_test.h"
#include "fake_launcher.h"
#include "fake_popup_host.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "layout_check.h"

#include <QHBoxLayout>

namespace {

class ButtonsTest : public KitTest {
protected:
    void TearDown() override
    {
        // The locator outlives a single test, so it is emptied here to keep one test's entries
        // from reaching the next.
        sl.reset();
        KitTest::TearDown();
    }
};

TEST_F(ButtonsTest, StyleColoursFollowTheFocus)
{
    // A transparent colour and std::nullopt are different results: the outlined style has a
    // transparent fill, while a style without a border gives no border colour at all.
    const QColor none(Qt::transparent);
    const QColor red = KitColors::accentRed();
    const QColor custom(1, 2, 3);
    for (int themeIndex : {0, 1}) {
        const ThemeData& t = *ThemeApp::items().at(themeIndex).data;
        struct Case {
            const char* name;
            ButtonStyleType style;
            ButtonColors expected; // with the focus as without it, but for the ring
        };
        const std::vector<Case> cases = {
            {"accent", ButtonStyleType::accent, {red, red, KitColors::white()}},
            {"color", ButtonStyleType::color, {t.hintColor, t.hintColor, t.primaryColor}},
            {"customColor", ButtonStyleType::customColor, {custom, std::nullopt, custom}},
            {"outlined", ButtonStyleType::outlined, {none, t.hintColor, t.hintColor}},
            {"transparent", ButtonStyleType::transparent, {none, std::nullopt, t.hintColor}},
        };
        for (const Case& c : cases) {
            // The keyboard focus keeps the colours and adds the ring in the foreground colour,
            // which stands out wherever the button stands (a red banner, the grey account card).
            for (bool focused : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (focused ? " focused" : "") + (themeIndex ? " (light)" : " (dark)"));
                // The custom colours are passed for each style, so the rows also show that styles
                // other than customColor take no notice of them.
                const ButtonColors got = buttonColors(c.style, focused, t, custom, custom);
                EXPECT_EQ(got.fill, c.expected.fill);
                EXPECT_EQ(got.border, c.expected.border);
                EXPECT_EQ(got.text, c.expected.text);
                EXPECT_EQ(got.ring, focused ? std::optional<QColor>(t.hintColor) : std::nullopt);
            }
        }
        SCOPED_TRACE("customColor without custom colours");
        // With no custom colour given, the fill falls back to the theme's primary colour instead
        // of staying empty.
        EXPECT_EQ(buttonColors(ButtonStyleType::customColor, false, t).fill, t.primaryColor);

        // The icon button turns over with the focus.
        EXPECT_EQ(iconButtonColors(false, false, t).text, t.hintColor);
        EXPECT_EQ(iconButtonColors(false, true, t).fill, t.hintColor);
        EXPECT_EQ(iconButtonColors(true, false, t).text, t.primaryColor);
        EXPECT_EQ(iconButtonColors(true, true, t).border, t.hintColor);
    }
}

TEST_F(ButtonsTest, CaptionIsUpperCasedUnlessKept)
{
    auto* upper = new ButtonMain({.text = "Send logs", .focusId = ""});
    auto* kept = new ButtonMain({.text = "Send logs", .keepCase = true, .focusId = ""});
    // Upper-casing has to work beyond ASCII, so a Cyrillic caption is checked as well.
    auto* russian = new ButtonMain({.text = "Отправить логи", .focusId = ""});
    show({upper, kept, russian});
    EXPECT_EQ(upper->shownText(), "SEND LOGS");
    EXPECT_EQ(kept->shownText(), "Send logs");
    EXPECT_EQ(russian->shownText(), "ОТПРАВИТЬ ЛОГИ");
}

// The counter is shared by the normal and the loading button. It stands at 1 after the click on
// the normal one and must stay there through a click and a Return key on the loading one.
TEST_F(ButtonsTest, LoadingAndMissingActionTakeNoPress)
{
    int presses = 0;
    auto* normal = new ButtonMain({.action = [&] { ++presses; }, .text = "Go", .focusId = "b_normal"});
    auto* noAction = new ButtonMain({.text = "Go", .focusId = "b_idle"});
    auto* loading = new ButtonMain({.action = [&] { ++presses; }, .text = "Go", .leftIcon = "assets/icons/globe.svg",
                                    .focusId = "b_loading", .loading = true});
    show({normal, noAction, loading});

    QTest::mouseClick(normal, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    QTest::mouseClick(noAction, Qt::LeftButton);
    QTest::mouseClick(loading, Qt::LeftButton);
    // The key press is sent with the focus on the loading button, so it is the loading state that
    // holds it back and not a missing focus.
    FocusService::requestFocus("b_loading");
    QTest::keyClick(loading, Qt::Key_Return);
    EXPECT_EQ(presses, 1);

    // Without an action the button looks exactly like an enabled one.
    window()->setFocus();
    // Compares the two pictures pixel by pixel. This works only because both buttons have the same
    // text and neither holds the focus, as a focus ring on one would make them differ.
    EXPECT_EQ(noAction->grab().toImage(), normal->grab().toImage());

    // While loading only the spinner shows; it turns.
    EXPECT_TRUE(loading->loader()->isVisible());
    EXPECT_TRUE(loading->loader()->isAnimating());
    EXPECT_FALSE(loading->label()->isVisible());
    EXPECT_FALSE(normal->loader()->isVisible());

    // The same button takes presses again once loading ends, with the action it was given at the
    // start: the count goes from 1 to 2.
    loading->setLoading(false);
    QTest::mouseClick(loading, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(loading->label()->isVisible());
}

TEST_F(ButtonsTest, KeyboardSelectNeedsAFocusId)
{
    int named = 0;
    int unnamed = 0;
    auto* withId = new ButtonMain({.action = [&] { ++named; }, .text = "A", .focusId = "settings_speedtest_send"});
    auto* withoutId = new ButtonMain({.action = [&] { ++unnamed; }, .text = "B", .focusId = ""});
    show({withId, withoutId});

    ASSERT_TRUE(FocusService::isRegistered("settings_speedtest_send"));
    EXPECT_FALSE(FocusService::isRegistered(""));
    FocusService::requestFocus("settings_speedtest_send");
    ASSERT_TRUE(withId->hasFocus());
    // The ring is an optional colour, so it counts as true only when there is one to draw.
    EXPECT_TRUE(withId->colors().ring && !withoutId->colors().ring) << "the focus ring";
    QTest::keyClick(withId, Qt::Key_Space);
    EXPECT_EQ(named, 1);

    // Qt can still give the focus to a button without an id, so the keys are tried while it has
    // it: neither Return nor Space may run the action.
    withoutId->setFocus(Qt::TabFocusReason);
    QTest::keyClick(withoutId, Qt::Key_Return);
    QTest::keyClick(withoutId, Qt::Key_Space);
    EXPECT_EQ(unnamed, 0);
    // Takes the focus away from the button first; otherwise the hasFocus check below would see the
    // focus set by hand above and not the effect of the click.
    window()->setFocus();
    QTest::mouseClick(withoutId, Qt::LeftButton);
    EXPECT_EQ(unnamed, 1) << "the mouse still presses it";
    EXPECT_FALSE(withoutId->hasFocus()) << "a press does not take the keyboard focus";

    // The id is registered only for the button's lifetime. Deleting a child widget also takes it
    // out of its parent, so the window will not delete it a second time.
    delete withId;
    EXPECT_FALSE(FocusService::isRegistered("settings_speedtest_send"));
}

// Both buttons add to one counter: the mouse click on the plain one makes it 1, and the Return key
// on the one with an id makes it 2.
TEST_F(ButtonsTest, IconButtonWithoutFocusIdPressesButNeverRegisters)
{
    int presses = 0;
    auto* plain = new IconButtonApp({.icon = "assets/icons/close.svg", .action = [&] { ++presses; }});
    auto* named = new IconButtonApp({.filled = true, .icon = "assets/icons/close.svg", .action = [&] { ++presses; }, .focusId = "dns_delete_close"});
    show({plain, named});
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(FocusService::isRegistered("dns_delete_close"));
    FocusService::requestFocus("dns_delete_close");
    QTest::keyClick(named, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
}

TEST_F(ButtonsTest, RedirectRunsTheFirstGivenStep)
{
    auto launcher = std::make_shared<FakeLauncher>();
    LogCapture capture;
    const auto links = std::make_shared<LinkService>(launcher, capture.log);
    auto host = std::make_shared<FakePopupHost>(FakePopupHost::Closes::atOnce);
    struct Case {
        const char* name;
        bool action, link, popup, disabled;
        QString ran;
    };
    // Each of the first three rows drops the step that won in the row before, which shows the
    // order action, link, popup. The disabled row gives all three, so only the flag can be what
    // stops them.
    const std::vector<Case> cases = {
        {"action wins over link and popup", true, true, true, false, "action"},
        {"link wins over popup", false, true, true, false, "link"},
        {"popup last", false, false, true, false, "popup"},
        {"nothing given", false, false, false, false, ""},
        {"disabled does nothing", true, true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The launcher and the popup host serve all rows, so their records are cleared first; a
        // link opened in an earlier row would otherwise count for this one.
        launcher->launched.clear();
        host->opened.clear();
        bool actionRan = false;
        ButtonRedirect::Params p{.title = "Row", .subtitle = "Sub", .disabled = c.disabled, .focusId = "promocode_enter"};
        if (c.action)
            p.action = [&] { actionRan = true; };
        if (c.link) {
            p.link = "https://zanto.example/apps";
            p.links = links;
        }
        if (c.popup) {
            p.popup = [] { return new QWidget; };
            p.popups = host;
        }
        auto* row = new ButtonRedirect(p);
        show({row});
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // Lets work that the click has queued run before the results are read.
        QCoreApplication::processEvents();
        const QString ran = actionRan ? "action" : !launcher->launched.isEmpty() ? "link" : !host->opened.isEmpty() ? "popup" : "";
        EXPECT_EQ(ran, c.ran);
        if (c.ran == "link") {
            // value(0) gives an empty QUrl when nothing was launched, so the check fails with a
            // message instead of reading past the end of the list.
            EXPECT_EQ(launcher->launched.value(0), QUrl("https://zanto.example/apps"));
        }
        // The arrow and the registration depend on the disabled flag alone: the row with nothing
        // given still has both.
        EXPECT_EQ(row->hasArrow(), !c.disabled);
        EXPECT_EQ(FocusService::isRegistered("promocode_enter"), !c.disabled);
        // Each row uses the same focus id, so it is dropped here; a registration left over would
        // spoil the check that a disabled row has none.
        FocusService::reset();
    }
    // A row with a link has no other way to open it.
    EXPECT_THROW(ButtonRedirect({.title = "Row", .link = "https://zanto.example/apps"}), Exception);
}

TEST_F(ButtonsTest, ACaptionStaysOnOneLineAndTheButtonGrowsToHoldIt)
{
    // Two buttons of content width side by side in a row too narrow for their captions on
    // one line each, as in a confirmation dialog.
    for (const char* caption : {"Cancel", "Отменить", "Choose file"}) {
        SCOPED_TRACE(caption);
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        auto* first = new ButtonMain({.action = [] {}, .text = QString::fromUtf8(caption), .style = ButtonStyleType::outlined,
                                      .fullWidth = false, .focusId = ""});
        auto* second = new ButtonMain({.action = [] {}, .text = "Log out", .style = ButtonStyleType::accent, .fullWidth = false, .focusId = ""});
        layout->addWidget(first);
        layout->addWidget(second);
        QWidget* w = show({row}, {180, 200});
        // The text is measured in the font the label really uses and in the form it shows, so
        // "Cancel" is measured as "CANCEL", which is wider.
        const QFontMetricsF metrics(first->label()->resolvedStyle().font());
        EXPECT_GE(first->label()->width(), metrics.horizontalAdvance(first->shownText()));
        QStringList problems;
        // Only broken and clipped text counts here; other kinds of layout problem are passed over,
        // as the row is made too narrow on purpose.
        for (const LayoutProblem& p : layoutProblems(*row))
            if (p.kind == "broken" || p.kind == "clipped")
                problems << p.toString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        Q_UNUSED(w)
    }
}

} // namespace
