/*
 * Shows real kit widgets through the KitTest fixture and checks what a user would see or trigger:
 * text styling, colours, layout, focus and close actions. Styling is judged on the QTextDocument
 * behind the text widget and on the colours the error line reports, with the theme switched by
 * index (0 is dark, 1 is light). Interaction is driven by simulated keys and clicks, with focus
 * going through FocusService by string id, so the ids given to the widgets must match those asked
 * for later.
 */
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/tiles/expansion_tile_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include "core/config/theme/app_fonts.h"

#include "kit_fixture.h"
#include "layout_check.h"
#include "temp_folders.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class TextTest : public KitTest {};

TEST_F(TextTest, HtmlGetsTheStyleRules)
{
    auto* text = new TextApp({.text = "<p>a</p><p>b <span>c</span></p>", .role = TextNumberStyle::h3, .html = true});
    show({text});
    const QTextDocument* doc = text->document();
    ASSERT_NE(doc, nullptr);
    // Taken before the theme switch on purpose: the loop compares the document with it, and the
    // end of the test uses it as the old colour.
    const TextStyle style = text->resolvedStyle();
    int blocks = 0;
    // Walks each paragraph and, inside it, each run of equally formatted characters, so the text
    // in the span is held to the same colour, size and family as the plain text around it.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++blocks) {
        SCOPED_TRACE(blocks);
        EXPECT_EQ(b.blockFormat().topMargin(), 8);
        EXPECT_EQ(b.blockFormat().bottomMargin(), 8);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_EQ(f.foreground().color(), style.color);
            EXPECT_EQ(f.font().pixelSize(), 24);
            EXPECT_EQ(f.font().family(), AppFonts::qtFamily(AppFonts::alumniSans));
        }
    }
    // The two paragraphs give two blocks. Without this count an empty document would skip the loop
    // and pass.
    EXPECT_EQ(blocks, 2);

    // The colour follows the theme at the next paint.
    useTheme(1);
    // Grabbing renders the widget, which is what brings the new colour into the document; without
    // a paint the fragments could still hold the old one.
    text->grab();
    EXPECT_EQ(text->document()->begin().begin().fragment().charFormat().foreground().color(), text->resolvedStyle().color);
    // Shows that the two themes really differ here, since the comparison above would prove nothing
    // if both gave the same colour.
    EXPECT_NE(text->resolvedStyle().color, style.color);
}

TEST_F(TextTest, ErrorLineIsReadableAndQuietInBothThemes)
{
    struct Row {
        const char* name;
        int theme;
        bool highlight;
        QColor bar;
        QColor text;
    };
    const QColor red = QColor::fromRgba(0xFFFF0633), white = QColor::fromRgba(0xFFFDFDFD);
    const QColor dark = QColor::fromRgba(0xFF1E2025), graphite = QColor::fromRgba(0xFF2E3139), silver = QColor::fromRgba(0xFFC3C2BD);
    // With highlight set, both themes expect a red bar and white text. Without it the pair depends
    // on the theme: graphite with white in theme 0, silver with dark in theme 1.
    const Row rows[] = {
        {"dark error", 0, true, red, white},
        {"dark note", 0, false, graphite, white}, // not the theme's white disabled colour
        {"light error", 1, true, red, white},
        {"light note", 1, false, silver, dark}, // not the theme's black disabled colour
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The theme is set before the line is built and shown, so each row starts with a fresh
        // widget under its own theme.
        useTheme(row.theme);
        auto* line = new ErrorText("Emails to .ru may not arrive or end up in spam.", row.highlight);
        show({line});
        EXPECT_EQ(line->barColor(), row.bar);
        EXPECT_EQ(line->textColor(), row.text);
        QStringList problems;
        // The problems are gathered as text first, so one failure lists all that the layout check
        // found for the row.
        for (const LayoutProblem& p : layoutProblems(*line))
            problems << p.toString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

TEST_F(TextTest, HtmlLoadsNoOutsideResources)
{
    TempFolders dir;
    const QString picture = dir.file("secret.png");
    // A real image is written to the path, so that an invalid resource below means the document
    // refused the file and not that it was missing.
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    auto* text = new TextApp({.text = QString("<img src=\"file://%1\"><img src=\"%1\"><img src=\":/assets/icons/close.svg\">").arg(picture), .html = true});
    show({text});
    const QTextDocument* doc = text->document();
    // The same file is asked for as a file URL and as a bare path, since HTML can name it either
    // way. Only the picture under the application's own ":/" resource prefix may load.
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl(picture)).isValid());
    EXPECT_TRUE(doc->resource(QTextDocument::ImageResource, QUrl(":/assets/icons/close.svg")).isValid());
}

TEST_F(TextTest, ExpansionTileSelectTogglesAndKeepsTheFocus)
{
    int toggles = 0;
    // Declared before it is built because onToggle captures the variable by reference. The
    // callback runs only on a later press, when the pointer is already set.
    ExpansionTileApp* tile = nullptr;
    tile = new ExpansionTileApp({.title = "Question",
                                 .children = {new TextApp("Answer", TextNumberStyle::body)},
                                 .onToggle = [&] {
                                     ++toggles;
                                     // The callback is what changes the state. Were the tile to
                                     // flip itself as well, the two changes would cancel out and
                                     // the isExpanded check after the key press would fail.
                                     tile->setExpanded(!tile->isExpanded());
                                 },
                                 .focusId = "settings_faq_item_0"});
    show({tile});
    ASSERT_TRUE(FocusService::isRegistered("settings_faq_item_0"));
    FocusService::requestFocus("settings_faq_item_0");
    ASSERT_TRUE(tile->titleRow()->hasFocus());
    EXPECT_TRUE(tile->isZoomed());

    QTest::keyClick(tile->titleRow(), Qt::Key_Return);
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(tile->isExpanded());
    EXPECT_TRUE(tile->titleRow()->hasFocus());
    EXPECT_EQ(FocusService::lastRequestedId(), QString("settings_faq_item_0"));

    // A tap toggles as well; it is not keyboard focus, so nothing is requested.
    window()->setFocus();
    QTest::mouseClick(tile->titleRow(), Qt::LeftButton);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(tile->isExpanded());
    // The focus was moved to the window before the click, so the zoom gained from the earlier
    // focus request must be gone and the tap must not bring it back.
    EXPECT_FALSE(tile->isZoomed());
}

TEST_F(TextTest, HeaderShowsACloseIconOnlyWithAnAction)
{
    int closed = 0;
    auto* bare = new ScreenHeader({});
    auto* closable = new ScreenHeader({.title = "DNS", .onClose = [&] { ++closed; }, .closeFocusId = "dns_delete_close"});
    auto* element = new ScreenHeader({.titleElement = new TextApp("Custom", TextNumberStyle::h2), .onClose = [&] { ++closed; }});
    show({bare, closable, element});
    EXPECT_EQ(bare->closeButton(), nullptr);
    EXPECT_EQ(bare->titleText()->text(), "");
    ASSERT_NE(closable->closeButton(), nullptr);
    QTest::mouseClick(closable->closeButton(), Qt::LeftButton);
    ASSERT_NE(element->closeButton(), nullptr);
    QTest::mouseClick(element->closeButton(), Qt::LeftButton);
    // Both headers add to the same counter, one click each, so the header with a custom title
    // element must close just as the one with a plain title does.
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(FocusService::isRegistered("dns_delete_close"));
    // The id passed as closeFocusId also decides where the down key leads: from this close icon to
    // the confirm control.
    EXPECT_EQ(FocusService::node("dns_delete_close")->neighbors.at(DPadDirection::down), "dns_delete_confirm");
}

} // namespace
