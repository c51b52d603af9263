#pragma once
// RowApp (children left to right) and ColumnApp (top to bottom): a box layout with the flex
// alignments, scaled spacing, and no clipping of their own.
//
//   new RowApp({.children = {icon, expanded(title), button}, .spacing = 16});
//
// mainAxisSize max takes all the room the parent gives and arranges the children in it by
// mainAxisAlignment; min shrinks to the children. crossAxisAlignment places each child across
// (stretch: fill). A child wrapped in expanded() takes a share of the free room by its flex.
// Null children are skipped, so optional elements can be listed inline.

#include <QList>
#include <QWidget>

class QBoxLayout;

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch };
enum class MainAxisSize { min, max };

struct FlexChild {
    QWidget* widget = nullptr;
    int flex = 0;
    FlexChild(QWidget* w) : widget(w) {} // NOLINT: a plain widget is a child of flex 0
    FlexChild(QWidget* w, int f) : widget(w), flex(f) {}
};

inline FlexChild expanded(QWidget* widget, int flex = 1) { return FlexChild(widget, flex); }

struct FlexParams {
    QList<FlexChild> children;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    qreal spacing = 0;
};

// Fills an empty box layout as a flex of the given direction would lay the children out.
void fillFlexLayout(QBoxLayout* layout, const FlexParams& params);

class RowApp : public QWidget {
public:
    explicit RowApp(FlexParams params, QWidget* parent = nullptr);
};

class ColumnApp : public QWidget {
public:
    explicit ColumnApp(FlexParams params, QWidget* parent = nullptr);
};
