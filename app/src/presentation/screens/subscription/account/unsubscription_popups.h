#pragma once
// Cancelling the automatic renewal, from the account card's unsubscribe button.
//
// UnSubscriptionButton: outlined "unsubscribe"; opens the reasons popup as a dialog.
// UnSubscriptionReasonsPopup: two pages under "Are you sure you want to unsubscribe?" (the close
//   icon only closes). The reasons page: the messenger handle field, the question and the four
//   reasons to tick; its confirm only turns to the description page, which keeps the choices.
//   The description page: the description field and the add-logs switch (the log file goes
//   with the text only while it is on). Its confirm sends the feedback text
//   (unsubscribeFeedbackText) and, while the popup is still shown, closes it and opens the
//   confirmation; a second press while the text goes out does nothing. CANCEL resets the rating
//   holder and closes.
// UnsubscriptionPopup: the confirmation. Its confirm is busy (spinner, no presses) until the
//   cancellation has ended. Cancelled: the subscription is reloaded, then, while still shown,
//   the popup closes and UnsubscriptionSuccessPopup opens. Refused: busy ends and the failure
//   line shows under the text; CANCEL closes as always.
//
// The road's operations come in UnsubscribeRoad; of() makes them from the rating and
// subscription holders and the popup host. The feedback goes out whatever grade the rating holder kept from an earlier prompt:
// the grade is reset before the text is set and sent.

#include "presentation/common_widgets/buttons/button_main.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>

class AddLogsToggle;
class AppLocalizations;
class Clock;
class PopupHost;
class PurchaseCubit;
class RatingCubit;
class SubscriptionInfoCubit;
class ErrorText;
class ListTileCheckbox;
class QStackedLayout;
class TextEditingController;
class TextFieldApp;

inline constexpr int kUnsubscribeReasonCount = 4;

// The handle (trimmed) when not empty, then the texts of the ticked reasons in key order in the
// set's language, then the description (trimmed) when not empty, joined with "; ".
QString unsubscribeFeedbackText(const QString& handle, const std::array<bool, kUnsubscribeReasonCount>& reasons,
                                const QString& description, const AppLocalizations& texts);
// The text of reason `key` (0..3); "" for any other key.
QString unsubscribeReasonText(int key, const AppLocalizations& texts);

struct UnsubscribeRoad {
    // Resets the rating holder's grade, sets the text as its comment and sends the feedback.
    std::function<QCoro::Task<>(QString text)> sendFeedback;
    // The reasons popup's CANCEL: the rating holder's grade and comment cleared.
    std::function<void()> resetRating;
    // The rating holder's add-logs setting, which decides whether the log file goes with the
    // text; the description page shows it as a switch.
    std::function<bool()> isAddLogs;
    std::function<void()> toggleAddLogs;
    // True when the backend cancelled the renewal.
    std::function<QCoro::Task<bool>()> cancelSubscription;
    std::function<QCoro::Task<>()> reloadSubscription;
    // The popups opened along the road (dialogs, awaited until closed).
    std::function<QCoro::Task<>(QWidget*)> openPopup;
    // The success popup at the end of the road (with the card of the account's plan).
    std::function<QWidget*()> successPopup;
    // The reasons popup's text fields' clock.
    Clock* clock = nullptr;

    // On the holders and the clock (they outlive the road) and the popup host; throws Exception
    // when rating or popups is null. purchase may be null: the success popup then has no plan card.
    static UnsubscribeRoad of(std::shared_ptr<RatingCubit> rating, SubscriptionInfoCubit& subscription, PurchaseCubit* purchase,
                              std::shared_ptr<PopupHost> popups, Clock& clock);
};

class UnsubscriptionPopup : public QWidget {
public:
    explicit UnsubscriptionPopup(UnsubscribeRoad road, QWidget* parent = nullptr);

    ButtonMain* confirmButton() const { return confirm_; }
    ButtonMain* cancelButton() const { return cancel_; }
    ErrorText* failureText() const { return failure_; }
    bool isBusy() const { return busy_; }
    // What the confirm press does; a press while busy does nothing.
    void confirm();

private:
    [[nodiscard]] QCoro::Task<> runCancellation();
    void setBusy(bool busy);

    UnsubscribeRoad road_;
    bool busy_ = false;
    ButtonMain* confirm_ = nullptr;
    ButtonMain* cancel_ = nullptr;
    ErrorText* failure_ = nullptr;
};

class UnSubscriptionReasonsPopup : public QWidget {
public:
    explicit UnSubscriptionReasonsPopup(UnsubscribeRoad road, QWidget* parent = nullptr);
    ~UnSubscriptionReasonsPopup() override;

    bool isReasonsPage() const { return reasonsPage_; }
    void setReason(int key, bool ticked);
    void setHandle(const QString& text);
    void setDescription(const QString& text);
    QString feedbackText() const;
    // The confirm press: the description page from the reasons page, else the send.
    void confirm();
    void cancel();
    ListTileCheckbox* reasonTile(int key) const { return reasonTiles_.at(key); }

private:
    void showPage(bool reasons);
    [[nodiscard]] QCoro::Task<> send();

    UnsubscribeRoad road_;
    bool reasonsPage_ = true;
    bool sending_ = false;
    std::array<bool, kUnsubscribeReasonCount> reasons_{};
    std::array<ListTileCheckbox*, kUnsubscribeReasonCount> reasonTiles_{};
    std::unique_ptr<TextEditingController> handle_;
    std::unique_ptr<TextEditingController> description_;
    QStackedLayout* pages_ = nullptr;
    QList<ButtonMain*> confirmButtons_;
    AddLogsToggle* addLogs_ = nullptr;
};

class UnSubscriptionButton : public ButtonMain {
public:
    // road: asked for at each press (its rating holder may be made late); the reasons popup
    // opens through it.
    explicit UnSubscriptionButton(std::function<UnsubscribeRoad()> road, QWidget* parent = nullptr);
};
