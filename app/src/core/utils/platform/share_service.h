#pragma once
// Sharing a text: the share-target popup (handed in by the composition root) opened as a
// dismissible dialog on the window's popup host.

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PopupHost;
class QWidget;

// What the share-target popup is opened with.
struct ShareRequest {
    QString mailSubject;
    QString text;
    // Told whether the chosen target was opened; false also when the popup is closed.
    std::function<void(bool)> afterShareAction;
};

struct ShareOptions {
    std::optional<QString> customText; // the default recommendation text in the current language when absent
    QString mailSubject;
    std::function<void(bool)> afterShareAction;
};

// The recommendation text in the language languageCode names, ending with webUrl.
QString defaultShareText(const QString& languageCode, const QString& webUrl);

class ShareService {
public:
    using SourcePopup = std::function<QWidget*(const ShareRequest&)>;

    ShareService(std::shared_ptr<PopupHost> popups, SourcePopup sourcePopup)
        : popups_(std::move(popups)), sourcePopup_(std::move(sourcePopup))
    {
    }

    // Opens the share-target popup and completes when it is closed. The default text is in the
    // language the window shows. The popup closes with a valid result when a target was chosen
    // (it then reports the launch itself); closed any other way, afterShareAction receives false
    // here. Without a share-target popup it throws; the host's failures pass to the caller.
    [[nodiscard]] QCoro::Task<> share(ShareOptions options = {}) const;

private:
    std::shared_ptr<PopupHost> popups_;
    SourcePopup sourcePopup_;
};
