/*
 * Offers the payment methods for a country code and turns the chosen one into a request for a
 * payment link. The popup draws its content from the selected method, the loading flag and the
 * last error: selectService and redirectToPayment change these and call render(), which removes
 * the old widgets and builds new ones. A method button therefore lives only until the next
 * render(), and its press reaches selectService through the event queue. The link request is a
 * coroutine that holds the popup weakly, because the popup may be closed before the answer comes.
 */
#include "presentation/screens/subscription/change_pay_subscription_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/layout/layout_clear.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One method: icon, name in capitals filling the row, the logos; filled in the accent red while
// selected (the theme's focus colour would hardly stand out from the popup). A press or, with the
// keyboard focus, Return, Enter or Space selects it; the focused one has a thicker border, in the
// accent colour, or in the hint colour on the red of the selected one.
class PaymentMethodButton : public QWidget {
public:
    // The selection is fixed for the life of a button: choosing another method makes new buttons
    // through render(), so nothing here has to change the fill or the name's colour afterwards.
    PaymentMethodButton(const PaymentMethodEntry& entry, bool selected, std::function<void()> onPress)
        : selected_(selected), onPress_(std::move(onPress))
    {
        setObjectName(QStringLiteral("payment_method_button"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus); // a press selects without taking the focus
        // The screenshots' layout check asks the selected one's fill to stand out.
        setProperty("layoutCheckFill", selected_);
        QList<FlexChild> logos;
        for (const auto& [asset, keep] : entry.logos)
            logos << new SvgIconApp({.asset = asset, .size = 24, .keepColors = keep});
        // Near-white on the selected one's red.
        auto* name = new TextApp({.text = entry.name.toUpper(), .role = TextNumberStyle::button,
                                  .color = selected ? std::optional<QColor>(KitColors::white()) : std::nullopt});
        name->setMinimumWidth(name->sizeHint().width()); // a name is never broken inside a word
        auto* row = new RowApp(
            {.children = {new SvgIconApp({.asset = entry.icon, .size = 24, .keepColors = entry.iconKeepsColors}),
                          expanded(name),
                          new RowApp({.children = logos, .mainAxisSize = MainAxisSize::min, .spacing = 8})},
             .spacing = 12});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->addWidget(row);
    }
    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = CurrentTheme::data();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // 1 without the focus, 2 with it, 3 with it on the selected button. The width is used
        // again below to inset the rectangle.
        const qreal border = hasFocus() ? (selected_ ? 3 : 2) : 1;
        const QColor focusBorder = selected_ ? theme.hintColor : theme.primaryColorLight;
        p.setPen(QPen(hasFocus() ? focusBorder : (selected_ ? theme.primaryColorLight : theme.hintColor), border));
        p.setBrush(selected_ ? theme.primaryColorLight : theme.primaryColor);
        // A pen is drawn centred on its path, so each side moves in by half the border: a border
        // of 3 gives 1.5, and the whole stroke stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only while the pointer is still over the button, so dragging off
        // before letting go selects nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            press();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Other keys go to QWidget, which leaves them unaccepted, so that a parent widget can
        // still handle them.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            press();
        else
            QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // paintEvent picks the border from hasFocus(), so both gaining and losing the focus need a
        // repaint.
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    // Queued: selecting rebuilds the list, this button among it.
    void press() { QMetaObject::invokeMethod(this, onPress_, Qt::QueuedConnection); }

    bool selected_;
    // Copied into the queued call. The button is the context object of that call, so Qt drops the
    // call if the button is destroyed before it runs.
    std::function<void()> onPress_;
};

// A text that wraps within the width the methods give the popup instead of widening it (the
// popup takes the width its content asks for).
void keepPopupWidth(QWidget* text)
{
    // The existing policy is changed and set back, so its vertical part and its height-for-width
    // flag stay as the text made them. Ignored then makes the layout disregard the width the text
    // would like.
    QSizePolicy policy = text->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    text->setSizePolicy(policy);
}

} // namespace

// "RU" gives russianCard, sberpay, sbp, stripe and cryptomus in this order; "DE" or an empty code
// gives only the last two. The comparison is exact, so "ru" counts as any other code. Names and
// descriptions are fixed in the language of the moment of the call.
QList<PaymentMethodEntry> paymentMethods(const QString& countryCode)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString card = QStringLiteral("assets/icons/credit_card.svg");
    const auto logo = [](const char* name, bool keep = true) {
        return QPair<QString, bool>(QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(name)), keep);
    };
    QList<PaymentMethodEntry> out;
    if (countryCode == QLatin1String("RU") || countryCode == QLatin1String("CN") || countryCode == QLatin1String("HK")) {
        out << PaymentMethodEntry{PaymentService::russianCard, t.russian_card(), card, false,
                                  {logo("mir"), logo("visa"), logo("mastercard")}, std::nullopt}
            << PaymentMethodEntry{PaymentService::sberpay, t.sberpay(), QStringLiteral("assets/icons/sberpay.svg"), true,
                                  {logo("sberbank")}, std::nullopt}
            << PaymentMethodEntry{PaymentService::sbp, t.fast_payment_system(), QStringLiteral("assets/icons/sbp.svg"), true,
                                  {logo("qr_code", false)}, t.sbp_commission()};
    }
    // The description joins the method's name and the note directly, so a space or punctuation
    // between them has to come from the note's own text.
    out << PaymentMethodEntry{PaymentService::stripe, t.foreign_card(), card, false,
                              {logo("visa"), logo("mastercard"), logo("apple_pay")},
                              t.foreign_card() + t.recurring_payments_note()}
        << PaymentMethodEntry{PaymentService::cryptomus, t.cryptocurrency(), QStringLiteral("assets/icons/tether.svg"), true,
                              {logo("bitcoin"), logo("ethereum"), logo("usdc")},
                              t.cryptocurrency() + t.recurring_payments_note()};
    return out;
}

ChangePaySubscriptionPopup::ChangePaySubscriptionPopup(Deps deps, std::optional<QString> countryCode, QWidget* parent)
    : QWidget(parent), deps_(deps)
{
    setObjectName(QStringLiteral("change_pay_subscription_popup"));
    // No country code becomes an empty string, which matches none of the special countries and
    // leaves the foreign methods.
    methods_ = paymentMethods(countryCode.value_or(QString()));
    // This widget stays for the life of the popup. render() only empties and refills its layout,
    // so the title and the close icon around it are not rebuilt.
    content_ = new QWidget;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    setPopupBody(this, new CustomPopup({.children = {content_},
                                        .title = AppLocalizations::of().payment_method(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    // The new state is not read: render() draws from the popup's own fields, so a purchase change
    // in itself neither ends the spinner nor changes the selection.
    listen(&deps_.purchase, this, [this](const PurchaseState&) { render(); });
    render();
}

void ChangePaySubscriptionPopup::selectService(PaymentService service)
{
    // A keyboard user stays on the method they chose, in the rebuilt list.
    const bool focusInList = content_->isAncestorOf(QApplication::focusWidget());
    // The focus was looked up before this point because render() takes away the button that holds
    // it.
    selected_ = service;
    error_.reset();
    render();
    // selectedButton_ is null after render() while a link is being asked for, as only the spinner
    // is drawn then.
    if (focusInList && selectedButton_) {
        selectedButton_->show();
        selectedButton_->setFocus(Qt::OtherFocusReason);
    }
    for (const PaymentMethodEntry& entry : methods_)
        if (entry.service == service)
            deps_.log.debug(QStringLiteral("change_pay_subscription_popup selectService ") + entry.name);
}

void ChangePaySubscriptionPopup::redirectToPayment()
{
    // A call before the first selection or during a running request does nothing. Reading
    // *selected_ below relies on this check.
    if (!selected_ || loading_)
        return;
    // Set before the request starts, so that the render() below already shows the spinner and a
    // repeated call stops at the check above.
    loading_ = true;
    error_.reset();
    render();
    // The service is copied and the purchase holder is captured on its own, so the running request
    // needs nothing from the popup, and a later selection cannot change which link was asked for.
    spawn(
        [self = QPointer<ChangePaySubscriptionPopup>(this), purchase = &deps_.purchase, service = *selected_]() -> QCoro::Task<> {
            // The popup may be deleted during this wait, so its members may be touched only after
            // the check of self that follows.
            const std::optional<QString> error = co_await purchase->getPaymentLink(service);
            if (!self)
                co_return;
            // Reached after success and failure alike. An empty error brings the methods back
            // without a message, a filled one puts its text under them; selected_ was not touched,
            // so the same method is still marked.
            self->loading_ = false;
            self->error_ = error;
            self->render();
        },
        QStringLiteral("change_pay_subscription_popup redirectToPayment"));
}

void ChangePaySubscriptionPopup::render()
{
    QLayout* layout = content_->layout();
    clearLayout(layout);
    // Both pointers refer to widgets that were just removed. They are cleared before the early
    // return below, so continueButton() gives null while the spinner is shown.
    continue_ = nullptr;
    selectedButton_ = nullptr;
    if (loading_) {
        auto* spinner = new CircularProgressLoader({});
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 32, 0, 32);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        layout->addWidget(box);
        return;
    }
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    for (const PaymentMethodEntry& entry : methods_) {
        // An empty selected_ equals no service, so before the first choice no button is filled.
        const bool selected = selected_ == entry.service;
        auto* button = new PaymentMethodButton(entry, selected, [this, service = entry.service] { selectService(service); });
        v->addWidget(button);
        if (selected)
            selectedButton_ = button;
        // Methods such as russianCard and sberpay carry no description, and selecting them adds no
        // text.
        if (selected && entry.description) {
            auto* description = new TextApp({.text = *entry.description, .role = TextNumberStyle::body, .isSecondary = true});
            description->setObjectName(QStringLiteral("payment_method_description"));
            keepPopupWidth(description);
            v->addWidget(description);
        }
    }
    if (error_) {
        auto* error = new ErrorText(*error_, true);
        error->setObjectName(QStringLiteral("payment_link_error"));
        keepPopupWidth(error);
        v->addWidget(error);
    }
    // CONTINUE exists only once a method is selected, and it stays after a failure so that the
    // request can be repeated.
    if (selected_) {
        continue_ = new ButtonMain({.action = [this] { redirectToPayment(); }, .text = AppLocalizations::of().continue_caps(),
                                    .style = ButtonStyleType::accent, .focusId = QStringLiteral("select_payment_service")});
        v->addWidget(continue_);
    }
    layout->addWidget(column);
}
