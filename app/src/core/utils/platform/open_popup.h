#pragma once
// Opening a popup on the window's popup host (the router's PopupHost, which the caller is handed).

#include <QMargins>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PopupHost;

struct PopupOptions {
    // The content's padding inside a dialog; when not given, 24 on every side, or none for a
    // content that draws its own frame (kOwnFrameProperty), so a dialog shows one frame.
    std::optional<QMargins> customPadding;
    bool isDismissible = true;
    // Shown as a full-window page; openPopup then completes at once.
    bool isFullScreen = false;
    std::optional<int> maxWidth;
};

// Set to true on a popup content that draws its own frame (the kit's popup body).
inline constexpr char kOwnFrameProperty[] = "popupDrawsOwnFrame";

// A modal dialog completes with the value it was closed with, once it is closed; a full-screen
// popup completes at once. The host draws the dialog's frame (the theme's primary fill, corner
// radius 12, inset 20 % of the window width left and right and 16 at top and bottom, width
// limited to maxWidth). Without a host it throws and content is the caller's; the host's failures
// pass to the caller. The host is held until the popup completes.
[[nodiscard]] QCoro::Task<QVariant> openPopup(std::shared_ptr<PopupHost> host, QWidget* content, PopupOptions options = {});
