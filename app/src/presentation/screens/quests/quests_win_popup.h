#pragma once
// The prize popup, the share button and the share check of the quests.
//
// QuestsWinPopup ("quests_win_popup"): the heading for the prize's kind; the word (upper-cased),
//   the picture over its shadow (growing from 1.0 to 1.2 over 2300 ms) and the value in a row (a
//   "nothing" prize shows the fixed "Try your luck" / "Tomorrow"); the subtitle (none for
//   "nothing"); then for an extension the accent share button, whose result true opens the share
//   check with that result and the popup's completion, and whose result false keeps the popup;
//   for a discount or "nothing" CONTINUE, which completes. Completion runs the close action,
//   then closes the popup, both exactly once. Escape completes it too, so a user whose share
//   never goes through can still leave (and the close action still runs).
//   open() shows it not dismissible by a press outside and completes when it has closed.
//
// ButtonShare ("share"): the share-target popup with the recommendation text (the language's
//   default share text with the website); its result goes to onResult.
//
// ShareVerificationPopup ("share_verification_popup", a full page): processing, then after
//   timings().shareVerificationCheck success when shared, else error. The error view's share
//   sets processing and shares again; its result is kept and the check runs again. Every check
//   sets the view from the result kept at its end. Success's CONTINUE closes the page, then runs
//   onComplete. Titles are upper-cased.

#include "data/models/quests_item_model.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ButtonMain;
class Clock;
class PopupHost;
class QVBoxLayout;
class ShareService;

// Shares the default recommendation text through share (nothing without one).
ButtonMain* makeButtonShare(bool accent, std::shared_ptr<ShareService> share, std::function<void(bool)> onResult);

class QuestsWinPopup : public QWidget {
public:
    struct Params {
        QuestsItemType kind = QuestsItemType::nothing;
        QString title;
        QString value;
        QString picture;
        QString shadowPicture;
        std::function<void()> closeAction;
        // Where the popup and its share check open, and sharing; open() throws without a host.
        std::shared_ptr<PopupHost> popups;
        std::shared_ptr<ShareService> share;
        // The share check's wait; required (the popup throws Exception without one), and outlives
        // the popup.
        Clock* clock = nullptr;
    };

    explicit QuestsWinPopup(Params params, QWidget* parent = nullptr);

    [[nodiscard]] static QCoro::Task<> open(Params params);

    // Runs the close action and closes the popup, once.
    void complete();
    bool isCompleted() const { return *completed_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Params params_;
    std::shared_ptr<bool> completed_ = std::make_shared<bool>(false);
    QPointer<QWidget> watchedOverlay_;
};

class ShareVerificationPopup : public QWidget {
public:
    enum class Mode { processing, error, success };

    // share: the error view's share button shares through it (nothing without one); clock: the
    // check's wait (it outlives the popup).
    ShareVerificationPopup(bool shared, std::function<void()> onComplete, std::shared_ptr<ShareService> share, Clock& clock,
                           QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The check: after the wait, success when the kept result is true, else error.
    [[nodiscard]] QCoro::Task<> check();
    // The error view's share button.
    void shareAgain();
    // The success view's CONTINUE.
    void finish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    bool shared_;
    std::function<void()> onComplete_;
    std::shared_ptr<ShareService> share_;
    Clock& clock_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> body_;
    Mode mode_ = Mode::processing;
    bool checked_ = false;
};
