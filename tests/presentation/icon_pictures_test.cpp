/*
 * Tests the path an icon takes from server data or an address to pixels: buildIcon picks a kind of
 * picture, the flag loader turns an address into base64 of a built-in asset, the network loader
 * downloads under limits, and the widgets draw the result or fall back. Downloads run against fake
 * HTTP servers whose request counts show what was fetched, and failures are checked through the
 * captured log. Loaders keep what they loaded, so the expected request counts depend on the order
 * of loads within a test. The flag tests measure painted pixels rather than trusting the size a
 * file declares.
 */
#include "core/utils/icons/icon_helper.h"
#include "core/utils/icons/icon_loader_service.h"
#include "presentation/common_widgets/pictures/icon_picture_widget.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "core/utils/icons/network_svg_loader.h"
#include "foundation/core/timings.h"

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "screenshot.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Loads are compared with these exact bytes, and svgOfSize splices its padding in front of the
// "<rect" found here, so that tag has to stay in the text.
const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24" fill="#00ff00"/></svg>)";

// Shares the log capture and the line counter between the tests. The reset in TearDown matters
// because one test shortens the global icon download timeout, which would otherwise carry over
// into the tests after it.
struct IconFixture : ::testing::Test {
    LogCapture capture;
    // Nothing in the locator: every part gets the log and the loader handed in.
    void TearDown() override { Timings::reset(); }
    // Matches by prefix, so a short prefix also counts the longer, more specific lines that begin
    // with it. Counts add up over a test unless the log history is cleared between steps.
    int errorLines(const QString& prefix) const
    {
        int n = 0;
        for (const QString& m : capture.messages())
            n += m.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// A valid SVG of at least `size` bytes.
QByteArray svgOfSize(qint64 size)
{
    // The padding is an XML comment inside the root element, so the picture stays valid and only
    // grows. The result exceeds `size` by the 114 bytes of kSvg and the 7 of the comment marks:
    // asking for 524288 gives 524409, just over a cap of 524288.
    QByteArray svg = kSvg;
    svg.insert(svg.indexOf("<rect"), "<!--" + QByteArray(size, 'x') + "-->");
    return svg;
}

} // namespace

// Runs each kind of input through buildIcon and checks the kind chosen and the log together: a
// globe comes with exactly one error line, a usable icon with none.
TEST_F(IconFixture, BuildIconChoosesThePictureOrTheGlobeWithOneErrorLine)
{
    struct Row {
        const char* name;
        std::optional<QString> icon;
        IconPicture::Kind kind;
        const char* error; // start of the logged failure, nullptr when none
    };
    // Rows whose expected text stops at "error: " leave the rest of the message open, while the
    // others pin down the reason. A missing value and an empty string must give the same message.
    const std::vector<Row> rows = {
        {"absent", std::nullopt, IconPicture::Kind::globe, "icon_helper buildIcon error: Exception: Пустая иконка"},
        {"empty", QString(), IconPicture::Kind::globe, "icon_helper buildIcon error: Exception: Пустая иконка"},
        {"not base64", QStringLiteral("%%%"), IconPicture::Kind::globe, "icon_helper buildIcon error: "},
        {"base64 of no SVG", base64("plain words"), IconPicture::Kind::globe, "icon_helper buildIcon error: "},
        {"SVG reading a file", base64(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><image xlink:href="/etc/passwd" width="9" height="9"/></svg>)"),
         IconPicture::Kind::globe, "icon_helper buildIcon error: the SVG refers"},
        {"plain http address", QStringLiteral("http://cdn.example/de.svg"), IconPicture::Kind::globe, "icon_helper buildIcon error: Exception: icons are loaded only from https"},
        {"https address", QStringLiteral("https://cdn.example/de.svg"), IconPicture::Kind::network, nullptr},
        {"base64 SVG", base64(kSvg), IconPicture::Kind::svg, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first two rows expect the same line once each, so a line left over from the previous
        // row would make the count 2.
        capture.log.clearHistory();
        const IconPicture picture = IconHelper::buildIcon(row.icon, &capture.log);
        EXPECT_EQ(picture.kind(), row.kind);
        // Counts whatever was logged, so an extra line with another text fails here even when the
        // prefix check below passes.
        EXPECT_EQ(capture.log.history().size(), row.error ? 1 : 0);
        if (row.error) {
            EXPECT_EQ(errorLines(QString::fromUtf8(row.error)), 1) << capture.messages().join('\n').toStdString();
        }
    }
    // The picture carries the decoded SVG, byte for byte, not the base64 it was built from.
    EXPECT_EQ(IconHelper::buildIcon(base64(kSvg), &capture.log).svgBytes(), kSvg);
}

TEST_F(IconFixture, TheGlobeIsDrawnInTheAccentColourReadAtPaintTime)
{
    QColor accent(0xFF, 0x06, 0x33);
    // The lambda holds `accent` by reference, so changing the variable later changes what the
    // widget reads at its next paint, with no call on the widget.
    IconPictureWidget widget(IconPicture::globe(), [&] { return accent; });
    // Paints the widget afresh on each call and gathers the distinct colours, with alpha masked
    // off so they compare with the masked constants below.
    auto colours = [&] {
        QSet<QRgb> seen;
        const QImage image = widget.grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen << (image.pixel(x, y) & 0xFFFFFF);
        return seen;
    };
    const QRgb red = accent.rgb() & 0xFFFFFF;
    const QRgb blue = QColor(Qt::blue).rgb() & 0xFFFFFF;
    const QRgb black = 0;
    QSet<QRgb> seen = colours();
    EXPECT_TRUE(seen.contains(red));
    EXPECT_FALSE(seen.contains(black)) << "the globe's own stroke colour shows";
    // The same widget has to turn blue and lose the red: a colour stored at construction, or a
    // pixmap kept from the first paint, would fail the two checks that follow.
    accent = QColor(Qt::blue);
    seen = colours();
    EXPECT_TRUE(seen.contains(blue));
    EXPECT_FALSE(seen.contains(red));
}

// Walks one loader through success, caching and each kind of failure, then an https-only loader
// through plain and redirected addresses, and lastly the widget that shows the outcome. The
// request counts for /ok.svg build on each other, so a load added in between changes the later
// numbers.
TEST_F(IconFixture, NetworkIconsAreCappedTimedOutAndChecked)
{
    FakeBackend backend;
    backend.on("GET", "/ok.svg", FakeAnswer{200, "image/svg+xml", kSvg});
    backend.on("GET", "/big.svg", FakeAnswer{200, "image/svg+xml", svgOfSize(NetworkSvgLoader::kMaxBytes)});
    // Without a declared length, the excess can only be noticed while the body arrives. The body
    // is about twice the cap.
    backend.on("GET", "/chunked-big.svg", [](const FakeRequest&) {
        FakeAnswer a{200, "image/svg+xml", svgOfSize(NetworkSvgLoader::kMaxBytes * 2)};
        a.chunkedWithoutLength = true;
        return a;
    });
    backend.on("GET", "/hang.svg", [](const FakeRequest&) { FakeAnswer a; a.hang = true; return a; });
    backend.on("GET", "/text.svg", FakeAnswer::text("not a picture"));
    // Padding of the cap less 1000 bytes makes 523409 bytes in all, 879 under the limit, so this
    // one must load.
    backend.on("GET", "/near-cap.svg", FakeAnswer{200, "image/svg+xml", svgOfSize(NetworkSvgLoader::kMaxBytes - 1000)});

    // The fake server speaks plain http here, which the loader accepts only with this flag off.
    auto loopback = std::make_shared<NetworkSvgLoader>(/*httpsOnly=*/false);
    auto url = [&](const char* path) { return QUrl(backend.origin() + QLatin1String(path)); };
    EXPECT_EQ(runTask(loopback->load(url("/ok.svg"))), kSvg);
    // The second load has to return the same bytes without a second request, which the count below
    // confirms.
    EXPECT_EQ(runTask(loopback->load(url("/ok.svg"))), kSvg);
    EXPECT_EQ(backend.requestsTo("/ok.svg").size(), 1) << "a loaded icon is kept";
    EXPECT_NO_THROW(runTask(loopback->load(url("/near-cap.svg"))));
    const struct {
        const char* path;
        const char* error; // the start of the failure's text
        bool stalls; // the server goes silent: the load ends at the time limit
    } failures[] = {
        {"/big.svg", "Exception: icon download failed: HttpError [unknown]: the answer is larger than 524288 bytes", false},
        {"/text.svg", "the icon is not an SVG picture", false},
        {"/missing.svg", "Exception: icon download answered 404", false},
        // One chunk over the limit and then silence: the load ends over the size or at the
        // time limit, whichever it sees first on a busy machine.
        {"/chunked-big.svg", "Exception: icon download failed: HttpError [", true},
        {"/hang.svg", "Exception: icon download failed: HttpError [", true}, // a timeout of the phase it hangs in
    };
    // The rows that stall stand last on purpose: the shortened timeout is global and is not
    // restored inside the loop, so a row placed after them would run with 300 ms too.
    for (const auto& row : failures) {
        SCOPED_TRACE(row.path);
        // Only the loads that end at the time limit get a short one: the others keep the
        // default, which no slow machine reaches.
        if (row.stalls)
            timings().iconDownloadTimeout = std::chrono::milliseconds(300);
        try {
            runTask(loopback->load(url(row.path)));
            ADD_FAILURE() << "the icon was loaded";
        } catch (const AppError& e) {
            // Only the start is compared, since the rest of a timeout's text depends on how far
            // the request had got.
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(row.error))) << e.text().toStdString();
        }
    }

    // Built with the default arguments, this loader refuses plain http. The count stays at the 1
    // request made by the other loader.
    NetworkSvgLoader real;
    EXPECT_ANY_THROW(runTask(real.load(url("/ok.svg"))));
    EXPECT_EQ(backend.requestsTo("/ok.svg").size(), 1) << "plain http is never fetched";

    // Over https, redirects that stay on https are followed; one to plain http is not.
    FakeBackend secure({.tls = FakeTls::trusted});
    secure.on("GET", "/ok.svg", FakeAnswer{200, "image/svg+xml", kSvg});
    secure.on("GET", "/moved.svg", FakeAnswer::redirect(secure.origin() + "/ok.svg"));
    // Points at the plain server's /ok.svg, a picture that would load if requested, so a failure
    // can only come from refusing the redirect, and that server's count shows whether it was
    // contacted.
    secure.on("GET", "/to-plain.svg", FakeAnswer::redirect(url("/ok.svg").toString()));
    EXPECT_EQ(runTask(real.load(QUrl(secure.origin() + "/moved.svg"))), kSvg);
    EXPECT_ANY_THROW(runTask(real.load(QUrl(secure.origin() + "/to-plain.svg"))));
    EXPECT_EQ(backend.requestsTo("/ok.svg").size(), 1) << "the redirect to plain http was followed";

    // A failed download shows the globe.
    IconPictureWidget widget(IconPicture::network(url("/text.svg")), [] { return QColor(Qt::red); }, nullptr, loopback, &capture.log);
    // Checked before the event loop runs again, so the download cannot have finished and the
    // widget still holds the network picture.
    EXPECT_EQ(widget.shownPicture().kind(), IconPicture::Kind::network);
    ASSERT_TRUE(waitUntil([&] { return widget.shownPicture().kind() != IconPicture::Kind::network; }));
    EXPECT_EQ(widget.shownPicture().kind(), IconPicture::Kind::globe);
    EXPECT_EQ(errorLines(QStringLiteral("icon_helper loadNetworkIcon error: ")), 1);

    // Without a loader handed in, it shows the globe.
    IconPictureWidget unregistered(IconPicture::network(url("/ok.svg")), [] { return QColor(Qt::red); }, nullptr, nullptr, &capture.log);
    // No waiting here: with a null loader the globe is already in place when the constructor
    // returns.
    EXPECT_EQ(unregistered.shownPicture().kind(), IconPicture::Kind::globe);
    // The full message is needed, because the shorter prefix used above would now count 2 lines,
    // one from each failed widget.
    EXPECT_EQ(errorLines(QStringLiteral("icon_helper loadNetworkIcon error: Exception: no icon loader is registered")), 1);
    IconPictureWidget registered(IconPicture::network(url("/ok.svg")), [] { return QColor(Qt::red); }, nullptr,
                                 std::make_shared<NetworkSvgLoader>(/*httpsOnly=*/false), &capture.log);
    ASSERT_TRUE(waitUntil([&] { return registered.shownPicture().kind() != IconPicture::Kind::network; }));
    EXPECT_EQ(registered.shownPicture().kind(), IconPicture::Kind::svg);
    // The first request came from the loader made at the top, the second from this widget's new
    // loader. The widget without a loader and the https-only loader added none.
    EXPECT_EQ(backend.requestsTo("/ok.svg").size(), 2) << "each loader keeps icons of its own";
}

// Compares what the loader returns with the base64 of the asset itself, and checks which of its
// two steps logged the failure.
TEST_F(IconFixture, FlagsComeOnlyFromTheProgramsOwnResources)
{
    IconLoaderService loader(capture.log);
    QFile de(QStringLiteral(":/assets/flags/de.svg"));
    ASSERT_TRUE(de.open(QIODevice::ReadOnly));
    const QString deBase64 = QString::fromLatin1(de.readAll().toBase64());

    // The two counts keep the steps apart: getting a file name out of the address, and reading
    // that name from the resources.
    struct Row {
        const char* url;
        bool found;
        int extractErrors;
        int loadErrors;
    };
    // The query and fragment do not belong to the name, so "de.svg?v=2#x" still finds de.svg. An
    // address with no path, or one that cannot be parsed, fails in both steps and logs twice.
    // Names with encoded dots, slashes or spaces pass the first step but must match no asset, even
    // where the path they spell, such as the globe's, leads to a real one.
    const std::vector<Row> rows = {
        {"https://cdn.example/flags/de.svg", true, 0, 0},
        {"https://cdn.example/flags/de.svg?v=2#x", true, 0, 0},
        {"https://cdn.example/flags/xx.svg", false, 0, 1},
        {"https://h", false, 1, 1},
        {"https://cdn.example/flags/", false, 0, 1},
        {"https://cdn.example/flags/%2e%2e", false, 0, 1},
        {"https://cdn.example/flags/..%2F..%2Ficons%2Fglobe.svg", false, 0, 1},
        {"https://cdn.example/flags/%2Fetc%2Fpasswd", false, 0, 1},
        {"https://cdn.example/flags/de%20.svg", false, 0, 1},
        {"http://[::1", false, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        capture.log.clearHistory();
        const QString result = runTask(loader.loadIcon(QString::fromLatin1(row.url)));
        // An empty string stands for "no flag"; the caller gets no exception.
        EXPECT_EQ(result, row.found ? deBase64 : QString());
        EXPECT_EQ(errorLines(QStringLiteral("icon_loader_service _extractFlagNameFromUrl error: ")), row.extractErrors);
        EXPECT_EQ(errorLines(QStringLiteral("icon_loader_service _loadSvgFromAssets error: ")), row.loadErrors);
    }
    // What the loader gives, buildIcon draws.
    EXPECT_EQ(IconHelper::buildIcon(deBase64, &capture.log).kind(), IconPicture::Kind::svg);
}

// Checks the shipped flags from both sides: each file found must load and draw, and a list of
// expected countries must be among them. An empty listing would skip the first loop, but the
// second would then fail.
TEST_F(IconFixture, EveryCountryCodeHasItsFlagAndOnlyAnUnknownNameTheGlobe)
{
    IconLoaderService loader(capture.log);
    // Every flag shipped is a two-letter code's picture that draws: none falls back to the globe.
    const QStringList shipped = QDir(QStringLiteral(":/assets/flags")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    for (const QString& name : shipped) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{2}\\.svg$")).match(name).hasMatch());
        const QString icon = runTask(loader.loadIcon(QStringLiteral("https://cdn.example/flags/") + name));
        EXPECT_EQ(IconHelper::buildIcon(icon, &capture.log).kind(), IconPicture::Kind::svg);
    }
    // Countries of all parts of the world, beyond the first few.
    for (const char* code : {"us", "ca", "br", "ar", "gb", "ch", "se", "pl", "ua", "tr", "kz", "ae", "il", "in", "jp", "kr",
                             "sg", "hk", "au", "za", "eg", "ng", "mx", "ru", "de", "nl", "fi", "fr"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(shipped.contains(QString::fromLatin1(code) + ".svg"));
    }
    // A name without a flag gives no picture, and the server shows the globe.
    for (const char* unknown : {"xx.svg", "zz.svg", "_basque.svg", "brl.svg", "DE.svg", "de.png"}) {
        SCOPED_TRACE(unknown);
        const QString icon = runTask(loader.loadIcon(QStringLiteral("https://cdn.example/flags/") + QString::fromLatin1(unknown)));
        EXPECT_TRUE(icon.isEmpty());
        EXPECT_EQ(IconHelper::buildIcon(icon, &capture.log).kind(), IconPicture::Kind::globe);
    }

    // A few of them as a server list draws them, each keeping its 4:3 shape within 24 x 24.
    QWidget row;
    row.setAutoFillBackground(true);
    QPalette palette = row.palette();
    palette.setColor(QPalette::Window, QColor(0x1E2025));
    row.setPalette(palette);
    auto* layout = new QHBoxLayout(&row);
    // The last code has no flag, so the saved picture also shows the globe next to real flags.
    for (const char* code : {"us", "ch", "jp", "br", "se", "ua", "kz", "gb", "za", "ae", "xx"}) {
        const QString icon = runTask(loader.loadIcon(QStringLiteral("https://cdn.example/flags/%1.svg").arg(QLatin1String(code))));
        // Adding the widget to the installed layout makes `row` its parent, so it is destroyed
        // with the row and needs no delete.
        layout->addWidget(new IconPictureWidget(IconHelper::buildIcon(icon, &capture.log), [] { return QColor(0xFF0633); }));
    }
    row.resize(row.sizeHint());
    // The loader returns base64 text while render takes the SVG's own bytes, hence the decoding.
    const QImage us = IconHelper::render(QByteArray::fromBase64(runTask(loader.loadIcon("https://cdn.example/flags/us.svg")).toLatin1()),
                                         IconPicture::kSize, 1.0, std::nullopt).toImage();
    // A 4:3 flag 24 wide is 18 high, leaving 3 clear rows above and below. Row 1 lies in the upper
    // band, row 12 in the flag.
    EXPECT_EQ(qAlpha(us.pixel(12, 1)), 0) << "the band above a 4:3 flag stays clear";
    EXPECT_GT(qAlpha(us.pixel(12, 12)), 200) << "the flag is drawn in the middle";
    EXPECT_FALSE(saveScreenshot(row, QStringLiteral("country_flags")).isEmpty());
}

namespace {
// The box of the pixels a picture paints (alpha above half).
QRect paintedBox(const QImage& image)
{
    // Starts as a null rectangle, which uniting with the first painted pixel turns into that
    // pixel's box. A fully transparent image therefore returns a null box, and faint edge pixels
    // do not widen the result.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

// Every flag the program ships fills the 4:3 box centred in its square, whatever box its file
// declares (the UAE's file says 512 x 512): in a server row, in the server popup and beside a
// language.
TEST_F(IconFixture, EveryFlagIsDrawnInTheFourByThreeBox)
{
    // 24 x 3/4 = 18 rows, and (24 - 18) / 2 = 3 is the top offset, so the flag covers rows 3 to
    // 20.
    const QRect fourByThree(0, 3, 24, 18); // in a square of 24
    // Collects the misplaced flags instead of stopping at the first, so one run names them all
    // with their boxes.
    QStringList wrong;
    const QStringList shipped = QDir(QStringLiteral(":/assets/flags")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    // Keeps the test from passing on an empty or badly truncated listing, where the loop would
    // find nothing wrong.
    ASSERT_GT(shipped.size(), 200);
    for (const QString& name : shipped) {
        QFile file(QStringLiteral(":/assets/flags/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QRect box = paintedBox(IconHelper::renderFlag(file.readAll(), 24, 1.0).toImage());
        if (box != fourByThree)
            wrong << QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();

    // The kit's icon draws a flag asset the same way (the language entries show two).
    for (const char* asset : {"assets/flags/ae.svg", "assets/flags/gb.svg"}) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and leftover alpha would count as painted.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            SvgIconApp::paint(painter, QRectF(0, 0, 24, 24), QLatin1String(asset), std::nullopt);
        }
        EXPECT_EQ(paintedBox(image), fourByThree) << asset;
    }
}

namespace {
// Encodes a plain green bitmap in memory, so the tests can choose the side lengths without image
// files.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Each row gets its own widget and must end as shown or failed; the refused addresses are checked
// on the plain server as well. The second half covers a widget that sizes itself to its picture,
// and the reuse of a loaded one.
TEST_F(IconFixture, NetworkPicturesComeOnlyFromHttpsAndWithinTheirCaps)
{
    FakeBackend secure({.tls = FakeTls::trusted});
    secure.on("GET", "/icon.png", FakeAnswer{200, "image/png", png(48, 24)});
    secure.on("GET", "/icon.svg", FakeAnswer{200, "image/svg+xml", kSvg});
    // One pixel too wide but only one high: the file stays tiny, so the side cap is what refuses
    // it and not the byte cap.
    secure.on("GET", "/wide.png", FakeAnswer{200, "image/png", png(NetworkSvgLoader::kMaxImageSide + 1, 1)});
    secure.on("GET", "/big.png", FakeAnswer{200, "image/png", png(400, 400)});
    secure.on("GET", "/text.png", FakeAnswer::text("not a picture"));
    FakeBackend plain;
    plain.on("GET", "/icon.png", FakeAnswer{200, "image/png", png(48, 24)});
    auto loader = std::make_shared<NetworkSvgLoader>();
    const auto at = [&](const char* path) { return QUrl(secure.origin() + QLatin1String(path)); };

    struct Row {
        const char* name;
        QUrl url;
        qint64 maxBytes;
        NetworkPictureWidget::Status status;
    };
    const Row rows[] = {
        {"a bitmap", at("/icon.png"), 512 * 1024, NetworkPictureWidget::Status::shown},
        {"an SVG by its path", at("/icon.svg"), 512 * 1024, NetworkPictureWidget::Status::shown},
        {"wider than the side cap", at("/wide.png"), 512 * 1024, NetworkPictureWidget::Status::failed},
        {"over the byte cap", at("/big.png"), 100, NetworkPictureWidget::Status::failed},
        {"not a picture", at("/text.png"), 512 * 1024, NetworkPictureWidget::Status::failed},
        {"plain http", QUrl(plain.origin() + "/icon.png"), 512 * 1024, NetworkPictureWidget::Status::failed},
        {"a local path", QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), 512 * 1024, NetworkPictureWidget::Status::failed},
        {"a UNC path", QUrl(QStringLiteral("file://host/share/x.png")), 512 * 1024, NetworkPictureWidget::Status::failed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NetworkPictureWidget widget({.url = row.url, .maxSize = QSize(24, 24), .maxBytes = row.maxBytes, .source = {loader, &capture.log}});
        ASSERT_TRUE(waitUntil([&] { return widget.status() != NetworkPictureWidget::Status::loading; }));
        EXPECT_EQ(widget.status(), row.status);
        // A fixed-size widget keeps its box after a failure too, so the layout around it does not
        // shift.
        EXPECT_EQ(widget.size(), QSize(24, 24));
    }
    EXPECT_TRUE(plain.requestsTo("/icon.png").isEmpty()) << "plain http is never fetched";
    // Six of the eight rows fail and the log is not cleared between them, so each failure must
    // have logged exactly one line.
    EXPECT_EQ(errorLines(QStringLiteral("network_picture_widget load error: ")), 6);

    // A picture that follows its content is empty until it is there, then scaled down into its
    // box, keeping its shape.
    NetworkPictureWidget free({.url = at("/icon.png"), .maxSize = QSize(24, 24), .fixedSize = false, .source = {std::make_shared<NetworkSvgLoader>()}});
    EXPECT_EQ(free.sizeHint(), QSize(0, 0));
    ASSERT_TRUE(waitUntil([&] { return free.status() == NetworkPictureWidget::Status::shown; }));
    // The 48 x 24 bitmap is halved to fit a width of 24, which gives a height of 12.
    EXPECT_EQ(free.sizeHint(), QSize(24, 12));
    NetworkPictureWidget again({.url = at("/icon.png"), .source = {loader}});
    // Already shown when the constructor returns, because this loader got the picture in the first
    // row. The two requests are that one and the one from the separate loader given to `free`.
    EXPECT_EQ(again.status(), NetworkPictureWidget::Status::shown);
    EXPECT_EQ(secure.requestsTo("/icon.png").size(), 2) << "a loader keeps the pictures it loaded";
}
