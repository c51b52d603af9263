#include "presentation/common_widgets/tiles/list_tiles.h"

#include "presentation/common_widgets/style/kit_colors.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/timings.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/row_inset.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr qreal kTileGap = 16;
constexpr qreal kMinHeight = 48;
constexpr qreal kFocusRadius = 8;

constexpr qreal kTrackWidth = 64;
constexpr qreal kTrackHeight = 40;
constexpr qreal kThumbOn = 32;
constexpr qreal kThumbOff = 24;

constexpr qreal kBoxSide = 24;
constexpr qreal kBoxRadius = 4;
constexpr qreal kRoundRadius = 24;
constexpr qreal kDotInset = 4;
constexpr qreal kDotRadius = 2;
constexpr qreal kBoxStroke = 2;

// Reports the opposite of a value; a copy of the action runs, as the caller may rebuild the row.
void reportOpposite(const std::function<void(bool)>& onChanged, bool value)
{
    if (!onChanged)
        return;
    const auto report = onChanged;
    report(!value);
}

void passMouseThrough(QWidget* w)
{
    if (w)
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}
} // namespace

// ---- SwitchApp

SwitchApp::SwitchApp(bool value, std::function<void(bool)> onToggle, QWidget* parent)
    : QAbstractButton(parent), value_(value), position_(value ? 1 : 0), onToggle_(std::move(onToggle))
{
    // The row around it is the focus node.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(scaledPx(kTrackWidth), scaledPx(kTrackHeight));
    // The filled track tells "on": the screenshots' layout check asks it to stand out.
    setProperty("layoutCheckFill", value_);
    movement_ = new QVariantAnimation(this);
    connect(movement_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { reportOpposite(onToggle_, value_); });
}

void SwitchApp::setValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    setProperty("layoutCheckFill", value_);
    movement_->stop();
    const auto duration = int(timings().switchToggle.count());
    if (duration <= 0 || !isVisible()) {
        position_ = value ? 1 : 0;
        update();
        return;
    }
    movement_->setDuration(duration);
    movement_->setStartValue(position_);
    movement_->setEndValue(value ? 1.0 : 0.0);
    movement_->start();
}

QSize SwitchApp::sizeHint() const { return {scaledPx(kTrackWidth), scaledPx(kTrackHeight)}; }

void SwitchApp::paintEvent(QPaintEvent*)
{
    // On: a track filled in the hint colour with a thumb in the accent red at the right end.
    // Off: an empty track, only its outline in the hint colour, with a smaller thumb in the hint
    // colour at the left end. Filled or empty tells on from off at a glance in both themes, on
    // the page as on a highlighted row.
    const ThemeData& theme = CurrentTheme::data();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    p.setPen(QPen(theme.hintColor, 1));
    p.setBrush(value_ ? theme.hintColor : theme.primaryColor);
    p.drawRoundedRect(track, radius, radius);

    // The thumb slides from the left end (off) to the right end (on) and takes its look from the
    // value it goes to.
    const qreal thumb = scaled(value_ ? kThumbOn : kThumbOff);
    const qreal inset = (height() - thumb) / 2;
    const qreal x = inset + position_ * (width() - thumb - 2 * inset);
    p.setPen(Qt::NoPen);
    p.setBrush(value_ ? KitColors::accentRed() : theme.hintColor);
    p.drawEllipse(QRectF(x, inset, thumb, thumb));
}

// ---- CheckBoxApp

CheckBoxApp::CheckBoxApp(bool checked, bool round, QWidget* parent) : QWidget(parent), checked_(checked), round_(round)
{
    setFixedSize(scaledPx(kBoxSide), scaledPx(kBoxSide));
}

void CheckBoxApp::setChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    update();
}

QSize CheckBoxApp::sizeHint() const { return {scaledPx(kBoxSide), scaledPx(kBoxSide)}; }

void CheckBoxApp::paintEvent(QPaintEvent*)
{
    const QColor hint = CurrentTheme::data().hintColor;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = scaled(kBoxStroke) / 2;
    const QRectF frame = QRectF(rect()).adjusted(half, half, -half, -half);
    // A radius past half the side draws a circle.
    const qreal frameRadius = std::min(scaled(round_ ? kRoundRadius : kBoxRadius), frame.width() / 2);
    p.setPen(QPen(hint, scaled(kBoxStroke)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, frameRadius, frameRadius);
    if (!checked_)
        return;
    const qreal inset = scaled(kDotInset);
    const QRectF dot = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal dotRadius = std::min(scaled(round_ ? kRoundRadius : kDotRadius), dot.width() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(hint);
    p.drawRoundedRect(dot, dotRadius, dotRadius);
}

// ---- ListTileRow

ListTileRow::ListTileRow(Layout layout, std::function<void()> tap, QWidget* parent)
    : QAbstractButton(parent), tap_(std::move(tap)), focusId_(layout.focusId)
{
    setFocusPolicy(tap_ ? Qt::TabFocus : Qt::NoFocus);
    if (tap_)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(scaledPx(kMinHeight));

    row_ = new QHBoxLayout(this);
    // The focus ring and fill are drawn on the row's edge, clear of what it shows.
    row_->setContentsMargins(scaledPx(kRowInset), 0, scaledPx(layout.rightMargin + kRowInset), 0);
    row_->setSpacing(scaledPx(kTileGap));
    if (layout.leading) {
        passMouseThrough(layout.leading);
        row_->addWidget(layout.leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(scaledPx(2));
    texts->setContentsMargins(0, scaledPx(4), 0, scaledPx(4));
    title_ = new TextApp({.text = layout.title, .role = TextNumberStyle::title});
    subtitle_ = new TextApp({.text = layout.subtitle, .role = TextNumberStyle::body, .isSecondary = true});
    passMouseThrough(title_);
    passMouseThrough(subtitle_);
    // Centred in the row's height, so a title alone stands level with the leading and trailing parts.
    texts->addStretch();
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    texts->addStretch();
    row_->addLayout(texts, 1);
    // Once it is the row's child: shown without a parent it would open as a window of its own and
    // take the activation, and with it the keyboard focus, from the program's window.
    subtitle_->setVisible(!layout.subtitle.isEmpty());

    connect(this, &QAbstractButton::clicked, this, [this] { runTap(); });
    focusable_ = new Focusable(this, {.id = layout.focusId,
                                      .neighbours = layout.neighbours,
                                      .onSelect = [this] {
                                          if (!focusId_.isEmpty())
                                              runTap();
                                      },
                                      .onFocus = layout.onFocus});
}

void ListTileRow::addTrailing(QWidget* trailing)
{
    if (trailing)
        row_->addWidget(trailing, 0, Qt::AlignVCenter);
}

void ListTileRow::runTap()
{
    if (!tap_)
        return;
    const auto tap = tap_; // the action may destroy this row
    tap();
}

void ListTileRow::setTitle(const QString& title) { title_->setText(title); }

void ListTileRow::setSubtitle(const QString& subtitle)
{
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QSize ListTileRow::sizeHint() const
{
    QSize hint = layout()->sizeHint();
    if (width() > 0 && layout()->hasHeightForWidth())
        hint.setHeight(std::max(hint.height(), layout()->totalHeightForWidth(width())));
    return hint;
}

void ListTileRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (event->oldSize().width() != width())
        updateGeometry(); // the wrapped texts may need another height
}

bool ListTileRow::hitButton(const QPoint& pos) const { return tap_ && rect().contains(pos); }

void ListTileRow::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = CurrentTheme::data();
    p.fillPath(roundedPath(QRectF(rect()), BorderRadiusApp::circular(kFocusRadius)), theme.focusColor);
    // The focus colour alone is faint on the screen (1.3:1 dark, 1.8:1 light): the row is edged
    // in the foreground colour as well.
    p.setPen(QPen(theme.hintColor, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), BorderRadiusApp::circular(kFocusRadius - 1)));
}

// ---- the five rows

ListTileButton::ListTileButton(Params params, QWidget* parent)
    : ListTileRow({.title = params.title,
                   .subtitle = params.subtitle,
                   .leading = params.leading,
                   .rightMargin = 4,
                   .focusId = params.focusId,
                   .neighbours = params.neighbours,
                   .onFocus = params.onFocus},
                  params.action, parent)
{
    if (!params.action)
        return;
    if (!params.buttonIcon.isEmpty()) {
        auto* button = new IconButtonApp({.icon = params.buttonIcon, .action = params.action});
        button->setFocusPolicy(Qt::NoFocus);
        trailing_ = button;
    } else {
        auto* button = new ButtonMain({.action = params.action,
                                       .text = params.buttonText,
                                       .style = ButtonStyleType::accent,
                                       .keepCase = true,
                                       .fullWidth = false,
                                       .horizontalMargin = 16,
                                       .verticalMargin = 8,
                                       .textRole = TextNumberStyle::body,
                                       .focusId = ""});
        button->setFocusPolicy(Qt::NoFocus);
        trailing_ = button;
    }
    addTrailing(trailing_);
}

ListTileCheckbox::ListTileCheckbox(Params params, QWidget* parent)
    : ListTileRow({.title = params.title,
                   .subtitle = params.subtitle,
                   .leading = params.leading,
                   .focusId = params.focusId,
                   .neighbours = params.neighbours},
                  [this] { reportOpposite(onChanged_, checked_); }, parent),
      checked_(params.checked),
      onChanged_(std::move(params.onChanged))
{
    box_ = new CheckBoxApp(checked_, params.round);
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (params.iconButton) {
        auto* group = new QWidget;
        auto* layout = new QHBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(scaledPx(kTileGap));
        layout->addWidget(params.iconButton);
        layout->addWidget(box_);
        addTrailing(group);
    } else {
        addTrailing(box_);
    }
}

void ListTileCheckbox::setChecked(bool checked)
{
    checked_ = checked;
    box_->setChecked(checked);
}

ListTileIcon::ListTileIcon(Params params, QWidget* parent)
    : ListTileRow({.title = params.title,
                   .subtitle = params.subtitle,
                   .leading = params.leading,
                   // Without an action there is nothing to reach by keyboard.
                   .focusId = params.action ? params.focusId : QString(),
                   .neighbours = params.neighbours,
                   .onFocus = params.onFocus},
                  params.action, parent)
{
    icon_ = new SvgIconApp({.asset = params.icon});
    passMouseThrough(icon_);
    addTrailing(icon_);
}

ListTileSwitch::ListTileSwitch(Params params, QWidget* parent)
    : ListTileRow({.title = params.title,
                   .subtitle = params.subtitle,
                   .focusId = params.focusId,
                   .neighbours = params.neighbours,
                   .onFocus = params.onFocus},
                  [this] { report(); }, parent),
      value_(params.value),
      onChanged_(std::move(params.onChanged))
{
    switch_ = new SwitchApp(value_, [this](bool) { report(); });
    addTrailing(switch_);
}

void ListTileSwitch::report() { reportOpposite(onChanged_, value_); }

void ListTileSwitch::setValue(bool value)
{
    value_ = value;
    switch_->setValue(value);
}

ListTileWidget::ListTileWidget(Params params, QWidget* parent)
    : ListTileRow({.title = params.title, .subtitle = params.subtitle, .rightMargin = 16, .focusId = params.focusId},
                  params.action, parent)
{
    addTrailing(params.trailing);
}
