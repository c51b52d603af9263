#pragma once
// A caret at rest. Once the focused editor has had no key, click or text input for kRestAfter,
// its caret stops blinking and stays shown, as the desktops' own fields do (GTK's after 10 s,
// Windows' after 5 s), so an idle window with a focused field does not repaint twice a second;
// the next input, or the focus leaving, sets the platform's blink going again. The blink rate is
// the application's cursor flash time, which is 0 while a caret rests: only the focused editor
// blinks, so that editor is the only one it stops.

#include <QObject>
#include <QPointer>

#include <chrono>

class Clock;
class ClockTimer;
class QWidget;

class CaretRest : public QObject {
public:
    static constexpr std::chrono::seconds kRestAfter{10};

    // Watches `editor` (a line or plain-text editor); a child of it.
    CaretRest(QWidget* editor, Clock& clock);
    ~CaretRest() override;

    bool resting() const { return resting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();  // blinking again, and the rest timer restarted while the editor has the focus
    void rest();
    void restore(); // the platform's flash time back, if this editor's caret rests

    QWidget* editor_;
    Clock& clock_;
    QPointer<ClockTimer> timer_;
    bool resting_ = false;
};
