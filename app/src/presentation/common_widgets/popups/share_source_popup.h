#pragma once
// The share-target popup and its links.
//
// shareSources(mailSubject, text): the six targets in order, each with its title, icon and
// link. Mail: "mailto:?subject=<subject>&body=<text>"; the services: their public HTTPS share
// links with the text under their own query key. Subject and text are both percent-encoded as
// URI components (an "&" in a subject must not add header fields).
//
// DesktopSelectShareSourcePopup: the "Share" header with the close icon, then one row per target
// (icon in the hint colour, title in the title role). Choosing a row closes the popup with the
// result true, asks the URL launcher to open the link, and reports the launcher's answer to
// afterShareAction (logging "Не удалось открыть ссылку: <link>" when it is false). Closing it any
// other way (the close icon, a tap outside, Escape) leaves the popup's result empty, and
// ShareService::share then reports false.

#include "core/utils/platform/share_service.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QPointer>
#include <QWidget>

#include <memory>

class LogHub;
class PopupHeader;
class UrlLauncher;

struct ShareSource {
    QString title;
    QString icon;
    QUrl link;
};

QList<ShareSource> shareSources(const QString& mailSubject, const QString& text);

class DesktopSelectShareSourcePopup : public QWidget {
public:
    // launcher: opens the chosen link; log: where a link that did not open is noted (may be null).
    DesktopSelectShareSourcePopup(ShareRequest request, std::shared_ptr<UrlLauncher> launcher, LogHub* log, QWidget* parent = nullptr);

    // Chooses the row at index, as a press on it does.
    void choose(int index);
    PopupHeader* header() const { return header_; }

private:
    PopupHeader* header_;
    ShareRequest request_;
    QList<ShareSource> sources_;
    std::shared_ptr<UrlLauncher> launcher_;
    QPointer<LogHub> log_;
};
