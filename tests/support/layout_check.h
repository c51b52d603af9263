#pragma once
// The layout check every screenshot runs (saveScreenshot): it walks the widget tree a picture
// shows and lists what a user would see as broken. Each problem names its kind, the widget
// (class and objectName) and its text:
//
//   clipped   a text needs more room than its widget gives it (measured with the font, text and
//             wrapping it is painted with); a field too low for its text
//   elided    a one-line text (the kit's ellipsis or fade overflow) is longer than its widget
//   broken    a line break falls inside a word
//   outside   a visible child reaches out of its parent or the picture
//   overlap   two visible texts are drawn over each other
//   contrast  text against the background it is drawn on is below 4.5:1 (3:1 from 18 px); the
//             background is read from the picture under the text, the text colour from the
//             widget as it paints (the kit's theme colours at paint time)
//
// What is checked: the kit's TextApp (plain and HTML), QLabel, the text of other buttons, and
// QLineEdit / QPlainTextEdit (text or placeholder). Texts a widget paints itself with drawText
// are not seen. Widgets off screen (hidden, scrolled out of view, covered by a widget that lies
// above them in the stacking order, such as a popup over a page) are skipped, as is the
// contrast of disabled widgets. A scroll area's content may be larger than its viewport.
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

struct LayoutProblem {
    QString kind;   // one of the kinds above
    QString widget; // "Class 'objectName'"
    QString text;   // the widget's text (or the first text inside it)
    QString detail; // what was measured

    QString toString() const;
};

// The problems of `root` as shown in `picture` (root's own grab, any device pixel ratio).
QList<LayoutProblem> layoutProblems(const QWidget& root, const QImage& picture);
// The same over a fresh grab of `root`.
QList<LayoutProblem> layoutProblems(QWidget& root);

// WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
