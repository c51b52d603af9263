/*
 * Shows the code page: a title with the address, the code panel, a hint and a way back. Typing,
 * pasting and submitting are left to the panel; this page adds the title and decides when box 0
 * gets the focus. The way back only resets the cubit's state.
 */
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/auth/widgets/auth_token_field_block.h"

#include <QTimer>
#include <QVBoxLayout>

TokenEnterScreen::TokenEnterScreen(AuthCubit& cubit, Clock& clock, QWidget* parent) : QWidget(parent), cubit_(cubit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    title_ = new TextApp(QString(), TextNumberStyle::title);
    column->addWidget(title_);
    block_ = new TokenFieldBlock(cubit_, clock);
    column->addWidget(block_);
    auto* spamHint = new TextApp(QString(), TextNumberStyle::body);
    column->addWidget(spamHint);
    column->addStretch();
    back_ = new ButtonMain({.action = [this] { cubit_.resetState(); },
                            .text = AppLocalizations::of().back_caps(),
                            .style = ButtonStyleType::transparent,
                            .verticalMargin = 6,
                            .focusId = QStringLiteral("auth_continue")});
    column->addWidget(back_);
    // The title joins a localized prefix and the address from the state, so both the language
    // handler and the state watcher must call this.
    const auto retitle = [this] { title_->setText(AppLocalizations::of().enter_code_sent_to() + cubit_.state().email); };
    onLanguageChanged(this, [this, spamHint, retitle] {
        spamHint->setText(AppLocalizations::of().code_spam_hint());
        back_->setText(AppLocalizations::of().back_caps());
        retitle();
    });
    watch(&cubit_, this, [retitle](const AuthState&) { retitle(); });
    // The rejection empties the boxes by replacing them right after this state: the focus goes
    // to the new box 0 once that is done.
    listen(
        &cubit_, this,
        [](const AuthState& prev, const AuthState& next) {
            // Only the step into invalidCode counts. Further states that keep this status, such as
            // a tick of the resend counter, do not pull the focus back to box 0 while the user
            // types.
            return prev.status != AuthStatus::invalidCode && next.status == AuthStatus::invalidCode;
        },
        [this](const AuthState&) { QTimer::singleShot(0, block_, [block = block_] { block->focusBox(0); }); });
}

void TokenEnterScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget is shown again whenever its page or window comes back; the flag keeps those later
    // shows from moving the focus away from the box in use.
    if (focused_)
        return;
    focused_ = true;
    // After the layout has placed the boxes.
    QTimer::singleShot(0, block_, [block = block_] { block->focusBox(0); });
}
