#pragma once
// The rating prompt's holder: when the prompt opens by itself, the chosen grade, the comment
// (the prompt's field is bound to it) and the feedback send. The window keeps one instance.
//
// checkAndShowPopup(), on its clock's local time, days being whole 24 h periods:
//   1. no first-use date: stores now as that date and stops;
//   2. new-user prompt not shown, at least 5 days since first use and at least 3 connects:
//      shows and marks the new-user prompt shown;
//   3. otherwise, with the after-update prompt shown, no update date or an update less than
//      one day old: shows only with at least 5 connects and no prompt in the last 14 days;
//   4. otherwise (an update at least a day old): shows and marks the after-update prompt shown.
// Showing emits shouldShowPopup true and then stores now as the last prompt's date. The flag
// takes part in equality and the prompt clears it (resetState), so every due decision reaches
// the listener as a change to true, also after earlier emits; a flag still set from a prompt
// that never opened is dropped first, so the new one is a change too. Failures of the stored
// reads go to the caller.
//
// sendFeedBack(): five stars (grade 4) open the map service's review link and nothing else.
// Any other grade (-1, none chosen, counts as 0 stars) sends "Оценка: <grade + 1>\n<trimmed
// comment>" to the support conversation: with the log file before it only while isAddLogs is on
// (off unless the user switches it on), else the text alone. Success: feedbackSent with the
// comment as message, and the comment emptied. Failure: error with the failure's text; the
// comment stays, so the user can send it again.

#include "foundation/state/cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppVersionRepository;
class ChatSource;
class Clock;
class FirstRunRepository;
class LogHub;
class PopupRepository;
class VpnRepository;

enum class RatingStatus { initial, feedbackSent, error };

struct RatingState {
    RatingStatus status = RatingStatus::initial;
    int grade = -1; // star index 0 to 4; -1 for none
    bool shouldShowPopup = false;
    std::optional<QString> message;
    std::optional<QString> errorMessage;
    bool isAddLogs = false;

    static constexpr bool kValueEquality = true;
    bool operator==(const RatingState&) const = default;
};

class RatingCubit : public Cubit<RatingState> {
    Q_OBJECT
public:
    static constexpr int kFiveStars = 4;
    static constexpr int kNewUserDays = 5;
    static constexpr int kNewUserConnects = 3;
    static constexpr int kRepeatConnects = 5;
    static constexpr int kRepeatDays = 14;

    struct Repositories {
        std::shared_ptr<AppVersionRepository> appVersion;
        std::shared_ptr<PopupRepository> popups;
        std::shared_ptr<FirstRunRepository> firstRun;
        std::shared_ptr<VpnRepository> vpn;
        std::shared_ptr<ChatSource> chat;
    };

    // openLink opens the store and feedback pages (LinkService::openLink); required.
    RatingCubit(LogHub& log, Clock& clock, Repositories repositories, std::function<QCoro::Task<>(QString)> openLink);

    TextEditingController& comment() { return comment_; }

    [[nodiscard]] QCoro::Task<> checkAndShowPopup();
    void selectGrade(int index);
    void toggleAddLogs();
    [[nodiscard]] QCoro::Task<> sendFeedBack();
    // Empties the comment, clears the grade and the show flag.
    void resetState();

    // Whole 24 h periods from `from` to `to`, cut towards zero.
    static qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to);

private:
    [[nodiscard]] QCoro::Task<> show(QDateTime now);

    LogHub& log_;
    Clock& clock_;
    Repositories repos_;
    std::function<QCoro::Task<>(QString)> openLink_;
    TextEditingController comment_;
};
