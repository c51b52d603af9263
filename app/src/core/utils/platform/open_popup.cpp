/*
 * Turns the caller's options into a PopupRequest and waits for the host's result.
 */
#include "core/utils/platform/open_popup.h"

#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"

namespace {
constexpr int kDefaultPadding = 24;
} // namespace

QCoro::Task<QVariant> openPopup(std::shared_ptr<PopupHost> host, QWidget* content, PopupOptions options)
{
    if (!host)
        throw Exception(QStringLiteral("no popup host"));
    // Marks the content with its host before open() is called.
    PopupHost::markOpenedOn(content, host.get());
    PopupRequest request;
    request.content = content;
    request.customPadding = options.customPadding;
    // Padding given by the caller wins, even with an own frame; a full-screen popup without any
    // passes none on to the host.
    if (!options.isFullScreen && !request.customPadding) {
        const int d = content->property(kOwnFrameProperty).toBool() ? 0 : kDefaultPadding;
        request.customPadding = QMargins(d, d, d, d);
    }
    request.isDismissible = options.isDismissible;
    request.isFullScreen = options.isFullScreen;
    request.maxWidth = options.maxWidth;
    co_return co_await host->open(request);
}
