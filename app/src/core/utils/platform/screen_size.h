#pragma once
// A height unit that follows the window: 16 at a window height of 812.

#include <QPointer>
#include <QWidget>

class ScreenSize {
public:
    explicit ScreenSize(QWidget* context) : context_(context) {}

    double getDynamicHeight() const;
    static double dynamicHeightFor(double viewHeight) { return viewHeight * 16.0 / 812.0; }

private:
    QPointer<QWidget> context_;
};
