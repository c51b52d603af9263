#include "presentation/common_widgets/text_input/caret_rest.h"

#include "foundation/core/clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace {
// The platform's flash time while a caret rests (the hint is 0 then); 0 when none rests.
int restedFlashTime = 0;
} // namespace

CaretRest::CaretRest(QWidget* editor, Clock& clock) : QObject(editor), editor_(editor), clock_(clock)
{
    editor->installEventFilter(this);
    if (editor->hasFocus())
        wake();
}

CaretRest::~CaretRest()
{
    restore();
}

bool CaretRest::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        wake(); // before the editor's own handler, which reads the flash time as it gains the focus
        break;
    case QEvent::FocusOut:
        endTimer(timer_);
        restore();
        break;
    default:
        break;
    }
    return false;
}

void CaretRest::wake()
{
    restore();
    endTimer(timer_);
    timer_ = clock_.after(kRestAfter, this, [this] {
        timer_ = nullptr;
        if (editor_->hasFocus())
            rest();
    });
}

void CaretRest::rest()
{
    QStyleHints* hints = QGuiApplication::styleHints();
    if (resting_ || restedFlashTime > 0 || hints->cursorFlashTime() <= 0)
        return; // another editor's caret rests, or the platform does not blink
    restedFlashTime = hints->cursorFlashTime();
    resting_ = true;
    hints->setCursorFlashTime(0); // the editor stops its blink timer and shows its caret
}

void CaretRest::restore()
{
    if (!resting_)
        return;
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(restedFlashTime);
    restedFlashTime = 0;
}
