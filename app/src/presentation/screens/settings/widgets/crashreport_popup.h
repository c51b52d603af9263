#pragma once
// The crash-report form of the settings pane and its item.
//
// CrashreportButton: empties the holder's texts and marks, then (still shown) puts the form into
//   the settings pane.
// CrashreportPopup: the holder is initialised after the first frame; send (the button or Enter
//   in the message) clears the error, awaits the send and then, if the form is still shown, puts
//   the success pane or the error pane (no retry) into the settings pane; a too-short message
//   keeps the form with its error line. While a send runs the button shows its spinner and takes
//   no press, so one press sends one report; a failed send keeps the typed message in the holder.

#include <QPointer>
#include <QWidget>

class AdaptiveScreenCubit;
class AddLogsToggle;
class ButtonMain;
class Clock;
class CrashreportCubit;
class TextFieldApp;

// crashreport: may be null (then its texts are not emptied).
QWidget* makeCrashreportButton(AdaptiveScreenCubit& panes, CrashreportCubit* crashreport);

class CrashreportPopup : public QWidget {
public:
    // clock: the text field's (it outlives the popup).
    CrashreportPopup(CrashreportCubit& crashreport, AdaptiveScreenCubit& panes, Clock& clock, QWidget* parent = nullptr);

    void send();
    bool isSending() const { return sending_; }
    TextFieldApp* field() const { return field_; }
    ButtonMain* sendButton() const { return send_; }

private:
    void build();

    QPointer<CrashreportCubit> crashreport_;
    AdaptiveScreenCubit& panes_;
    Clock& clock_;
    QWidget* content_ = nullptr;
    TextFieldApp* field_ = nullptr;
    AddLogsToggle* addLogs_ = nullptr;
    ButtonMain* send_ = nullptr;
    QString builtLanguage_;
    bool sending_ = false;
};
