#pragma once
// The crash-report form's holder: the description and messenger-handle texts (the form's fields
// are bound to them), the 40-character check, the add-logs switch and the send through the
// support chat.
//
//   init()             fills the handle from the stored messenger handle, empties the
//                      description (kept after a failed send), status initial
//   clear()            empties both texts and both error marks (isMessageError, errorMessage);
//                      after a failed send the description stays, so reopening the form gives
//                      the user the message back
//   clearError()       status initial, errorMessage "" (the form calls it before each send, so
//                      two failures with the same text both reach the error popup)
//   sendCrashReport()  isMessageError when the description, trimmed, has fewer than 40
//                      characters (UTF-16 units), and then nothing is sent. Otherwise, with
//                      add-logs on, the log file and then the trimmed description go to the
//                      support conversation; with it off, the description alone: no log leaves
//                      the machine against the user's choice. Success: feedbackSent and the
//                      description emptied; failure: error with the failure's text, the
//                      description kept.

#include "foundation/state/cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ChatSource;
class LogHub;

enum class CrashreportStatus { initial, feedbackSent, error };

struct CrashreportState {
    CrashreportStatus status = CrashreportStatus::initial;
    std::optional<QString> errorMessage;
    bool isMessageError = false;
    bool isAddLogs = true;

    static constexpr bool kValueEquality = true;
    bool operator==(const CrashreportState&) const = default;
};

class CrashreportCubit : public Cubit<CrashreportState> {
    Q_OBJECT
public:
    static constexpr int kMinimumLength = 40;

    // storedHandle: the messenger handle the user gave before (FeedBackRepository::getUserTelegram).
    CrashreportCubit(LogHub& log, std::shared_ptr<ChatSource> chat, std::function<QCoro::Task<QString>()> storedHandle);

    TextEditingController& description() { return description_; }
    TextEditingController& handle() { return handle_; }

    [[nodiscard]] QCoro::Task<> init();
    void clear();
    void toggleAddLogs();
    void clearError();
    [[nodiscard]] QCoro::Task<> sendCrashReport();

private:
    LogHub& log_;
    std::shared_ptr<ChatSource> chat_;
    std::function<QCoro::Task<QString>()> storedHandle_;
    TextEditingController description_;
    TextEditingController handle_;
};
