#pragma once
// Facts about the screen: a height unit that follows the window (16 at a window height of 812),
// the text scale factor and the large-desktop width.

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

// The factor applied to all text: always 1.0, so the system's text-size setting has no effect.
inline double textScaleFactor() { return 1.0; }

// Whether a view of this logical width counts as a large desktop: wider than 1500.
inline bool isLargeDesktopWidth(double logicalWidth) { return logicalWidth > 1500; }
// Whether the application's view is a large desktop; false without a view.
bool isLargeDesktop(const QWidget* view);
