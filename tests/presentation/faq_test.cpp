// The FAQ: the holder on the real REST client against the fake backend, the screen's entries,
// one open at a time, their focus neighbours, the error text after a failed or empty load, and
// its screenshots.

#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/app_api.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/tiles/expansion_tile_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/faq/faq_screen.h"
#include "core/config/focus/focusable.h"
#include "core/config/texts/current_language.h"

#include "each_theme_and_language.h"
#include "kit_fixture.h"
#include "repository_fixture.h"
#include "screenshot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>

namespace {

// The backend's entries in one language; `markup` wraps a word of each answer in a tag, which the
// screen shows as written (the answers are plain text).
QByteArray faqAnswer(int count, bool markup = false, const QString& language = QStringLiteral("en"))
{
    // Any language other than "ru" gets the English texts. The entry's number goes into both
    // question and answer, so a test can tell which entry it is looking at.
    const bool ru = language == QLatin1String("ru");
    const QString word = ru ? QStringLiteral("Ответ") : QStringLiteral("Answer");
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{
            {"question", (ru ? QStringLiteral("Как работает вопрос %1?") : QStringLiteral("How does question %1 work?")).arg(i)},
            {"answer", (markup ? QStringLiteral("<b>%1</b>").arg(word) : word) +
                           (ru ? QStringLiteral(" %1: откройте настройки и выберите сервер.") : QStringLiteral(" %1: open the settings and choose a server.")).arg(i)}});
    return QJsonDocument(list).toJson();
}

// The demo's entries in one language (the stand-in backend's data), as a user reads them.
QByteArray demoFaqAnswer(const QString& language)
{
    QFile data(QStringLiteral(ZANTO_DEMO_DATA));
    // A data file that cannot be opened gives an empty list, and so does a language missing from
    // it. The screenshot test then stops at its check for three entries.
    if (!data.open(QIODevice::ReadOnly))
        return "[]";
    const QJsonArray entries = QJsonDocument::fromJson(data.readAll()).object().value("faq").toObject().value(language).toArray();
    return QJsonDocument(entries).toJson();
}

// The pane draws on the page's themed background: no part of it fills its own (the default
// palette's light grey would show in the dark theme).
void expectSeeThrough(QWidget* screen)
{
    // Only visible children are checked. The test paints the window behind them itself, so a child
    // that filled its own background would cover the theme's colour.
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (w->isVisibleTo(screen))
            EXPECT_FALSE(w->autoFillBackground()) << w->metaObject()->className() << " " << w->objectName().toStdString();
}

// Builds the holder on the real API client with the fake backend behind it. The holder belongs to
// the fixture and not to the screen, so a loaded list stays when a test opens the screen again.
struct FaqTest : RepositoryFixture {
    std::shared_ptr<LanguageStorage> language = std::make_shared<LanguageStorage>(store);
    // The loader reads the stored language anew on each call, so a language saved later applies
    // from the next load. `language` is declared before `cubit`, and the loader reaches it through
    // `this`.
    std::shared_ptr<FAQCubit> cubit = makeCubit<FAQCubit>(logs.log, [api = std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), this]() -> QCoro::Task<QList<FAQModel>> {
        const std::optional<QString> code = co_await language->getCurrentLanguage();
        // With no language stored, the list is asked for in English.
        co_return co_await api->getFAQList(code.value_or(QStringLiteral("en")));
    });
    std::unique_ptr<QWidget> window;

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        FocusService::reset();
        // A test may leave another theme behind, so each one starts from the first.
        CurrentTheme::set(ThemeApp::items().at(0));
    }
    void TearDown() override
    {
        // The screen goes first, while the focus registry and the base fixture it works with are
        // still in place.
        window.reset();
        FocusService::reset();
        RepositoryFixture::TearDown();
    }
    FaqScreen* showScreen()
    {
        // Replaces the window of an earlier call and destroys the screen in it, so each call is a
        // new opening of the page on the same holder.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* screen = new FaqScreen(cubit);
        layout->addWidget(screen);
        window->resize(800, 652); // the window's size: "/faq" is a full page
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return screen;
    }
};

TEST_F(FaqTest, LoadsInTheStoredLanguageAndAFailedOrEmptyLoadShowsTheErrorText)
{
    // Saved before the first opening, because the request must carry this language; its query is
    // checked at the end.
    runTask(language->saveCurrentLanguage(QStringLiteral("ru")));
    struct Row {
        FakeAnswer answer;
        int entries;
        bool error;
    };
    // The order matters: the first two answers leave the list empty, so the next opening loads
    // again. That makes three requests for three openings. The full list comes last, since it
    // would stop any further load.
    for (const Row& r : {Row{FakeAnswer::json("{}", 500), 0, true}, Row{FakeAnswer::json("[]"), 0, true},
                         Row{FakeAnswer::json(faqAnswer(3)), 3, false}}) {
        backend.on("GET", "/app/faq", r.answer);
        FaqScreen* screen = showScreen(); // an empty holder: the screen loads
        ASSERT_TRUE(waitUntil([&] { return !cubit->state().isLoading; }));
        runQueuedWork();
        EXPECT_EQ(cubit->state().faqList.size(), r.entries);
        EXPECT_EQ(cubit->state().isError, r.error);
        EXPECT_EQ(screen->tiles().size(), r.entries);
        // An empty list counts as an error just as the 500 does, and the error text and the list
        // are never both visible.
        EXPECT_EQ(screen->errorText()->isVisibleTo(window.get()), r.error);
        EXPECT_EQ(screen->list()->isVisibleTo(window.get()), r.entries > 0) << "no empty list box under the error text";
        EXPECT_FALSE(screen->spinner()->isVisibleTo(window.get()));
    }
    EXPECT_EQ(backend.requestsTo("/app/faq").size(), 3) << "each opening loads again";
    EXPECT_EQ(backend.requestsTo("/app/faq").last().query.queryItemValue("language"), QStringLiteral("ru"));
    EXPECT_TRUE(logs.contains(QStringLiteral("faq_cubit getFaqList ")));
}

TEST_F(FaqTest, OneEntryOpenAtATimeWithNeighboursAndPlainAnswers)
{
    backend.on("GET", "/app/faq", FakeAnswer::json(faqAnswer(3, true)));
    // Loaded before the screen exists. The single request counted below shows that the screen
    // takes over a list it finds filled.
    runTask(cubit->getFaqList());
    FaqScreen* screen = showScreen();
    ASSERT_EQ(screen->tiles().size(), 3);
    EXPECT_EQ(backend.requestsTo("/app/faq").size(), 1) << "a loaded list is not loaded again";

    screen->toggle(0);
    // Opening entry 2 has to close entry 0, which the two tiles are asked about below.
    screen->toggle(2);
    EXPECT_EQ(screen->expandedIndex(), 2);
    EXPECT_FALSE(screen->tiles()[0]->isExpanded());
    EXPECT_TRUE(screen->tiles()[2]->isExpanded());
    screen->toggle(2);
    // A second toggle of the open entry closes it, and then no index is held at all.
    EXPECT_EQ(screen->expandedIndex(), std::nullopt);

    using D = DPadDirection;
    struct Row {
        int index;
        FocusNeighbours neighbours;
    };
    // The ends of the list have no link beyond it: entry 0 has no upper neighbour and entry 2 no
    // lower one. Left leads to the same settings item from every entry.
    for (const Row& r : {Row{0, {{D::left, "settings_faq"}, {D::down, "settings_faq_item_1"}}},
                         Row{1, {{D::left, "settings_faq"}, {D::up, "settings_faq_item_0"}, {D::down, "settings_faq_item_2"}}},
                         Row{2, {{D::left, "settings_faq"}, {D::up, "settings_faq_item_1"}}}}) {
        Focusable* f = screen->tiles()[r.index]->focusable();
        EXPECT_EQ(f->focusNodeId(), FaqScreen::focusId(r.index));
        EXPECT_EQ(f->neighbours(), r.neighbours) << r.index;
    }
    // The answer is shown as it came, markup included.
    const auto texts = screen->tiles()[1]->findChildren<TextApp*>();
    // The tile holds the question's text as well as the answer's, so it is enough that one of them
    // begins with the raw tag.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](TextApp* t) { return t->text().startsWith("<b>Answer</b> 1"); }));
}

TEST_F(FaqTest, ALongQuestionInTheSidePaneGrowsItsRow)
{
    const QString question = QStringLiteral("Why does the connection drop every time the computer wakes up from sleep, "
                                            "and what can I do in the settings so that it comes back by itself?");
    backend.on("GET", "/app/faq", FakeAnswer::json(QJsonDocument(QJsonArray{QJsonObject{{"question", question}, {"answer", "Reconnect."}}}).toJson()));
    runTask(cubit->getFaqList());
    showScreen();
    // The screen fills no background of its own, so the window gets the theme's, or the picture
    // would show the default palette.
    window->setAutoFillBackground(true);
    window->setPalette(ThemeApp::palette(CurrentTheme::data()));
    // Narrowed after the window was shown at 800, so the row has to grow when the width changes,
    // not only when it is first laid out.
    window->resize(360, 652); // the side pane's width
    ExpansionTileApp* tile = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!tile)
            tile = dynamic_cast<ExpansionTileApp*>(w);
    ASSERT_TRUE(tile);
    EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("faq_long_question")).isEmpty());
    // Three lines at least, each whole.
    const QFontMetrics metrics(TextStyleApp::getTextStyle(TextNumberStyle::h3, {}).font());
    // The text wraps to three lines or more at this width, so a row lower than three line heights
    // of the question's font would cut some of it off.
    EXPECT_GE(tile->titleRow()->height(), 3 * metrics.height());
}

TEST_F(FaqTest, ScreenshotsOfTheFaq)
{
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = look.name();
        backend.on("GET", "/app/faq", FakeAnswer::json(demoFaqAnswer(QLatin1String(look.language))));
        // The holder is shared by all looks, so the list is loaded anew for each language; the
        // screen would not do it for a list that is already filled.
        runTask(cubit->getFaqList());
        ASSERT_EQ(cubit->state().faqList.size(), 3);
        FaqScreen* screen = showScreen();
        expectSeeThrough(screen);
        for (TextApp* text : screen->findChildren<TextApp*>())
            EXPECT_FALSE(text->text().contains(QLatin1Char('<'))) << "plain answers show no markup";
        window->setAutoFillBackground(true);
        window->setPalette(ThemeApp::palette(CurrentTheme::data()));
        // One entry is opened so that the picture shows an answer too.
        screen->toggle(1);
        EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("faq_") + suffix).isEmpty());

        backend.on("GET", "/app/faq", FakeAnswer::json("[]"));
        runTask(cubit->getFaqList());
        // The previous load left the list empty, so this screen starts one of its own. The wait
        // below keeps the spinner out of the picture.
        FaqScreen* failed = showScreen(); // the empty list is loaded again
        ASSERT_TRUE(waitUntil([&] { return !cubit->state().isLoading; }));
        expectSeeThrough(failed);
        window->setAutoFillBackground(true);
        window->setPalette(ThemeApp::palette(CurrentTheme::data()));
        EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("faq_error_") + suffix).isEmpty());
    });
    // The fixture resets the theme but not the language, so English is put back here for the tests
    // that follow.
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
}

} // namespace
