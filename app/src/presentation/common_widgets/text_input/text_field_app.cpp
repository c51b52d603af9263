/*
 * Wraps one of two Qt editors, one-line or multi-line, in a painted frame and keeps its text in
 * step with a controller. An edit by the user runs through onUserEdit: filters, length limit,
 * editor, controller, then onChanged. A change made on the controller comes back through
 * syncFromController and skips filters and onChanged. The flag syncing_ stops either path from
 * setting off the other, and lastText_ holds the last accepted text. The event filter follows the
 * editor's focus and, while it lasts, watches the whole application for presses outside the frame.
 */
#include "presentation/common_widgets/text_input/text_field_app.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/input/event_target.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/text_input/caret_rest.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <utility>

namespace {

// In unscaled pixels. applyPalette also compares the left margin with it, to tell whether the
// editor stays clear of the rounded corners.
constexpr qreal kFieldRadius = 8;
const QString kClearIcon = QStringLiteral("assets/icons/close.svg");

// Shared by the frame and by a one-line editor that paints its own background: with two different
// colours the editor would show as a rectangle inside the frame.
QColor fieldFill(bool focused)
{
    const ThemeData& theme = CurrentTheme::data();
    return focused ? theme.focusColor : theme.primaryColor;
}

// The field's box: primary fill inside a hint-colour outline; while the field has the keyboard
// focus the fill is the theme's focus colour and the outline 2 wide, so the focus shows beyond
// the thin text cursor.
class FieldFrame : public QWidget {
public:
    // Gets the presses that land on the margins around the editor, so the whole box acts as the
    // field.
    explicit FieldFrame(std::function<void()> onPress, QWidget* parent = nullptr)
        : QWidget(parent), onPress_(std::move(onPress)) {}

    void setFocused(bool focused)
    {
        if (focused_ == focused)
            return;
        focused_ = focused;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = CurrentTheme::data();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the pen's width, since a stroke lies half on each side of its path. Focused and 100
        // wide, the path runs from 1 to 99 and the 2 wide stroke from 0 to 100, so nothing is cut
        // at the widget's edge.
        const qreal inset = focused_ ? 1 : 0.5;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const QPainterPath path = roundedPath(box, BorderRadiusApp::circular(kFieldRadius));
        p.fillPath(path, fieldFill(focused_));
        p.setPen(QPen(theme.hintColor, focused_ ? 2 : 1));
        p.drawPath(path);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onPress_)
            onPress_();
    }

private:
    std::function<void()> onPress_;
    bool focused_ = false;
};

// Hints for an input method such as an on-screen keyboard. They reject nothing typed on a hardware
// keyboard; that is the work of the input filters.
Qt::InputMethodHints hintsFor(TextInputType type)
{
    switch (type) {
    case TextInputType::number:
        return Qt::ImhDigitsOnly;
    case TextInputType::phone:
        return Qt::ImhDialableCharactersOnly;
    case TextInputType::emailAddress:
        return Qt::ImhEmailCharactersOnly;
    case TextInputType::url:
        return Qt::ImhUrlCharactersOnly;
    case TextInputType::multiline:
        return Qt::ImhMultiLine;
    case TextInputType::text:
        break;
    }
    return Qt::ImhNone;
}

} // namespace

TextFieldApp::TextFieldApp(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    // Checked before anything is built, because buildEditor and the press-outside timer
    // dereference the clock without a test.
    if (!params_.clock)
        throw Exception(QStringLiteral("a text field needs a clock"));
    // A controller made here is a child of the field and dies with it. One from the caller is held
    // through a QPointer, which turns null if the caller deletes it first.
    controller_ = params_.controller ? params_.controller : new TextEditingController({}, this);
    // Must come before buildEditor, which fills the new editor from lastText_.
    lastText_ = controller_->text();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(8));
    if (!params_.label.isEmpty()) {
        label_ = new TextApp({.text = params_.label, .role = TextNumberStyle::body});
        column->addWidget(label_);
    }

    // Covers presses on the frame itself; those on the editor reach onTap through eventFilter.
    frame_ = new FieldFrame([this] {
        editor()->setFocus(Qt::MouseFocusReason);
        if (params_.onTap)
            params_.onTap();
    });
    auto* row = new QHBoxLayout(frame_);
    row->setSpacing(0);
    // Until this has run, editor() returns null, so the row, the Focusable and the event filters
    // all come after it.
    buildEditor();
    row->addWidget(editor(), 1);

    // A builder that returns null counts as no suffix, and the clear icon may still take the
    // place.
    if (params_.suffix)
        suffixButton_ = params_.suffix();
    if (!suffixButton_ && params_.clearIcon) {
        // Empties the controller, not the editor: its changed signal brings the editor and
        // lastText_ along through syncFromController.
        clearButton_ = new IconButtonApp({.icon = kClearIcon, .action = [this] {
                                              if (controller_)
                                                  controller_->setText(QString());
                                          }});
        // It has no focus id, so no Tab stop: it shows only while the field has the focus, and
        // would vanish under the focus that Tab gave it.
        clearButton_->setFocusPolicy(Qt::NoFocus);
        // The field keeps its height whether or not the icon shows.
        QSizePolicy keep = clearButton_->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        clearButton_->setSizePolicy(keep);
    }
    if (QWidget* trailing = suffixButton_ ? static_cast<QWidget*>(suffixButton_) : clearButton_)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    const QMargins m = fieldMargins();
    const bool hasTrailing = suffixButton_ || clearButton_;
    row->setContentsMargins(m.left(), m.top(), hasTrailing ? scaledPx(4) : m.right(), m.bottom());
    column->addWidget(frame_);

    errorText_ = new ErrorText(params_.error, params_.errorHighlight);
    // While hidden it takes no room in the column, nor the spacing above it.
    errorText_->setVisible(!params_.error.isEmpty());
    column->addWidget(errorText_);

    connect(controller_, &TextEditingController::changed, this, [this] { syncFromController(); });

    focusable_ = new Focusable(editor(), {.id = params_.focusId, .neighbours = params_.neighbours, .autofocus = params_.autofocus});
    // A QPlainTextEdit gets its key and focus events itself but its mouse events on the viewport,
    // so a multi-line field needs the filter on both.
    editor()->installEventFilter(this);
    if (plain_)
        plain_->viewport()->installEventFilter(this);
    onThemeChanged(this, [this] { applyPalette(); });
    // The field starts without the focus, so this hides the clear icon until the first FocusIn.
    updateTrailing();
}

// A field deleted while it holds the focus is still a filter on the application and has to take
// itself off.
TextFieldApp::~TextFieldApp()
{
    if (watchingApp_)
        qApp->removeEventFilter(this);
}

// Makes exactly one of line_ and plain_; the other stays null, and the rest of the class tells the
// two kinds of field apart by that.
void TextFieldApp::buildEditor()
{
    const TextStyle style = TextStyleApp::getTextStyle(params_.textRole, {.isPrimary = false, .isSecondary = false});
    // The line count alone decides: TextInputType::multiline with no maxLines still gives a
    // one-line editor.
    const bool multiline = params_.maxLines && *params_.maxLines > 1;
    if (multiline) {
        plain_ = new QPlainTextEdit;
        plain_->setFrameShape(QFrame::NoFrame);
        // Otherwise Tab would type a tab character and the keyboard could not leave the field.
        plain_->setTabChangesFocus(true);
        plain_->setPlaceholderText(params_.hint);
        plain_->setFont(style.font());
        plain_->document()->setDocumentMargin(0);
        plain_->setPlainText(lastText_);
        plain_->viewport()->setAutoFillBackground(false);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int lineHeight = QFontMetrics(plain_->font()).lineSpacing();
        // Fixed at maxLines lines plus 2 pixels: 3 lines with a spacing of 20 give 62. Longer text
        // scrolls inside.
        plain_->setFixedHeight(lineHeight * *params_.maxLines + 2);
        plain_->setInputMethodHints(hintsFor(params_.keyboardType) | Qt::ImhMultiLine);
        // textChanged also fires when code sets the text, hence the test of syncing_. The
        // textEdited signal of the one-line editor fires for the user's edits alone and needs no
        // such test.
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
            if (!syncing_)
                onUserEdit(plain_->toPlainText());
        });
    } else {
        line_ = new QLineEdit;
        line_->setFrame(false);
        line_->setPlaceholderText(params_.hint);
        line_->setFont(style.font());
        // The vertical part of the caller's alignment is dropped; one line is always centred in
        // height.
        line_->setAlignment((params_.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        line_->setText(lastText_);
        if (params_.maxLength)
            line_->setMaxLength(*params_.maxLength);
        line_->setInputMethodHints(hintsFor(params_.keyboardType));
        line_->setTextMargins(0, 0, 0, 0);
        connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) { onUserEdit(text); });
        connect(line_, &QLineEdit::returnPressed, this, [this] { submit(); });
    }
    editor()->setFocusPolicy(Qt::StrongFocus);
    new CaretRest(editor(), *params_.clock);
}

QWidget* TextFieldApp::editor() const
{
    return line_ ? static_cast<QWidget*>(line_) : plain_;
}

QString TextFieldApp::text() const
{
    return editorText();
}

bool TextFieldApp::hasFieldFocus() const
{
    return editor()->hasFocus();
}

// Used twice, for the row's layout and in applyPalette to decide whether the editor clears the
// outline, so both work from the same numbers.
QMargins TextFieldApp::fieldMargins() const
{
    const int h = scaledPx(params_.horizontalMargin);
    const int v = scaledPx(params_.maxLines ? 16 : params_.verticalMargin);
    return {h, v, h, v};
}

void TextFieldApp::setError(const QString& error)
{
    params_.error = error;
    errorText_->setText(error);
    errorText_->setVisible(!error.isEmpty());
}

void TextFieldApp::setHint(const QString& hint)
{
    params_.hint = hint;
    if (line_)
        line_->setPlaceholderText(hint);
    if (plain_)
        plain_->setPlaceholderText(hint);
}

void TextFieldApp::setLabel(const QString& label)
{
    params_.label = label;
    if (label_)
        label_->setText(label);
}

QString TextFieldApp::editorText() const
{
    return line_ ? line_->text() : plain_->toPlainText();
}

// Replaces the text without it counting as a user's edit. It leaves syncing_ false at the end, so
// a caller that needs the flag must raise it after this call, as onUserEdit does.
void TextFieldApp::setEditorText(const QString& text)
{
    syncing_ = true;
    if (line_) {
        const int cursor = line_->cursorPosition();
        line_->setText(text);
        // setText puts the cursor at the end, so the old place is restored, cut to the new length:
        // a cursor at 8 in a text now 5 long goes to 5.
        line_->setCursorPosition(std::min<int>(cursor, text.size()));
    } else {
        plain_->setPlainText(text);
        plain_->moveCursor(QTextCursor::End);
    }
    syncing_ = false;
}

// Turns what the editor now holds into the text to keep. With a maxLength of 5, typing "x" after
// "hello" in a multi-line field proposes "hellox"; it is cut to "hello", the editor is put back,
// and as that equals lastText_ neither the controller nor onChanged hears of it.
void TextFieldApp::onUserEdit(const QString& proposed)
{
    QString next = proposed;
    // The filters run in list order, each on the result of the one before; all get the same old
    // text.
    for (const InputFilter& filter : params_.inputFilters)
        next = filter(lastText_, next);
    // Comes after the filters, since one of them may have made the text longer.
    if (params_.maxLength && next.size() > *params_.maxLength)
        next.truncate(*params_.maxLength);
    // An accepted edit leaves the editor alone: setting its text again would clear the undo
    // history and, in a multi-line field, throw the cursor to the end.
    if (next != proposed)
        setEditorText(next);
    if (next == lastText_)
        return;
    lastText_ = next;
    // The controller emits changed from inside setText; the flag makes syncFromController ignore
    // this echo.
    syncing_ = true;
    controller_->setText(next);
    syncing_ = false;
    if (params_.onChanged) {
        const auto onChanged = params_.onChanged; // may destroy this field
        onChanged(next);
    }
}

// Takes the controller's text without filters or onChanged. lastText_ is set even when the editor
// already shows the text, so the next edit hands the filters the right old text.
void TextFieldApp::syncFromController()
{
    if (syncing_ || !controller_)
        return;
    const QString text = controller_->text();
    lastText_ = text;
    if (text != editorText())
        setEditorText(text);
}

// Runs onSubmitted first and decides about the focus afterwards, from the state the callback left
// behind.
void TextFieldApp::submit()
{
    // The callback may delete the field; this pointer is then null and no member is touched again.
    QPointer<TextFieldApp> self = this;
    // Cleared before the callback, so a request left from an earlier submit has no effect on this
    // one.
    keepFocus_ = false;
    if (params_.onSubmitted) {
        const auto onSubmitted = params_.onSubmitted;
        onSubmitted(editorText());
    }
    // The submit may have taken the focus on already: to what it opened, or parked where it waits
    // for this field while a spinner stands in its place. It stays there.
    if (!self || !hasFieldFocus() || std::exchange(keepFocus_, false))
        return;
    if (params_.inputAction == TextInputAction::next) {
        // The focus chain is a ring, so the walk ends when it is back at the editor. Hidden or
        // disabled widgets and those without a Tab stop are passed over; if none is left, the
        // focus is cleared below as for the other actions.
        for (QWidget* w = editor()->nextInFocusChain(); w && w != editor(); w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    editor()->clearFocus();
}

// Sets all colours that depend on the theme or the focus, so it runs on changes of either.
void TextFieldApp::applyPalette()
{
    const bool focused = hasFieldFocus();
    static_cast<FieldFrame*>(frame_)->setFocused(focused);
    const QColor text = TextStyleApp::getTextStyle(params_.textRole, {.isPrimary = false, .isSecondary = false}).color;
    // Without the focus the hint takes the secondary style, with it the same style as the text.
    const QColor hint = TextStyleApp::getTextStyle(params_.textRole, {.isPrimary = false, .isSecondary = !focused}).color;
    // A style sheet on the window would otherwise paint the editor's own base; the sheet goes
    // first, since applying one re-polishes the palette. It names no text colour: the style
    // would derive the hint's colour from it at half strength each time it polishes the editor
    // (as it first shows), over the palette's below.
    const auto rgba = [](const QColor& c) { return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()); };
    QColor selection = text;
    selection.setAlphaF(0.3);
    // A one-line editor clear of the frame's outline and rounded corners paints the frame's fill
    // itself and is opaque: a repaint of it (its caret's blinks) then leaves the frame and
    // everything behind it unpainted.
    const QMargins m = fieldMargins();
    // With margins of 16 and 8 the editor is opaque; with a horizontal margin of 4 it would reach
    // into the corners and has to stay transparent. The 2 is the outline's width in focus.
    const bool opaque = line_ && m.left() >= kFieldRadius && m.top() >= 2 && m.bottom() >= 2;
    // This promises Qt that the editor fills its whole area, so it must go together with the solid
    // background set next; over a transparent one, old pixels would stay behind the text.
    editor()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    editor()->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: %1; border: none; }")
                                .arg(opaque ? rgba(fieldFill(focused)) : QStringLiteral("transparent")));
    QPalette pal = editor()->palette();
    // The same colours in each group, so the text does not change when the window loses
    // activation.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::PlaceholderText, hint);
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
        pal.setColor(group, QPalette::Highlight, selection);
        pal.setColor(group, QPalette::HighlightedText, text);
    }
    editor()->setPalette(pal);
    // The viewport is a widget of its own and is given the palette as well.
    if (plain_)
        plain_->viewport()->setPalette(pal);
}

// Follows the focus for the clear icon; a suffix button stays visible.
void TextFieldApp::updateTrailing()
{
    if (clearButton_)
        clearButton_->setVisible(hasFieldFocus());
}

// Inside means the frame and all it holds, the trailing button included. The label and the error
// text lie outside it, and so does a point over none of the application's widgets, where widgetAt
// returns null.
bool TextFieldApp::pressIsInside(const QPoint& globalPos) const
{
    QWidget* target = QApplication::widgetAt(globalPos);
    return target && (target == frame_ || frame_->isAncestorOf(target));
}

void TextFieldApp::stopUnfocus()
{
    endTimer(unfocusTimer_);
}

// Serves the application, the editor and the multi-line viewport, so each branch first checks
// which object the event is for.
bool TextFieldApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watchingApp_ && event->type() == QEvent::MouseButtonPress && widgetTarget(watched)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!pressIsInside(press->globalPosition().toPoint())) {
            // Another press outside restarts the wait instead of adding a second timer.
            stopUnfocus();
            unfocusTimer_ = params_.clock->after(timings().tapOutsideUnfocus, this, [this] {
                unfocusTimer_ = nullptr;
                if (hasFieldFocus())
                    editor()->clearFocus();
            });
        }
    }
    // Handled apart from the editor's own presses below, since here the watched object is the
    // viewport. Returning false lets the editor still place its cursor.
    if (plain_ && watched == plain_->viewport() && event->type() == QEvent::MouseButtonPress && params_.onTap) {
        const auto onTap = params_.onTap;
        onTap();
        return false;
    }
    if (watched != editor())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Without onSubmitted, Return falls through to the editor and starts a new line.
        if (plain_ && params_.onSubmitted) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
                submit(); // may destroy this field
                // Swallows the key, so the submitted text gets no line break.
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        // Qt moves the focus before it sends this event, so hasFieldFocus() in the two calls below
        // already reads the new state. The application is watched just while the field has the
        // focus.
        if (!watchingApp_) {
            qApp->installEventFilter(this);
            watchingApp_ = true;
        }
        applyPalette();
        updateTrailing();
        break;
    case QEvent::FocusOut:
        if (watchingApp_) {
            qApp->removeEventFilter(this);
            watchingApp_ = false;
        }
        // The focus is gone already, so a waiting timer must not take it away again if it returns
        // meanwhile.
        stopUnfocus();
        applyPalette();
        updateTrailing();
        break;
    case QEvent::MouseButtonPress:
        if (params_.onTap && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const auto onTap = params_.onTap;
            onTap();
        }
        break;
    default:
        break;
    }
    return false;
}
