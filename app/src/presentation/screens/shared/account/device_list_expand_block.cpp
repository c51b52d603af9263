/*
 * Builds the device list of an account and the question asked before a device is removed. The
 * constructor makes the hint, the heading and the scroll view once; after that the subscription
 * holder decides which of hint and list is visible, and each change of the device holder rebuilds
 * the rows. A tap on the heading goes through toggle(), which flips the block's own flag and hands
 * it to the holder. A tap on a row's trash control opens the confirmation popup, whose confirm()
 * starts the removal on the same holder, so the row goes only when the holder publishes a new
 * list.
 */
#include "presentation/screens/shared/account/device_list_expand_block.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/shared/account/account_card_rules.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/layout_clear.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The delete control's icon stands this far inside its round button: the heading's arrow and the
// current-device label keep as far from the right, so every trailing part ends on one edge.
const int kTrailingInset = int((IconButtonApp::Params{}.size - IconButtonApp::Params{}.iconSize) / 2);

// The list's scroll view: as tall as the list, up to the limit, so that an open list is never
// squeezed to its heading by a layout that gives it only its hint (a popup, a scrolled page).
class FittedScroll : public QScrollArea {
public:
    // The height given to layouts is the content's own hint capped at limit. With a limit of 2000,
    // content 300 high asks for 300, and content 2600 high asks for 2000 and scrolls the rest. The
    // scroll area takes ownership of content.
    explicit FittedScroll(QWidget* content, int limit) : limit_(limit)
    {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus); // no stop: the list has no control for the keyboard
        // setWidget() turns the content's background filling on, so switching it off has to come
        // after that call; otherwise the list would paint a plain box over the surface behind it.
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        // Rows come and go inside the content, and this filter is how the scroll view learns that
        // its own height hint is out of date.
        content->installEventFilter(this);
        setMaximumHeight(limit);
    }

    QSize sizeHint() const override { return fitted(QScrollArea::sizeHint()); }
    // The minimum equals the preferred height, which is what stops a tight layout from squeezing
    // the list. A plain scroll area would accept a much smaller height.
    QSize minimumSizeHint() const override { return fitted(QScrollArea::minimumSizeHint()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A LayoutRequest on the content means that its hint may have changed, for example after a
        // row was added or the body hidden. updateGeometry() makes the outer layout ask sizeHint()
        // again. The event still goes on to the base class, which resizes the content.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Only the height is replaced; the width stays as the scroll area computed it. It reads
    // widget(), so the content must be set and stay set.
    QSize fitted(QSize size) const
    {
        size.setHeight(std::min(widget()->sizeHint().height(), limit_));
        return size;
    }

    int limit_;
};

// "Current device": dark text on a small light box; in the light theme, whose page is as light
// as the box, the box has an outline in the theme's foreground colour.
class CurrentDeviceLabel : public QWidget {
public:
    CurrentDeviceLabel()
    {
        setObjectName(QStringLiteral("current_device_label"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        text_ = new TextApp({.role = TextNumberStyle::body, .color = QColor::fromRgba(0xFF1E2025)});
        row->addWidget(text_);
        onLanguageChanged(this, [this] { text_->setText(AppLocalizations::of().account_current_device()); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is read at each paint, so a repaint is enough to pick up another theme.
        const bool outlined = !CurrentTheme::isDark();
        p.setPen(outlined ? QPen(CurrentTheme::data().hintColor, 1) : QPen(Qt::NoPen));
        p.setBrush(QColor::fromRgba(0xFFFDFDFD));
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps
        // the whole outline inside the widget and on the pixel grid.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    TextApp* text_;
};

// The heading row: a tap anywhere on it opens or closes the list.
class HeadingRow : public QWidget {
public:
    // onTap is called without a check for an empty function, so the caller must pass a real one.
    explicit HeadingRow(std::function<void()> onTap) : onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("device_list_heading"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only while the pointer is still over the row, so dragging off the
        // heading before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// Returns the row without a parent; the layout that the caller adds it to gives it an owner.
// Whether the row gets the label or the trash control depends on current alone.
QWidget* deviceRow(SubaccountCubit& devices, const DeviceModel& device, bool current, const std::function<void()>& afterDelete,
                   const std::shared_ptr<PopupHost>& popups)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("device_row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The name comes from the backend or a scanned code: plain text only.
    auto* name = new TextApp({.text = device.deviceName, .role = TextNumberStyle::title, .overflow = TextOverflow::ellipsis});
    // The layout check of the pictures: a long name is cut with an ellipsis by design.
    name->setProperty("layoutCheckAllowed", "elided: a device name may be longer than its row");
    // The name is the only item with a stretch, so it takes all the width left over and pushes the
    // label or the button to the right edge.
    layout->addWidget(name, 1, Qt::AlignVCenter);
    if (current) {
        layout->addWidget(new CurrentDeviceLabel);
        // The trash button has this inset built in around its icon, while the label has none, so
        // the row's right margin supplies it and replaces the zero margin set above.
        layout->setContentsMargins(0, 0, scaledPx(kTrailingInset), 0);
    } else {
        // The action may run long after this function returns, so it keeps copies: a guarded
        // pointer that turns null with the holder, making the tap do nothing, and the device by
        // value, because the holder's list can be replaced meanwhile. The shared pointer keeps the
        // popup host alive as long as the button.
        QPointer<SubaccountCubit> holder(&devices);
        auto* trash = new IconButtonApp({.icon = QStringLiteral("assets/icons/trash.svg"),
                                         .action = [holder, device, afterDelete, popups] {
                                             if (holder)
                                                 runDetached(openPopup(popups, new DeleteDeviceConfirmationPopup(*holder, device, afterDelete)),
                                                             QStringLiteral("device_list_expand_block delete"));
                                         }});
        trash->setObjectName(QStringLiteral("device_delete"));
        layout->addWidget(trash);
    }
    return row;
}

} // namespace

// Of the device only the mac is kept for later; the name is used here for the texts. The holder is
// kept by reference and must outlive the popup.
DeleteDeviceConfirmationPopup::DeleteDeviceConfirmationPopup(SubaccountCubit& devices, const DeviceModel& device,
                                                             std::function<void()> afterDelete, QWidget* parent)
    : QWidget(parent), devices_(devices), mac_(device.mac), afterDelete_(std::move(afterDelete))
{
    setObjectName(QStringLiteral("delete_device_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    cancel_ = new ButtonMain({.action = [this] { closeTopPopup(this); },
                              .text = t.cancel(),
                              .style = ButtonStyleType::transparent,
                              .focusId = QStringLiteral("delete_device_cancel")});
    confirm_ = new ButtonMain({.action = [this] { confirm(); },
                               .text = t.delete_action(),
                               .style = ButtonStyleType::color,
                               .focusId = QStringLiteral("delete_device_confirm")});
    auto* buttons = new RowApp({.children = {expanded(cancel_), expanded(confirm_)}, .spacing = 16});
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.account_delete_device_question().arg(device.deviceName), TextNumberStyle::body),
                                                     buttons},
                                        .title = t.account_delete_device_title().arg(device.deviceName),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

void DeleteDeviceConfirmationPopup::confirm()
{
    // The holder reloads the list when the removal is done; the popup does not wait for it.
    runDetached(devices_.deleteDevice(mac_), QStringLiteral("device_list_expand_block deleteDevice"));
    // Closing may destroy this popup together with its members, so the callback is copied to a
    // local first. It runs after the close because it may itself close the popup underneath, which
    // must be on top by then. An empty callback is allowed.
    const std::function<void()> after = afterDelete_;
    closeTopPopup(this);
    if (after)
        after();
}

DeviceListExpandBlock::DeviceListExpandBlock(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("device_list_expand_block"));
    // Checked before any widget is built, since the code below dereferences these pointers freely.
    // The argument has been moved from, so only params_ may be read.
    if (!params_.devices || !params_.subscription || !params_.popups)
        throw Exception(QStringLiteral("device_list_expand_block: a holder or the popup host is missing"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    hint_ = new TextApp({.role = TextNumberStyle::body});
    hint_->setContentsMargins(0, 8, 0, 8);
    column->addWidget(hint_);

    list_ = new QWidget;
    auto* listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 0, params_.heightLimit ? 32 : 0, 0);
    listColumn->setSpacing(12);
    auto* heading = new HeadingRow([this] { toggle(); });
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 8, scaledPx(kTrailingInset), 8);
    heading_ = new TextApp({.role = TextNumberStyle::title, .overflow = TextOverflow::ellipsis});
    headingRow->addWidget(heading_, 1);
    arrow_ = new SvgIconApp({.asset = QStringLiteral("assets/icons/arrow_down.svg"), .size = 24});
    headingRow->addWidget(arrow_);
    listColumn->addWidget(heading);
    body_ = new QWidget;
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(12);
    listColumn->addWidget(body_);
    // The scroll view stretches its content to the viewport; this takes the spare height, so the
    // heading and the rows stay together at the top.
    listColumn->addStretch();

    scroll_ = new FittedScroll(list_, params_.heightLimit.value_or(kDefaultHeightLimit));
    column->addWidget(scroll_);

    // The holder's flag is read into expanded_ just once, so a new block opens the way the holder
    // remembers it. From here on only toggle() changes the copy.
    expanded_ = params_.devices->state().isExpanded;
    onLanguageChanged(this, [this] {
        hint_->setText(AppLocalizations::of().account_sign_in_to_connect_device());
        heading_->setText(AppLocalizations::of().account_connected_devices());
    });
    // The watches come after all the widgets because their callbacks write to the hint, the scroll
    // view, the arrow and the rows.
    watch(params_.subscription, this, [this](const SubscriptionInfoState& s) {
        registered_ = s.isRegisteredUser;
        render();
    });
    watch(params_.devices, this, [this](const SubaccountState&) { renderDevices(); });
}

// Tells whether the list as a whole replaces the hint; a collapsed list, with only its heading
// visible, counts as shown too.
bool DeviceListExpandBlock::isListShown() const { return registered_; }

void DeviceListExpandBlock::render()
{
    hint_->setVisible(!registered_);
    scroll_->setVisible(registered_);
}

// expanded_ must change before the holder is told: a state change that follows runs
// renderDevices(), which sets the body's visibility from expanded_.
void DeviceListExpandBlock::toggle()
{
    expanded_ = !expanded_;
    body_->setVisible(expanded_);
    params_.devices->toggleExpanded(expanded_);
}

void DeviceListExpandBlock::renderDevices()
{
    const SubaccountState& s = params_.devices->state();
    const bool up = s.isExpanded;
    // Deleting the old arrow also takes it out of the heading's layout, so the new one, added at
    // the end, lands in the same place to the right of the text.
    delete arrow_;
    arrow_ = new SvgIconApp({.asset = up ? QStringLiteral("assets/icons/arrow_up.svg") : QStringLiteral("assets/icons/arrow_down.svg"),
                             .size = 24});
    // The cast relies on the constructor, which put heading_ into a horizontal box layout
    // installed on the heading row.
    static_cast<QHBoxLayout*>(heading_->parentWidget()->layout())->addWidget(arrow_);

    clearLayout(rows_);
    // The widgets behind these pointers went with the cleared layout, so the list is emptied with
    // it and refilled in the holder's order.
    deviceRows_.clear();
    for (const DeviceModel& device : s.deviceList) {
        QWidget* row = deviceRow(*params_.devices, device, isCurrentDevice(device.mac, s.deviceId), params_.afterDelete, params_.popups);
        rows_->addWidget(row);
        deviceRows_ << row;
    }
    body_->setVisible(expanded_);
}

// Collapsing only hides the body: the rows stay built in deviceRows_, and this returns an empty
// list until the block is opened again.
QList<QWidget*> DeviceListExpandBlock::deviceRows() const
{
    return expanded_ ? deviceRows_ : QList<QWidget*>{};
}
