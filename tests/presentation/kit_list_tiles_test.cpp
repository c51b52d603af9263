/*
 * Drives the settings-style list rows through real mouse and key events and checks what they
 * report, register for focus and draw. The tests build tiles from designated-initialiser
 * parameters, hand them to the fixture's show() or to a column on a local page, then act on them
 * and compare counters, geometry or grabbed pixels. Callbacks write to local counters or lists
 * captured by reference, so the order of the taps decides the expected values. Tiles have to be
 * shown before they are clicked, focused or grabbed, and a theme has to be chosen before the tiles
 * meant to use it are built.
 */
#include "presentation/common_widgets/tiles/list_tiles.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include "kit_fixture.h"
#include "screenshot.h"
#include "view_helpers.h"

#include <QLabel>

namespace {

using ListTilesTest = KitTest;

// Runs pending events before grabbing, so that a queued state change or a finished zero-length
// animation is in the picture. Returning a QImage lets callers compare two looks pixel by pixel
// with == and !=.
QImage look(QWidget* w)
{
    QCoreApplication::processEvents();
    return w->grab().toImage();
}

// Treats both tiles as controlled widgets: a tap only reports the wanted value, and the drawn
// state moves only when the caller sets it. Pictures taken before the taps serve as the baseline
// for both halves of the test.
TEST_F(ListTilesTest, CheckboxAndSwitchReportTheOppositeAndDrawOnlyWhatTheCallerPasses)
{
    // The reset has to come first, or it would undo the zero set on the next line. With a toggle
    // time of 0 ms the switch has no halfway frames that could make the picture comparisons depend
    // on timing.
    Timings::reset();
    timings().switchToggle = std::chrono::milliseconds(0);
    // One list collects the reports of both tiles, so the expected values below also fix the order
    // in which they arrive.
    QList<bool> reported;
    auto* box = new ListTileCheckbox({.title = "Google DNS", .subtitle = "8.8.8.8", .checked = true,
                                      .onChanged = [&](bool v) { reported << v; }, .focusId = "dns_google"});
    auto* sw = new ListTileSwitch({.title = "Kill switch", .subtitle = "Block traffic", .value = false,
                                   .onChanged = [&](bool v) { reported << v; }, .focusId = "settings_kill_switch"});
    show({box, sw});

    const QImage boxBefore = look(box->checkBox());
    const QImage switchBefore = look(sw->switchControl());
    // Row taps, a tap on the switch itself, keyboard select.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->titleText()->geometry().center());
    // Four pixels from the left edge at mid-height aims at the row itself, well away from a
    // control at its right end; the next click goes to the control.
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(4, sw->height() / 2));
    QTest::mouseClick(sw->switchControl(), Qt::LeftButton);
    // Focus is moved by id through the service, so the key press also depends on the tile having
    // registered under that id.
    FocusService::requestFocus("dns_google");
    QTest::keyClick(box, Qt::Key_Space);
    FocusService::requestFocus("settings_kill_switch");
    QTest::keyClick(sw, Qt::Key_Return);
    // The box stays checked and reports false for its tap and for Space; the switch stays off and
    // reports true for the row tap, the control tap and Return. Had either tile flipped itself,
    // its second report would be the opposite of its first.
    EXPECT_EQ(reported, (QList<bool>{false, true, true, false, true}));

    // Nothing changed on its own.
    EXPECT_TRUE(box->checked());
    EXPECT_FALSE(sw->value());
    EXPECT_EQ(look(box->checkBox()), boxBefore);
    EXPECT_EQ(look(sw->switchControl()), switchBefore);

    // The caller passes the new values: both draw them, and the next report is their opposite.
    box->setChecked(false);
    sw->setValue(true);
    EXPECT_NE(look(box->checkBox()), boxBefore);
    EXPECT_NE(look(sw->switchControl()), switchBefore);
    // An exact 1.0 is reachable here because the toggle takes 0 ms and the look() call just above
    // has run the event loop.
    EXPECT_EQ(sw->switchControl()->thumbPosition(), 1.0);
    // Cleared after the setters, so the list holds just the two taps that follow: the box, now
    // false, reports true, and the switch, now true, reports false.
    reported.clear();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(4, sw->height() / 2));
    EXPECT_EQ(reported, (QList<bool>{true, false}));
}

// On and off are told apart at a glance: the on switch's filled track stands out from the page
// (the layout check's "fill"), and most of the off switch shows the page through its empty track.
TEST_F(ListTilesTest, ASwitchThatIsOnStandsOutFromOneThatIsOffInBothThemes)
{
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme ? "light" : "dark");
        useTheme(theme);
        auto* on = new ListTileSwitch({.title = "Kill switch", .value = true, .focusId = ""});
        auto* off = new ListTileSwitch({.title = "Autostart", .value = false, .focusId = ""});
        QWidget* page = show({on, off});
        // The page has to paint the theme's own background, because the pixel count below compares
        // against exactly that colour.
        page->setAutoFillBackground(true);
        page->setPalette(ThemeApp::palette(CurrentTheme::data()));
        QStringList problems;
        for (const LayoutProblem& p : layoutProblems(*on->window()))
            problems << p.toString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_TRUE(on->switchControl()->property(kLayoutCheckFill).toBool());
        EXPECT_FALSE(off->switchControl()->property(kLayoutCheckFill).toBool());
        QWidget* track = off->switchControl();
        // Grabbed from the page rather than from the track, so that what lies behind the track's
        // transparent pixels is in the picture. mapTo turns the track's origin into page
        // coordinates for the crop.
        const QImage offLook = page->grab(QRect(track->mapTo(page, QPoint()), track->size())).toImage();
        const QRgb background = CurrentTheme::data().scaffoldBackgroundColor.rgb();
        int pageLike = 0;
        for (int y = 0; y < offLook.height(); ++y)
            for (int x = 0; x < offLook.width(); ++x)
                pageLike += offLook.pixel(x, y) == background;
        // Only exact matches count, so blended edge pixels, the outline and the thumb are all left
        // out. For a 40 by 20 picture that is 800 pixels, of which at least 401 must equal the
        // background.
        EXPECT_GT(pageLike, offLook.width() * offLook.height() / 2) << "the off track is empty";
    }
}

// Covers the three outcomes for the trailing control: none without an action, a captioned button
// with one, and an icon button when an icon is given as well, even though the caption is still
// passed.
TEST_F(ListTilesTest, ButtonTileShowsItsTrailingControlOnlyWithAnAction)
{
    int runs = 0;
    auto* inert = new ListTileButton({.title = "Logs", .buttonText = "Open", .focusId = ""});
    auto* text = new ListTileButton({.title = "Logs", .buttonText = "Open", .action = [&] { ++runs; }, .focusId = ""});
    auto* icon = new ListTileButton({.title = "Video", .buttonText = "Open", .buttonIcon = "assets/icons/play_circle.svg",
                                     .action = [&] { ++runs; }, .focusId = ""});
    show({inert, text, icon});

    EXPECT_EQ(inert->trailingButton(), nullptr);
    EXPECT_EQ(widgetsOf<QAbstractButton>(inert).size(), 0);
    QTest::mouseClick(inert, Qt::LeftButton);
    EXPECT_EQ(runs, 0);

    auto* caption = dynamic_cast<ButtonMain*>(text->trailingButton());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->shownText(), "Open");
    EXPECT_EQ(widgetsOf<IconButtonApp>(text).size(), 0);

    EXPECT_NE(dynamic_cast<IconButtonApp*>(icon->trailingButton()), nullptr);
    EXPECT_EQ(widgetsOf<ButtonMain>(icon).size(), 0);

    // The row and its trailing control run the one action.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    QTest::mouseClick(caption, Qt::LeftButton);
    QTest::mouseClick(icon->trailingButton(), Qt::LeftButton);
    // One run each for the row tap, the caption tap and the icon tap. An exact 3 also catches a
    // trailing button whose click runs the action a second time through its row.
    EXPECT_EQ(runs, 3);
}

// Checks which rows the focus service knows by id. In this table the rows with an id and an action
// or change callback register, while the idle icon row and the row with the empty id do not.
TEST_F(ListTilesTest, RegistrationTable)
{
    int selected = 0;
    int focused = 0;
    const auto run = [&] { ++selected; };
    const auto onFocus = [&] { ++focused; };
    struct Row {
        const char* id;
        QWidget* widget;
        bool registers;
    };
    // The checkbox and switch callbacks drop the reported value and just count, so one counter
    // serves all row kinds. Later checks pick rows by position, so the order of the entries
    // matters.
    const std::vector<Row> rows = {
        {"tile_button", new ListTileButton({.title = "B", .buttonText = "Go", .action = run, .onFocus = onFocus, .focusId = "tile_button"}), true},
        {"tile_check", new ListTileCheckbox({.title = "C", .onChanged = [&](bool) { run(); }, .focusId = "tile_check"}), true},
        {"tile_icon", new ListTileIcon({.title = "I", .onFocus = onFocus, .icon = "assets/icons/globe.svg", .action = run, .focusId = "tile_icon"}), true},
        {"tile_icon_idle", new ListTileIcon({.title = "I", .icon = "assets/icons/globe.svg", .focusId = "tile_icon_idle"}), false},
        {"tile_switch", new ListTileSwitch({.title = "S", .onChanged = [&](bool) { run(); }, .focusId = "tile_switch", .onFocus = onFocus}), true},
        {"", new ListTileWidget({.title = "Support", .trailing = new QLabel("3"), .action = run, .focusId = ""}), false},
    };
    std::vector<QWidget*> widgets;
    for (const Row& r : rows)
        widgets.push_back(r.widget);
    show(widgets, {400, 480});

    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(FocusService::isRegistered(r.id), r.registers);
        if (!r.registers)
            continue;
        // The counter runs on across rows, so each pass compares with its own starting value
        // instead of a fixed total.
        const int before = selected;
        FocusService::requestFocus(r.id);
        ASSERT_TRUE(r.widget->hasFocus());
        QTest::keyClick(r.widget, Qt::Key_Return);
        EXPECT_EQ(selected, before + 1);
    }
    // The checkbox row is focused in the loop too but was given no focus action, so four focused
    // rows add up to three runs.
    EXPECT_EQ(focused, 3) << "button, icon and switch rows run their focus action";

    // The unregistered widget row still takes a tap; the idle icon row takes none.
    const int before = selected;
    QTest::mouseClick(rows[5].widget, Qt::LeftButton);
    QTest::mouseClick(rows[3].widget, Qt::LeftButton);
    EXPECT_EQ(selected, before + 1);
    // Asking for an id that was not registered must leave the idle row without focus.
    FocusService::requestFocus("tile_icon_idle");
    EXPECT_FALSE(rows[3].widget->hasFocus());
}

// The focus ring and fill run along a row's edge: what the row shows stands 8 px inside it, on
// the left and on the right, in every row kind.
TEST_F(ListTilesTest, EveryRowKindShowsItsPartsClearOfTheEdgeItsFocusIsDrawnOn)
{
    // The page lives on the stack and takes ownership of the rows when the layout adds them, so
    // they are deleted with it.
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<QWidget*> rows = {
        new ListTileButton({.title = "Logs", .subtitle = "Open the log screen", .buttonText = "Open", .action = [] {}, .focusId = ""}),
        new ListTileButton({.title = "How it works", .leading = new SvgIconApp({.asset = "assets/icons/globe.svg"}),
                            .buttonIcon = "assets/icons/play_circle.svg", .action = [] {}, .focusId = ""}),
        new ListTileCheckbox({.title = "Checked", .subtitle = "Square", .checked = true, .focusId = ""}),
        new ListTileIcon({.title = "Website", .subtitle = "zanto.example", .icon = "assets/icons/globe.svg", .action = [] {}, .focusId = ""}),
        new ListTileSwitch({.title = "Kill Switch", .subtitle = "Blocks the traffic", .value = true, .focusId = ""}),
        new ListTileWidget({.title = "Support", .subtitle = "Chat with us",
                            .trailing = new TextApp({.text = "3", .role = TextNumberStyle::title, .isPrimary = false}), .focusId = ""}),
        new ButtonRedirect({.title = "DNS", .subtitle = "Choose a server", .action = [] {}, .focusId = ""}),
    };
    for (QWidget* row : rows)
        column->addWidget(row);
    page.resize(420, page.sizeHint().height());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (QWidget* row : rows) {
        // For a row 420 px wide this leaves x 8 to 411, both included. The top and bottom are not
        // inset, so only the sides need the gap.
        const QRect inside = row->rect().adjusted(8, 0, -8, 0);
        // Only direct children are checked because geometry() is relative to the parent; a deeper
        // widget's numbers would not be in the row's coordinates.
        for (QWidget* part : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                EXPECT_TRUE(inside.contains(part->geometry()))
                    << row->metaObject()->className() << " " << part->metaObject()->className() << " at " << part->geometry().x() << ".."
                    << part->geometry().right() << " of " << row->width();
    }
    // The redirect row's arrow box, drawn by the row itself.
    auto* redirect = static_cast<ButtonRedirect*>(rows.last());
    // The arrow is painted, not a child widget, so the loop above cannot see it. At 420 px its
    // right edge may reach 411, the same limit as for the children. The cast relies on the
    // redirect row being last in the list.
    EXPECT_LE(redirect->arrowRect().right(), redirect->width() - 1 - 8);
}

TEST_F(ListTilesTest, ScreenshotsOfTheFiveTilesInBothThemes)
{
    for (int themeIndex : {0, 1}) {
        useTheme(themeIndex);
        // A new page for each theme, so that its tiles are built after useTheme() has run.
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(ThemeApp::palette(CurrentTheme::data()));
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new ListTileButton({.title = "Logs", .subtitle = "Open the log screen", .buttonText = "Open", .action = [] {}, .focusId = ""}));
        column->addWidget(new ListTileButton({.title = "How it works", .leading = new SvgIconApp({.asset = "assets/icons/globe.svg"}),
                                              .buttonIcon = "assets/icons/play_circle.svg", .action = [] {}, .focusId = ""}));
        column->addWidget(new ListTileButton({.title = "No action", .subtitle = "Nothing at the right", .focusId = ""}));
        column->addWidget(new ListTileCheckbox({.title = "Checked", .subtitle = "Square", .checked = true, .focusId = ""}));
        column->addWidget(new ListTileCheckbox({.title = "Unchecked", .focusId = ""}));
        column->addWidget(new ListTileCheckbox({.title = "Round", .subtitle = "With an icon button",
                                                .iconButton = new IconButtonApp({.icon = "assets/icons/close.svg", .action = [] {}}),
                                                .checked = true, .round = true, .focusId = ""}));
        column->addWidget(new ListTileIcon({.title = "Website", .subtitle = "zanto.example", .icon = "assets/icons/globe.svg", .action = [] {}, .focusId = ""}));
        column->addWidget(new ListTileSwitch({.title = "Switch on", .subtitle = "Primary track", .value = true, .focusId = ""}));
        column->addWidget(new ListTileSwitch({.title = "Switch off", .subtitle = "Hint track", .value = false, .focusId = ""}));
        auto* focusedRow = new ListTileSwitch({.title = "Focused row", .subtitle = "Keyboard focus", .value = true, .focusId = ""});
        column->addWidget(focusedRow);
        column->addWidget(new ListTileWidget({.title = "Support", .subtitle = "Chat with us",
                                              .trailing = new TextApp({.text = "3", .role = TextNumberStyle::title, .isPrimary = false}),
                                              .action = [] {}, .focusId = ""}));
        // heightForWidth() gives -1 when nothing in the layout depends on the width; the size hint
        // is the fallback then.
        page.resize(420, page.heightForWidth(420) > 0 ? page.heightForWidth(420) : page.sizeHint().height());
        page.show();
        // The window has to be active before the row is focused, since a widget in an inactive
        // window does not hold keyboard focus and the picture would lack the focused look.
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        focusedRow->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(saveScreenshot(page, QStringLiteral("list_tiles_%1").arg(themeIndex ? "light" : "dark")).isEmpty());
    }
}

} // namespace
