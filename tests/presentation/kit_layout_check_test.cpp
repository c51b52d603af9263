// The layout check itself: each row builds a small window with one fault (or none) and reads the
// kinds of problem the check reports.

#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/config/focus/focusable.h"
#include "presentation/common_widgets/tiles/expansion_tile_app.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include "kit_fixture.h"
#include "layout_check.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must not repeat. An empty list of kinds means that the
// window has to pass.
struct Case {
    const char* name;
    // Fills the root (300x200, solid white) with the case's widgets.
    std::function<void(QWidget* root)> build;
    QStringList kinds; // the problems expected, in the check's order
};

// Sets the geometry by hand, without a layout, so a case can force a text into a box that is too
// small for it. Black is the default colour, which keeps the contrast on the white root high in
// either theme, so a case about size does not report contrast as well.
TextApp* text(QWidget* root, const QString& s, QRect geometry, TextApp::Params params = {})
{
    params.text = s;
    if (!params.color)
        params.color = QColor(Qt::black);
    auto* t = new TextApp(params, root);
    t->setGeometry(geometry);
    return t;
}

// A plain rectangle of one colour, used as card, popup, page or fill. The parent may be null for
// the content of a scroll area, which takes ownership in setWidget().
QWidget* box(QWidget* parent, QRect geometry, QColor fill)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fill);
    w->setPalette(pal);
    w->setGeometry(geometry);
    return w;
}

// Twenty lines of text `pitch` apart in a themed scroll area 150 high, its edges faded or not.
void linesInAScroll(QWidget* root, int pitch, bool faded)
{
    auto* area = new QScrollArea(root);
    // A scroll area is a Tab stop by default and shows no focus, which would add a "focus" problem
    // to these cases. The styled scroll bar likewise keeps "scrollbar" out.
    area->setFocusPolicy(Qt::NoFocus);
    area->setGeometry(10, 10, 200, 150);
    area->verticalScrollBar()->setStyleSheet(ThemeApp::styleSheet(ThemeApp::redMaximum()));
    auto* content = box(nullptr, {0, 0, 180, 20 * pitch}, Qt::white);
    for (int i = 0; i < 20; ++i)
        text(content, QStringLiteral("Line %1").arg(i), {0, i * pitch + (pitch - 24) / 2, 180, 24});
    area->setWidget(content);
    if (faded)
        fadeScrollEdges(area, [] { return QColor(Qt::white); });
}

// A widget that paints its own texts, as the server tiles, the wheel or the connect button do.
class Painted : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QWidget&)>;
    // The painting function is kept and run at each repaint, so it must not refer to anything that
    // is gone once the case has been built.
    Painted(QWidget* parent, QRect geometry, Paint paint) : QWidget(parent), paint_(std::move(paint)) { setGeometry(geometry); }

protected:
    // Sets a 14 px font and a black pen before the case paints, so that the coordinates written in
    // the cases fit the size of the text. A case may change the pen afterwards.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::black);
        paint_(p, *this);
    }

private:
    Paint paint_;
};

// A stop, a white face 2 px inside its edge, that shows the focus with a ring on that edge or a
// fill of its face.
class FocusLook : public QWidget {
public:
    // The Tab policy is what makes this a stop that the focus check visits. With neither a ring
    // nor a fill it would look the same focused and unfocused.
    FocusLook(QWidget* parent, QRect geometry, std::optional<QColor> ring, std::optional<QColor> fill = std::nullopt)
        : QWidget(parent), ring_(ring), fill_(fill)
    {
        setGeometry(geometry);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The ring is made by filling the whole widget and then painting the face over it, which
        // leaves 2 px at the edge: in 160 by 40 the face is 156 by 36. Unfocused, that edge is not
        // painted and the parent shows there.
        if (hasFocus() && ring_)
            p.fillRect(rect(), *ring_);
        p.fillRect(rect().adjusted(2, 2, -2, -2), hasFocus() && fill_ ? *fill_ : QColor(Qt::white));
    }

private:
    std::optional<QColor> ring_;
    std::optional<QColor> fill_;
};

// A stop, a grey card with its title and a soft shadow, that only grows (title and all) and drops
// its shadow as it takes the focus.
class GrowingCard : public QWidget {
public:
    // Its geometry includes a margin of 8 px around the card, which leaves room for the shadow and
    // for the growth. Painting is clipped to the widget, so a smaller margin would cut them off.
    GrowingCard(QWidget* parent, QRect geometry) : QWidget(parent)
    {
        setGeometry(geometry);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(8, 8, -8, -8);
        // Focus changes only the scale and the shadow, no colour and no outline. The case that
        // uses this card expects that to be reported as a focus that is not seen.
        if (hasFocus()) {
            const QPointF c = QRectF(rect()).center();
            // Moving the centre to the origin and back makes the card grow evenly on all sides; a
            // bare scale would push it to the right and down. In a 260 by 64 widget the card of
            // 244 by 48 becomes about 254 by 50 and still fits.
            p.translate(c);
            p.scale(1.04, 1.04);
            p.translate(-c);
        } else {
            p.setPen(Qt::NoPen);
            // Four faint layers lie on top of each other, so the shadow is darkest next to the
            // card and fades outwards. Shifted down by 2 px, the largest reaches 4 + 2 = 6 px
            // below the card, inside the margin of 8.
            for (int i = 1; i <= 4; ++i) {
                p.setBrush(QColor(0, 0, 0, 12));
                p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 8 + i, 8 + i);
            }
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC3, 0xC2, 0xBD));
        p.drawRoundedRect(card, 8, 8);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(QColor(0x1E, 0x20, 0x25));
        p.drawText(card.adjusted(12, 0, -12, 0), Qt::AlignVCenter, QStringLiteral("HOW DOES IT WORK?"));
    }
};

// Long enough not to fit on one line of the narrow boxes below, so the size and the overflow
// setting decide whether it wraps, is clipped or is shortened.
const QString kLong = QStringLiteral("Secure connection for every device at home");

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case.
// Failures then print the case's name and not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Being a KitTest, it puts the default theme back after each case. Cases may therefore switch the
// theme, as the first one does.
class LayoutCheck : public KitTest, public ::testing::WithParamInterface<Case> {};

// Builds a root of its own instead of calling show(), whose column layout would override the
// geometry that the cases set by hand.
TEST_P(LayoutCheck, ReportsWhatAUserSeesAsBroken)
{
    auto root = std::make_unique<QWidget>();
    root->setAutoFillBackground(true);
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, Qt::white);
    root->setPalette(pal);
    // The cases count on this size in their coordinates; a popup of 300 by 200, for example, has
    // to cover the whole root.
    root->setFixedSize(300, 200);
    GetParam().build(root.get());
    root->show();
    // The check looks at what is drawn, so the window has to be on screen first. If it does not
    // appear, the case ends here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));

    QStringList kinds;
    QStringList lines;
    for (const LayoutProblem& p : layoutProblems(*root)) {
        kinds << p.kind;
        lines << p.toString();
    }
    // Joined lists are compared, so number and order count: two problems of one kind must be
    // listed twice. The full descriptions are printed only on a failure.
    EXPECT_EQ(kinds.join(QStringLiteral(", ")).toStdString(), GetParam().kinds.join(QStringLiteral(", ")).toStdString())
        << lines.join('\n').toStdString();
}

// The table is built before main() runs, when no QApplication exists and no widget may be made.
// That is why each row holds a function, which the test body calls later.
const Case kCases[] = {
    {"CleanColumnPasses",
     [](QWidget* root) {
         // The light theme: its button rings the focus in its dark foreground colour.
         CurrentTheme::set(ThemeApp::items().at(1));
         // A real layout gives the wrapped text the height it needs at this width. This is the
         // case with no fault at all, so it would expose a check that reports too much.
         auto* layout = new QVBoxLayout(root);
         layout->addWidget(new TextApp({.text = kLong, .role = TextNumberStyle::body, .color = QColor(Qt::black)}));
         layout->addWidget(new TextApp({.text = "A heading", .role = TextNumberStyle::h3, .color = QColor(0x33, 0x33, 0x33)}));
         layout->addWidget(new ButtonMain({.action = [] {}, .text = "Cancel", .style = ButtonStyleType::accent, .focusId = ""}));
         layout->addStretch();
     },
     {}},
    {"TextTooLowIsClipped",
     [](QWidget* root) { text(root, kLong, {10, 10, 120, 14}, {.role = TextNumberStyle::body}); },
     {"clipped"}},
    {"WordWiderThanItsBoxIsBroken",
     [](QWidget* root) { text(root, "Supercalifragilistic", {10, 10, 60, 120}, {.role = TextNumberStyle::body}); },
     {"broken"}},
    {"ShortenedLineIsElided",
     [](QWidget* root) { text(root, kLong, {10, 10, 80, 30}, {.role = TextNumberStyle::body, .overflow = TextOverflow::ellipsis}); },
     {"elided"}},
    {"ChildOutsideItsParent",
     [](QWidget* root) {
         QWidget* card = box(root, {10, 10, 100, 60}, Qt::white);
         // Starts at 60 and is 80 wide, so it ends at 140, 40 px past the right edge of its 100 px
         // parent.
         box(card, {60, 20, 80, 20}, Qt::white);
     },
     {"outside"}},
    {"TextsDrawnOverEachOther",
     [](QWidget* root) {
         text(root, "Premium", {10, 10, 120, 30}, {.role = TextNumberStyle::body});
         // Shifted by only 20 px across and 2 px down, so the two words themselves collide and not
         // just their boxes.
         text(root, "Discount", {30, 12, 120, 30}, {.role = TextNumberStyle::body});
     },
     {"overlap"}},
    {"GreyOnGreyIsLowContrast",
     [](QWidget* root) {
         // The two greys have a contrast of about 1.5:1. The text is measured against the card
         // right behind it and not against the white root.
         QWidget* card = box(root, {0, 0, 300, 100}, QColor(0x88, 0x88, 0x88));
         text(card, "Not readable", {10, 10, 200, 30}, {.role = TextNumberStyle::body, .color = QColor(0x6A, 0x6A, 0x6A)});
     },
     {"contrast"}},
    {"LargeTextNeedsLessContrast",
     [](QWidget* root) {
         // #949494 on white is 3.03:1: enough for 44 px text, not for 12 px.
         text(root, "Large", {10, 10, 200, 60}, {.role = TextNumberStyle::h1, .color = QColor(0x94, 0x94, 0x94)});
         // The single "contrast" expected comes from this line; the large one above passes with
         // the same colour.
         text(root, "small", {10, 100, 200, 30}, {.role = TextNumberStyle::subtitle, .color = QColor(0x94, 0x94, 0x94)});
     },
     {"contrast"}},
    {"TextUnderAPopupIsNotChecked",
     [](QWidget* root) {
         text(root, "Page text under the popup", {10, 10, 200, 30}, {.role = TextNumberStyle::body});
         // Made after the page text, so it lies on top and hides it completely. Only its own title
         // is left to be checked.
         QWidget* popup = box(root, {0, 0, 300, 200}, QColor(0x20, 0x20, 0x20));
         text(popup, "Popup title", {20, 20, 200, 30}, {.role = TextNumberStyle::body, .color = QColor(Qt::white)});
     },
     {}},
    {"AllowedWidgetPasses",
     [](QWidget* root) {
         TextApp* t = text(root, kLong, {10, 10, 80, 30}, {.role = TextNumberStyle::body, .overflow = TextOverflow::ellipsis});
         // The value begins with the kind of problem that is allowed, followed by the reason.
         t->setProperty(kLayoutCheckAllowed, "elided: a long name is elided at the end of its row");
         QWidget* card = box(root, {10, 50, 100, 60}, Qt::white);
         // The mark goes on the parent that lets its child stick out, not on the child.
         card->setProperty(kLayoutCheckAllowed, "outside: its children slide in from the right");
         box(card, {60, 20, 80, 20}, Qt::white);
     },
     {}},
    {"PaintedTextThatFitsPasses",
     [](QWidget* root) {
         new Painted(root, {10, 10, 200, 40}, [](QPainter& p, const QWidget& w) { p.drawText(w.rect(), Qt::AlignCenter, "Germany"); });
         // The same long text passes here because it may wrap and 100 px of height leave room for
         // its lines.
         new Painted(root, {10, 60, 120, 100}, [](QPainter& p, const QWidget& w) { p.drawText(w.rect(), Qt::TextWordWrap, kLong); });
     },
     {}},
    {"PaintedTextBelowItsWidgetIsClipped",
     [](QWidget* root) { new Painted(root, {10, 10, 200, 16}, [](QPainter& p, const QWidget&) { p.drawText(QPointF(4, 20), "Netherlands"); }); },
     {"clipped"}},
    {"PaintedTextCutByItsClipIsClipped",
     [](QWidget* root) {
         new Painted(root, {10, 10, 200, 40}, [](QPainter& p, const QWidget&) {
             // The widget is 200 wide and has room for the word; only the painter's clip, 40 wide,
             // cuts it. The check thus has to take the clip into account, not just the widget's
             // edges.
             p.setClipRect(0, 0, 40, 40);
             p.drawText(QPointF(4, 24), "Netherlands");
         });
     },
     {"clipped"}},
    {"PaintedTextShortenedIsElided",
     [](QWidget* root) {
         new Painted(root, {10, 10, 80, 40}, [](QPainter& p, const QWidget& w) {
             // The text is shortened before it is drawn, so the painter receives a string that
             // already ends in the ellipsis.
             p.drawText(w.rect(), Qt::AlignVCenter, p.fontMetrics().elidedText(kLong, Qt::ElideRight, w.width()));
         });
     },
     {"elided"}},
    {"PaintedWordWiderThanItsBoxIsBroken",
     [](QWidget* root) {
         new Painted(root, {10, 10, 60, 120}, [](QPainter& p, const QWidget& w) { 
             QTextOption wrap(Qt::AlignLeft);
             // This mode may break inside a word when the word alone is wider than the box, here
             // 60 px. Breaking at word boundaries only would let it run out at the side.
             wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
             p.drawText(QRectF(w.rect()), "Supercalifragilistic", wrap); });
     },
     {"broken"}},
    {"PaintedTextsOverEachOtherOverlap",
     [](QWidget* root) {
         new Painted(root, {10, 10, 200, 40}, [](QPainter& p, const QWidget&) {
             p.drawText(QPointF(4, 24), "DISCOUNT");
             // The second word starts 26 px further right and 4 px lower, inside the first one.
             p.drawText(QPointF(30, 28), "PREMIUM");
         });
     },
     {"overlap"}},
    {"PaintedGreyOnGreyIsLowContrast",
     [](QWidget* root) {
         new Painted(root, {10, 10, 200, 40}, [](QPainter& p, const QWidget& w) {
             // The background is painted by the widget itself, so its colour can be found only in
             // the picture and not in a palette. The greys are those of the card case above.
             p.fillRect(w.rect(), QColor(0x88, 0x88, 0x88));
             p.setPen(QColor(0x6A, 0x6A, 0x6A));
             p.drawText(w.rect(), Qt::AlignCenter, "Not readable");
         });
     },
     {"contrast"}},
    {"FieldsScrollTheirTextButHoldALine",
     [](QWidget* root) {
         // Passes although its text is far wider than 100 px, because a line edit scrolls its text
         // sideways.
         auto* field = new QLineEdit(kLong, root);
         field->setGeometry(10, 10, 100, 30);
         auto* low = new QLineEdit(QStringLiteral("example.com"), root);
         // 12 px is too low for a line of text, which gives the "clipped" in the list. Without its
         // frame the whole height is left to the text, and it still does not fit.
         low->setGeometry(10, 60, 200, 12);
         low->setFrame(false);
         auto* notes = new QPlainTextEdit(QStringList(8, kLong).join('\n'), root);
         notes->setGeometry(10, 90, 200, 60);
         // Eight long paragraphs in a height of 60 bring up the scroll bar. Styled like the
         // theme's, it adds no problem of its own.
         notes->verticalScrollBar()->setStyleSheet(ThemeApp::styleSheet(ThemeApp::redMaximum()));
     },
     // The bare plain-text field shows the focus by its thin cursor alone.
     {"clipped", "focus"}},
    {"TurnedTextsApartPass",
     // The prize wheel's tiles: texts turned about one centre, each in its own sector.
     [](QWidget* root) {
         new Painted(root, {0, 0, 300, 200}, [](QPainter& p, const QWidget&) {
             // The angles are 45, 135, 225 and 315 degrees, and each text starts 30 px from the
             // centre, so none touches another. Upright boxes around the turned texts would be
             // larger than the texts, so such boxes could meet where the texts do not.
             for (int i = 0; i < 4; ++i) {
                 // Saving and restoring for each text keeps the turns from adding up.
                 p.save();
                 p.translate(150, 100);
                 p.rotate(45 + 90 * i);
                 p.drawText(QPointF(30, 5), "PRIZE");
                 p.restore();
             }
         });
     },
     {}},
    {"TurnedTextsOverEachOtherOverlap",
     [](QWidget* root) {
         new Painted(root, {0, 0, 300, 200}, [](QPainter& p, const QWidget&) {
             // Only 20 degrees lie between the two. At their start, 20 px from the centre, they
             // are about 7 px apart, less than the 14 px of the font, so the letters run into each
             // other.
             for (int angle : {0, 20}) {
                 p.save();
                 p.translate(150, 100);
                 p.rotate(angle);
                 p.drawText(QPointF(20, 5), "DISCOUNT");
                 p.restore();
             }
         });
     },
     {"overlap"}},
    {"StateFillLikeWhatIsAroundItIsAFaintFill",
     // The selected entry's grey on white is 1.16:1.
     [](QWidget* root) { box(root, {10, 10, 200, 40}, QColor(0xEE, 0xEE, 0xEE))->setProperty(kLayoutCheckFill, true); },
     {"fill"}},
    {"StateFillThatStandsOutPasses",
     [](QWidget* root) {
         // This red has a contrast of about 3.9:1 on white. The property marks a fill that tells a
         // state; without it a fill is not judged.
         box(root, {10, 10, 200, 40}, QColor(0xFF, 0x06, 0x33))->setProperty(kLayoutCheckFill, true);
         // A faint fill that tells nothing is not asked about.
         box(root, {10, 60, 200, 40}, QColor(0xEE, 0xEE, 0xEE));
     },
     {}},
    {"StateFillOnACardIsMeasuredAgainstTheCard",
     [](QWidget* root) {
         // The fill is only about 1.3:1 against this dark card, but about 13:1 against the white
         // root. Measured against the wrong ground it would pass.
         QWidget* card = box(root, {0, 0, 300, 200}, QColor(0x1E, 0x20, 0x25));
         box(card, {20, 20, 200, 40}, QColor(0x2E, 0x31, 0x39))->setProperty(kLayoutCheckFill, true);
     },
     {"fill"}},
    {"PlatformScrollBarIsNotTheThemes",
     [](QWidget* root) {
         auto* area = new QScrollArea(root);
         area->setFocusPolicy(Qt::NoFocus);
         area->setGeometry(10, 10, 200, 150);
         // Content 600 high in an area of 150 makes the vertical scroll bar appear. It is left in
         // the platform's style, which is the one fault here.
         area->setWidget(box(nullptr, {0, 0, 180, 600}, Qt::white));
     },
     {"scrollbar"}},
    {"ThemedScrollBarPasses",
     [](QWidget* root) {
         auto* area = new QScrollArea(root);
         area->setFocusPolicy(Qt::NoFocus);
         area->setGeometry(10, 10, 200, 150);
         area->setWidget(box(nullptr, {0, 0, 180, 600}, Qt::white));
         // The style sheet is the only difference from the case above, so it alone decides the
         // result.
         area->verticalScrollBar()->setStyleSheet(ThemeApp::styleSheet(ThemeApp::redMaximum()));
     },
     {}},
    // A column of lines in a scroll area 150 high: the line from 136 to 160 stands across its
    // bottom edge; lines spaced to end at the edge, or an edge that fades, pass.
    {"ALineCutAtAScrollEdgeWithoutAFadeIsCut",
     [](QWidget* root) { linesInAScroll(root, 34, false); },
     {"cut"}},
    {"ALineCutAtAFadedScrollEdgePasses",
     [](QWidget* root) { linesInAScroll(root, 34, true); },
     {}},
    {"WholeLinesAtAScrollEdgePass",
     [](QWidget* root) { linesInAScroll(root, 30, false); },
     {}},
    {"TextRunningIntoTheButtonBesideItIsCrowded",
     [](QWidget* root) {
         auto* title = text(root, "Network error", {10, 10, 200, 40});
         // Shrinks the box from 200 px to the text itself, so that the distance to the button is
         // measured from the last letter.
         title->adjustSize();
         auto* button = new QPushButton(root);
         button->setFocusPolicy(Qt::NoFocus); // its focus look is not what this case is about
         // right() is the last pixel inside the text's box, so + 2 leaves a single free pixel
         // between the two.
         button->setGeometry(title->geometry().right() + 2, 10, 40, 40);
     },
     {"crowded"}},
    {"TextWithRoomBeforeTheButtonBesideItPasses",
     [](QWidget* root) {
         auto* title = text(root, "Network error", {10, 10, 200, 40});
         title->adjustSize();
         auto* close = new QPushButton(root);
         // With + 16 there are 15 free pixels, enough to pass.
         close->setGeometry(title->geometry().right() + 16, 10, 40, 40);
         // A button's own caption sits inside it, not beside it.
         auto* ok = new QPushButton(QStringLiteral("OK"), root);
         ok->setGeometry(10, 100, 80, 40);
         for (QPushButton* button : {close, ok})
             button->setFocusPolicy(Qt::NoFocus); // their focus looks are not what this case is about
     },
     {}},
    {"ScrollAreaThatTabReachesShowsNoFocus",
     [](QWidget* root) {
         auto* area = new QScrollArea(root);
         area->setGeometry(10, 10, 200, 150);
         // The content is 100 high and fits, so no scroll bar appears and the missing focus look
         // is the only problem. The default focus policy is kept on purpose here.
         area->setWidget(box(nullptr, {0, 0, 180, 100}, Qt::white));
     },
     {"focus"}},
    {"FocusRingLikeWhatIsAroundItIsNotSeen",
     // The update banner's button: a red ring on the red banner.
     [](QWidget* root) {
         QWidget* banner = box(root, {0, 0, 300, 100}, QColor(0xFF, 0x06, 0x33));
         // The ring has exactly the banner's colour. It is drawn, but nothing tells it from the
         // banner around it.
         new FocusLook(banner, {20, 20, 160, 40}, QColor(0xFF, 0x06, 0x33));
     },
     {"focus"}},
    {"FocusRingFaintOnItsCardIsNotSeen",
     // 2.21:1: the accent red on the light theme's grey card.
     [](QWidget* root) {
         QWidget* card = box(root, {0, 0, 300, 100}, QColor(0xC3, 0xC2, 0xBD));
         new FocusLook(card, {20, 20, 160, 40}, QColor(0xFF, 0x06, 0x33));
     },
     {"focus"}},
    {"FocusRingThatStandsOutPasses",
     [](QWidget* root) {
         QWidget* card = box(root, {0, 0, 300, 100}, QColor(0xC3, 0xC2, 0xBD));
         // The same card as in the case before with a dark ring, at about 9:1 instead of 2.21:1.
         new FocusLook(card, {20, 20, 160, 40}, QColor(0x1E, 0x20, 0x25));
         // No stop: not asked.
         box(root, {20, 120, 160, 40}, Qt::white)->setFocusPolicy(Qt::NoFocus);
     },
     {}},
    {"FocusThatOnlyGrowsTheCardIsNotSeen",
     [](QWidget* root) { new GrowingCard(root, {20, 20, 260, 64}); },
     {"focus"}},
    {"TheExpandingCardOutlinesItsFocus",
     [](QWidget* root) {
         // The tile is judged on the background of its own theme, here the fixture's dark default,
         // and not on the white root.
         QWidget* page = box(root, {0, 0, 300, 200}, CurrentTheme::data().scaffoldBackgroundColor);
         auto* card = new ExpansionTileApp({.title = "How does the VPN work?", .focusId = ""}, page);
         // The height is the tile's own wish, so that its title is not clipped and only the focus
         // look is tested.
         card->setGeometry(10, 10, 280, card->sizeHint().height());
     },
     {}},
    {"FocusFillOnlyLikeTheScreenIsNotSeen",
     // The dark theme's focus fill on its screen background is 1.3:1.
     [](QWidget* root) {
         QWidget* screen = box(root, {0, 0, 300, 200}, QColor(0x1E, 0x20, 0x25));
         new FocusLook(screen, {20, 20, 200, 50}, std::nullopt, QColor(0x2E, 0x31, 0x39));
     },
     {"focus"}},
};

// Turns the table into one test per row, named after the row, so that a single case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheck, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

// The focus check gives each stop the focus in turn, as Tab would, without running the focus
// actions (a settings item's would open its pane), and hands the focus back where it was.
TEST_F(KitTest, FocusCheckRunsNoFocusActionAndPutsTheFocusBack)
{
    // Here the theme's button shows its focus clearly, so the list of problems can be expected to
    // be empty.
    CurrentTheme::set(ThemeApp::items().at(1));
    int focusActions = 0;
    auto* first = new ButtonMain({.action = [] {}, .text = "First", .style = ButtonStyleType::accent, .focusId = "check_first"});
    auto* second = new ButtonMain({.action = [] {}, .text = "Second", .style = ButtonStyleType::accent, .focusId = "check_second"});
    // Counts the times the second button runs its focus action. The button is its parent and
    // deletes it.
    new Focusable(second, {.onFocus = [&] { ++focusActions; }});
    QWidget* root = show({first, second});
    // The starting point for the check of the returned focus. If the first button did not hold it
    // now, that later check would prove nothing, hence the assert.
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());

    QStringList lines;
    for (const LayoutProblem& p : layoutProblems(*root))
        lines << p.toString();
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(focusActions, 0);
    EXPECT_TRUE(first->hasFocus());
    // The application-wide flag must be off again after the check.
    EXPECT_FALSE(qApp->property(kLayoutCheckFocusProbe).toBool());

    // A real Tab still runs it.
    second->setFocus(Qt::TabFocusReason);
    // Exactly one: the real focus change ran the action, and the visits of the check added
    // nothing.
    EXPECT_EQ(focusActions, 1);
}

// A menu is its own window: its picture is checked with the menu as the root.
TEST_F(KitTest, LayoutCheckSeesTheItemsOfAMenu)
{
    struct Row {
        const char* name;
        QColor text;
        bool connectOff; // drawn in the menu's disabled grey
        QStringList kinds;
    };
    // "Connect" and "Quit" are both drawn in the row's colour, so the grey row expects the problem
    // twice. The last row switches "Connect" off, and the same grey on it is accepted.
    const Row rows[] = {
        {"readable", QColor(Qt::black), false, {}},
        {"grey on grey", QColor(0xB0, 0xB0, 0xB0), false, {"contrast", "contrast"}},
        {"a greyed entry is off, not unreadable", QColor(Qt::black), true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QMenu menu;
        QPalette palette = menu.palette();
        // Which of these roles a menu's text is drawn with depends on the style, so the three are
        // set alike.
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(QPalette::Active, role, row.text);
            palette.setColor(QPalette::Inactive, role, row.text);
            palette.setColor(QPalette::Disabled, role, QColor(0xB0, 0xB0, 0xB0));
        }
        // Some Qt styles draw disabled text with a second, shifted copy in the Light colour.
        // Transparent keeps that copy out of the picture.
        palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
        menu.setPalette(palette);
        // On this ground the grey text has a contrast of about 1.3:1 and black one of about
        // 12.5:1.
        menu.setStyleSheet(QStringLiteral("QMenu { background: #C8C8C8; }"));
        menu.addAction(QStringLiteral("Connect"))->setEnabled(!row.connectOff);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Quit"));
        // popup() returns at once, while exec() would wait for a choice that nobody makes here.
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QStringList kinds, lines;
        for (const LayoutProblem& p : layoutProblems(menu)) {
            kinds << p.kind;
            lines << p.toString();
        }
        EXPECT_EQ(kinds.join(QStringLiteral(", ")).toStdString(), row.kinds.join(QStringLiteral(", ")).toStdString()) << lines.join('\n').toStdString();
        // Closed before the next row, so that only one menu is on screen at a time.
        menu.close();
    }
}

TEST(LayoutCheckContrast, FollowsTheWcagFormula)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: black and white give
    // 1.05 / 0.05 = 21, and two equal colours give 1, the lowest value possible.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 0.01);
}

} // namespace
