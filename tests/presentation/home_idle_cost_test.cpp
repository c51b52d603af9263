// What the home screen costs while the user only looks at it: the connect ring's frames repaint
// only its band, the ring stands still off screen and nothing of home
// repaints while its window is hidden or minimised, rebuilding the home parts leaves no timer or
// animation behind, a long server list makes its rows as it scrolls; and the connect circle's
// keyboard-focus fill in every theme and language.

#include "core/config/focus/focus_service.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/config/window/window_controller.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/pulsing_circle.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/subscription_info.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "live_objects.h"
#include "paint_counter.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

// Counts the layout requests of a widget and of everything inside it.
class LayoutCounter : public QObject {
public:
    explicit LayoutCounter(QWidget* widget) : widget_(widget) { qApp->installEventFilter(this); }
    ~LayoutCounter() override { qApp->removeEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
            (watched == widget_ || widget_->isAncestorOf(static_cast<QWidget*>(watched))))
            ++requests;
        return false;
    }

private:
    QWidget* widget_;
};

class HomeIdleCostTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        fakes.setServers({server("Netherlands")}, {server("Netherlands")});
    }
    void TearDown() override
    {
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        KitTest::TearDown();
    }
    ButtonConnectVpn* showButton()
    {
        auto* button = new ButtonConnectVpn(fakes.buttonDeps(std::make_shared<RecordingButtonPort>()));
        show({button}, {800, 652});
        return button;
    }

    HomeFakes fakes;
};

} // namespace

TEST_F(HomeIdleCostTest, TheRingsFramesRepaintOnlyItsBandNeverTheButtonsContent)
{
    ButtonConnectVpn* button = showButton();
    fakes.setStatus(VpnStatus::connected);
    PulsingCircle* ring = button->ring();
    ASSERT_TRUE(ring->isTurning());

    // The band is a ring of strips: well under half of the square, and clear of the caption and
    // the status pill.
    const QRegion band = ring->frameRegion();
    qint64 area = 0;
    for (const QRect& r : band)
        area += qint64(r.width()) * r.height();
    EXPECT_LT(area, qint64(ring->width()) * ring->height() * 45 / 100);
    for (QWidget* content : {static_cast<QWidget*>(button->actionText()), static_cast<QWidget*>(button->statusIndicator())}) {
        const QRect inRing(ring->mapFrom(button, content->mapTo(button, QPoint(0, 0))), content->size());
        EXPECT_FALSE(band.intersects(inRing)) << content->metaObject()->className();
    }

    QCoreApplication::processEvents();
    PaintCounter ringPaints(ring), captionPaints(button->actionText()), pillPaints(button->statusIndicator());
    ASSERT_TRUE(waitUntil([&] { return ringPaints.paints >= 5; }, 10000));
    EXPECT_EQ(captionPaints.paints, 0);
    EXPECT_EQ(pillPaints.paints, 0);
    // The frames repaint only the band of the ring's square.
    EXPECT_EQ(ringPaints.painted - band, QRegion());
    const QImage picture = ring->grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), window()->palette().window().color());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), window()->palette().window().color());

    // Around the band, what the ring's ancestors paint shows through.
    struct Painted : QWidget {
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
    };
    Painted stage;
    auto* inStage = new ButtonConnectVpn(fakes.buttonDeps(std::make_shared<RecordingButtonPort>()));
    (new QVBoxLayout(&stage))->addWidget(inStage);
    stage.resize(800, 652);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    const QImage whole = stage.grab().toImage();
    // The ring has no meta-object of its own, so findChild could not tell it from other widgets.
    const QWidget* second = inStage->ring();
    EXPECT_EQ(whole.pixelColor(second->mapTo(&stage, QPoint(2, 2))), QColor(Qt::darkCyan));
}

TEST_F(HomeIdleCostTest, WhileItsWindowIsHiddenOrMinimisedNothingOfHomeRepaintsAndNoAnimationRuns)
{
    LiveObjects live;
    auto* button = new ButtonConnectVpn(fakes.buttonDeps(std::make_shared<RecordingButtonPort>()));
    show({button, new BannerBelowMainButton(fakes.bannerDeps()), new SelectedServerTile(fakes.selectedTileDeps(std::make_shared<RecordingTilePort>())),
          new ServerListContainer(fakes.panelDeps(std::make_shared<RecordingTilePort>()))},
         {800, 652});
    fakes.setStatus(VpnStatus::connected);
    PulsingCircle* ring = button->ring();
    ASSERT_TRUE(ring->isTurning());
    const int frameMs = ring->animationPeriodMs() / PulsingCircle::kFramesPerTurn;
    QtWindowController controller(window());

    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "hidden");
        if (minimise) {
            controller.minimize();
            ASSERT_TRUE(waitUntil([&] { return window()->isMinimized(); }));
        } else {
            controller.hide();
        }
        ASSERT_TRUE(runQueuedWork());
        fakes.vpn->emit(fakes.vpn->state().copyWith({.sessionDuration = std::chrono::seconds(1)}));
        ASSERT_TRUE(runQueuedWork());
        PaintCounter paints;
        LayoutCounter layouts(button);
        // The session's seconds go on and several of the ring's frames fall due.
        for (int second = 2; second <= 4; ++second)
            fakes.vpn->emit(fakes.vpn->state().copyWith({.sessionDuration = std::chrono::seconds(second)}));
        ASSERT_TRUE(runTimersDueWithin(frameMs * 4));
        EXPECT_EQ(paints.paints, 0);
        EXPECT_EQ(layouts.requests, 0) << "a second of the session lays nothing out again";
        EXPECT_EQ(live.count().runningAnimations, 0);

        PaintCounter ringPaints(ring);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(waitUntil([&] { return ring->isTurning() && ringPaints.paints > 0; }));
        EXPECT_GT(live.count().runningAnimations, 0);
    }
}

TEST_F(HomeIdleCostTest, TheRingStandsStillWhileItsWindowIsHiddenOrMinimised)
{
    ButtonConnectVpn* button = showButton();
    fakes.setStatus(VpnStatus::connected);
    PulsingCircle* ring = button->ring();
    ASSERT_TRUE(ring->isTurning());

    window()->hide();
    EXPECT_FALSE(ring->isTurning());
    EXPECT_TRUE(ring->isAnimationRunning()) << "still the connected state's animation";
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_TRUE(ring->isTurning());

    window()->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window()->isMinimized(); }));
    EXPECT_FALSE(ring->isTurning());
    window()->showNormal();
    ASSERT_TRUE(waitUntil([&] { return ring->isTurning(); }));

    // Hidden with the ring: no frame is asked for.
    button->hide();
    EXPECT_FALSE(ring->isTurning());
    button->show();
    EXPECT_TRUE(ring->isTurning());

    fakes.setStatus(VpnStatus::disconnected);
    EXPECT_FALSE(ring->isTurning());
    EXPECT_FALSE(ring->isAnimationRunning());
}

TEST_F(HomeIdleCostTest, RebuildingTheHomePartsTwentyTimesLeavesNoTimerOrAnimationBehind)
{
    LiveObjects live;
    QWidget window;
    window.resize(800, 652);
    auto* row = new QHBoxLayout(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto rebuild = [&](VpnStatus status) {
        auto* page = new QWidget(&window);
        auto* pageRow = new QHBoxLayout(page);
        auto* column = new QVBoxLayout;
        pageRow->addLayout(column);
        column->addWidget(new ButtonConnectVpn(fakes.buttonDeps(std::make_shared<RecordingButtonPort>())));
        column->addWidget(new BannerBelowMainButton(fakes.bannerDeps()));
        column->addWidget(new SelectedServerTile(fakes.selectedTileDeps(std::make_shared<RecordingTilePort>())));
        pageRow->addWidget(new ServerListContainer(fakes.panelDeps(std::make_shared<RecordingTilePort>())));
        row->addWidget(page);
        page->show();
        fakes.setStatus(status);
        ASSERT_TRUE(runQueuedWork());
        delete page;
        ASSERT_TRUE(runQueuedWork());
    };
    // The first builds make what lives for the program (shared caches, the focus registry).
    rebuild(VpnStatus::connected);
    rebuild(VpnStatus::disconnected);
    const LiveObjects::Count before = live.count();
    for (int i = 0; i < 20; ++i)
        ASSERT_NO_FATAL_FAILURE(rebuild(i % 2 ? VpnStatus::disconnected : VpnStatus::connected));
    EXPECT_EQ(live.count(), before);
}

TEST_F(HomeIdleCostTest, TheCircleIsFilledWhileItHasTheKeyboardFocusInEveryThemeAndLanguage)
{
    inEachThemeAndLanguage([&](const Look& look) {
        // Another window is active when the button takes its initial focus; its own window
        // activates after that, handing the focus back.
        QWidget other;
        other.resize(200, 100);
        other.show();
        QApplication::setActiveWindow(&other);
        auto* button = new ButtonConnectVpn(fakes.buttonDeps(std::make_shared<RecordingButtonPort>()));
        auto stage = std::make_unique<QWidget>();
        (new QVBoxLayout(stage.get()))->addWidget(button);
        stage->resize(800, 652);
        stage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
        ASSERT_TRUE(waitUntil([&] { return stage->focusWidget() == button->button(); }));
        QApplication::setActiveWindow(stage.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(stage.get()));
        ASSERT_TRUE(button->button()->hasFocus());
        EXPECT_TRUE(button->isFocusFilled());
        const QImage picture = button->button()->grab().toImage();
        const QPoint inside(picture.width() / 2, picture.height() / 8);
        EXPECT_EQ(picture.pixelColor(inside).rgb(), CurrentTheme::data().focusColor.rgb());

        // Switching the language keeps it; the pointer's focus does not fill.
        CurrentLanguage::set(QLocale(QString::fromLatin1(look.language[0] == 'e' ? "ru" : "en")));
        EXPECT_TRUE(button->isFocusFilled());
        button->button()->clearFocus();
        EXPECT_FALSE(button->isFocusFilled());
        button->button()->setFocus(Qt::MouseFocusReason);
        EXPECT_FALSE(button->isFocusFilled());
        button->button()->clearFocus();
        button->button()->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(button->isFocusFilled());
        // The window losing and regaining activation hands the same focus back, filled.
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(waitUntil([&] { return !button->button()->hasFocus(); }));
        EXPECT_FALSE(button->isFocusFilled());
        QApplication::setActiveWindow(stage.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(stage.get()));
        ASSERT_TRUE(button->button()->hasFocus());
        EXPECT_TRUE(button->isFocusFilled());
    });
}

TEST_F(HomeIdleCostTest, ALongServerListMakesItsRowsAsItScrollsToThem)
{
    QList<ServerModel> many;
    for (int i = 0; i < 2000; ++i)
        many << server(QStringLiteral("Server %1").arg(i + 1), 100 + i);
    fakes.setServers(many, many);
    auto* panel = new ServerListContainer(fakes.panelDeps(std::make_shared<RecordingTilePort>()));
    show({panel}, {400, 652});
    ServerList* list = panel->list();
    const int rows = list->rowCount();
    ASSERT_GT(rows, 1000);
    EXPECT_LE(list->madeRowCount(), ServerList::kFirstRows * 2);
    EXPECT_LE(list->tiles().size(), ServerList::kFirstRows * 2 + 1);

    // Scrolled to its end again and again, it makes every row, in order.
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        return list->madeRowCount() == rows;
    }, 60000));
    QSet<QString> shown;
    for (ServerListTile* tile : list->tiles())
        shown.insert(tile->model().server.name);
    for (const ServerModel& s : many)
        ASSERT_TRUE(shown.contains(s.name)) << s.name.toStdString();
}
