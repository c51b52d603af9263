// The developer tools on the real subscription holder: the column only in developer mode, the
// test server time from the pickers under two time zones, cancelling, and the domain popup.

#include "settings_speedtest_test.h"
#include "http_mirror_fixture.h"

#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "core/config/theme/text_style_app.h"
#include "painted_text.h"
#include "view_helpers.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"

#include "data/datasource/local/prefs/subscription_storage.h"
#include "core/config/focus/focusable.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include "core/config/theme/theme_app.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTimeEdit>
#include <QTextCharFormat>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Exercises the developer column and its popups, partly with a picker double that answers at once
// with a preset date and time. The column gets its holders and that double through one set of
// dependencies; a picked moment goes from the double through the column into the subscription
// holder and the stored preferences, where the tests read it back. The real pickers are opened in
// the window and judged by their pixels. The domain popup runs on a holder over local mirrors.
// Theme, time zone and window holders are global to the process, so tests that change them put
// them back.
struct FakePickers : DateTimePickers {
    // An empty date or time stands for a cancelled picker.
    std::optional<QDate> date;
    std::optional<QTime> time;
    // Runs inside pickDate, before the column gets its answer, so a test can delete the column
    // while its own task is waiting.
    std::function<void()> afterDate;
    // Tells whether the column went on to ask for a time after the date.
    int times = 0;
    QCoro::Task<std::optional<QDate>> pickDate(QDate, QDate first, QDate last) override
    {
        // The column has to ask for this range on each call, whatever date the test returns.
        EXPECT_EQ(first, QDate(2000, 1, 1));
        EXPECT_EQ(last, QDate(2100, 1, 1));
        if (afterDate)
            afterDate();
        co_return date;
    }
    QCoro::Task<std::optional<QTime>> pickTime(QTime) override
    {
        ++times;
        co_return time;
    }
};

class DeveloperToolsTest : public SettingsFixture {
protected:
    // Reads the preferences through a fresh storage object, so it shows what was stored and not
    // what the holder has in memory.
    std::optional<qint64> storedTestTime() { return runTask(SubscriptionStorage(prefs).getTestServerTime()); }
    // What the settings screen hands the column: the window's holders, with the pickers below.
    DeveloperDebugButtons::Deps tools()
    {
        return {.vpn = holders.get<VpnCubit>().get(),
                .subscription = subscriptionCubit.get(),
                .popups = popupHost,
                .snackBars = holders.get<SnackBarHost>(),
                .pickers = pickers,
                .navigator = Navigator(NavigatorKey::root())};
    }
    // Shared with each column built from tools(), so setting the date or time here changes the
    // answers of a column that already exists.
    std::shared_ptr<FakePickers> pickers = std::make_shared<FakePickers>();
};

using DeveloperPickersTest = SettingsFixture;

TEST_F(DeveloperPickersTest, TheDateAndTimePickersWearTheTheme)
{
    DialogDateTimePickers pickers(popupHost);
    for (int themeIndex : {0, 1}) {
        SCOPED_TRACE(themeIndex ? "light" : "dark");
        CurrentTheme::set(ThemeApp::items().at(themeIndex));
        const ThemeData& theme = CurrentTheme::data();
        // Detached, because the task does not end until the popup is closed further down.
        runDetached(pickers.pickDate(QDate(2030, 12, 31), QDate(2000, 1, 1), QDate(2100, 1, 1)));
        runQueuedWork();
        QCalendarWidget* calendar = nullptr; // the one open now (a closed one waits for its deletion)
        for (auto* c : view->findChildren<QCalendarWidget*>())
            if (c->isVisible())
                calendar = c;
        ASSERT_TRUE(calendar);
        const QImage picture = calendar->grab().toImage();
        // The bar and the month arrows are found by the object names Qt gives them inside
        // QCalendarWidget.
        auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(picture.pixelColor(bar->geometry().left() + 2, bar->geometry().center().y()), theme.primaryColor) << "the month bar";
        auto* days = calendar->findChild<QAbstractItemView*>();
        ASSERT_TRUE(days);
        // The point lies 2 pixels in from the lower left corner of the day view, and is mapped
        // because the picture has the calendar's coordinates.
        const QPoint inDays = days->mapTo(calendar, QPoint(2, days->height() - 2));
        EXPECT_EQ(picture.pixelColor(inDays), theme.primaryColor) << "the days";
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::Monday).foreground().color(), theme.hintColor);
        for (const char* arrow : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
            EXPECT_TRUE(calendar->findChild<QToolButton*>(QLatin1String(arrow))->icon().isNull()) << arrow;
        // The calendar is closed before the time picker opens, so the two popups do not overlap.
        popupHost->pop();
        runQueuedWork();

        runDetached(pickers.pickTime(QTime(23, 59)));
        runQueuedWork();
        QTimeEdit* time = nullptr;
        for (auto* t : view->findChildren<QTimeEdit*>())
            if (t->isVisible())
                time = t;
        ASSERT_TRUE(time);
        // The popup opens with the field focused; its look at rest is judged here, without the
        // selected hour and the caret.
        time->clearFocus();
        const QImage edit = time->grab().toImage();
        // A third of the way across and 3 pixels down, a spot meant to show the field's background
        // above the digits.
        EXPECT_EQ(edit.pixelColor(edit.width() / 3, 3), theme.primaryColor) << "the time field";
        // The time in the kit's font, and nothing else drawn inside the field's frame: the
        // style sheet's arrows (bars of the foreground colour) are not there.
        const QList<PaintedText> texts = paintedTexts(*time);
        ASSERT_FALSE(texts.isEmpty());
        QRectF ink;
        for (const PaintedText& t : texts) {
            // QFontInfo gives the family really used after font matching, so a font that fell back
            // to another is noticed even if the requested names agree.
            EXPECT_EQ(QFontInfo(t.font).family(), QFontInfo(TextStyleApp::getTextStyle(TextNumberStyle::title).font()).family()) << t.text.toStdString();
            ink |= t.ink.boundingRect();
        }
        int stray = 0;
        // The frame is left out: in a field of 100 by 40 the scan covers x from 3 to 96 and y from
        // 3 to 36. The text area is widened by 2 pixels so that soft glyph edges do not count as
        // stray.
        const QRect inside = QRect(QPoint(), time->size()).adjusted(3, 3, -3, -3);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (!ink.adjusted(-2, -2, 2, 2).contains(QPointF(x, y)) && edit.pixelColor(x, y) != theme.primaryColor)
                    ++stray;
        EXPECT_EQ(stray, 0) << "pixels drawn in the field outside its time";
        // The arrows beside it step the time.
        const QList<IconButtonApp*> arrows = widgetsOf<IconButtonApp>(time->parentWidget());
        ASSERT_EQ(arrows.size(), 2);
        // The second arrow steps down and the first one up. The hour moves and the minutes stay,
        // so 23:59 becomes 22:59 and then 23:59 again.
        QTest::mouseClick(arrows[1], Qt::LeftButton);
        EXPECT_EQ(time->time(), QTime(22, 59));
        QTest::mouseClick(arrows[0], Qt::LeftButton);
        EXPECT_EQ(time->time(), QTime(23, 59));
        popupHost->pop();
        runQueuedWork();
    }
    // Puts the first theme back, as the loop ends on the second.
    CurrentTheme::set(ThemeApp::items().at(0));
}

TEST_F(DeveloperToolsTest, TheColumnShowsOnlyInDeveloperMode)
{
    // The column in a shown screen, with an item under it that moves down when the column takes
    // space.
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    // With no margins and no spacing, the position of the item below equals the height the column
    // takes, so 0 means it takes none.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* column = new DeveloperDebugButtons(tools());
    auto* below = new QWidget;
    below->setFixedHeight(20);
    layout->addWidget(column);
    layout->addWidget(below);
    // The stretch takes up the spare height, so the position of the item below depends on the
    // column alone.
    layout->addStretch();
    screen.resize(500, 1400);
    column->setDeveloperMode(false);
    screen.show();
    runQueuedWork();
    const auto takesNoSpace = [&] {
        // Forces the layout now, so the position is current without waiting for a posted event.
        layout->activate();
        return !column->isVisibleTo(&screen) && below->y() == 0;
    };
    EXPECT_TRUE(takesNoSpace());
    EXPECT_TRUE(column->entries().isEmpty());

    column->setDeveloperMode(true);
    layout->activate();
    EXPECT_TRUE(column->isVisibleTo(&screen));
    EXPECT_GT(below->y(), 0);
    // The positions matter to other tests too: the time zone test reads the server time from entry
    // 2, so a new entry before it shifts that index.
    ASSERT_EQ(column->entries().size(), 12);
    EXPECT_EQ(column->entries().at(1)->focusable()->focusNodeId(), QStringLiteral("settings_debug_select_domain"));
    const Focusable* serverTime = column->entries().at(2)->focusable();
    // An entry with no focusable at all and one with an empty id both count as out of the
    // keyboard's reach.
    EXPECT_TRUE(!serverTime || serverTime->focusNodeId().isEmpty()) << "the server time takes no keyboard focus";

    column->setDeveloperMode(false);
    EXPECT_TRUE(column->entries().isEmpty());
    EXPECT_TRUE(takesNoSpace());
}

TEST_F(DeveloperToolsTest, APickedLocalMomentIsStoredUnderEachTimeZone)
{
    for (const char* zone : {"Europe/Moscow", "UTC"}) {
        SCOPED_TRACE(zone);
        // tzset makes the C library read the changed variable, and the column is built after it,
        // so it works in the new zone from the start.
        qputenv("TZ", zone);
        tzset();
        DeveloperDebugButtons column(tools());
        column.setDeveloperMode(true);
        pickers->date = QDate(2030, 12, 31);
        pickers->time = QTime(23, 59);
        runTask(column.pickServerTime());
        // The same wall-clock time gives a different moment in each zone: 1924991940 in UTC, and
        // 1924981140 in Moscow, which is three hours ahead.
        const qint64 expected = QDateTime(QDate(2030, 12, 31), QTime(23, 59), QTimeZone(zone)).toSecsSinceEpoch();
        EXPECT_EQ(subscriptionCubit->state().serverTime, expected);
        QStringList texts;
        for (QWidget* child : column.entries().at(2)->findChildren<QWidget*>())
            if (auto* text = dynamic_cast<TextApp*>(child))
                texts << text->text();
        // The label shows the local time as picked, so it reads the same in both zones although
        // the stored seconds differ.
        EXPECT_TRUE(texts.contains(QStringLiteral("31.12.2030 23:59"))) << texts.join(" | ").toStdString();
    }
    // The variable belongs to the whole process, so it is removed or later tests would run in the
    // last zone of the loop.
    qunsetenv("TZ");
    tzset();
}

TEST_F(DeveloperToolsTest, CancellingEitherPickerClearsTheTestTimeAndAGoneColumnCallsNothing)
{
    struct Row {
        const char* name;
        std::optional<QDate> date;
        std::optional<QTime> time;
        bool goneAfterDate;
        bool cleared;
    };
    // The first two rows cancel one picker each and expect the stored time to be cleared. In the
    // third the column dies after the date, so the old time has to stay.
    for (const Row& r : {Row{"date cancelled", std::nullopt, QTime(10, 0), false, true}, Row{"time cancelled", QDate(2030, 1, 2), std::nullopt, false, true},
                         Row{"column gone after the date", QDate(2030, 1, 2), QTime(10, 0), true, false}}) {
        SCOPED_TRACE(r.name);
        // A known value is stored first, so that cleared and untouched can be told apart
        // afterwards.
        runTask(repos->subscriptions->saveTestServerTime(1'900'000'000));
        auto* column = new DeveloperDebugButtons(tools());
        column->setDeveloperMode(true);
        pickers->date = r.date;
        pickers->time = r.time;
        // The pickers are shared by the rows, so the count starts again for each.
        pickers->times = 0;
        // In the last row the callback deletes the column and is then its only owner; in the
        // others the end of the loop does it.
        pickers->afterDate = r.goneAfterDate ? std::function<void()>([column] { delete column; }) : nullptr;
        runTask(column->pickServerTime());
        runQueuedWork();
        EXPECT_EQ(storedTestTime(), r.cleared ? std::nullopt : std::optional<qint64>(1'900'000'000));
        if (r.goneAfterDate)
            EXPECT_EQ(pickers->times, 0);
        else
            delete column;
    }
}

// Starts the domain holder with the fourth mirror as the domain in use and records the exit
// statuses it asks for, so a popup can be tested without ending the process.
struct DomainPopupTest : MirrorFixture {
    QList<int> exits;
    std::shared_ptr<TestDomainCubit> cubit;
    ServiceLocator holders{QStringLiteral("test window")};

    void SetUp() override
    {
        MirrorFixture::SetUp();
        // Stored before the service picks its first domain, which is how that mirror becomes the
        // one in use.
        runTask(store->setString(ApiDomainStorage::kLastWorkingDomain, mirror(3).origin()));
        runTask(service->setInitDomain());
        cubit = makeCubit<TestDomainCubit>(capture.log, testDomains, service, [this](int status) { exits << status; });
        cubit->init();
        holders.replace<TestDomainCubit>(cubit);
        setWindowHolders(&holders, &capture.log);
    }
    void TearDown() override
    {
        // The global pointer is taken away before the holders it points to are emptied, and the
        // holder goes before the mirrors under it.
        setWindowHolders(nullptr);
        holders.reset();
        cubit.reset();
        MirrorFixture::TearDown();
    }
};

TEST_F(DomainPopupTest, CancelAfterTickingAnotherDomainStoresNothingAndSelectsTheDomainInUse)
{
    SelectDomainPopup popup(*cubit);
    popup.resize(500, 900);
    popup.show();
    QList<ListTileCheckbox*> tiles;
    QList<ButtonMain*> buttons;
    for (QWidget* child : popup.findChildren<QWidget*>()) {
        if (auto* tile = dynamic_cast<ListTileCheckbox*>(child))
            tiles << tile;
        if (auto* button = dynamic_cast<ButtonMain*>(child))
            buttons << button;
    }
    ASSERT_EQ(tiles.size(), cubit->state().domains.size());
    const int inUse = int(cubit->state().domains.indexOf(mirror(3).origin()));
    // Rules out a domain that was not found, which would give -1, and makes sure that the first
    // tile is a different one.
    ASSERT_GE(inUse, 1);
    for (int i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i]->checked(), i == inUse);
    tiles[0]->click();
    // The tick changes the holder's state at once, before any button is pressed, so cancelling has
    // something to undo.
    EXPECT_EQ(cubit->state().currentDomain, dev.origin());
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->shownText(), QStringLiteral("ОТМЕНА"));
    buttons[2]->click();
    EXPECT_EQ(cubit->state().currentDomain, mirror(3).origin());
    runQueuedWork();
    // Neither the tick nor the cancel may write the choice to the preferences.
    EXPECT_FALSE(store->getString(TestDomainStorage::kKey).has_value());
    EXPECT_TRUE(exits.isEmpty());
}

} // namespace
