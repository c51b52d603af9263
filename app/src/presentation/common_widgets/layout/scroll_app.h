#pragma once
// A vertical scroll area for a page's column: no frame, no horizontal scrolling, see-through
// (the page's themed background shows behind the content), its edges fading into that
// background while the content goes on past them (fadeScrollEdges with pageBackground).
//
// The content always takes the viewport's width, and as height the larger of the viewport's
// height and what the content needs at that width (its minimum, and its height for that width
// when its wrapped texts make it taller): a content that fits fills the viewport (its stretches
// keep their place), one that does not scrolls and is never squeezed below its need.

#include <QColor>
#include <QScrollArea>

#include <functional>

// The theme's screen background, which a page's column fades into.
QColor pageBackground();

// Its edges fade into `background` (the page's, unless the column stands on another fill).
QScrollArea* verticalScroll(QWidget* content, std::function<QColor()> background = pageBackground);

// The one way a scroll area shows that its content goes on past an edge: while more of the
// content lies above the viewport (or below it), a band of kEdgeFade px over that edge of the
// viewport fades the content into `background` (read at every paint, so it follows the theme),
// and a line cut by the edge reads as one that goes on. The bands lie over the viewport, stay
// put while the content scrolls and let the mouse through. Each band carries the property
// "layoutCheckEdgeFade" ("top" or "bottom"), by which the layout check knows the edge is faded.
inline constexpr int kEdgeFade = 24;
void fadeScrollEdges(QAbstractScrollArea* area, std::function<QColor()> background);

// Gives every scroll bar of the application, in the window and in windows of their own, the
// current theme's look (ThemeApp::styleSheet: a thin thumb without arrows) when it is polished,
// and again after each theme change, for as long as `owner` lives. The look is a style sheet of
// each bar's own: one on the window would make every widget in it polish and paint through the
// style-sheet style.
void themeEveryScrollBar(QObject* owner);
