/*
 * Turns keystrokes and pastes in a row of one-digit boxes into a code held by the cubit, and
 * submits it when the last box is filled. Each box edits one of the cubit's code controllers, and
 * a change comes back through onBoxChanged, which stores the digit and moves the focus. The event
 * filter takes the paste key and Enter before the editors see them. When the cubit replaces its
 * controllers the boxes are rebuilt on the new ones; other state changes only reach render, which
 * updates the countdown, the resend button and the error line.
 */
#include "presentation/screens/auth/widgets/auth_token_field_block.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/async.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Digits only; the blank that marks an empty box may stay.
QString digitsOnly(const QString& old, const QString& proposed)
{
    // One bad character refuses the whole edit and keeps the old text: "4" changed to "4a" stays
    // "4".
    for (const QChar c : proposed)
        if (!c.isDigit() && c != QLatin1Char(' '))
            return old;
    return proposed;
}

// The ids are built in one place because each box names its neighbours by them, including boxes
// not created yet.
QString boxFocusId(int index) { return QStringLiteral("auth_token_field_item_") + QString::number(index); }

} // namespace

QString TokenFieldBlock::countdownText(const QString& resend, int seconds)
{
    return resend + QStringLiteral(" (") + QString::number(seconds) + QLatin1Char(')');
}

TokenFieldBlock::TokenFieldBlock(AuthCubit& cubit, Clock& clock, QWidget* parent)
    : QWidget(parent), cubit_(cubit), clock_(clock)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* codeLabel = new TextApp(QString(), TextNumberStyle::body);
    header->addWidget(codeLabel);
    header->addStretch();
    countdown_ = new TextApp(QString(), TextNumberStyle::body);
    header->addWidget(countdown_);
    resendButton_ = new ButtonMain({.action = [this] { spawn([this] { return cubit_.resendCode(); }, QStringLiteral("token_field_block resendCode")); },
                                    .text = AppLocalizations::of().resend_code(),
                                    .style = ButtonStyleType::color,
                                    .keepCase = true,
                                    .fullWidth = false,
                                    .horizontalMargin = 12,
                                    .verticalMargin = 4,
                                    .textRole = TextNumberStyle::body,
                                    .focusId = QStringLiteral("auth_resend_token")});
    header->addWidget(resendButton_);
    column->addLayout(header);

    boxRow_ = new QHBoxLayout;
    boxRow_->setSpacing(8);
    column->addLayout(boxRow_);
    // buildBoxes adds to boxRow_, so the row must exist by now.
    buildBoxes();

    error_ = new ErrorText(QString(), true);
    column->addWidget(error_);

    // The boxes point at the cubit's controllers, so they have to be rebuilt whenever those are
    // replaced. The rebuild sets no focus; that is left to the page around the block.
    connect(&cubit_, &AuthCubit::codeControllersReplaced, this, [this] { buildBoxes(); });
    connect(&cubit_, &CubitBase::stateChanged, this, [this] { render(); });
    onLanguageChanged(this, [this, codeLabel] {
        codeLabel->setText(AppLocalizations::of().code());
        resendButton_->setText(AppLocalizations::of().resend_code());
        render();
    });
}

// Serves both the first build and each replacement; on the first call there are no old boxes to
// remove.
void TokenFieldBlock::buildBoxes()
{
    // A replacement may come from inside a box's own change handler: the old boxes go later.
    for (TextFieldApp* old : boxes_) {
        // Deletion waits for the event loop, so the old boxes are hidden now or they would stand
        // in the row beside the new ones.
        old->hide();
        old->deleteLater();
    }
    // Once off the list, an old editor that still gets a key is no longer matched in eventFilter,
    // and the key passes through.
    boxes_.clear();
    for (int i = 0; i < AuthCubit::kCodeLength; ++i) {
        FocusNeighbours neighbours;
        neighbours[DPadDirection::up] = QStringLiteral("auth_resend_token");
        neighbours[DPadDirection::down] = QStringLiteral("auth_continue");
        if (i > 0)
            neighbours[DPadDirection::left] = boxFocusId(i - 1);
        if (i < AuthCubit::kCodeLength - 1)
            neighbours[DPadDirection::right] = boxFocusId(i + 1);
        // The length limit is 2, not 1, so that a digit can be typed after the blank or digit
        // already there; onBoxChanged then keeps the last character.
        auto* box = new TextFieldApp({.controller = &cubit_.codeController(i),
                                      .clock = &clock_,
                                      .onChanged = [this, i](const QString& text) { onBoxChanged(i, text); },
                                      .alignment = Qt::AlignCenter,
                                      .focusId = boxFocusId(i),
                                      .neighbours = neighbours,
                                      .keyboardType = TextInputType::number,
                                      .inputAction = i < AuthCubit::kCodeLength - 1 ? TextInputAction::next : TextInputAction::go,
                                      .inputFilters = {digitsOnly},
                                      .maxLength = 2,
                                      .textRole = TextNumberStyle::h1,
                                      .horizontalMargin = 4});
        boxRow_->addWidget(box, 1);
        boxes_ << box;
        if (auto* line = qobject_cast<QLineEdit*>(box->editor())) {
            // A click (or a drag, a double click) places the caret where the pointer is: back to
            // the end, so a typed digit lands last.
            connect(line, &QLineEdit::cursorPositionChanged, line, [line](int, int now) {
                // end() moves the caret and so emits this signal again; the check ends the loop,
                // as the caret is then at the end.
                if (now != line->text().size())
                    line->end(false);
            });
            line->installEventFilter(this);
        }
    }
}

bool TokenFieldBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    int index = -1;
    for (int i = 0; i < boxes_.size(); ++i)
        if (boxes_.at(i)->editor() == watched)
            index = i;
    // A key for a widget that is not a current box's editor goes on untouched.
    if (index < 0)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true keeps the key from the editor, which would otherwise paste into this one box
    // by itself.
    if (key->matches(QKeySequence::Paste)) {
        pasteDigits(index, QGuiApplication::clipboard()->text());
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && index == AuthCubit::kCodeLength - 1; // nothing on the last box
}

// Spreads pasted digits from box index onwards. With six boxes, "12 34" pasted into box 3 becomes
// "1234"; count is min(4, 3) = 3, boxes 3 to 5 get 1, 2 and 3, the 4 is dropped and the code is
// submitted. "12" pasted into box 0 fills boxes 0 and 1 and moves the focus to box 2.
void TokenFieldBlock::pasteDigits(int index, const QString& text)
{
    QString digits = text;
    // Whitespace goes first, so a code copied as "123 456" or with a line end still passes the
    // digit check.
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    if (digits.isEmpty() || !QRegularExpression(QStringLiteral("^[0-9]+$")).match(digits).hasMatch())
        return;
    const int last = AuthCubit::kCodeLength - 1;
    const int count = std::min<int>(digits.size(), last - index + 1);
    for (int k = 0; k < count; ++k)
        cubit_.updateCodeDigit(digits.mid(k, 1), index + k);
    const int filledTo = index + count - 1;
    if (filledTo < last) {
        focusBox(filledTo + 1);
        return;
    }
    focusBox(last);
    submitTyped();
}

// The shared end of typing and of the paste key. The callback is optional and runs before the
// submit is started.
void TokenFieldBlock::submitTyped()
{
    if (onSixthDigit_)
        onSixthDigit_();
    spawn([this] { return cubit_.submitVerification(); }, QStringLiteral("token_field_block submitVerification"));
}

// index must be that of an existing box: callers step forward only below the last box and back
// only above box 0.
void TokenFieldBlock::focusBox(int index)
{
    QWidget* editor = boxes_.at(index)->editor();
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->end(false);
}

// Handles a box's new text: a non-empty one is a typed digit, an empty one a deletion.
void TokenFieldBlock::onBoxChanged(int index, const QString& text)
{
    const int last = AuthCubit::kCodeLength - 1;
    if (!text.isEmpty()) {
        // The last character wins: " 7" (blank, then digit) and "37" (a digit typed over another)
        // both store 7.
        cubit_.updateCodeDigit(text.right(1), index);
        if (index < last) {
            focusBox(index + 1);
            return;
        }
        submitTyped();
        return;
    }
    // Box 0 has no box before it to erase, so it is left empty without a blank.
    if (index == 0)
        return;
    // The blank gives the next deletion something to remove; in an empty box it would change no
    // text, and this handler would not run. Emptying box 3 puts a blank in box 3, moves the focus
    // to box 2 and blanks that too.
    cubit_.updateCodeDigit(QStringLiteral(" "), index);
    if (index < last) {
        focusBox(index - 1);
        cubit_.updateCodeDigit(QStringLiteral(" "), index - 1);
    } else {
        focusBox(index);
    }
}

// Goes straight to the cubit and does not run onSixthDigit_, unlike a paste by key, which ends in
// submitTyped.
void TokenFieldBlock::pasteCode(const QStringList& digits)
{
    spawn([this] { return cubit_.submitVerification(); }, QStringLiteral("token_field_block submitVerification"));
    cubit_.handlePasteCode(digits);
}

// The countdown and the resend button exclude each other: a missing counter counts as 0 and shows
// the button, any other value shows the countdown.
void TokenFieldBlock::render()
{
    const AuthState& s = cubit_.state();
    const int counter = s.resendCounter.value_or(0);
    countdown_->setText(countdownText(AppLocalizations::of().resend_code(), counter));
    countdown_->setVisible(counter != 0);
    resendButton_->setVisible(counter == 0);
    error_->setText(s.errorMessage.value_or(QString()));
    // Visibility hangs on the status and not on the message, so a message that comes with another
    // status stays hidden here.
    error_->setVisible(s.status == AuthStatus::invalidCode);
}
