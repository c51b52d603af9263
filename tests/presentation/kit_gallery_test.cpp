// The kit gallery: every element of the kit laid out in each theme and language, saved as one
// PNG per combination into <build>/screenshots/ for a person to look at.

#include "core/config/texts/current_language.h"
#include "core/config/theme/theme_app.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/common_widgets/pictures/app_icon.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/container_double.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/tiles/expansion_tile_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/logo_title.h"
#include "presentation/common_widgets/pictures/qr_image_app.h"
#include "presentation/screens/subscription/widgets/redirect_rows.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/layout/sized_box_app.h"
#include "presentation/common_widgets/pictures/slides_pagination.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/core/clock.h"
#include "foundation/router/router.h"

#include "each_theme_and_language.h"
#include "kit_fixture.h"
#include "layout_check.h"

#include <QDir>
#include <QPainter>

namespace {

// The language is read at each call, so a text is settled when its widget is built and does not
// follow a later change. The code "ru" gives the second string, any other code the first. Both
// literals are decoded as UTF-8.
QString pick(const char* en, const char* ru)
{
    return QString::fromUtf8(CurrentLanguage::languageCode() == QLatin1String("ru") ? ru : en);
}

// Widgets are collected column by column and then photographed once. The calls need an order:
// column() first, because title(), add() and row() write into the column it opens, then focused()
// for widgets already placed in the window, then render(), and problems() last, since render() is
// what fills its list.
class Gallery {
public:
    // The palette is taken from the current theme here and not refreshed later, so the theme has
    // to be set before a Gallery is made. A new look needs a new Gallery.
    Gallery()
    {
        window_ = std::make_unique<QWidget>();
        window_->setAutoFillBackground(true);
        window_->setPalette(ThemeApp::palette(CurrentTheme::data()));
        columns_ = new QHBoxLayout(window_.get());
        columns_->setContentsMargins(24, 24, 24, 24);
        columns_->setSpacing(32);
    }

    // Opens the column that later calls fill. The fixed width makes texts wrap the same way
    // whatever stands in the other columns. Three columns give 3 * 420 + 2 * 32 of spacing + 2 *
    // 24 of margin = 1372 px. The top alignment keeps a shorter column from being spread over the
    // height of the tallest one.
    void column()
    {
        auto* w = new QWidget;
        w->setFixedWidth(420);
        current_ = new QVBoxLayout(w);
        current_->setContentsMargins(0, 0, 0, 0);
        current_->setSpacing(10);
        columns_->addWidget(w, 0, Qt::AlignTop);
    }

    // The added 6 px set a heading further from the section above it than from its own samples.
    void title(const QString& text)
    {
        auto* t = new TextApp({.text = text, .role = TextNumberStyle::bodyBold, .color = KitColors::accentRed()});
        current_->addSpacing(6);
        current_->addWidget(t);
    }

    // Hands the widget back with its own type, so a caller can place it and go on to ask it for a
    // part, as with the text field's editor(). The layout makes the widget a child of the column,
    // and so the window deletes it.
    template <typename W>
    W* add(W* widget, Qt::Alignment align = {})
    {
        current_->addWidget(widget, 0, align);
        return widget;
    }

    // The list is taken by value and moved into the row, which is then placed like any other
    // widget of the column.
    QWidget* row(QList<FlexChild> children, qreal spacing = 12)
    {
        return add(new RowApp({.children = std::move(children), .spacing = spacing}));
    }

    // Shown focused in the picture (one widget holds the focus at a time, so each is drawn
    // focused on its own and pasted in).
    void focused(QWidget* widget, QWidget* focusTarget = nullptr) { focused_ << std::pair{widget, focusTarget ? focusTarget : widget}; }

    // Takes the resting picture first and then paints each focused look over its place in it. The
    // grab and its check must come before the loop, because the loop moves the focus through the
    // live window.
    QImage render()
    {
        // Sets the size from the layout's hint. That hint may be too low for texts that wrap,
        // which is why the height for the actual width is asked for next. The larger of the two
        // heights is kept, so this step never shrinks the window.
        window_->adjustSize();
        // The columns' wrapped texts need their height for the window's width.
        if (window_->layout()->hasHeightForWidth())
            window_->resize(window_->width(), std::max(window_->height(), window_->layout()->totalHeightForWidth(window_->width())));
        // With the focus on the window itself, activation does not pass it to the first field or
        // button, and the base picture shows the widgets at rest.
        window_->setFocus();
        window_->show();
        QApplication::setActiveWindow(window_.get());
        // Focus is only real in an active window: without activation hasFocus() stays false and
        // the focused looks below would come out like the resting ones. A timeout is recorded as a
        // failure, but the picture is still made.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Work queued by the show, such as the registration of focus targets, has to run before
        // the picture is taken.
        QCoreApplication::processEvents();
        QImage image = window_->grab().toImage();
        // Checks the very image that is saved. The assignment starts the list afresh; the focused
        // looks add to it below.
        problems_ = layoutProblems(*window_, image);
        QPainter p(&image);
        for (const auto& [widget, target] : focused_) {
            // The focus moves straight from one target to the next, so at most one widget looks
            // focused in each pass. The Tab reason makes it arrive as it would from the keyboard.
            target->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            // The whole window is checked again, since gaining the focus may change a widget's
            // size or colours. Faults that have nothing to do with the focus are therefore found
            // once more in each pass.
            problems_ << layoutProblems(*window_);
            // The widget may sit several parents deep, in a row inside a column, so its corner is
            // translated into window coordinates, which are those of the picture.
            const QPoint at = widget->mapTo(window_.get(), QPoint(0, 0));
            // Wipes out the resting look. Without this it would show through wherever the focused
            // look is transparent, for example at rounded corners.
            p.fillRect(QRect(at, widget->size()), CurrentTheme::data().scaffoldBackgroundColor);
            // DrawChildren alone leaves out the window background that render() would draw by
            // default; the fill above stands in for it. The empty region means the whole widget.
            widget->render(&p, at, QRegion(), QWidget::DrawChildren);
        }
        // Takes the focus away from the last target, so the window is left as it was before the
        // loop.
        window_->setFocus();
        return image;
    }

    // What the layout check found in the picture and in each focused look.
    QStringList problems() const
    {
        // Drops repeats by their text and keeps the order in which they were first found. With
        // five focused looks, say, a text clipped at rest could be found six times, but it is
        // listed once.
        QStringList out;
        for (const LayoutProblem& p : problems_)
            if (!out.contains(p.toString()))
                out << p.toString();
        return out;
    }

private:
    // Owns the whole tree: the columns, the layouts and the widgets placed in them go with it. The
    // raw pointers below only point into that tree.
    std::unique_ptr<QWidget> window_;
    QHBoxLayout* columns_ = nullptr;
    // Null until the first column() call, and moved on by each later one.
    QVBoxLayout* current_ = nullptr;
    // The first of a pair is the widget redrawn in the picture, the second the one given the
    // focus. They are the same unless focused() was told otherwise.
    QList<std::pair<QWidget*, QWidget*>> focused_;
    QList<LayoutProblem> problems_;
};

// Adds to the kit's fixture the clean-up of two things the gallery changes for the whole process,
// the language and the registry of side panes.
class KitGallery : public KitTest {
protected:
    // Runs after a failed test too, so tests that follow in the same process start in English and
    // without the pane builder registered here. The base class then resets the theme and the other
    // shared state.
    void TearDown() override
    {
        CurrentLanguage::set(QLocale("en"));
        SidePaneRegistry::clear();
        KitTest::TearDown();
    }
};

// Fills three columns with samples. The fields keep pointers to the two controllers and the page
// sample one to `panes`, so these must outlive the Gallery. Texts are picked in the current
// language, which therefore has to be set before the call.
void buildGallery(Gallery& g, TextEditingController& filled, TextEditingController& empty, AdaptiveScreenCubit& panes, const Navigator& navigator)
{
    const QString globe = "assets/icons/globe.svg";

    g.column();
    g.title("LogoTitle, AppIcon");
    g.row({new AppIcon(40, 8), new LogoTitle, nullptr});
    g.title("TextApp");
    // Each role is shown under its own name. mid(16) drops the first sixteen characters of that
    // name, as many as "TextNumberStyle" and one separator take up.
    for (auto role : {TextNumberStyle::h1, TextNumberStyle::h2, TextNumberStyle::h3, TextNumberStyle::h4, TextNumberStyle::title,
                      TextNumberStyle::body, TextNumberStyle::button, TextNumberStyle::error})
        g.add(new TextApp({.text = toString(role).mid(16) + " " + pick("Fast and secure", "Быстро и надёжно"), .role = role}));
    g.add(new TextApp({.text = pick("Secondary text", "Второстепенный текст"), .role = TextNumberStyle::body, .isSecondary = true}));
    // The pointer is kept to mark this sample for the layout check. A shortened line counts as a
    // problem, and the test expects none.
    auto* elided = g.add(new TextApp({.text = pick("A long line that does not fit and ends with an ellipsis at the right edge of the column",
                                                   "Длинная строка, которая не помещается и заканчивается многоточием у правого края колонки"),
                                      .role = TextNumberStyle::body,
                                      .overflow = TextOverflow::ellipsis}));
    // The sample shows the ellipsis overflow itself.
    elided->setProperty(kLayoutCheckAllowed, "elided: the sample of the ellipsis overflow");
    g.add(new TextApp({.text = pick("<p><b>HTML</b> with two paragraphs and a <a href=\"https://x\">link</a>.</p><p>Second paragraph.</p>",
                                    "<p><b>HTML</b> из двух абзацев со <a href=\"https://x\">ссылкой</a>.</p><p>Второй абзац.</p>"),
                       .role = TextNumberStyle::body,
                       .html = true}));
    g.title("ScreenHeader");
    g.add(new ScreenHeader({.title = pick("Settings", "Настройки"), .onClose = [] {}}));
    g.add(new ScreenHeader({.titleElement = new TextApp(pick("Element form", "Элемент"), TextNumberStyle::h3), .onClose = [] {}}));
    g.title("ErrorText");
    g.add(new ErrorText(pick("Invalid e-mail", "Неверный e-mail"), true));
    g.add(new ErrorText(pick("Not highlighted", "Без подсветки"), false));
    g.title("TextFieldApp");
    // This field and the error and multi-line ones share a single controller. It stays empty
    // throughout, so they are seen with their hints.
    g.add(new TextFieldApp({.label = pick("E-mail", "Почта"), .hint = "name@example.com", .controller = &empty, .clock = &Clock::current(), .focusId = ""}));
    auto* focusedField = g.add(new TextFieldApp({.hint = pick("Search", "Поиск"), .controller = &filled, .clock = &Clock::current(), .focusId = "", .clearIcon = true}));
    // The inner editor takes the focus, but the whole field is redrawn, so whatever changes around
    // the editor is in the picture as well.
    g.focused(focusedField, focusedField->editor());
    g.add(new TextFieldApp({.error = pick("Wrong code", "Неверный код"), .hint = pick("Code", "Код"), .controller = &empty, .clock = &Clock::current(), .focusId = "",
                            .suffix = [globe] { return new IconButtonApp({.icon = "assets/icons/close.svg", .action = [] {}}); }}));
    g.add(new TextFieldApp({.hint = pick("Several lines", "Несколько строк"), .controller = &empty, .clock = &Clock::current(), .focusId = "", .maxLines = 3}));

    g.column();
    g.title("ButtonMain");
    // A new button style has to be added here by hand to appear in the gallery. The custom colours
    // are passed with each style, so that one loop can serve customColor too.
    const std::pair<ButtonStyleType, const char*> styles[] = {{ButtonStyleType::accent, "accent"}, {ButtonStyleType::color, "color"},
                                                              {ButtonStyleType::customColor, "customColor"}, {ButtonStyleType::outlined, "outlined"},
                                                              {ButtonStyleType::transparent, "transparent"}};
    for (const auto& [style, name] : styles) {
        auto* plain = new ButtonMain({.action = [] {}, .text = name, .style = style, .verticalMargin = 8, .customFill = QColor(0x3D, 0x8B, 0xFD),
                                      .customTextColor = QColor(Qt::white), .focusId = ""});
        auto* focusedButton = new ButtonMain({.action = [] {}, .text = pick("focused", "фокус"), .style = style, .verticalMargin = 8,
                                              .customFill = QColor(0x3D, 0x8B, 0xFD), .customTextColor = QColor(Qt::white), .focusId = ""});
        // The resting and the focused button stand side by side for comparison. In the base
        // picture both are at rest; render() later paints the focus over the right one.
        g.row({expanded(plain), expanded(focusedButton)});
        g.focused(focusedButton);
    }
    g.add(new ButtonMain({.action = [] {}, .text = pick("Send logs", "Отправить логи"), .style = ButtonStyleType::accent,
                          .leftIcon = globe, .rightIcon = "assets/icons/arrow_forward.svg", .shadow = true, .focusId = ""}));
    // Three cases that the styles above do not show: a button with its own case, leading widget,
    // role and radius, one that is loading, and one without an action.
    g.row({new ButtonMain({.action = [] {}, .text = pick("Keep case", "Как есть"), .style = ButtonStyleType::outlined, .keepCase = true,
                           .fullWidth = false, .horizontalMargin = 8, .verticalMargin = 8, .leading = new SvgIconApp({.asset = globe, .accent = true}),
                           .textRole = TextNumberStyle::title, .radius = 4, .spacing = 8, .focusId = ""}),
           new ButtonMain({.action = [] {}, .text = "Loading", .style = ButtonStyleType::accent, .fullWidth = false, .verticalMargin = 8,
                           .focusId = "", .loading = true}),
           new ButtonMain({.text = pick("No action", "Без действия"), .style = ButtonStyleType::color, .fullWidth = false, .verticalMargin = 8,
                           .focusId = ""}),
           nullptr});
    g.title("IconButtonApp");
    {
        // Two plain and two filled buttons. The second of each pair is drawn focused, so each kind
        // is seen in both states.
        auto* a = new IconButtonApp({.icon = "assets/icons/close.svg", .action = [] {}});
        auto* b = new IconButtonApp({.icon = "assets/icons/close.svg", .action = [] {}});
        auto* c = new IconButtonApp({.filled = true, .icon = "assets/icons/close.svg", .action = [] {}});
        auto* d = new IconButtonApp({.filled = true, .icon = "assets/icons/close.svg", .action = [] {}});
        g.row({a, b, c, d, nullptr});
        g.focused(b);
        g.focused(d);
    }
    g.title("ButtonRedirect");
    g.add(new AllPlatformsButton(panes));
    auto* promo = g.add(new EnterPromocodeButton(panes));
    g.focused(promo);
    g.add(new ButtonRedirect({.title = pick("Devices", "Устройства"), .subtitle = pick("With a leading icon", "С иконкой"), .leadingIcon = globe,
                              .action = [] {}, .focusId = ""}));
    g.add(new ButtonRedirect({.title = pick("Disabled row", "Выключенная строка"), .disabled = true, .focusId = ""}));
    g.title("ExpansionTileApp");
    g.add(new ExpansionTileApp({.title = pick("How do I connect?", "Как подключиться?"), .onToggle = [] {}, .focusId = ""}));
    auto* open = g.add(new ExpansionTileApp({.title = pick("Expanded", "Открыто"),
                                             .children = {new TextApp({.text = pick("Press the big button.", "Нажмите большую кнопку."),
                                                                       .role = TextNumberStyle::body, .isSecondary = true})},
                                             .expanded = true,
                                             .focusId = ""}));
    Q_UNUSED(open)
    auto* focusedTile = g.add(new ExpansionTileApp({.title = pick("Focused", "В фокусе"), .onToggle = [] {}, .focusId = ""}));
    // The title row is what takes the focus, while the whole tile is redrawn, so that an outline
    // around the tile is caught too.
    g.focused(focusedTile, focusedTile->titleRow());

    g.column();
    g.title("CircularProgressLoader, SlidesPagination");
    // Spinning loaders are caught at whatever angle they have reached, so these few pixels may
    // differ between two runs. The third one stands still.
    g.row({new CircularProgressLoader({}), new CircularProgressLoader({.percentage = 42, .redPercentage = true}),
           new CircularProgressLoader({.percentage = 7, .spinning = false}), nullptr});
    // The index counts from zero: 1 marks the second of the four dots.
    g.add(new SlidesPagination({.count = 4, .currentIndex = 1}));
    g.title("SvgIconApp");
    {
        QList<FlexChild> icons;
        for (const char* name : {"close", "arrow_down", "arrow_up", "arrow_forward", "play_circle", "globe"})
            icons << new SvgIconApp({.asset = QString("assets/icons/%1.svg").arg(name)});
        icons << new SvgIconApp({.asset = globe, .accent = true}) << new SvgIconApp({.asset = globe, .secondary = true}) << nullptr;
        g.row(icons);
    }
    g.title("ImagesSvgApp.box, QrImageApp");
    // Without data a code shows its loader, with data the code itself, so both states are here.
    g.row({ImagesSvgApp::box(), new QrImageApp(std::nullopt, 120), new QrImageApp(QString("https://zanto.example/2MSU/srg1g167?id?PC"), 120), nullptr});
    g.title("GirlWithSphere");
    g.add(new SizedBoxApp({.height = 220, .child = new GirlWithSphere(new AppIcon(40, 20))}));
    g.title("ContainerApp, ContainerDouble");
    {
        // Takes the parameters by value because it overwrites child, padding and radius, whatever
        // the caller set there. The text is primary only on the plain box: with a primary fill or
        // a given colour the flag is off, which keeps primary text off a coloured ground.
        const auto box = [](ContainerApp::Params p, const QString& text) {
            p.child = new TextApp({.text = text, .role = TextNumberStyle::body, .isPrimary = !p.primaryFill && !p.color});
            p.padding = PaddingApp::symmetric({.horizontal = 12, .vertical = 8});
            p.radius = 12;
            return new ContainerApp(p);
        };
        // The focus border is drawn only together with the border flag, while the red one needs no
        // such flag. That is why "red" leaves it out.
        g.row({box({}, "hint"), box({.primaryFill = true, .border = true}, "border"), box({.focusBorder = true, .primaryFill = true, .border = true}, "focus"),
               box({.primaryFill = true, .redBorder = true}, "red"), nullptr},
              8);
        g.row({box({.primaryFill = true, .shadow = true}, "shadow"), box({.color = QColor(0x3D, 0x8B, 0xFD)}, "colour"), nullptr}, 8);
    }
    g.add(new ContainerDouble(new TextApp({.text = pick("A popup's content", "Содержимое окна"), .role = TextNumberStyle::title})));
    g.title("CountdownTimerRow");
    {
        using namespace std::chrono_literals;
        // 18187 seconds, chosen as 5 h, 3 min and 7 s, so that the picture shows how a single
        // digit is drawn in each unit.
        const std::chrono::seconds d = 5h + 3min + 7s;
        g.row({new CountdownTimerRow({.duration = d, .isCompact = true, .useHintColor = true}),
               new CountdownTimerRow({.duration = d, .isCompact = true, .isBoxed = false}), nullptr},
              16);
        // Aligned left, the row keeps its own width; without an alignment the layout would stretch
        // it across the column.
        g.add(new CountdownTimerRow({.duration = d, .useHintColor = true}), Qt::AlignLeft);
    }
    g.title("AdaptiveScreenContainer");
    auto* pageBox = new ContainerApp({.child = new AdaptiveScreenContainer(
                                          {.mainContent = new TextApp(pick("Main column", "Основная колонка"), TextNumberStyle::title),
                                           .outerMargin = PaddingApp::all(8),
                                           .panes = &panes,
                                           .navigator = navigator}),
                                      .height = 80,
                                      .primaryFill = true,
                                      .border = true,
                                      .radius = 8});
    g.add(pageBox);
}

// The router, the panes and the scroll bar look are set up once, while the controllers and the
// window are made anew for each look.
TEST_F(KitGallery, ScreenshotsOfEveryElementInEachThemeAndLanguage)
{
    const QString folder = QStringLiteral(ZANTO_TEST_BIN_DIR "/../screenshots");
    // Does nothing if the folder exists. The result is not looked at here: a folder that could not
    // be made shows up as a failed save below.
    QDir().mkpath(folder);
    QObject scrollBarLook; // the window's
    // The layout check reports a scroll bar in the platform's look as a problem, so the theme's
    // look has to be in place before the first window is built.
    themeEveryScrollBar(&scrollBarLook);
    SidePaneRegistry::add(PaneKind::aboutUsBlock, [](const PaneDescriptor&) {
        return new ContainerApp({.child = new TextApp({.text = "AboutUsBlock", .role = TextNumberStyle::title, .isPrimary = true}),
                                 .padding = PaddingApp::all(8),
                                 .radius = 8});
    });
    RouterConfig config;
    config.initialLocation = "/subscription_desktop";
    config.routes.push_back(PageRoute{"/subscription_desktop", [](const RouteState&) { return new QWidget; }});
    // Declared before the router, which is given its address, and so destroyed after it.
    NavigatorKey key;
    Router router(std::move(config), &key);
    // The view has no parent and is not shown; the pointer deletes it at the end of the test.
    std::unique_ptr<QWidget> routerView(router.createView());
    auto panes = makeCubit<AdaptiveScreenCubit>();
    panes->resetAllScreensWidgets();

    // ASSERT_TRUE returns from this lambda only, so a picture that cannot be saved ends its own
    // look and not the whole test body.
    inEachThemeAndLanguage([&](const Look& look) {
        // The controllers are declared before the gallery, so they are destroyed after the fields
        // that point to them.
        TextEditingController filled(pick("Netherlands", "Нидерланды"));
        TextEditingController empty;
        Gallery gallery;
        buildGallery(gallery, filled, empty, *panes, Navigator(key));
        const QImage image = gallery.render();
        const QString name = QStringLiteral("%1/kit_%2.png").arg(folder, look.name());
        ASSERT_TRUE(image.save(name)) << name.toStdString();
        // Three columns come to 1372 px, so a narrower picture means that a column is missing or
        // has collapsed.
        EXPECT_GT(image.width(), 1000);
        // Comparing the joined text with an empty one, and not just counting, makes a failure
        // print the problems themselves. problems() is read after render(), which fills it.
        EXPECT_EQ(gallery.problems().join('\n').toStdString(), "");
    });
}

} // namespace
