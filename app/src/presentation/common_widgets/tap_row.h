#pragma once
// A row that reacts to a tap and, while it has the keyboard focus, to Enter or Space, and shows
// the focus colour behind its content while focused. Without an action it takes no focus and
// does not register. Subclasses lay out their content and may paint over the highlight.

#include "core/config/focus_navigation/dpad_direction.h"

#include <QWidget>

#include <functional>

class TapRow : public QWidget {
public:
    TapRow(const QString& focusId, const FocusNeighbours& neighbours, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> onTap_;
};
