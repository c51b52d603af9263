#pragma once
// The about pane of the desktop subscription page (the subscription side pane's default view).
//
// AboutUsBlock, a CustomPopup without title, spacing 32: the application icon (64, radius 14)
// beside the word mark and "Version <v>" ("0" until the version has been read, which is asked
// once when the block is first shown); the website, support mail and messenger links as 44 px
// icons; "Give feedback", which opens the rating popup as a dialog; the platforms, licence and
// privacy rows; the company name in capitals.
//
// The application icon is the hidden developer switch: the tap after kDeveloperUnlockTaps taps
// flips the developer log screen. The flag flipped is the logging-screen holder's state at that
// tap (the holder reads the stored flag at its creation, possibly after the block appeared); the
// new flag is stored through the holder, a snack bar says "Экран логирования разблокирован" or
// "Экран логирования скрыт" for timings().snackBar, the window goes to "/settings", and the count
// starts again at 0. Leaving the page by any road (another tab, another pane: any hide that is not
// the window's own minimising) starts the count again at 0 too.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class LinkService;
class QAbstractButton;
class LoggingScreenCubit;
class PopupHost;
class SnackBarHost;
class TextApp;

class LinkService;
class LogHub;

class AboutUsBlock : public QWidget {
public:
    static constexpr int kDeveloperUnlockTaps = 6;
    static const QString kCompanyName;

    // The rating popup the feedback button opens.
    using RatingPopupFactory = std::function<QWidget*()>;

    // Everything the block reaches outside itself. Required unless said otherwise (the block
    // throws Exception when one is missing); the holders and the snack bars outlive the block.
    struct Deps {
        // The developer flag's holder, asked for at every unlocking tap (it may be made late).
        std::function<std::shared_ptr<LoggingScreenCubit>()> loggingScreen;
        // The running application's version (DeviceInfoCubit::getDevicePackageVersion).
        std::function<QCoro::Task<QString>()> version;
        // Where the unlocking tap goes (the navigator's replace).
        std::function<void(const QString& location)> go;
        SnackBarHost* snackBars = nullptr;
        AdaptiveScreenCubit* panes = nullptr;
        // Where the rating popup opens.
        std::shared_ptr<PopupHost> popups;
        // The website, mail and messenger links.
        std::shared_ptr<LinkService> links;
        // May be empty: the feedback button then opens nothing.
        RatingPopupFactory ratingPopup;
        LogHub* log = nullptr; // where its failures are logged; lives for the whole run, may be null
    };

    explicit AboutUsBlock(Deps deps, QWidget* parent = nullptr);

    // The developer-mode step of one tap on the application icon.
    void onAppIconTap();
    int tapCount() const { return taps_; }

    QAbstractButton* appIconButton() const { return appIcon_; }
    QAbstractButton* feedbackButton() const { return feedback_; }
    TextApp* versionText() const { return version_; }
    TextApp* companyText() const { return company_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openFeedback();
    [[nodiscard]] QCoro::Task<> readVersion();
    void showVersion();

    Deps deps_;
    int taps_ = 0;
    bool versionAsked_ = false;
    QString versionValue_ = QStringLiteral("0");
    QAbstractButton* appIcon_ = nullptr;
    QAbstractButton* feedback_ = nullptr;
    TextApp* version_ = nullptr;
    TextApp* company_ = nullptr;
};

// Makes the about block, with the deps `deps` gives for each new block, the subscription pane's
// view (PaneKind::aboutUsBlock).
void registerAboutUsPane(std::function<AboutUsBlock::Deps()> deps);
