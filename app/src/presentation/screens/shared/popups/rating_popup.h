#pragma once
// The rating prompt and the thanks after a send; opened as dialogs from the home screen, the
// about block and the quests screen, on the RatingCubit they are given.
//
// RatingPopup, an ImagePopup 452 wide: "Like Zanto VPN?" in capitals, the heart-hands picture,
// "Rate us and help us improve", five stars spread over a row (star i filled red while i is
// not above the grade, an outline otherwise; a press picks grade i), and once a grade is
// picked the comment field (bound to the holder's comment, up to 3 lines, "send" on its
// keyboard action), the "Add logs" switch and the main button "send". The close icon closes.
// At creation it resets the holder (no grade, no comment, the show flag cleared). The picture
// keeps the one size its tallest form leaves it (graded, with the error line, in either
// language) while the parts below it come and go.
//
// Send: the button is busy and takes no presses until the send ends; the caller's beforeSend
// runs first. Five stars open the review link; the prompt then closes and FeedbackSuccessPopup
// opens. Any other grade goes to support: on success the same; on failure the prompt stays
// open with "Sending error!" under the field (its error line), and the comment stays in it.
//
// FeedbackSuccessPopup, a CustomPopup without close control: "Thank you for your feedback!",
// its text and the accent CONTINUE ("feedback_send_success_close"), which closes.

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class AddLogsToggle;
class ButtonMain;
class Clock;
class IconButtonApp;
class ImagePopup;
class PopupHost;
class QAbstractButton;
class RatingCubit;
struct RatingState;
class TextFieldApp;

class RatingPopup : public QWidget {
public:
    static constexpr int kWidth = 452;
    static constexpr int kStars = 5;

    // The success popup opens on `popups`; neither it nor the holder may be null. clock: the
    // comment field's (it outlives the popup).
    RatingPopup(std::shared_ptr<RatingCubit> cubit, std::shared_ptr<PopupHost> popups, Clock& clock, std::function<void()> beforeSend = {},
                QWidget* parent = nullptr);

    QAbstractButton* star(int index) const { return stars_.value(index); }
    TextFieldApp* commentField() const { return comment_; }
    AddLogsToggle* addLogsToggle() const { return addLogs_; }
    ButtonMain* sendButton() const;
    IconButtonApp* closeButton() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render(const RatingState& state);
    void holdImage();
    [[nodiscard]] QCoro::Task<> send();

    std::shared_ptr<RatingCubit> cubit_;
    std::shared_ptr<PopupHost> popups_;
    Clock& clock_;
    std::function<void()> beforeSend_;
    ImagePopup* body_ = nullptr;
    QList<QAbstractButton*> stars_;
    TextFieldApp* comment_ = nullptr;
    AddLogsToggle* addLogs_ = nullptr;
    bool sending_ = false;
    // The picture's height and the width, room and window height it was measured for.
    int imageHeight_ = 0;
    std::optional<std::tuple<int, int, int>> imageFor_;
};

class FeedbackSuccessPopup : public QWidget {
public:
    explicit FeedbackSuccessPopup(QWidget* parent = nullptr);
    ButtonMain* continueButton() const { return continue_; }

private:
    ButtonMain* continue_;
};
