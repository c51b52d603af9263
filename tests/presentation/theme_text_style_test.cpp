/*
 * Pins down how the app looks: the colours of the two themes, the text style that each role
 * resolves to, and the shapes of the bundled glyphs. The theme and style tests compare against
 * tables of expected values. The font tests first check which face Qt really picks, then load
 * faces from the resources as raw fonts at 200 px and measure their outlines, advances or painted
 * ink. Helpers in the unnamed namespaces do the loading and measuring, and the tests hold the
 * limits.
 */
#include "core/config/theme/app_fonts.h"
#include "core/config/theme/text_style_app.h"
#include "core/config/theme/theme_app.h"
#include "core/config/theme/theme_variables.h"

#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {
const ThemeInfo& theme(int index)
{
    // The list is static because a reference into it is returned: entries of a local list would be
    // gone once the function ends. Index 0 is the dark theme and 1 the light one, which the colour
    // test asserts first.
    static const QList<ThemeInfo> items = ThemeApp::items();
    return items[index];
}
} // namespace

TEST(ThemeApp, ColourRolesOfBothThemes)
{
    struct Row {
        const char* role;
        // A pointer to member lets one row read the same field from both themes.
        QColor ThemeData::*field;
        quint32 dark;
        quint32 light;
    };
    // The numbers are laid out as 0xAARRGGBB, as rgba() returns them. A leading FF is opaque, and
    // the hover value of 0x00000000 is fully transparent.
    const Row rows[] = {
        {"primary", &ThemeData::primaryColor, 0xFF1E2025, 0xFFFDFDFD},
        {"hint", &ThemeData::hintColor, 0xFFFDFDFD, 0xFF1E2025},
        {"focus", &ThemeData::focusColor, 0xFF2E3139, 0xFFC3C2BD},
        {"screen background", &ThemeData::scaffoldBackgroundColor, 0xFF1E2025, 0xFFFDFDFD},
        {"top bar", &ThemeData::appBarBackgroundColor, 0xFF1E2025, 0xFFFDFDFD},
        {"card", &ThemeData::cardColor, 0xFF1E2025, 0xFFFF0633},
        {"disabled", &ThemeData::disabledColor, 0xFFFDFDFD, 0xFF1E2025},
        {"unselected", &ThemeData::unselectedWidgetColor, 0xFFFDFDFD, 0xFF2E3139},
        {"primary light", &ThemeData::primaryColorLight, 0xFFFF0633, 0xFFFF0633},
        {"hover", &ThemeData::hoverColor, 0x00000000, 0x00000000},
        {"link", &ThemeData::linkColor, 0xFF8AB4F8, 0xFF1558B0},
        {"scrollbar thumb", &ThemeData::scrollbarThumbColor, 0xFFFDFDFD, 0xFF1E2025},
        {"scrollbar track", &ThemeData::scrollbarTrackColor, 0xFF1E2025, 0xFFFDFDFD},
    };
    ASSERT_EQ(theme(0).name, "dark");
    ASSERT_EQ(theme(1).name, "light");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.role);
        EXPECT_EQ((ThemeApp::brightGray().*r.field).rgba(), r.dark);
        EXPECT_EQ((ThemeApp::redMaximum().*r.field).rgba(), r.light);
    }
    // Addresses are compared, not colours: each entry must point at the shared theme object, and
    // an equal copy would fail.
    EXPECT_EQ(theme(0).data, &ThemeApp::brightGray());
    EXPECT_EQ(theme(1).data, &ThemeApp::redMaximum());
}

TEST(ThemeApp, EntriesAreEqualAndHashedByIndexAlone)
{
    // Both entries have index 1 but differ in name and data. The set below shrinks to one element
    // only if equality and hash both ignore those two fields.
    const ThemeInfo a{1, QStringLiteral("light"), &ThemeApp::redMaximum()};
    const ThemeInfo b{1, QStringLiteral("renamed"), &ThemeApp::brightGray()};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(QSet<ThemeInfo>({a, b}).size(), 1);
    EXPECT_NE(a, theme(0));
}

TEST(ThemeVariables, BoxShadow)
{
    const QList<BoxShadow> shadow = ThemeVariables::boxShadow();
    ASSERT_EQ(shadow.size(), 1);
    // An alpha of 100 out of 255 makes this a black of about 39 percent.
    EXPECT_EQ(shadow[0].color, QColor(0, 0, 0, 100));
    EXPECT_EQ(shadow[0].offset, QPointF(0, 4));
    EXPECT_EQ(shadow[0].blurRadius, 3);
    EXPECT_EQ(shadow[0].spreadRadius, 1);
}

TEST(TextStyleApp, ColourByThemeAndFlags)
{
    struct Row {
        int theme;
        bool isPrimary;
        bool isSecondary;
        quint32 colour;
    };
    // All eight combinations of theme and flags. When both flags are set the themes differ: in the
    // dark one the secondary colour wins (0xFFC3C2BD), in the light one the primary colour does
    // (0xFFFDFDFD).
    const Row rows[] = {
        {0, true, true, 0xFFC3C2BD},  {0, false, true, 0xFFC3C2BD}, {0, true, false, 0xFF1E2025},
        {0, false, false, 0xFFFDFDFD}, {1, true, true, 0xFFFDFDFD},  {1, false, true, 0xFF1E2025},
        {1, true, false, 0xFFFDFDFD},  {1, false, false, 0xFF1E2025},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "theme " << r.theme << " primary " << r.isPrimary << " secondary " << r.isSecondary);
        // Underlining must leave the colour alone, so each row runs with and without it against
        // the same expected value.
        for (bool underline : {false, true}) {
            const TextStyle s = TextStyleApp::getTextStyle(theme(r.theme), TextNumberStyle::body,
                                                           {.isPrimary = r.isPrimary, .isSecondary = r.isSecondary, .isUnderline = underline});
            EXPECT_EQ(s.color.rgba(), r.colour);
            EXPECT_EQ(s.underline, underline);
            EXPECT_EQ(s.decorationColor, s.color);
            EXPECT_EQ(s.font().underline(), underline);
        }
    }
}

TEST(TextStyleApp, RoleTable)
{
    struct Row {
        TextNumberStyle role;
        const char* family;
        int weight;
        qreal size;
    };
    const Row rows[] = {
        {TextNumberStyle::logo, "KellySlab", 400, 18},      {TextNumberStyle::hPlus, "KellySlab", 400, 64},
        {TextNumberStyle::h1tv, "AlumniSans", 600, 64},     {TextNumberStyle::h1, "KellySlab", 400, 44},
        {TextNumberStyle::h2, "AlumniSans", 600, 44},       {TextNumberStyle::h3, "AlumniSans", 600, 24},
        {TextNumberStyle::h4, "KellySlab", 400, 32},        {TextNumberStyle::title, "AlumniSans", 600, 24},
        {TextNumberStyle::subtitle, "AlumniSans", 400, 12}, {TextNumberStyle::body, "AlumniSans", 400, 20},
        {TextNumberStyle::bodyBold, "AlumniSans", 700, 20}, {TextNumberStyle::discount, "KellySlab", 400, 20},
        {TextNumberStyle::button, "AlumniSans", 600, 32},   {TextNumberStyle::buttonS, "AlumniSans", 600, 20},
        {TextNumberStyle::error, "AlumniSans", 400, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(toString(r.role).toStdString());
        const TextStyle s = TextStyleApp::getTextStyle(theme(1), r.role);
        // This is the style's own spelling, such as "AlumniSans". Qt knows the loaded face as
        // "Alumni Sans", and AppFonts::qtFamily translates between the two.
        EXPECT_EQ(s.fontFamily, r.family);
        EXPECT_EQ(s.fontWeight, r.weight);
        EXPECT_EQ(s.fontSize, r.size);
        EXPECT_EQ(s.height, 1.0);
        // QFont takes pixel sizes as whole numbers, hence the rounding of the qreal size.
        EXPECT_EQ(s.font().pixelSize(), qRound(r.size));
        EXPECT_EQ(s.font().weight(), r.weight);
    }
    EXPECT_EQ(toString(TextNumberStyle::bodyBold), "TextNumberStyle.bodyBold");
}

// The families resolve to the bundled files (not a system fallback), in both scripts, also when
// the system's font configuration was read ahead on a thread of its own, as at start.
TEST(AppFonts, BundledFamiliesCoverLatinAndCyrillic)
{
    AppFonts::prepare();
    const QStringList loaded = AppFonts::load();
    EXPECT_TRUE(loaded.contains("Alumni Sans")) << loaded.join(", ").toStdString();
    EXPECT_TRUE(loaded.contains("Zanto Slab")) << loaded.join(", ").toStdString();
    for (TextNumberStyle role : {TextNumberStyle::body, TextNumberStyle::title, TextNumberStyle::bodyBold, TextNumberStyle::h1}) {
        SCOPED_TRACE(toString(role).toStdString());
        const QFont font = TextStyleApp::getTextStyle(theme(0), role).font();
        // QFont only repeats what was asked for, while QFontInfo tells which font was matched. A
        // fallback to another family would show up only here.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), AppFonts::qtFamily(TextStyleApp::getTextStyle(theme(0), role).fontFamily));
        EXPECT_EQ(info.weight(), font.weight());
        const QFontMetrics metrics(font);
        for (QChar c : QStringLiteral("Aa9Жжё"))
            EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
    }
}

// The bundled faces have no emoji: a typed gift or an operator's thumbs-up falls back to the
// system's emoji font (set-up installs one), not to an empty box.
TEST(AppFonts, EmojiFallBackToTheSystemsEmojiFont)
{
    AppFonts::load();
    for (TextNumberStyle role : {TextNumberStyle::body, TextNumberStyle::h1}) {
        SCOPED_TRACE(toString(role).toStdString());
        QTextLayout layout(QString::fromUtf8("\xF0\x9F\x8E\x81 \xF0\x9F\x91\x8D"), TextStyleApp::getTextStyle(theme(0), role).font());
        // The layout has glyph runs to report only once a line has been created between
        // beginLayout and endLayout.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes()) {
                // Glyph index 0 is what a font uses for a character it lacks.
                EXPECT_NE(glyph, 0u) << "an empty box in " << run.rawFont().familyName().toStdString();
                ++glyphs;
            }
        // Two emoji and the space between them, one glyph each.
        EXPECT_EQ(glyphs, 3);
    }
}

namespace {
// Runs `check` on every bundled Alumni Sans face at 200 px; returns how many there are.
int forEachAlumniSansFace(const std::function<void(const QRawFont&)>& check)
{
    QDirIterator files(QStringLiteral(":/assets/fonts"), {QStringLiteral("AlumniSans-*.ttf")}, QDir::Files);
    int faces = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(path.toStdString());
        ++faces;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // An ASSERT that fails inside check returns from that callback only, so the remaining
        // faces are still examined. Callers compare the returned count with 3, because with no
        // matching files no check would run and the test would pass without testing anything.
        check(QRawFont(file.readAll(), 200));
    }
    return faces;
}
} // namespace

// The "%" of every bundled Alumni Sans face: a slash with one ring wholly above the middle of the
// glyph and one wholly below it (rings piled in the middle read as a smudge).
TEST(AppFonts, PercentSignHasOneRingAtEachEndOfTheSlash)
{
    const int faces = forEachAlumniSansFace([](const QRawFont& font) {
        const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("%"));
        ASSERT_EQ(glyphs.size(), 1);
        ASSERT_NE(glyphs[0], 0u);
        QList<QRectF> contours;
        for (const QPolygonF& contour : font.pathForGlyph(glyphs[0]).toSubpathPolygons())
            contours << contour.boundingRect();
        ASSERT_EQ(contours.size(), 5) << "a slash and two rings of two contours each";
        // The slash is taken to be the tallest contour, which leaves the four ring contours once
        // it is erased.
        const auto slash = std::max_element(contours.begin(), contours.end(), [](const QRectF& a, const QRectF& b) { return a.height() < b.height(); });
        const qreal middle = slash->center().y();
        // Two percent of the slash's height is allowed as tolerance: a slash 150 px high gives 3
        // px.
        const qreal slack = slash->height() * 0.02;
        // Copied before the erase, which invalidates the iterator.
        const QRectF stroke = *slash;
        contours.erase(slash);
        int above = 0;
        int below = 0;
        for (const QRectF& ring : contours) {
            // The ring's box is shrunk by the slack on every side first, so it may stick out of
            // the slash's box by that much.
            EXPECT_TRUE(stroke.contains(ring.adjusted(slack, slack, -slack, -slack))) << "inside the slash's box";
            if (ring.bottom() <= middle + slack)
                ++above; // y grows downwards
            else if (ring.top() >= middle - slack)
                ++below;
            else
                ADD_FAILURE() << "a ring crosses the middle: " << ring.top() << ".." << ring.bottom() << " around " << middle;
        }
        // A ring has an outer and an inner contour, so two contours on a side mean one ring there.
        EXPECT_EQ(above, 2);
        EXPECT_EQ(below, 2);
    });
    EXPECT_EQ(faces, 3);
}

namespace {
QRawFont headingFace()
{
    QFile file(QStringLiteral(":/assets/fonts/ZantoSlab-Regular.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QRawFont(file.readAll(), 200);
}

QPainterPath glyphPath(const QRawFont& font, QChar letter)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(letter));
    // An empty path means that the face lacks the letter. Callers rely on this to tell a missing
    // letter from a drawn one.
    return glyphs.size() == 1 && glyphs[0] != 0 ? font.pathForGlyph(glyphs[0]) : QPainterPath();
}

// Separate runs of ink along the row at `share` of the glyph's height from its top.
int inkRuns(const QPainterPath& path, qreal share)
{
    const QRectF box = path.boundingRect();
    // The four extra pixels leave a margin of two on each side, so that ink at the edge is not cut
    // off. The translation by (2, 2) below and the 2 added to the row must match this margin.
    QImage image(box.size().toSize() + QSize(4, 4), QImage::Format_Grayscale8);
    image.fill(0);
    QPainter p(&image);
    p.translate(-box.topLeft() + QPointF(2, 2));
    p.fillPath(path, Qt::white);
    p.end();
    // For a glyph 140 px high, a share of 0.25 gives row 2 + 35 = 37.
    const int y = 2 + int(box.height() * share);
    int runs = 0;
    bool ink = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool here = qGray(image.pixel(x, y)) > 127;
        // A run is counted where a blank pixel is followed by ink. Pixels that read blank, ink,
        // ink, blank, ink give 2.
        runs += here && !ink;
        ink = here;
    }
    return runs;
}
} // namespace

// Both cases of every Cyrillic letter of the heading face (h1, h4) come from that face, drawn
// alike: a letter it has in one case it has in the other; the small caps of the Russian alphabet
// stand at the height of "н" (save those with an ascender or a mark: б, й, ф); and "В"/"в" have
// two bowls, so "В" is not the stem-and-flag Latin "B" of the face, which reads as "Ь".
TEST(AppFonts, HeadingFaceDrawsBothCasesOfEveryCyrillicLetterAlike)
{
    const QRawFont font = headingFace();
    ASSERT_TRUE(font.isValid());
    const qreal smallCapTop = glyphPath(font, QChar(0x043D)).boundingRect().top();
    // Glyph paths have the baseline at y = 0 with y growing downwards, so the top of a letter is
    // negative. A missing "н" would give an empty path with its top at 0 and stop the test here.
    ASSERT_LT(smallCapTop, 0);
    const QString tall = QStringLiteral("бйф");
    for (char16_t upper = 0x0400; upper < 0x0430; ++upper) {
        const QChar capital(upper);
        // Unicode pairs the two blocks at different distances: U+0400 to U+040F have their small
        // letters 0x50 further on, U+0410 to U+042F only 0x20. So U+0401 goes with U+0451, and
        // U+0410 with U+0430.
        const QChar small(upper < 0x0410 ? upper + 0x50 : upper + 0x20);
        SCOPED_TRACE(QString(capital).append(small).toStdString());
        const QPainterPath capitalPath = glyphPath(font, capital);
        const QPainterPath smallPath = glyphPath(font, small);
        EXPECT_EQ(capitalPath.isEmpty(), smallPath.isEmpty()) << "both cases or neither";
        // Capitals below U+0410 are checked only for having both cases or neither. A letter
        // missing in both cases has no height to measure, so it is passed over as well.
        if (upper < 0x0410 || smallPath.isEmpty() || tall.contains(small))
            continue;
        // The minus sign turns the negative top into a positive tolerance: a top of -100 allows 5
        // px either way.
        EXPECT_NEAR(smallPath.boundingRect().top(), smallCapTop, -smallCapTop * 0.05) << "as tall as the small caps";
    }
    for (QChar letter : QStringLiteral("Вв")) {
        SCOPED_TRACE(QString(letter).toStdString());
        const QPainterPath path = glyphPath(font, letter);
        // A row through a bowl crosses the stem, the hollow and the bowl's outer stroke, which
        // makes two runs. A filled or absent bowl would give one.
        EXPECT_EQ(inkRuns(path, 0.25), 2) << "upper bowl";
        EXPECT_EQ(inkRuns(path, 0.75), 2) << "lower bowl";
    }
}

// The "_" of every bundled Alumni Sans face is no wider than its letters: one twice as wide
// reads as two ("app__logs.txt", "zanto__vpn__desktop").
TEST(AppFonts, UnderscoreIsNoWiderThanALetter)
{
    const int faces = forEachAlumniSansFace([](const QRawFont& font) {
        // Both glyphs are looked up in one call, so index 0 is the underscore and index 1 the "o"
        // it is measured against.
        const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("_o"));
        ASSERT_EQ(glyphs.size(), 2);
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        EXPECT_LE(advances[0].x(), advances[1].x());
        // The drawn width is checked as well as the advance, since ink may reach beyond the
        // advance and touch the next letter.
        EXPECT_LE(font.boundingRect(glyphs[0]).width(), advances[1].x());
    });
    EXPECT_EQ(faces, 3);
}
