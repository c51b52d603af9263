/*
 * Leaves a popup's host as a dynamic property on its content widget and finds it again from inside
 * by walking up the parents.
 */
#include "foundation/router/popup_host.h"

namespace {
constexpr char kOpenedOnProperty[] = "zantoPopupHost";
} // namespace

void PopupHost::markOpenedOn(QWidget* content, PopupHost* host)
{
    if (content && !content->property(kOpenedOnProperty).isValid())
        content->setProperty(kOpenedOnProperty, QVariant::fromValue(static_cast<void*>(host)));
}

PopupHost* PopupHost::openedOn(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant host = w->property(kOpenedOnProperty);
        // The nearest mark decides, even one that holds a null host.
        if (host.isValid())
            return static_cast<PopupHost*>(host.value<void*>());
    }
    return nullptr;
}
