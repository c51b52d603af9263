#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "presentation/common_widgets/text_input/caret_rest.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"

#include "async_test.h"
#include "kit_fixture.h"
#include "paint_counter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>

#include <functional>

namespace {

class TextFieldAppTest : public KitTest {
protected:
    TextEditingController controller;
    QStringList changes;

    // On the system clock unless the test hands one in.
    TextFieldApp* field(TextFieldApp::Params p)
    {
        p.controller = &controller;
        if (!p.clock)
            p.clock = &Clock::current();
        p.onChanged = [this](const QString& t) { changes << t; };
        return new TextFieldApp(std::move(p));
    }
};

TEST_F(TextFieldAppTest, ClearIconShowsOnlyWhileFocusedAndEmptiesWithoutOnChanged)
{
    auto* other = new QPushButton("other");
    other->setFocusPolicy(Qt::StrongFocus);
    TextFieldApp* f = field({.focusId = "search", .clearIcon = true});
    show({f, other});
    ASSERT_NE(f->clearButton(), nullptr);
    EXPECT_FALSE(f->clearButton()->isVisible());

    QTest::mouseClick(f->editor(), Qt::LeftButton);
    ASSERT_TRUE(f->hasFieldFocus());
    EXPECT_TRUE(f->clearButton()->isVisible());
    QTest::keyClicks(f->editor(), "abc");
    EXPECT_EQ(controller.text(), "abc");
    EXPECT_EQ(changes, QStringList({"a", "ab", "abc"}));

    QTest::mouseClick(f->clearButton(), Qt::LeftButton);
    EXPECT_EQ(controller.text(), "");
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(changes.size(), 3) << "clearing is not an edit of the user's";
    EXPECT_TRUE(f->hasFieldFocus()) << "pressing the icon keeps the field focused";

    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f->clearButton()->isVisible());

    // The icon is no Tab stop: Tab from the field goes on to the next control, never to the icon
    // that vanishes as the field loses the focus.
    f->editor()->setFocus(Qt::TabFocusReason);
    QStringList focused;
    const QMetaObject::Connection watch = QObject::connect(qApp, &QApplication::focusChanged, f, [&](QWidget*, QWidget* now) {
        focused << (now == f->clearButton() ? QStringLiteral("clear icon") : now == other ? QStringLiteral("other") : QStringLiteral("?"));
    });
    QTest::keyClick(f->editor(), Qt::Key_Tab);
    QObject::disconnect(watch);
    EXPECT_EQ(focused, QStringList{"other"});
}

// The caret's blinks repaint the editor alone: it paints the field's fill itself, so neither the
// field's outline nor what stands behind the field is painted again for them.
TEST_F(TextFieldAppTest, TheCaretsBlinksRepaintTheEditorAloneInEveryTheme)
{
    TextFieldApp* f = field({.hint = "SEARCH", .clearIcon = true});
    show({f});
    QTest::mouseClick(f->editor(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f->editor()->hasFocus(); }));
    for (const ThemeInfo& theme : ThemeApp::items()) {
        SCOPED_TRACE(theme.data->primaryColor.name().toStdString());
        CurrentTheme::set(theme);
        QTest::keyClick(f->editor(), Qt::Key_Shift); // an input: the caret blinks on, however slow the run
        QCoreApplication::processEvents();
        PaintCounter editorPaints(f->editor()), fieldPaints(f->field()), windowPaints(window());
        ASSERT_TRUE(waitUntil([&] { return editorPaints.paints >= 3; }, 10000));
        EXPECT_EQ(fieldPaints.paints, 0);
        EXPECT_EQ(windowPaints.paints, 0);
        // The editor's own background is the focused field's fill.
        const QImage picture = f->field()->grab().toImage();
        const QPoint inEditor = f->editor()->mapTo(f->field(), QPoint(f->editor()->width() - 2, f->editor()->height() / 2));
        EXPECT_EQ(picture.pixelColor(inEditor), theme.data->focusColor);
    }
}

// A focused field left alone stops blinking, its caret shown, and blinks again on the next input
// or once the focus has left it (the next field to take the focus blinks as the platform does).
TEST_F(TextFieldAppTest, TheCaretRestsAfterItsIdleTimeAndBlinksAgainOnInputOrFocusLeaving)
{
    ManualClock clock;
    QStyleHints* hints = QGuiApplication::styleHints();
    const int platform = hints->cursorFlashTime();
    ASSERT_GT(platform, 0);
    const qint64 rest = std::chrono::milliseconds(CaretRest::kRestAfter).count();
    auto* other = new QLineEdit;
    TextFieldApp* f = field({.hint = "SEARCH", .clock = &clock});
    show({f, other});
    QTest::mouseClick(f->editor(), Qt::LeftButton);
    ASSERT_TRUE(f->editor()->hasFocus());

    clock.advanceMs(rest - 1);
    EXPECT_EQ(hints->cursorFlashTime(), platform) << "still blinking just before its idle time";
    clock.advanceMs(1);
    EXPECT_EQ(hints->cursorFlashTime(), 0) << "at rest";

    const std::pair<const char*, std::function<void()>> wakes[] = {
        {"a key", [&] { QTest::keyClick(f->editor(), Qt::Key_A); }},
        {"a click", [&] { QTest::mouseClick(f->editor(), Qt::LeftButton); }},
    };
    for (const auto& [road, wake] : wakes) {
        SCOPED_TRACE(road);
        wake();
        EXPECT_EQ(hints->cursorFlashTime(), platform) << "blinking again";
        clock.advanceMs(rest - 1);
        EXPECT_EQ(hints->cursorFlashTime(), platform) << "the idle time starts again with the input";
        clock.advanceMs(1);
        EXPECT_EQ(hints->cursorFlashTime(), 0) << "at rest again";
    }
    other->setFocus();
    EXPECT_EQ(hints->cursorFlashTime(), platform) << "the next field blinks";
    clock.advanceMs(2 * rest);
    EXPECT_EQ(hints->cursorFlashTime(), platform) << "a field without the focus does not rest the caret";

    // A field made and dropped while its caret rests leaves the platform's blink behind.
    f->editor()->setFocus();
    clock.advanceMs(rest);
    ASSERT_EQ(hints->cursorFlashTime(), 0);
    delete f;
    EXPECT_EQ(hints->cursorFlashTime(), platform);
}

TEST_F(TextFieldAppTest, SuffixButtonReplacesTheClearIcon)
{
    int pressed = 0;
    TextFieldApp* f = field({.focusId = "code",
                             .clearIcon = true,
                             .suffix = [&] { return new IconButtonApp({.icon = "assets/icons/globe.svg", .action = [&] { ++pressed; }}); }});
    show({f});
    f->editor()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(f->clearButton(), nullptr);
    ASSERT_NE(f->suffixButton(), nullptr);
    EXPECT_TRUE(f->suffixButton()->isVisible());
    QTest::mouseClick(f->suffixButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TextFieldAppTest, MaximumLengthAndFiltersShapeTheUsersInput)
{
    const InputFilter digitsOnly = [](const QString& old, const QString& proposed) {
        for (QChar c : proposed)
            if (!c.isDigit())
                return old;
        return proposed;
    };
    TextFieldApp* f = field({.focusId = "code", .inputFilters = {digitsOnly}, .maxLength = 6});
    show({f});
    f->editor()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(f->editor(), "12a34567890");
    EXPECT_EQ(controller.text(), "123456");
    EXPECT_EQ(changes.last(), "123456");
    EXPECT_EQ(changes.size(), 6) << "a rejected key is no change";
    // No counter: the field and its error line are the only things under the label.
    EXPECT_FALSE(f->errorText()->isVisible());

    // Text set from code is not an edit either.
    controller.setText("42");
    EXPECT_EQ(f->text(), "42");
    EXPECT_EQ(changes.size(), 6);
}

// Its timings run on the clock its maker hands in; a field made without one is a fault of the
// maker, told at once rather than when the first press outside comes.
TEST_F(TextFieldAppTest, AFieldMadeWithoutAClockFailsAtConstruction)
{
    EXPECT_THROW(new TextFieldApp({.controller = &controller}), Exception);
}

TEST_F(TextFieldAppTest, PressOutsideRemovesTheFocusAfterTheDelay)
{
    ManualClock clock;
    const qint64 delay = timings().tapOutsideUnfocus.count();
    auto* outside = new QWidget;
    outside->setMinimumHeight(80);
    TextFieldApp* f = field({.clock = &clock, .focusId = "search"});
    show({f, outside});
    QTest::mouseClick(f->editor(), Qt::LeftButton);
    ASSERT_TRUE(f->hasFieldFocus());

    QTest::mouseClick(f->editor(), Qt::LeftButton);
    clock.advanceMs(2 * delay); // an unfocus timer started by that press would have fired
    EXPECT_TRUE(f->hasFieldFocus()) << "a press inside keeps the focus";

    QTest::mouseClick(outside, Qt::LeftButton);
    clock.advanceMs(delay - 1);
    EXPECT_TRUE(f->hasFieldFocus()) << "the focus stays until the delay has passed";
    clock.advanceMs(1);
    EXPECT_FALSE(f->hasFieldFocus());
}

TEST_F(TextFieldAppTest, RegistersUnderItsFocusIdAndTakesRequestedFocus)
{
    TextFieldApp* f = field({.focusId = "dns_name_field"});
    show({f});
    ASSERT_TRUE(FocusService::isRegistered("dns_name_field"));
    EXPECT_EQ(FocusService::node("dns_name_field")->neighbors.at(DPadDirection::down), "dns_address_field");
    FocusService::requestFocus("dns_name_field");
    EXPECT_TRUE(f->hasFieldFocus());
    QTest::keyClicks(f->editor(), "a b");
    EXPECT_EQ(controller.text(), "a b") << "space is typed, not taken as select";
}

TEST_F(TextFieldAppTest, AMultiLineFieldSubmitsOnEnterOnlyWithAnOnSubmittedAction)
{
    QStringList submitted;
    TextFieldApp* withSubmit = field({.onSubmitted = [&](const QString& t) { submitted << t; }, .maxLines = 4});
    TextFieldApp* without = new TextFieldApp({.clock = &Clock::current(), .maxLines = 4});
    show({withSubmit, without});
    for (TextFieldApp* f : {withSubmit, without}) {
        f->editor()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(f->editor(), "one");
        QTest::keyClick(f->editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(f->editor(), "two");
        QTest::keyClick(f->editor(), Qt::Key_Return);
    }
    EXPECT_EQ(withSubmit->text(), "one\ntwo");
    EXPECT_EQ(submitted, QStringList{"one\ntwo"});
    EXPECT_EQ(without->text(), "one\ntwo\n") << "without the action Enter starts a new line";
}

// Return moves the focus on to the next control for the `next` action and removes it for the
// others; a submit that took the focus on itself (a code sent: a spinner stands in the field's
// place while the answer is awaited) leaves it where the submit put it.
TEST_F(TextFieldAppTest, ReturnMovesTheFocusOnUnlessTheSubmitTookItOnItself)
{
    struct Case {
        const char* name;
        TextInputAction action;
        bool submitTakesIt;
        const char* expected;
    };
    const Case cases[] = {{"next", TextInputAction::next, false, "next"},
                          {"done", TextInputAction::done, false, "(none)"},
                          {"next, taken by the submit", TextInputAction::next, true, "taken"},
                          {"done, taken by the submit", TextInputAction::done, true, "taken"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* taken = nullptr;
        TextFieldApp* f = field({.onSubmitted = [&](const QString&) {
                                     if (c.submitTakesIt)
                                         taken->setFocus(Qt::OtherFocusReason);
                                 },
                                 .inputAction = c.action});
        auto* next = new QPushButton("next");
        taken = new QPushButton("taken");
        for (QPushButton* b : {next, taken})
            b->setFocusPolicy(Qt::TabFocus);
        show({f, next, taken});
        f->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->editor(), Qt::Key_Return);
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        EXPECT_EQ(focused ? focused->text().toStdString() : std::string("(none)"), c.expected);
    }
}

} // namespace
