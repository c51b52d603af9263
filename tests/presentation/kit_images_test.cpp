/*
 * Checks the kit's picture widgets by the pixels, positions and states they produce. Icon tints
 * are read from one pixel of a pixmap drawn off screen, while the QR code, the app icon and the
 * loaders are shown in the fixture's window, which then owns them. Theme 0 is the dark one and the
 * start of each test; theme 1 is the light one. The macro has to come before the ZXing header:
 * with it text() gives UTF-8 in a std::string, which the QR test relies on.
 */
#define ZX_USE_UTF8
#include "presentation/common_widgets/pictures/app_icon.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/qr_image_app.h"
#include "presentation/common_widgets/pictures/slides_pagination.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include "kit_fixture.h"

#include <QPainter>
#include <ZXing/ReadBarcode.h>

namespace {

class ImagesTest : public KitTest {};

// The colour an icon paints at its centre: the two strokes of the close icon cross there.
QColor centreOf(const SvgIconApp::Params& params)
{
    // The tint is resolved against the current theme, so useTheme() must come before this call. At
    // a pixel ratio of 1.0 the picture is 24 by 24 px, which puts pixel (12, 12) at its middle.
    const QPixmap pm = SvgIconApp::pixmap(params.asset, QSize(24, 24),
                                          SvgIconApp::resolveTint(params, CurrentTheme::data(), CurrentTheme::isDark()), 1.0);
    return pm.toImage().pixelColor(12, 12);
}

TEST_F(ImagesTest, IconTintFollowsColourAccentSecondaryPrimaryHint)
{
    const QString close = "assets/icons/close.svg";
    const QColor given(12, 200, 40);
    for (int themeIndex : {0, 1}) {
        useTheme(themeIndex);
        const ThemeData& t = CurrentTheme::data();
        const bool dark = themeIndex == 0;
        struct Case {
            const char* name;
            SvgIconApp::Params params;
            QColor expected;
        };
        // Flags are combined to prove their order: keepColors beats a given colour, which beats
        // accent, then secondary, primary and the hint. Secondary depends on the theme: silver in
        // the dark one, but in the light one primary if that flag is set too, otherwise the hint.
        const std::vector<Case> cases = {
            {"colour over accent", {.asset = close, .accent = true, .color = given}, given},
            {"accent", {.asset = close, .accent = true, .secondary = true}, KitColors::accentRed()},
            {"secondary", {.asset = close, .secondary = true}, dark ? KitColors::silver() : t.hintColor},
            {"secondary and primary", {.asset = close, .primary = true, .secondary = true}, dark ? KitColors::silver() : t.primaryColor},
            {"primary", {.asset = close, .primary = true}, t.primaryColor},
            {"no flag: hint", {.asset = close}, t.hintColor},
            {"keep colours: as drawn", {.asset = close, .accent = true, .keepColors = true, .color = given}, QColor(Qt::black)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " (dark)" : " (light)"));
            // rgba() compares plain 8-bit values; QColor's own comparison also looks at how the
            // colour is stored.
            EXPECT_EQ(centreOf(c.params).rgba(), c.expected.rgba());
        }
    }
}

TEST_F(ImagesTest, QrCodeShowsTheLoaderUntilDataThenReadsBack)
{
    useTheme(1); // dark modules, as a reader expects them
    auto* qr = new QrImageApp(std::nullopt, 280);
    show({qr}, {400, 400});
    ASSERT_NE(qr->loader(), nullptr);
    EXPECT_TRUE(qr->loader()->isVisible());

    const QString link = "https://zanto.example/2MSU/srg1g167?ACC-1234?Desktop PC";
    qr->setData(link);
    EXPECT_EQ(qr->loader(), nullptr);

    // The widget's own paint, on a white page with a quiet zone, decoded by a QR reader.
    QImage page(360, 360, QImage::Format_RGB32);
    // White all round the code: 280 px plus 40 on each side make the 360 px page. A reader needs
    // that margin to find the code.
    page.fill(Qt::white);
    {
        // The block ends the painter before the page is converted and read.
        QPainter p(&page);
        p.drawImage(40, 40, qr->grab().toImage());
    }
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    // The view only points at the pixels, so `rgb` has to live until the reading is done. The row
    // length is passed because QImage may pad its rows.
    const ZXing::ImageView view(rgb.constBits(), rgb.width(), rgb.height(), ZXing::ImageFormat::RGB, int(rgb.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(QString::fromStdString(result.text()), link);
}

TEST_F(ImagesTest, GirlWithSpherePutsTheChildIntoTheSphere)
{
    // The middle of 600 by 400 is (300, 200); the child's centre lies 46 px below it and half a
    // pixel to the left. The second argument moves it further down: 10 turns 246 into 256.
    const QRectF r = GirlWithSphere::childRect(QSizeF(600, 400), 0);
    EXPECT_DOUBLE_EQ(r.width(), 70);
    EXPECT_DOUBLE_EQ(r.height(), 70);
    EXPECT_DOUBLE_EQ(r.center().y(), 200 + 46);
    EXPECT_DOUBLE_EQ(r.center().x(), 300 - 0.5);
    EXPECT_DOUBLE_EQ(GirlWithSphere::childRect(QSizeF(600, 400), 10).center().y(), 256);
}

TEST_F(ImagesTest, AppIconFollowsTheThemeAtOnce)
{
    auto* icon = new AppIcon(64, 14);
    show({icon});
    // The dark theme takes the file named light. No events are processed after the switch below,
    // so the change has to be immediate.
    EXPECT_EQ(icon->asset(), "assets/images/svg/app_icon_light.svg");
    const QImage darkLook = icon->grab().toImage();
    useTheme(1);
    EXPECT_EQ(icon->asset(), "assets/images/svg/app_icon.svg");
    EXPECT_NE(icon->grab().toImage(), darkLook);
}

TEST_F(ImagesTest, LoaderAndDotsEdgeCases)
{
    // The side is 64 without a percentage and 112 with one, unless a size is given.
    EXPECT_EQ(CircularProgressLoader::sideFor({}), 64);
    EXPECT_EQ(CircularProgressLoader::sideFor({.percentage = 40}), 112);
    EXPECT_EQ(CircularProgressLoader::sideFor({.percentage = 40, .size = 50}), 50);

    auto* still = new CircularProgressLoader({.percentage = 40, .spinning = false});
    auto* spinning = new CircularProgressLoader({});
    show({still, spinning});
    EXPECT_FALSE(still->isAnimating());
    EXPECT_TRUE(spinning->isAnimating());
    spinning->hide();
    EXPECT_FALSE(spinning->isAnimating()) << "a hidden spinner stops";

    // Counts the dots that have the active width. An index outside 0 to 2, such as 3 or -1, leaves
    // no dot active.
    const auto wide = [](int index) {
        return SlidesPagination::dotWidths({.dotSize = 8, .activeDotWidth = 16, .count = 3, .currentIndex = index}).count(16);
    };
    EXPECT_EQ(wide(0), 1);
    EXPECT_EQ(wide(2), 1);
    EXPECT_EQ(wide(3), 0);
    EXPECT_EQ(wide(-1), 0);
}

} // namespace
