#pragma once
// The kit's list rows for settings, option lists and pickers. Every row shows its title in the
// title role and, under it, an optional subtitle in the body role as secondary text; a tap
// anywhere on the row runs the row's action. Values (checked, on) always come from the caller:
// a row reports the opposite of its value and draws a new one only when the caller passes it.
//
//   ListTileButton    trailing IconButtonApp (with an icon) or ButtonMain (caption kept as
//                     written), only when an action is given; without one the row is inert
//   ListTileCheckbox  trailing optional icon button and a 24×24 check box (round on request)
//   ListTileIcon      trailing vector icon in the hint colour; inert and unregistered without
//                     an action
//   ListTileSwitch    trailing on-off switch
//   ListTileWidget    trailing element given by the caller
//
// Focus: the row itself is the focus node. It registers under its focus id (none when empty;
// ListTileIcon only with an action), keyboard select does what a tap does when the id is
// non-empty, and onFocus runs on keyboard focus. The keyboard focus fills the row in the theme's
// focus colour, edged in the hint colour; what the row shows stands kRowInset (8) inside that edge.

#include "core/config/focus/dpad_direction.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class ButtonMain;
class Focusable;
class IconButtonApp;
class QHBoxLayout;
class QVariantAnimation;
class SvgIconApp;
class TextApp;

// The switch of ListTileSwitch: on, a track filled in the hint colour with an accent-red thumb of
// 32; off, an empty track outlined in the hint colour (1 wide) with a hint-colour thumb of 24.
// A click reports !value through onToggle; the thumb moves when the caller sets the new value.
class SwitchApp : public QAbstractButton {
public:
    explicit SwitchApp(bool value, std::function<void(bool)> onToggle, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    // Thumb position, 0 (off) to 1 (on), as drawn now.
    qreal thumbPosition() const { return position_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool value_;
    qreal position_;
    std::function<void(bool)> onToggle_;
    QVariantAnimation* movement_;
};

// The check box of ListTileCheckbox: a frame in the hint colour (radius 4, 24 when round) and,
// while checked, a hint-colour dot inset 4 (radius 2, 24 when round). Drawing only.
class CheckBoxApp : public QWidget {
public:
    CheckBoxApp(bool checked, bool round, QWidget* parent = nullptr);

    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool round() const { return round_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool checked_;
    bool round_;
};

// What the five rows share: the texts, the trailing place, the tap, the focus and its fill.
class ListTileRow : public QAbstractButton {
public:
    TextApp* titleText() const { return title_; }
    TextApp* subtitleText() const { return subtitle_; }
    Focusable* focusable() const { return focusable_; }
    // Whether a tap does anything.
    bool isTappable() const { return static_cast<bool>(tap_); }

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

    // A row keeps its height fixed but grows with texts that wrap at its width.
    QSize sizeHint() const override;

protected:
    struct Layout {
        QString title;
        QString subtitle;
        QWidget* leading = nullptr;
        qreal rightMargin = 0;
        QString focusId;
        FocusNeighbours neighbours;
        std::function<void()> onFocus;
    };
    ListTileRow(Layout layout, std::function<void()> tap, QWidget* parent);

    void addTrailing(QWidget* trailing);
    void runTap();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    TextApp* title_ = nullptr;
    TextApp* subtitle_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    std::function<void()> tap_;
    QString focusId_;
    Focusable* focusable_ = nullptr;
};

class ListTileButton : public ListTileRow {
public:
    struct Params {
        QString title;
        QString subtitle;
        QString buttonText;
        QWidget* leading = nullptr;
        QString buttonIcon; // asset path
        std::function<void()> action;
        std::function<void()> onFocus;
        QString focusId;
        FocusNeighbours neighbours;
    };

    explicit ListTileButton(Params params, QWidget* parent = nullptr);

    // The trailing control: an IconButtonApp with a button icon, else a ButtonMain; none without
    // an action.
    QWidget* trailingButton() const { return trailing_; }

private:
    QWidget* trailing_ = nullptr;
};

class ListTileCheckbox : public ListTileRow {
public:
    struct Params {
        QString title;
        QString subtitle;
        QWidget* leading = nullptr;
        IconButtonApp* iconButton = nullptr; // shown before the check box
        bool checked = false;
        std::function<void(bool)> onChanged;
        bool round = false;
        QString focusId;
        FocusNeighbours neighbours;
    };

    explicit ListTileCheckbox(Params params, QWidget* parent = nullptr);

    bool checked() const { return checked_; }
    void setChecked(bool checked);
    CheckBoxApp* checkBox() const { return box_; }

private:
    bool checked_;
    std::function<void(bool)> onChanged_;
    CheckBoxApp* box_ = nullptr;
};

class ListTileIcon : public ListTileRow {
public:
    struct Params {
        QString title;
        QString subtitle;
        std::function<void()> onFocus;
        QString icon; // asset path
        std::function<void()> action;
        QString focusId;
        QWidget* leading = nullptr;
        FocusNeighbours neighbours;
    };

    explicit ListTileIcon(Params params, QWidget* parent = nullptr);

    SvgIconApp* icon() const { return icon_; }

private:
    SvgIconApp* icon_ = nullptr;
};

class ListTileSwitch : public ListTileRow {
public:
    struct Params {
        QString title;
        QString subtitle;
        bool value = false;
        std::function<void(bool)> onChanged;
        QString focusId;
        std::function<void()> onFocus;
        FocusNeighbours neighbours;
    };

    explicit ListTileSwitch(Params params, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    SwitchApp* switchControl() const { return switch_; }

private:
    void report();

    bool value_;
    std::function<void(bool)> onChanged_;
    SwitchApp* switch_ = nullptr;
};

class ListTileWidget : public ListTileRow {
public:
    struct Params {
        QString title;
        QString subtitle;
        QWidget* trailing = nullptr;
        std::function<void()> action;
        QString focusId;
    };

    explicit ListTileWidget(Params params, QWidget* parent = nullptr);
};
