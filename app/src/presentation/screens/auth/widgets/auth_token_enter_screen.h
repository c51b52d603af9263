#pragma once
// The code page of the sign-in form: "Enter the code sent to <e-mail>", the code panel, the hint
// about the spam folder and BACK ("auth_continue"), which resets the sign-in state and so returns
// the form to the e-mail page. Box 0 takes the focus when the page is first shown, and again
// after a rejected code has emptied the boxes, so the user types the code anew from box 0.

#include <QWidget>

class AuthCubit;
class ButtonMain;
class Clock;
class TextApp;
class TokenFieldBlock;

class TokenEnterScreen : public QWidget {
public:
    // clock: the code panel's timing.
    TokenEnterScreen(AuthCubit& cubit, Clock& clock, QWidget* parent = nullptr);

    TokenFieldBlock* codePanel() const { return block_; }
    TextApp* title() const { return title_; }
    ButtonMain* backButton() const { return back_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AuthCubit& cubit_;
    TextApp* title_;
    TokenFieldBlock* block_;
    ButtonMain* back_;
    bool focused_ = false;
};
