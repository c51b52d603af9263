#pragma once
// Where popups open. The router's navigator implements it: a popup is an in-window overlay on the
// same stack as the pages, so closing it is pop(). open() completes with the value the popup was
// closed with (an invalid QVariant when it was dismissed); a full-window popup opens as a page and
// open() completes at once.
//
// A popup knows the host it was opened on: the opener marks the content (markOpenedOn), and
// openedOn(widget) finds the host from any widget inside it, so the popup closes itself there.

#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

struct PopupRequest {
    QWidget* content = nullptr;          // ownership passes to the host
    std::optional<QMargins> customPadding;
    bool isDismissible = true;
    bool isFullScreen = false;
    std::optional<int> maxWidth;
};

class PopupHost {
public:
    virtual ~PopupHost() = default;
    [[nodiscard]] virtual QCoro::Task<QVariant> open(PopupRequest request) = 0;
    // Closes the top entry (a popup first) with result; false when there is nothing to close.
    virtual bool pop(const QVariant& result = {})
    {
        Q_UNUSED(result)
        return false;
    }

    // Marks content as opened on host, unless an outer host (one that hands its popups on to
    // this one) marked it already.
    static void markOpenedOn(QWidget* content, PopupHost* host);
    // The host the popup holding widget (or widget itself) was opened on; null when none was.
    static PopupHost* openedOn(const QWidget* widget);
};
