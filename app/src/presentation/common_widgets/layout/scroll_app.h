#pragma once
// A vertical scroll area for a page's column: no frame, no horizontal scrolling, and see-through
// (the page's themed background shows behind the content).
//
// The content always takes the viewport's width, and as height the larger of the viewport's
// height and what the content needs at that width (its minimum, and its height for that width
// when its wrapped texts make it taller): a content that fits fills the viewport (its stretches
// keep their place), one that does not scrolls and is never squeezed below its need.

#include <QScrollArea>

QScrollArea* verticalScroll(QWidget* content);

// Gives every scroll bar of the application, in the window and in windows of their own, the
// current theme's look (ThemeApp::styleSheet: a thin thumb without arrows) when it is polished,
// and again after each theme change, for as long as `owner` lives. The look is a style sheet of
// each bar's own: one on the window would make every widget in it polish and paint through the
// style-sheet style.
void themeEveryScrollBar(QObject* owner);
