#pragma once
// Popups opened through the router's PopupHost, taken from the locator at each call.

#include "core/utils/platform/open_popup.h"

class PlatformService {
public:
    PlatformService() = delete;

    // As openPopup (open_popup.h) on the locator's PopupHost.
    [[nodiscard]] static QCoro::Task<QVariant> openPopup(QWidget* content, PopupOptions options = {});
};
