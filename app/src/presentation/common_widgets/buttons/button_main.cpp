/*
 * Builds a button from a content row and a spinner that share one layout, with just one of them
 * shown, and paints shadow, fill, border and focus ring behind them. Label, icons and spinner are
 * given callbacks that ask colors(), so style, focus and theme are decided in a single place.
 * Mouse clicks and keyboard select both end in runAction, which isPressable guards. Layout, hit
 * testing and painting all leave out shadowRoom_, so they must keep using the same margins.
 */
#include "presentation/common_widgets/buttons/button_main.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/style/box_shadow_painter.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {
// A caption stays on one line, so it never breaks inside a word: the label asks for the
// caption's whole width and the button grows to hold it, also where a row shares its width
// out without asking its children.
void keepOnOneLine(ButtonMain* button)
{
    // A button made without text has no label, and so no caption width to hold.
    TextApp* label = button->label();
    if (!label)
        return;
    const QFontMetricsF metrics(label->resolvedStyle().font());
    // Rounded up, since cutting 81.2 down to 81 would leave the text short of room and let it
    // wrap.
    label->setMinimumWidth(int(std::ceil(metrics.horizontalAdvance(label->text()))));
    // Every widget and layout between the label and the button drops its cached sizes at once; a
    // new caption (a language change) would otherwise be measured with the old one's width.
    for (QWidget* w = label->parentWidget(); w && w != button; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout())
            w->layout()->invalidate();
    }
    // Needs the layout in place; the total minimum also counts the margins, including the room for
    // the shadow.
    button->setMinimumWidth(button->layout()->totalMinimumSize().width());
}
} // namespace

ButtonMain::ButtonMain(Params params, QWidget* parent) : QAbstractButton(parent), params_(std::move(params))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Without a shadow the margins stay zero, and removing them from the rectangle changes
    // nothing.
    if (params_.shadow)
        shadowRoom_ = shadowExtent(ThemeVariables::boxShadow());

    // The callbacks capture this, which holds because the widgets that keep them become children
    // of the button.
    const auto textColor = [this] { return colors().text; };
    const auto iconColor = [this] { return params_.iconColor.value_or(colors().text); };
    // Returns null for an empty asset name, and the loop below skips null entries. It captures by
    // reference, so it must not be kept beyond the constructor.
    const auto icon = [&](const QString& asset) -> QWidget* {
        if (asset.isEmpty())
            return nullptr;
        return new SvgIconApp({.asset = asset, .size = params_.iconSize, .keepColors = params_.keepIconColors, .colorSource = iconColor});
    };

    QWidget* left = icon(params_.leftIcon);
    QWidget* right = icon(params_.rightIcon);
    if (!params_.text.isEmpty()) {
        label_ = new TextApp({.text = caption(params_.text, params_.keepCase),
                              .role = params_.textRole,
                              .alignment = Qt::AlignHCenter,
                              .colorSource = textColor});
    }
    QList<FlexChild> items;
    // The order of this list is the order on screen.
    for (QWidget* w : {left, params_.leading, static_cast<QWidget*>(label_), right, params_.trailing}) {
        if (!w)
            continue;
        w->setAttribute(Qt::WA_TransparentForMouseEvents, w != params_.leading && w != params_.trailing);
        contentItems_ << w;
        // Without full width the label gives way so the row fits its content's width.
        items << (w == label_ && !params_.fullWidth ? FlexChild(w, 0) : FlexChild(w));
    }
    content_ = new RowApp({.children = items,
                           .mainAxisAlignment = params_.alignment,
                           .mainAxisSize = params_.fullWidth ? MainAxisSize::max : MainAxisSize::min,
                           .spacing = params_.spacing});
    // Covers the row's children too, so a press on the label or an icon reaches the button itself.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);

    loader_ = new CircularProgressLoader({.size = 32, .strokeWidth = 5, .colorSource = textColor, .spinning = true});
    loader_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    const int h = scaledPx(params_.horizontalMargin);
    const int v = scaledPx(params_.verticalMargin);
    layout->setContentsMargins(shadowRoom_ + QMargins(h, v, h, v));
    layout->addWidget(content_, 1);
    layout->addWidget(loader_, 0, Qt::AlignCenter);
    // Maximum makes the size hint the upper limit, so a layout cannot stretch a button that should
    // fit its content.
    if (!params_.fullWidth)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(this, &QAbstractButton::clicked, this, [this] { runAction(); });
    focusable_ = new Focusable(this, {.id = params_.focusId,
                                      .neighbours = params_.neighbours,
                                      .onSelect = [this] {
                                          if (!params_.focusId.isEmpty())
                                              runAction();
                                      },
                                      .autofocus = params_.autofocus});
    // Hides the row or the spinner before the width is measured; with both visible, the minimum
    // width would count the two side by side.
    applyLoading();
    keepOnOneLine(this);
}

QString ButtonMain::shownText() const
{
    return label_ ? label_->text() : QString();
}

void ButtonMain::setText(const QString& text)
{
    params_.text = text;
    // The label is made only in the constructor, so a button whose caption is set later needs a
    // text from the start.
    if (label_) {
        label_->setText(caption(text, params_.keepCase));
        keepOnOneLine(this);
    }
}

void ButtonMain::setLoading(bool loading)
{
    // An unchanged value returns early and leaves the layout alone.
    if (params_.loading == loading)
        return;
    params_.loading = loading;
    applyLoading();
}

void ButtonMain::setStyleType(ButtonStyleType style)
{
    params_.style = style;
    update();
}

void ButtonMain::setIconColor(std::optional<QColor> color)
{
    // Passing nullopt gives the icons the style's text colour again.
    params_.iconColor = color;
    update();
}

void ButtonMain::applyLoading()
{
    content_->setVisible(!params_.loading);
    loader_->setVisible(params_.loading);
}

void ButtonMain::runAction()
{
    // Checked here as well as in hitButton, because keyboard select arrives without a hit test.
    if (!isPressable())
        return;
    const auto action = params_.action; // the action may destroy this button
    action();
}

ButtonColors ButtonMain::colors() const
{
    ButtonColors c = buttonColors(params_.style, hasFocus(), CurrentTheme::data(), params_.customFill, params_.customTextColor);
    // Replaces the colour of a ring that is already there and never adds one.
    if (c.ring && params_.onForeground)
        c.ring = CurrentTheme::data().primaryColor;
    return c;
}

bool ButtonMain::hitButton(const QPoint& pos) const
{
    // The shadow's margin does not count as the button: with 10 px of it, a press 5 px from the
    // widget's edge hits nothing.
    return isPressable() && rect().marginsRemoved(shadowRoom_).contains(pos);
}

void ButtonMain::paintEvent(QPaintEvent*)
{
    constexpr qreal kRing = 2;    // the focus ring's width
    constexpr qreal kRingGap = 2; // between the ring and the fill
    const ButtonColors c = colors();
    const QRectF box = QRectF(rect().marginsRemoved(shadowRoom_));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted first, so the fill and the ring lie over the shadow.
    if (params_.shadow)
        paintBoxShadow(p, box, BorderRadiusApp::circular(params_.radius), ThemeVariables::boxShadow());
    // With the focus the face draws inside the ring and its gap.
    const qreal faceInset = c.ring ? kRing + kRingGap : 0;
    const QRectF face = box.adjusted(faceInset, faceInset, -faceInset, -faceInset);
    // Taking the inset off the radius keeps face and ring concentric: 24 - 4 = 20. The floor of
    // zero covers buttons whose radius is smaller than the inset.
    const qreal faceRadius = std::max<qreal>(0, params_.radius - faceInset);
    p.fillPath(roundedPath(face, BorderRadiusApp::circular(faceRadius)), c.fill);
    if (c.border) {
        // A pen is centred on its path, so moving the path in by 0.5 keeps the 1 px line wholly
        // inside the face.
        p.setPen(QPen(*c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(face.adjusted(0.5, 0.5, -0.5, -0.5), BorderRadiusApp::circular(std::max<qreal>(0, faceRadius - 0.5))));
    }
    if (c.ring) {
        // Half the pen's width: the path runs 1 px inside the edge, the stroke covers 0 to 2 px,
        // and the gap from 2 to 4 px stays free before the face begins.
        const qreal inset = kRing / 2;
        p.setPen(QPen(*c.ring, kRing));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(box.adjusted(inset, inset, -inset, -inset), BorderRadiusApp::circular(std::max<qreal>(0, params_.radius - inset))));
    }
}
