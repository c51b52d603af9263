#pragma once
// Popups, the program folder and the paths in it, the network check, sharing, and facts about
// the screen.
//
// Popups open through the router's PopupHost (taken from the locator at each call). The share
// popup is a hook that the popups install at start (setShareSourcePopup); sharing before it is
// installed throws. openPopup, share, getAppDirectory, getFileSavingPath and
// checkHasNetworkConnection pass their failures to the caller.

#include <QMargins>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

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

class PlatformService {
public:
    PlatformService() = delete;

    // A modal dialog completes with the value it was closed with, once it is closed; a
    // full-screen popup completes at once. The host draws the dialog's frame (the theme's
    // primary fill, corner radius 12, inset 20 % of the window width left and right and 16 at
    // top and bottom, width limited to maxWidth).
    [[nodiscard]] static QCoro::Task<QVariant> openPopup(QWidget* content, PopupOptions options = {});

    // The folder of the running program, and a file in it.
    static QString appDirectory();
    [[nodiscard]] static QCoro::Task<QString> getAppDirectory();
    [[nodiscard]] static QCoro::Task<QString> getFileSavingPath(QString name);
    // Tests: another program folder; none restores the real one.
    static void setAppDirectoryOverride(std::optional<QString> folder);

    // True unless the platform reports no connection at all; logs the reported kinds at debug
    // level as "checkHasNetworkConnection connectivityResult - [...]".
    [[nodiscard]] static QCoro::Task<bool> checkHasNetworkConnection();

    // Opens the share-target popup as a dismissible dialog and completes when it is closed. The
    // default text is in the language the window shows. The popup closes with a valid result
    // when a target was chosen (it then reports the launch itself); closed any other way,
    // afterShareAction receives false here.
    [[nodiscard]] static QCoro::Task<> share(ShareOptions options = {});
    static QString defaultShareText(const QString& languageCode, const QString& webUrl);
    using ShareSourcePopup = std::function<QWidget*(const ShareRequest&)>;
    static void setShareSourcePopup(ShareSourcePopup make);

    static double textScaleFactor() { return 1.0; }

    // Whether the application's view is wider than 1500 logical pixels.
    static bool isLargeDesktop();
    static bool isLargeDesktopWidth(double logicalWidth) { return logicalWidth > 1500; }
};
