#pragma once
// A vertical scroll area for a page's column: no frame, no horizontal scrolling, and see-through
// (the page's themed background shows behind the content).

#include <QScrollArea>

QScrollArea* verticalScroll(QWidget* content);
