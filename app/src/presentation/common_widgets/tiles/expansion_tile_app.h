#pragma once
// A focusable card that opens to show its children under the title.
//
// Radius 8, a 2-wide border in a colour of its own by theme (0xFFC3C2BD light, 0xFF2E3139
// dark); collapsed the card is filled with that colour and casts a shadow unless focused,
// expanded it is transparent. The title (h3, line height 1.2) has an arrow that points up when
// expanded. The `expanded` flag alone decides what is shown: a tap on the title row runs
// onToggle and the owner answers with setExpanded(). The title row takes the keyboard focus;
// while it has it the card is drawn 1.04 times larger and its border takes the hint colour, the
// outline of the kit's focused rows. The title row grows with the lines its title wraps into.
// Focus: registers under the focus id;
// keyboard select runs onToggle and then asks the registry to focus the same id again.

#include "core/config/focus/dpad_direction.h"

#include <QWidget>

#include <functional>

class Focusable;
class TextApp;

class ExpansionTileApp : public QWidget {
public:
    struct Params {
        QString title;
        QList<QWidget*> children;
        bool expanded = false;
        std::function<void()> onToggle;
        QString focusId;
        FocusNeighbours neighbours;
    };

    explicit ExpansionTileApp(Params params, QWidget* parent = nullptr);

    bool isExpanded() const { return params_.expanded; }
    void setExpanded(bool expanded);
    // The row that takes the keyboard focus.
    QWidget* titleRow() const { return titleRow_; }
    Focusable* focusable() const { return focusable_; }
    bool isZoomed() const;

    // The card's border (and collapsed fill) colour in a theme.
    static QColor cardColor(bool darkTheme);
    static QColor arrowColor(bool darkTheme);

    // The card never grows past its content; a wrapping text in the body counts at the width the
    // card has.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle();

    Params params_;
    QWidget* titleRow_ = nullptr;
    QWidget* body_ = nullptr;
    Focusable* focusable_ = nullptr;
    QMargins room_;
};
