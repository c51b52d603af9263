#pragma once
// The layout check every screenshot runs (saveScreenshot): it renders the widget tree a picture
// shows into a recording device (painted_text.h), so that it sees every text as painted, by a
// label, a button, a field, a menu, the style or a widget that paints itself, and lists what a
// user would see as broken. Each problem names its kind, the widget (class and objectName) and
// its text:
//
//   clipped   the glyphs reach out of their widget or out of the clip the painter set
//   elided    the painted text was shortened with an ellipsis the widget's own text lacks
//   broken    a line break falls inside a word (the next line of a run in the same font and
//             column starts where the line above ended between two letters or digits)
//   outside   a visible child reaches out of its parent or the picture
//   overlap   the glyphs of two visible texts are drawn over each other
//   contrast  the pen against the background it is drawn on is below 4.5:1 (3:1 from 18 px);
//             the background is read from the picture under the text's line
//   fill      a fill that tells a state (the selected entry of a list, a switch that is on)
//             stands out less than 3:1 from what lies around it; a widget asks for this check
//             with the property "layoutCheckFill" set to true while its fill tells that state
//             (kLayoutCheckFill); the colour most of the widget shows is compared with the one
//             most of a band just outside it shows
//   crowded   the glyphs of a text overlap a button beside it (a child of the same parent) or
//             come within 4 px of it
//   cut       a line of text stands across the top or bottom edge of a scroll area's viewport,
//             partly shown, and no fade lies over that edge (scroll_app.h's fadeScrollEdges, a
//             shown band with the property "layoutCheckEdgeFade" set to the edge): a user
//             reads half a line with nothing telling that the content goes on
//   scrollbar a visible scroll bar has arrow buttons or is thicker than the theme's thin bar
//             (8 px): the platform's own bar instead of the theme's
//   focus     a keyboard stop (a shown, enabled widget that Tab reaches) whose look does not
//             change when it takes the focus, or whose focus look stands out less than 3:1 from
//             what lies just outside it. The check gives each stop of the picture the keyboard
//             focus in turn (the window made active for it) and compares its two looks: the
//             pixels that change are the focus look, and the colour most of the pixels just
//             outside them (1 px) show is what it must stand out from; the look's pixels that
//             reach 3:1 against that colour must cover at least a line as long as the stop's
//             shorter side; content the unfocused look shows, only drawn larger about the
//             stop's centre (a card zoomed by up to 8 % as it takes the focus), is no look. The
//             focus, the scroll positions and an active window of its own are
//             put back afterwards; while it probes, the application's property
//             kLayoutCheckFocusProbe is true, and the controls run no focus actions (they open no
//             panes).
//
// Texts off screen (in hidden widgets, scrolled out of view, covered by a widget that lies
// above them in the stacking order, such as a popup over a page) are skipped, as is the
// contrast of disabled widgets. A scroll area's content may be larger than its viewport, and a
// field's line may be longer than the field.
//
// Allowing a look the design asks for: set the dynamic property "layoutCheckAllowed" on that
// one widget to "<kinds>: <reason>", kinds separated by commas, with a comment at the call:
//
//   // The device name is elided at the end when it is longer than the row.
//   name->setProperty(kLayoutCheckAllowed, "elided: a device name may be longer than its row");
//
// The allowance covers the widget's own problems; "outside" on a widget also lets its
// children lie outside it; "overlap" lets other texts overlap it.

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

inline constexpr char kLayoutCheckAllowed[] = "layoutCheckAllowed";
inline constexpr char kLayoutCheckFill[] = "layoutCheckFill";
inline constexpr char kLayoutCheckFocusProbe[] = "layoutCheckFocusProbe";
inline constexpr char kLayoutCheckEdgeFade[] = "layoutCheckEdgeFade";

struct LayoutProblem {
    QString kind;   // one of the kinds above
    QString widget; // "Class 'objectName'"
    QString text;   // the widget's text (or the first text inside it)
    QString detail; // what was measured

    QString toString() const;
    bool operator==(const LayoutProblem&) const = default;
};

// The problems of `root` as shown in `picture` (root's own grab, any device pixel ratio).
QList<LayoutProblem> layoutProblems(QWidget& root, const QImage& picture);
// The same over a fresh grab of `root`.
QList<LayoutProblem> layoutProblems(QWidget& root);

// WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
