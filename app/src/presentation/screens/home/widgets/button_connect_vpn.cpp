/*
 * Draws the round connect button with its ring, session time, status pill, caption and
 * subscription line, and hands presses and state transitions to its controller. A change of the
 * connection, servers, network error, update state or language leads to render(), which takes a
 * snapshot through inputs(), lets connectButtonLook decide and pushes the result into the child
 * widgets. Subscription changes go straight to the subscription block, and traffic, DNS and
 * connection transitions to the controller. The first show sets the size and queues the
 * controller's first-frame work and the initial keyboard focus.
 */
#include "presentation/screens/home/widgets/button_connect_vpn.h"

#include "core/config/focus/focus_service.h"
#include "core/config/focus/focusable.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "foundation/core/app_error.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/screens/home/widgets/connect_button_controller.h"
#include "presentation/screens/home/widgets/pulsing_circle.h"
#include "presentation/screens/home/widgets/subscription_info.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The round inner button: transparent, filled with the focus colour and edged 2 px in the theme's
// foreground colour while it has the keyboard focus (one of the two stands out from the status
// ring around it, whatever colour the ring has); its content is laid out by ButtonConnectVpn. The look follows how the focus came: by
// the keyboard or the focus registry it fills, by the pointer it does not; the window losing and
// regaining activation (or a popup opening and closing) hands the same focus back and keeps the
// look, also when the registry focused the button while its window was not active yet.
class CircleButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // The look flag alone is not enough: it keeps its value while the button has no focus, so the
    // real focus is asked as well.
    bool isFocusFilled() const { return hasFocus() && keyboardLook_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Without the focus look nothing is painted, so the ring behind shows through.
        if (!isFocusFilled())
            return;
        // Drawn once per size and colour: the ring's frames repaint the circle's edge.
        const QColor colour = CurrentTheme::data().focusColor;
        const QColor edge = CurrentTheme::data().hintColor;
        const qreal dpr = devicePixelRatioF();
        // The cache is compared in device pixels, so moving to a screen with another scale redraws
        // it: 200 x 200 at scale 1.5 needs a 300 x 300 pixmap.
        if (fill_.size() != size() * dpr || fillColour_ != colour || edgeColour_ != edge) {
            fill_ = QPixmap(size() * dpr);
            fill_.setDevicePixelRatio(dpr);
            fill_.fill(Qt::transparent);
            QPainter p(&fill_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            p.setPen(QPen(edge, 2));
            p.setBrush(Qt::NoBrush);
            // The 2 px pen is centred on an ellipse 2 px inside the bounds, so it covers 1 to 3 px
            // from them and its outer rim meets the fill's, which is inset by 1.
            p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
            fillColour_ = colour;
            edgeColour_ = edge;
        }
        // The ring's frames repaint a band of rectangles: one plain copy each.
        QPainter painter(this);
        for (const QRect& r : event->region()) {
            painter.setClipRect(r);
            // The target is in logical and the source in device pixels: at scale 1.5 a rectangle
            // at (10, 20) is read from (15, 30).
            painter.drawPixmap(QRectF(r), fill_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
    }
    // Only the circle takes the pointer, not the corners of its square: at 200 x 200 the corner
    // (0, 0) gives 20000 against a radius squared of 10000 and misses. The radius comes from the
    // width alone, so the button must stay square, which placeChildren() keeps with equal insets.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= (width() / 2.0) * (width() / 2.0);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // Focus that is merely handed back says nothing about keyboard or pointer, so the earlier
        // look stands.
        if (!handsBack(e->reason()))
            keyboardLook_ = Focusable::isKeyboardFocus(e->reason());
        update();
        QAbstractButton::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // When the focus really moves elsewhere, the default returns, so a pointer press does not
        // leave its unfilled look to a later focus set without an event.
        if (!handsBack(e->reason()))
            keyboardLook_ = true;
        update();
        QAbstractButton::focusOutEvent(e);
    }

private:
    static bool handsBack(Qt::FocusReason reason) { return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason; }

    // How the focus the button holds (or is handed back) came; set focus without an event (the
    // window inactive) counts as the registry's.
    bool keyboardLook_ = true;
    QPixmap fill_;
    QColor edgeColour_;
    QColor fillColour_;
};

// Shared by ActionText's size hint and painting, so both measure the same font.
TextStyle captionStyle() { return TextStyleApp::getTextStyle(TextNumberStyle::h1, {.isPrimary = false, .isSecondary = false}); }
} // namespace

// The side of the square in pixels: 85% of the width in portrait, else 55% of the height. 1000 x
// 800 gives 440 and 600 x 1000 gives 510; a square window counts as landscape.
int connectButtonSize(QSize window)
{
    const bool portrait = window.height() > window.width();
    return qRound(portrait ? window.width() * 0.85 : window.height() * 0.55);
}

// ---- ActionText --------------------------------------------------------------------------------

ActionText::ActionText(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

void ActionText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize ActionText::sizeHint() const
{
    const TextStyle style = captionStyle();
    const QFontMetricsF m(style.font());
    // The style's line height wins when it is positive; otherwise the font's own height is used.
    // Rounding up keeps the last fraction of a pixel from being cut.
    return QSize(qCeil(m.horizontalAdvance(text_)), qCeil(style.lineHeight() > 0 ? style.lineHeight() : m.height()));
}

void ActionText::paintEvent(QPaintEvent*)
{
    const TextStyle style = captionStyle();
    QFont font = style.font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text_);
    // A caption that is too wide is shrunk in proportion: 300 px of text in 240 px turns a 40 px
    // font into 32 px. This needs a font sized in pixels, as QFont reports -1 for one sized in
    // points; the floor of 1 is there because QFont rejects a pixel size of zero.
    if (natural > width() && natural > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * width() / natural)));
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- ConnectionStatusIndicator -----------------------------------------------------------------

ConnectionStatusIndicator::ConnectionStatusIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ConnectionStatusIndicator::setLook(const QString& label, bool red, bool visible)
{
    // The button re-renders every second of a session: an unchanged look lays nothing out again.
    if (label == label_ && red == red_ && visible == visible_)
        return;
    label_ = label;
    red_ = red;
    visible_ = visible;
    updateGeometry();
    update();
}

namespace {
TextStyle pillStyle() { return TextStyleApp::getTextStyle(TextNumberStyle::buttonS, {.isPrimary = false, .isSecondary = false}); }
} // namespace

QSize ConnectionStatusIndicator::sizeHint() const
{
    const QFontMetricsF m(pillStyle().font());
    // The text is centred, so the additions give 12 px at each side and 4 px above and below.
    return QSize(qCeil(m.horizontalAdvance(label_)) + 24, qCeil(m.height()) + 8);
}

void ConnectionStatusIndicator::paintEvent(QPaintEvent*)
{
    // Only the painting stops: the size hint ignores visible_, so the pill keeps its place during
    // loading. Taking it out of the layout is done by setVisible() in ButtonConnectVpn::render().
    if (!visible_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(red_ ? KitColors::accentRed() : CurrentTheme::data().disabledColor);
    // A radius of half the height turns both ends into semicircles.
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const TextStyle style = pillStyle();
    p.setFont(style.font());
    p.setPen(red_ ? KitColors::white() : CurrentTheme::data().primaryColor);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

// ---- ButtonConnectVpn --------------------------------------------------------------------------

const ConnectButtonDeps& ConnectButtonDeps::checked() const
{
    if (!vpn || !servers || !networkError || !subscription || !dns || !update || !port || !clock)
        throw Exception(QStringLiteral("button_connect_vpn: a holder, the port or the clock is missing"));
    return *this;
}

ButtonConnectVpn::ButtonConnectVpn(ConnectButtonDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    // Must stay ahead of the controller's creation, which dereferences the port and the clock.
    deps_.checked();
    controller_ = new ConnectButtonController(*deps_.port, *deps_.clock, this);
    // Created before the button: Qt stacks later siblings on top, so the button lies over the ring
    // and receives the pointer.
    ring_ = new PulsingCircle(this);
    button_ = new CircleButton(this);
    button_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] { press(); });

    auto* column = new QVBoxLayout(button_);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(8);
    column->addStretch();
    sessionSlot_ = new QWidget;
    // The slot keeps its 20 px while the session row inside it is hidden, so the content does not
    // jump when a tunnel comes up or ends.
    sessionSlot_->setFixedHeight(20);
    auto* sessionLayout = new QVBoxLayout(sessionSlot_);
    sessionLayout->setContentsMargins(0, 0, 0, 0);
    session_ = new CountdownTimerRow({.useHintColor = true, .isBoxed = false});
    sessionLayout->addWidget(session_, 0, Qt::AlignCenter);
    column->addWidget(sessionSlot_);
    updateIcon_ = new SvgIconApp({.asset = QStringLiteral("assets/icons/update.svg"), .size = 32, .accent = true});
    column->addWidget(updateIcon_, 0, Qt::AlignHCenter);
    status_ = new ConnectionStatusIndicator;
    column->addWidget(status_, 0, Qt::AlignHCenter);
    action_ = new ActionText;
    column->addWidget(action_);
    subscription_ = new SubscriptionInfo(*deps_.clock);
    column->addWidget(subscription_, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addStretch();

    // The state passed in is ignored because render() reads each holder anew. The child widgets
    // must all exist before these subscriptions, since the callbacks use them without a null test.
    const auto rerender = [this](const auto&) { render(); };
    watch(deps_.vpn, this, rerender);
    listen(deps_.vpn, this, [this](const VpnState& next) { controller_->onVpnChanged(deps_.vpn->transition().previous, next); });
    watch(deps_.servers, this, rerender);
    watch(deps_.networkError, this, rerender);
    watch(deps_.subscription, this, [this](const SubscriptionInfoState& s) { subscription_->render(s); });
    listen(deps_.subscription, this, [this](const SubscriptionInfoState& next) {
        // The connection status is read when the traffic changes, not remembered, because the
        // limit matters only while connected.
        controller_->onTrafficChanged(deps_.subscription->transition().previous.trafficInfo, next.trafficInfo, inputs().status);
    });
    listen(deps_.dns, this, [this](const DnsState& next) {
        controller_->onDnsChanged(deps_.dns->transition().previous.selectedDns, next.selectedDns, inputs().status);
    });
    watch(deps_.update, this, [this](const UpdateAppState& s) { setShouldUpdate(s.shouldUpdate); });
    // The caption and pill label are stored as finished strings, so a language change has to
    // produce them again.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { render(); });
    render();
}

ButtonConnectVpn::~ButtonConnectVpn() = default;

ConnectButtonInputs ButtonConnectVpn::inputs() const
{
    ConnectButtonInputs in;
    // Asks for the whole server list, so a search or filter that matches nothing does not put the
    // button into its loading look.
    in.hasServers = !deps_.servers->state().servers.isEmpty();
    in.shouldUpdateData = deps_.networkError->state().shouldUpdateData;
    in.status = deps_.vpn->state().status;
    return in;
}

void ButtonConnectVpn::setShouldUpdate(bool shouldUpdate)
{
    // The flag affects only the button's lower keyboard neighbour, which render() works out again.
    shouldUpdate_ = shouldUpdate;
    render();
}

// Takes a fresh snapshot at the press instead of relying on look_, so the action follows the state
// of that moment.
void ButtonConnectVpn::press() { controller_->press(inputs()); }

// The cast holds because the constructor creates button_ as a CircleButton and nothing here
// replaces it.
bool ButtonConnectVpn::isFocusFilled() const { return static_cast<const CircleButton*>(button_)->isFocusFilled(); }

void ButtonConnectVpn::render()
{
    const ConnectButtonInputs in = inputs();
    look_ = connectButtonLook(in, AppLocalizations::of());
    action_->setText(look_.caption);
    status_->setLook(look_.pillLabel, look_.pillRed, look_.pillVisible);
    // The pill and the update icon share one place: exactly one of them is unhidden, and the
    // hidden one takes no room in the column.
    status_->setVisible(!look_.updateIcon);
    updateIcon_->setVisible(look_.updateIcon);
    ring_->setInputs({.connected = in.status == VpnStatus::connected, .busy = look_.busy, .period = look_.period,
                      .animating = look_.animating});
    // Has to come before takeInitialFocus(), which tests whether the button is enabled; in the
    // other order the focus would wait for another render.
    button_->setEnabled(look_.enabled);
    takeInitialFocus();

    const std::optional<VpnState::Duration> duration = deps_.vpn->state().sessionDuration;
    // Both conditions are needed: a connected tunnel may have no duration yet, and a duration
    // without a connection is not shown.
    const bool showSession = in.status == VpnStatus::connected && duration.has_value();
    session_->setVisible(showSession);
    // The cast cuts fractions off, so 61.9 seconds show as 61.
    if (showSession)
        session_->setDuration(std::chrono::duration_cast<std::chrono::seconds>(*duration));

    const bool serverError = deps_.vpn->state().isServerError;
    const QString down = connectButtonDownNeighbour(serverError, shouldUpdate_);
    // render() runs every second of a session, so the focus entry is replaced only when the
    // neighbour below changes, or made on the first pass.
    if (!focusable_ || focusable_->neighbours() != FocusNeighbours{{DPadDirection::down, down}}) {
        // The old entry goes first, so two of them never carry the same id at once. Deleting null
        // on the first pass does nothing.
        delete focusable_;
        focusable_ = new Focusable(button_, {.id = QStringLiteral("home_vpn_button"),
                                             .neighbours = {{DPadDirection::down, down}},
                                             .onSelect = [this] { press(); }});
    }
}

void ButtonConnectVpn::takeInitialFocus()
{
    // While the button is still loading the wish stays pending, and the render that enables the
    // button fulfils it.
    if (!wantsInitialFocus_ || !button_->isEnabled())
        return;
    // Cleared before the request, so later renders do not pull the focus back from where the user
    // has moved it.
    wantsInitialFocus_ = false;
    FocusService::requestFocus(QStringLiteral("home_vpn_button"));
}

QSize ButtonConnectVpn::sizeHint() const { return {side_, side_}; }

void ButtonConnectVpn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Measured from the top-level window at each show. A side of zero or an unchanged one leaves
    // the present size alone.
    const int side = connectButtonSize(window()->size());
    if (side > 0 && side != side_) {
        side_ = side;
        setFixedSize(side_, side_);
    }
    // Show events repeat, but the first-frame work must run once, or the focus would jump to the
    // button each time the page comes back.
    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        // After the first frame: the session timer of a tunnel found running resumes, and the
        // keyboard starts on the button (its focus id is registered by then), as soon as it
        // takes presses.
        QTimer::singleShot(0, this, [this] {
            // Runs before the focus request. The timer has this widget as its context, so nothing
            // happens if the button is destroyed first.
            controller_->onFirstFrame();
            wantsInitialFocus_ = true;
            takeInitialFocus();
        });
    }
    // Needed besides resizeEvent(), which does not come when the size stays the same.
    placeChildren();
}

void ButtonConnectVpn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ButtonConnectVpn::placeChildren()
{
    ring_->setGeometry(rect());
    // The inner circle sits inside the ring's glow.
    const int inset = 28;
    // Equal insets keep the button square, as its circular hit test needs: a side of 440 leaves
    // 440 - 56 = 384.
    button_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    // With a 384 px button the subscription block may use 312 px. The 72 px exceed the column's
    // margins of 2 x 24, because the circle narrows towards its lower part; the floor of 0 covers
    // a button not yet sized.
    subscription_->setAvailableWidth(std::max(0, button_->width() - 72));
}
