#pragma once
// The code panel of the sign-in form: "Code" and the resend link in a row, six one-digit boxes
// 8 apart, and the error line while the code is invalid. All values live in the AuthCubit.
//
// Typing a digit keeps only the last character of the box, moves the focus to the next box and,
// in the sixth box, submits the code. A deletion that empties box 1..4 puts its blank back,
// erases the box before it and moves the focus there; in box 5 the focus stays; box 0 stays
// empty. The boxes are rebuilt on the holder's new code controllers after every reset.
//
// The caret stays at the end of a box's text whatever a click or a focus change does, so the
// digit typed is always the box's last character. Enter on the last box does nothing. Pasting
// (the paste key) a run of digits into a box spreads it over that box and the ones after it
// (the rest of a longer run is dropped), moves the focus on as typing does and submits once
// the sixth box is filled; a pasted text that is not all digits changes nothing.
//
// A code taken from the clipboard (pasteCode) submits first and fills the boxes at once, so they
// hold it when the holder reads them after its pause. onSixthDigit runs before the submit of a
// typed sixth digit (the clipboard holder then notes a list of another length).

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class AuthCubit;
class ButtonMain;
class Clock;
class ErrorText;
class TextApp;
class TextFieldApp;
class QHBoxLayout;

class TokenFieldBlock : public QWidget {
public:
    // clock: the boxes' (it outlives the block).
    TokenFieldBlock(AuthCubit& cubit, Clock& clock, QWidget* parent = nullptr);

    void pasteCode(const QStringList& digits);
    void setOnSixthDigit(std::function<void()> action) { onSixthDigit_ = std::move(action); }
    void focusBox(int index);

    TextFieldApp* box(int index) const { return boxes_.at(index); }
    TextApp* resendCountdown() const { return countdown_; }
    ButtonMain* resendButton() const { return resendButton_; }
    ErrorText* errorLine() const { return error_; }

    // "Resend Code (59)" while counting; the button at 0.
    static QString countdownText(const QString& resend, int seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoxes();
    void pasteDigits(int index, const QString& text);
    void submitTyped();
    void onBoxChanged(int index, const QString& text);
    void render();

    AuthCubit& cubit_;
    Clock& clock_;
    QHBoxLayout* boxRow_;
    QList<TextFieldApp*> boxes_;
    TextApp* countdown_;
    ButtonMain* resendButton_;
    ErrorText* error_;
    std::function<void()> onSixthDigit_;
};
