/*
 * Gives a fixed square button one action with two ways in, and paints it as a disc with a centred
 * icon. A press reaches the action through QAbstractButton's clicked signal, keyboard select
 * through the Focusable's onSelect. Colours are worked out at each paint from the filled flag, the
 * present focus and the current theme, so none are stored.
 */
#include "presentation/common_widgets/buttons/icon_button_app.h"

#include "core/config/focus/focusable.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/buttons/button_style.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include <QPainter>

IconButtonApp::IconButtonApp(Params params, QWidget* parent) : QAbstractButton(parent), params_(std::move(params))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    const int side = scaledPx(params_.size);
    setFixedSize(side, side);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (params_.action) {
            const auto action = params_.action; // the action may destroy this button
            action();
        }
    });
    focusable_ = new Focusable(this, {.id = params_.focusId,
                                      .neighbours = params_.neighbours,
                                      .onSelect = [this] {
                                          if (!params_.focusId.isEmpty() && params_.action) {
                                              // Copied as in the clicked handler, since params_
                                              // goes with the button.
                                              const auto action = params_.action;
                                              action();
                                          }
                                      }});
}

QSize IconButtonApp::sizeHint() const
{
    const int side = scaledPx(params_.size);
    return {side, side};
}

bool IconButtonApp::hitButton(const QPoint& pos) const
{
    // With no action the button has no hit area, so a mouse press never starts a click.
    return params_.action && QAbstractButton::hitButton(pos);
}

void IconButtonApp::paintEvent(QPaintEvent*)
{
    const ButtonColors c = iconButtonColors(params_.filled, hasFocus(), CurrentTheme::data());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, a 1 px outline stays inside the widget: a 40 px side gives a
    // disc from 0.5 to 39.5.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(c.border ? QPen(*c.border, 1) : Qt::NoPen);
    p.setBrush(c.fill);
    p.drawEllipse(disc);
    const qreal icon = scaled(params_.iconSize);
    const QRectF target((width() - icon) / 2, (height() - icon) / 2, icon, icon);
    SvgIconApp::paint(p, target, params_.icon, c.text);
}
