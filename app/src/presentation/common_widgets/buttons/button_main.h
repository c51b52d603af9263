#pragma once
// The kit's text button in one of five styles (button_style.h).
//
// Content, unless loading, is one row: left icon, leading element, label, right icon, trailing
// element (each only when given), spaced by `spacing` and arranged by `alignment`; full width
// takes the whole width, otherwise the row takes its content's width and the label shrinks.
// The icons take `iconColor` (the style's text colour when none), or keep their own colours with
// keepIconColors (pictures such as flags). The label is upper-cased unless keepCase. While loading, the content is a 32-wide spinner and
// the button takes no press; without an action it looks the same but ignores presses.
// The keyboard focus keeps the style's colours and draws a 2 px ring in the theme's foreground
// colour at the button's edge, 2 px clear of its fill (button_style.h); a mouse press never
// takes the focus. Focus: registers under a non-empty focus id; keyboard select runs the action only then.

#include "core/config/focus/dpad_direction.h"
#include "core/config/theme/text_style_app.h"
#include "presentation/common_widgets/buttons/button_style.h"
#include "presentation/common_widgets/layout/flex_app.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class CircularProgressLoader;
class Focusable;
class SvgIconApp;
class TextApp;

class ButtonMain : public QAbstractButton {
    Q_OBJECT
public:
    struct Params {
        std::function<void()> action;
        QString text;
        ButtonStyleType style = ButtonStyleType::accent;
        bool keepCase = false;
        bool fullWidth = true;
        qreal horizontalMargin = 20;
        qreal verticalMargin = 16;
        QWidget* leading = nullptr;
        QString leftIcon;
        QWidget* trailing = nullptr;
        QString rightIcon;
        qreal iconSize = 24;
        std::optional<QColor> iconColor;
        bool keepIconColors = false;
        MainAxisAlignment alignment = MainAxisAlignment::center;
        TextNumberStyle textRole = TextNumberStyle::button;
        qreal radius = 24;
        bool shadow = false;
        qreal spacing = 16;
        std::optional<QColor> customFill;
        std::optional<QColor> customTextColor;
        QString focusId;
        bool autofocus = false;
        FocusNeighbours neighbours;
        bool loading = false;
        // The button stands on a fill of the theme's foreground colour (an inverted card): its
        // focus ring takes the theme's primary colour instead.
        bool onForeground = false;
    };

    explicit ButtonMain(Params params, QWidget* parent = nullptr);

    // The label as shown (upper-cased unless keepCase).
    QString shownText() const;
    static QString caption(const QString& text, bool keepCase) { return keepCase ? text : text.toUpper(); }

    void setText(const QString& text);
    void setLoading(bool loading);
    void setStyleType(ButtonStyleType style);
    void setIconColor(std::optional<QColor> color);
    bool isLoading() const { return params_.loading; }
    // Whether a press would run the action now (never while disabled, also for a select key
    // sent straight to it).
    bool isPressable() const { return params_.action && !params_.loading && isEnabled(); }

    ButtonColors colors() const;
    TextApp* label() const { return label_; }
    CircularProgressLoader* loader() const { return loader_; }
    Focusable* focusable() const { return focusable_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void applyLoading();
    void runAction();

    Params params_;
    QMargins shadowRoom_;
    QWidget* content_ = nullptr;
    TextApp* label_ = nullptr;
    QList<QPointer<QWidget>> contentItems_;
    CircularProgressLoader* loader_ = nullptr;
    Focusable* focusable_ = nullptr;
};
