/*
 * Answers size questions from a widget's window or width, with 0 or false for no widget.
 */
#include "core/utils/platform/screen_size.h"

double ScreenSize::getDynamicHeight() const
{
    if (!context_)
        return 0;
    // A window 1624 high gives 1624 * 16 / 812 = 32.
    return dynamicHeightFor(context_->window()->height());
}

bool isLargeDesktop(const QWidget* view) { return view && isLargeDesktopWidth(view->width()); }
