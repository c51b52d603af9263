#pragma once
// The kit's one text input: an optional label above (body role), the field, and an ErrorText
// under it when an error is given; a column 8 apart.
//
// The field is filled with the theme's primary colour inside a hint-colour outline (radius 8)
// and never shows a length counter. At its right end stands the suffix button when given, else,
// with `clearIcon`, a close icon while the field has the focus; pressing it empties the
// controller's text without running onChanged. A user's edit passes the input filters and the
// maximum length, updates the controller and runs onChanged. A press outside the field takes the
// focus away after timings().tapOutsideUnfocus, and the caret rests (see CaretRest), both on the
// clock of the params, which the maker hands in (required). Return submits (onSubmitted), then,
// while the field still holds the focus, moves it on for the `next` action and removes it
// otherwise, unless onSubmitted refused the text and asked the field to keep it
// (keepFocusAfterSubmit). One line unless maxLines is above 1; a multi-line field with onSubmitted submits on
// Return as well, and Shift+Return starts a new line.
// Focus: registers under the focus id; select and focus actions do nothing.

#include "core/config/focus/dpad_direction.h"
#include "core/config/theme/text_style_app.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class ClockTimer;
class ErrorText;
class Focusable;
class IconButtonApp;
class QLineEdit;
class QPlainTextEdit;
class TextApp;
class TextEditingController;

// Turns a proposed edit into the text to keep (old: before the edit).
using InputFilter = std::function<QString(const QString& old, const QString& proposed)>;

enum class TextInputType { text, number, emailAddress, phone, url, multiline };
enum class TextInputAction { unspecified, done, go, next, search, send };

class TextFieldApp : public QWidget {
public:
    struct Params {
        QString label;
        QString error;
        bool errorHighlight = true;
        QString hint;
        TextEditingController* controller = nullptr; // required; owned by the caller
        Clock* clock = nullptr; // required; outlives the field
        std::function<void()> onTap;
        std::function<void(const QString&)> onSubmitted;
        std::function<void(const QString&)> onChanged;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString focusId;
        bool autofocus = false;
        FocusNeighbours neighbours;
        TextInputType keyboardType = TextInputType::text;
        TextInputAction inputAction = TextInputAction::unspecified;
        QList<InputFilter> inputFilters;
        std::optional<int> maxLength;
        std::optional<int> maxLines;
        bool clearIcon = false;
        // Builds the suffix button that replaces the clear icon.
        std::function<IconButtonApp*()> suffix;
        TextNumberStyle textRole = TextNumberStyle::title;
        qreal horizontalMargin = 16;
        qreal verticalMargin = 8;
    };

    explicit TextFieldApp(Params params, QWidget* parent = nullptr);
    ~TextFieldApp() override;

    QString text() const;
    bool hasFieldFocus() const;
    // The widget that takes the keyboard focus.
    QWidget* editor() const;
    // The inner margins of the field (vertical 16 whenever maxLines is given).
    QMargins fieldMargins() const;

    IconButtonApp* clearButton() const { return clearButton_; }
    IconButtonApp* suffixButton() const { return suffixButton_; }
    ErrorText* errorText() const { return errorText_; }
    QWidget* field() const { return frame_; }
    Focusable* focusable() const { return focusable_; }

    void setError(const QString& error);
    // Called from onSubmitted that refused the text: the focus stays in the field for the fix.
    void keepFocusAfterSubmit() { keepFocus_ = true; }
    // The label above a field that was built with one.
    void setLabel(const QString& label);
    // The hint inside the empty field.
    void setHint(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEditor();
    void applyPalette();
    void updateTrailing();
    void onUserEdit(const QString& proposed);
    void syncFromController();
    void submit();
    QString editorText() const;
    void setEditorText(const QString& text);
    bool pressIsInside(const QPoint& globalPos) const;
    void stopUnfocus();

    Params params_;
    QPointer<TextEditingController> controller_;
    TextApp* label_ = nullptr;
    QWidget* frame_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    IconButtonApp* clearButton_ = nullptr;
    IconButtonApp* suffixButton_ = nullptr;
    ErrorText* errorText_ = nullptr;
    Focusable* focusable_ = nullptr;
    QPointer<ClockTimer> unfocusTimer_; // set while a press outside waits to take the focus away
    QString lastText_;
    bool syncing_ = false;
    bool watchingApp_ = false;
    bool keepFocus_ = false;
};
