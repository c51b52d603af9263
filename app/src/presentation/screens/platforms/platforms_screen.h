#pragma once
// PlatformsScreen: the service's clients for every platform and the website link, shown in the
// subscription side pane (the about block's "All platforms") and at "/platforms".
//
// Top to bottom, 24 apart: the header "Platforms" with its close control (the subscription pane
// returns to the about block), the heading in capitals, the seven platform tiles in two columns
// (16 apart, 48 high, a hand pointer) and the actions: "Permanent link", the link itself
// (underlined), and "Copy" (the link alone onto the clipboard) beside "Share" (the share popup
// with the link as its text). Every tile and the link open the website link through the link
// service, whose scheme check applies to the backend's mirror too.
//
// The link is ApiConstant::webUrl() read at every use; the shown link follows the app holder,
// which emits once it has chosen the mirror.

#include <QWidget>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class AppCubit;
class ButtonMain;
class LogHub;
class ShareService;
class TextApp;

struct PlatformEntry {
    QString name;
    QString icon; // asset path
};

class PlatformsScreen : public QWidget {
public:
    struct Deps {
        AppCubit* app = nullptr;              // may be null: the link is shown once
        AdaptiveScreenCubit* panes = nullptr; // may be null: the close control does nothing
        // Opens a link; required.
        std::function<void(const QString&)> openLink;
        std::shared_ptr<ShareService> share; // may be null: Share does nothing
        LogHub* log = nullptr; // may be null

        // The window's holders, and links opened through its LinkService with their failures
        // logged to log.
        static Deps standard(LogHub* log);
    };

    static const QList<PlatformEntry>& platforms();

    explicit PlatformsScreen(Deps deps, QWidget* parent = nullptr);

    TextApp* linkText() const { return link_; }
    ButtonMain* copyButton() const { return copy_; }
    ButtonMain* shareButton() const { return share_; }
    QList<QWidget*> tiles() const { return tiles_; }
    void copyLink();
    void openLink();

private:
    void render();

    Deps deps_;
    TextApp* link_ = nullptr;
    ButtonMain* copy_ = nullptr;
    ButtonMain* share_ = nullptr;
    QList<QWidget*> tiles_;
};

// Makes the page the subscription pane's view of PaneKind::platformsScreen.
// Adds the platforms page as a side pane; its failures are logged to log (may be null).
void registerPlatformsPane(LogHub* log);
