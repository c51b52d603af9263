// The payment page: the page's logic on a fake web view (title, progress, closing, permission
// popup), and the QtWebEngine view against https pages on loopback.

#include "purchase_screens_fixture.h"

#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/webview/module/software_rendering.h"
#include "presentation/screens/webview/web_engine_view_port.h"
#include "presentation/screens/webview/web_view_screen.h"
#include "presentation/screens/shared/title_bar.h"

#include "settled_requests.h"

#include "foundation/router/navigator_view.h"

#include <QQuickWindow>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

class FakeWebView : public WebViewPort {
public:
    QWidget* view() override { return &view_; }
    void load(const QUrl& url) override { loaded << url; }
    void setBackgroundColor(const QColor& color) override { background = color; }
    QCoro::Task<bool> request(WebPermissionRequest r) { co_return co_await askPermission(std::move(r)); }

    QList<QUrl> loaded;
    QColor background;

private:
    QWidget view_;
};

struct WebViewTest : PurchaseScreensFixture {
    FakeWebView* fake = nullptr;
    QPointer<WebViewScreen> page;
    bool closed = false;

    void SetUp() override
    {
        PurchaseScreensFixture::SetUp();
        views = std::make_shared<WebViewFactory>(WebViewFactory{[this] {
            auto port = std::make_unique<FakeWebView>();
            fake = port.get();
            return port;
        }});
    }
    // Pushes "/webview" with the link as the root screen does, noting when its wait ends.
    void openPage(const QString& link)
    {
        pageFor = [this](const QString& p) -> QWidget* {
            if (p != QLatin1String("/webview"))
                return nullptr;
            page = new WebViewScreen(pushedLink, popupHost, views, &logs.log);
            return page;
        };
        pushedLink = link;
        spawn(
            [this, link]() -> QCoro::Task<> {
                co_await router->push(QStringLiteral("/webview"), link);
                closed = true;
            },
            QStringLiteral("web_view_test push"));
        settle();
    }
    QString pushedLink;
    std::shared_ptr<WebViewFactory> views;
};

TEST_F(WebViewTest, TitleHostProgressAndClosingFollowThePort)
{
    answerSubscription({});
    openPage("https://pay.example/p/1?x=1");
    ASSERT_TRUE(page);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->loaded, QList<QUrl>{QUrl("https://pay.example/p/1?x=1")});
    EXPECT_EQ(fake->background, QColor(Qt::transparent));
    EXPECT_EQ(page->title(), " ");
    EXPECT_EQ(page->shownHost(), "pay.example");

    Q_EMIT fake->loadingChanged(true);
    EXPECT_TRUE(page->isShowingProgress());
    Q_EMIT fake->titleChanged("Pay with card");
    Q_EMIT fake->loadingChanged(false);
    EXPECT_FALSE(page->isShowingProgress());
    EXPECT_EQ(page->title(), "Pay with card");
    // The bar follows the page to another host.
    Q_EMIT fake->urlChanged(QUrl("https://bank.example/3ds?step=1"));
    EXPECT_EQ(page->shownHost(), "bank.example");

    // A refused navigation leaves the page open; a real failure closes it and ends the wait.
    Q_EMIT fake->navigationRefused(QUrl("http://pay.example/"));
    settle();
    EXPECT_FALSE(closed);
    Q_EMIT fake->loadFailed("net::ERR_CONNECTION_REFUSED");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(router->location(), "/home");

    // The back arrow: a subscription reload and the page closed.
    closed = false;
    backend.clearRequests();
    openPage("https://pay.example/p/2");
    page->findChild<QAbstractButton*>("web_view_back")->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo(subscriptionPath()).size() == 1; }));
}

// From the keyboard: the back arrow holds the focus when the page opens and Return runs it;
// Escape anywhere on the page, the web view included, is the back arrow; the window's own title
// bar stays on top of the page.
struct WebViewKey {
    const char* name;
    Qt::Key key;
    bool onWebView;
};

struct WebViewKeyboardTest : WebViewTest, testing::WithParamInterface<WebViewKey> {};

TEST_P(WebViewKeyboardTest, TheBackArrowIsAKeyboardStopAndEscapeLeavesThePage)
{
    answerSubscription({});
    openPage("https://pay.example/p/1");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->findChild<TitleBar*>()) << "the window's title bar";
    EXPECT_EQ(page->findChild<TitleBar*>()->geometry().top(), 0);
    auto* back = page->findChild<QAbstractButton*>("web_view_back");
    view->window()->activateWindow();
    QApplication::setActiveWindow(view->window());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == back; })) << "the back arrow takes the focus";
    EXPECT_TRUE(back->focusPolicy() & Qt::TabFocus);
    QWidget* target = back;
    if (GetParam().onWebView) {
        fake->view()->setFocusPolicy(Qt::StrongFocus);
        fake->view()->setFocus();
        target = fake->view();
    }
    QTest::keyClick(target, GetParam().key);
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo(subscriptionPath()).size() == 1; })) << "the subscription reloaded";
}

INSTANTIATE_TEST_SUITE_P(Keys, WebViewKeyboardTest,
                         testing::Values(WebViewKey{"ReturnOnTheBackArrow", Qt::Key_Return, false}, WebViewKey{"EscapeOnTheBackArrow", Qt::Key_Escape, false},
                                         WebViewKey{"EscapeInTheWebView", Qt::Key_Escape, true}),
                         [](const testing::TestParamInfo<WebViewKey>& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, PermissionRequestsAreAnsweredByThePopupAndDeniedByDefault)
{
    openPage("https://pay.example/p/1");
    struct Row {
        const char* name;
        const char* press; // a button's caption; null: a click outside the popup
        bool granted;
    };
    for (const Row& row : std::vector<Row>{{"allow", "ALLOW", true}, {"deny", "DENY", false}, {"click outside", nullptr, false}}) {
        SCOPED_TRACE(row.name);
        std::optional<bool> answer;
        spawn(
            [&]() -> QCoro::Task<> { answer = co_await fake->request({QUrl("https://bank.example:443"), WebFeature::camera}); },
            QStringLiteral("web_view_test request"));
        settle();
        QWidget* popup = topPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->objectName(), "web_permission_popup");
        const QStringList shownTexts = [&] {
            QStringList out;
            for (const TextApp* t : widgetsOf<TextApp>(popup))
                out << t->text();
            return out;
        }();
        EXPECT_TRUE(shownTexts.contains("bank.example asks for: the camera")) << shownTexts.join('|').toStdString();
        if (row.press) {
            for (ButtonMain* b : widgetsOf<ButtonMain>(popup))
                if (b->shownText() == QLatin1String(row.press))
                    b->click();
        } else {
            QTest::mouseClick(view->findChild<PopupOverlay*>(), Qt::LeftButton, {}, QPoint(3, 3));
        }
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, row.granted);
        settle();
    }
    // Without a handler the port denies.
    FakeWebView alone;
    EXPECT_FALSE(runTask(alone.request({QUrl("https://x.example"), WebFeature::location})));
}

TEST(WebViewNavigation, OnlyHttpsPagesWithAHostMayLoad)
{
    for (const auto& [url, allowed] : std::vector<std::pair<const char*, bool>>{
             {"https://pay.example/p", true}, {"https://127.0.0.1:8443/pay/1", true}, {"http://pay.example/p", false},
             {"file:///etc/passwd", false},   {"javascript:alert(1)", false},         {"data:text/html,hi", false},
             {"https:///nohost", false},      {"ftp://pay.example", false},           {"about:blank", false}}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(WebViewPort::isAllowedNavigation(QUrl(QString::fromLatin1(url))), allowed);
    }
}

// ---- QtWebEngine on loopback ------------------------------------------------------------------

QByteArray testCertificateDigest()
{
    QFile file(QStringLiteral(ZANTO_TEST_CERT_DIR_FOR_WEB "/trusted_cert.pem"));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(file.readAll(), QSsl::Pem).digest(QCryptographicHash::Sha256);
}

FakeAnswer htmlPage(const QByteArray& body)
{
    FakeAnswer a = FakeAnswer::text(body);
    a.contentType = "text/html; charset=utf-8";
    return a;
}

struct WebEngineTest : PurchaseScreensFixture {
    FakeBackend pages{{.tls = FakeTls::trusted}};
    WebEngineViewPort* port = nullptr;
    std::shared_ptr<WebViewFactory> views;
    QPointer<WebViewScreen> page;
    bool closed = false;

    void SetUp() override
    {
        PurchaseScreensFixture::SetUp();
        views = std::make_shared<WebViewFactory>(WebViewFactory{[this] {
            auto made = std::make_unique<WebEngineViewPort>(&logs.log, QByteArrayList{testCertificateDigest()},
                                                            QStringLiteral(ZANTO_WEB_VIEW_MODULE));
            port = made.get();
            return made;
        }});
    }
    void open(const QString& link)
    {
        closed = false;
        pageFor = [this, link](const QString& p) -> QWidget* {
            if (p != QLatin1String("/webview"))
                return nullptr;
            page = new WebViewScreen(link, popupHost, views, &logs.log);
            return page;
        };
        spawn(
            [this, link]() -> QCoro::Task<> {
                co_await router->push(QStringLiteral("/webview"), link);
                closed = true;
            },
            QStringLiteral("web_engine_test push"));
        settle();
    }
};

TEST_F(WebEngineTest, ALoopbackPaymentPageLoadsWithItsTitleAndKeepsToTheRules)
{
    pages.on("GET", "/pay/1", htmlPage(R"(<!doctype html><html><head><title>Demo payment</title></head><body>
        <a id="plain" href="http://127.0.0.1:9/plain">plain</a>
        </body></html>)"));
    open(pages.origin() + "/pay/1");
    ASSERT_TRUE(page && port);
    EXPECT_EQ(page->title(), " ");
    ASSERT_TRUE(waitUntil([&] { return page->title() == "Demo payment"; }, 60000)) << page->title().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !page->isShowingProgress(); }, 30000));

    // window.open gets no window: nothing loads the page it names.
    int refusedWindows = 0;
    QObject::connect(port, &WebViewPort::newWindowRefused, page, [&] { ++refusedWindows; });
    port->page()->runJavaScript(QStringLiteral("window.open('/pay/2')"));
    ASSERT_TRUE(waitUntil([&] { return refusedWindows == 1; }, 30000));
    EXPECT_EQ(settledRequestsTo(pages, "/pay/2"), 0);

    // A navigation to a non-https page is refused and the page stays.
    QList<QUrl> refused;
    QObject::connect(port, &WebViewPort::navigationRefused, page, [&](const QUrl& u) { refused << u; });
    port->page()->runJavaScript(QStringLiteral("document.getElementById('plain').click()"));
    ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty(); }, 30000));
    EXPECT_EQ(refused.first().scheme(), "http");
    settle();
    EXPECT_FALSE(closed);
    EXPECT_EQ(port->page()->url().path(), "/pay/1");
    EXPECT_TRUE(port->profile()->isOffTheRecord());

    // Back: the root screen's wait ends.
    page->onBackButtonPressed();
    ASSERT_TRUE(waitUntil([&] { return closed; }, 30000));
}

// While QTWEBENGINE_CHROMIUM_FLAGS is unset, QtWebEngine hands Chromium the switches that follow
// --webEngineArgs on the command line (a debugging port, a proxy, a renderer prefix), and Windows
// unsets a variable set to an empty text: every rendering path, the GPU's too (which no machine
// here takes by itself), sets a text of its own in place of an inherited one.
TEST(ChromiumSwitches, EveryRenderingPathSetsTheVariable)
{
    const struct {
        const char* name;
        Rendering rendering;
        QByteArray switches;
        bool softwareSceneGraph;
    } rows[] = {{"gpu", Rendering::gpu, "", false}, {"software", Rendering::software, "--disable-gpu", true}};
    const std::optional<QByteArray> inherited = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")
                                                    ? std::optional(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                                                    : std::nullopt;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--zanto-inherited-switch");
        // The requested scene graph (asking for the API in use would settle it for the process).
        const QString before = QQuickWindow::sceneGraphBackend();
        applyRendering(row.rendering);
        EXPECT_TRUE(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        EXPECT_EQ(flags, chromiumFlags(row.rendering));
        EXPECT_FALSE(flags.isEmpty());
        EXPECT_EQ(flags.trimmed(), row.switches);
        // The GPU's path leaves Qt Quick's choice alone.
        EXPECT_EQ(QQuickWindow::sceneGraphBackend(), row.softwareSceneGraph ? QStringLiteral("software") : before);
    }
    if (inherited)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", *inherited);
    else
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
}

// No GPU here (Qt's offscreen platform, like a virtual X server): the page draws in software,
// at once, with no key or click to wake it. Chromium's switches are the rendering choice's alone:
// those the program was started with are dropped.
TEST_F(WebEngineTest, APageDrawsWithoutAGpuAndWithoutAnyInput)
{
    pages.on("GET", "/pay/green", htmlPage(R"(<!doctype html><html><head><title>Green</title></head>
        <body style="margin:0;background:#12ab34;height:100vh">Pay</body></html>)"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--zanto-inherited-switch");
    open(pages.origin() + "/pay/green");
    ASSERT_TRUE(page && port);
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu"));
    ASSERT_TRUE(waitUntil([&] { return page->title() == "Green"; }, 60000)) << page->title().toStdString();
    QWidget* view = port->view();
    const auto drawn = [&] {
        const QImage picture = view->grab().toImage();
        return !picture.isNull() && picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb() == qRgb(0x12, 0xab, 0x34);
    };
    EXPECT_TRUE(waitUntil(drawn, 60000));
}

TEST_F(WebEngineTest, ARedirectAndASupersededLoadKeepThePageOpen)
{
    // A provider's steps: a redirect to its first page, whose script then starts a slow
    // navigation and moves on to the next step before that one has answered.
    pages.on("GET", "/pay/3", FakeAnswer::redirect(pages.origin() + "/pay/4"));
    pages.on("GET", "/pay/4", htmlPage("<!doctype html><html><head><title>Step one</title></head></html>"));
    pages.on("GET", "/slow", htmlPage("<html><head><title>Too late</title></head></html>").delayed(10000));
    pages.on("GET", "/pay/5", htmlPage("<!doctype html><html><head><title>Step two</title></head></html>"));
    open(pages.origin() + "/pay/3");
    ASSERT_TRUE(page && port);
    ASSERT_TRUE(waitUntil([&] { return page->title() == "Step one" && !page->isShowingProgress(); }, 60000)) << page->title().toStdString();
    EXPECT_EQ(port->page()->url().path(), "/pay/4");

    port->page()->runJavaScript(QStringLiteral("location.href = '/slow'"));
    ASSERT_TRUE(waitUntil([&] { return !pages.requestsTo("/slow").isEmpty(); }, 30000));
    port->page()->runJavaScript(QStringLiteral("location.href = '/pay/5'"));
    ASSERT_TRUE(waitUntil([&] { return page->title() == "Step two" && !page->isShowingProgress(); }, 60000)) << page->title().toStdString();
    settle();
    EXPECT_FALSE(closed);
    page->onBackButtonPressed();
    ASSERT_TRUE(waitUntil([&] { return closed; }, 30000));
}

// A page's permission request goes to the popup with the page's host and the feature; the
// page sees the popup's answer.
TEST_F(WebEngineTest, APagesPermissionRequestIsAnsweredByThePopup)
{
    pages.on("GET", "/pay/ask", htmlPage("<!doctype html><html><head><title>Ask</title></head><body></body></html>"));
    struct Row {
        const char* name;
        const char* ask; // sets window.answer to "granted" or "denied"
        const char* feature;
        const char* press;
        const char* seen;
    };
    const char* notification = "Notification.requestPermission().then(p => { window.answer = p; })";
    // Allowed, a position may still be unavailable here: only code 1 is a refusal.
    const char* location =
        "navigator.geolocation.getCurrentPosition(() => { window.answer = 'granted'; },"
        " e => { window.answer = e.code === 1 ? 'denied' : 'granted'; }, {timeout: 1000})";
    for (const Row& row : std::vector<Row>{{"notifications allowed", notification, "notifications", "ALLOW", "granted"},
                                           {"notifications denied", notification, "notifications", "DENY", "denied"},
                                           {"location allowed", location, "your location", "ALLOW", "granted"},
                                           {"location denied", location, "your location", "DENY", "denied"}}) {
        SCOPED_TRACE(row.name);
        open(pages.origin() + "/pay/ask"); // a new port: nothing answered earlier is remembered
        ASSERT_TRUE(page && port);
        ASSERT_TRUE(waitUntil([&] { return page->title() == "Ask" && !page->isShowingProgress(); }, 60000)) << page->title().toStdString();
        port->page()->runJavaScript(QString::fromLatin1(row.ask));
        ASSERT_TRUE(waitUntil([&] { return topPopup() && topPopup()->objectName() == "web_permission_popup"; }, 30000));
        QStringList shown;
        for (const TextApp* t : widgetsOf<TextApp>(topPopup()))
            shown << t->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("127.0.0.1 asks for: ") + row.feature)) << shown.join('|').toStdString();
        for (ButtonMain* b : widgetsOf<ButtonMain>(topPopup()))
            if (b->shownText() == QLatin1String(row.press))
                b->click();
        // Answers of earlier asks may still arrive after the loop has moved on.
        const auto seen = std::make_shared<QString>();
        ASSERT_TRUE(waitUntil(
            [&] {
                port->page()->runJavaScript(QStringLiteral("window.answer || ''"), [seen](const QVariant& v) { *seen = v.toString(); });
                return !seen->isEmpty();
            },
            30000));
        EXPECT_EQ(*seen, row.seen);
        page->onBackButtonPressed();
        ASSERT_TRUE(waitUntil([&] { return closed; }, 30000));
        settle();
    }

}

TEST_F(WebEngineTest, AnUnreachablePageOrAnUntrustedCertificateClosesThePage)
{
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 port = unused.serverPort();
    unused.close(); // nothing listens there now
    FakeBackend untrusted({.tls = FakeTls::untrusted});
    untrusted.on("GET", "/pay/1", htmlPage("<html><head><title>x</title></head></html>"));
    for (const QString& link : {QStringLiteral("https://127.0.0.1:%1/pay/1").arg(port), untrusted.origin() + "/pay/1"}) {
        SCOPED_TRACE(link.toStdString());
        open(link);
        ASSERT_TRUE(waitUntil([&] { return closed; }, 60000));
        EXPECT_EQ(router->location(), "/home");
    }
    EXPECT_TRUE(untrusted.requestsTo("/pay/1").isEmpty());
}

} // namespace
