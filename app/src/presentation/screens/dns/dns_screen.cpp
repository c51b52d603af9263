/*
 * Builds the pane where a DNS server is chosen and the two dialogs that add and remove a user's
 * own server. DnsScreen makes its frame once; render() then drops the list and builds it anew from
 * the cubit's state, so a tap just starts a cubit call and the check marks are worked out from the
 * state that follows. The add dialog types into text controllers held by the cubit and shows its
 * error flags, while the remove dialog carries its own copy of the entry. After a co_await the add
 * dialog checks that it still exists and is shown before it touches its widgets.
 */
#include "presentation/screens/dns/dns_screen.h"

#include "core/config/focus/focus_service.h"
#include "core/config/focus/focusable.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/style/row_inset.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/dns_screen_rules.h"
#include "presentation/window_holders.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTrash = QStringLiteral("assets/icons/trash.svg");

// Upper-cases the text here, so callers pass the plain localized string.
QWidget* heading(const QString& text)
{
    // In line with the texts of the rows below it.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(scaledPx(kRowInset), 0, 0, 0);
    layout->addWidget(new TextApp({.text = text.toUpper(), .role = TextNumberStyle::body, .isSecondary = true}));
    return holder;
}

// Starts the popup's coroutine without waiting for it, so button callbacks can stay plain
// functions. The where text ends up in the task's label, for example "dns_screen openAdd".
void open(const std::shared_ptr<PopupHost>& popups, QWidget* popup, const char* where)
{
    runDetached(openPopup(popups, popup), QStringLiteral("dns_screen ") + QLatin1String(where));
}

} // namespace

// Lays out the parts that outlive a state change and keeps pointers to the two that render()
// needs, list_ and add_. The cubit is held by reference and must outlive the pane.
DnsScreen::DnsScreen(DnsCubit& cubit, std::shared_ptr<PopupHost> popups, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), cubit_(cubit), popups_(std::move(popups))
{
    setObjectName(kPaneKind);
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* header = new ScreenHeader({.title = t.dns_server(), .onClose = std::move(onClose), .closeFocusId = QStringLiteral("dns_close")});
    column->addWidget(header);
    // Below the header the pane scrolls: with the user's entries it outgrows the window.
    auto* scroll = new QScrollArea;
    // The content takes the viewport's width, so texts wrap to the pane; with the horizontal bar
    // switched off below, anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop: Tab goes to the entries inside
    // Viewport and content both leave their background unpainted, so the pane's own background
    // shows through; filling either one would hide it.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    // Keeps the rows 12 pixels clear of the viewport's right edge.
    body->setContentsMargins(0, 0, 12, 0);
    body->setSpacing(16);
    auto* description = new TextApp(t.dns_select_description(), TextNumberStyle::body);
    body->addWidget(description);
    auto* listHolder = new QWidget;
    // render() empties this layout completely, so nothing permanent may be put in it; the
    // description and the button are in the body layout instead.
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    body->addWidget(listHolder);
    // The button outlives the list's rebuilds; render() gives it the neighbours of each list.
    add_ = new ButtonMain({.action = [this] { open(popups_, new AddDnsServerPopup(cubit_), "openAdd"); },
                           .text = t.dns_add(),
                           .style = ButtonStyleType::color,
                           .focusId = DnsFocusIds::add});
    body->addWidget(add_);
    // Takes the spare height when the list is short, so the rows stay together at the top.
    body->addStretch();
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
    column->addWidget(scroll, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The constructor has no render() call of its own: the list is filled through this callback
    // and the language one below. Both use list_ and add_, so they are registered after those are
    // set.
    watch(&cubit_, this, [this](const DnsState&) { render(); });
    // header and description are captured as plain pointers; they are children of this pane, which
    // is also the context of the registration. The texts are fetched again inside, because the
    // outer t belongs to the constructor.
    onLanguageChanged(this, [this, header, description] {
        const AppLocalizations& t = AppLocalizations::of();
        header->setTitle(t.dns_server());
        description->setText(t.dns_select_description());
        add_->setText(t.dns_add());
        render(); // the headings and the entries' own texts
    });
}

// The pointers are good until the next render(), which deletes the rows and makes new ones.
// Headings are not in the list.
QList<QWidget*> DnsScreen::rows() const { return rows_; }

// Rebuilds the whole list instead of patching it, so rows, marks, focus ids and focus links all
// come from one state.
void DnsScreen::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    const DnsState& s = cubit_.state();
    // A layout item does not own its widget, so both are deleted. Taking index 0 each time empties
    // the layout without an index that shifts.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old pointers were deleted just above and must not be handed out by rows().
    rows_.clear();
    // The links depend on the two list sizes alone. With two popular entries and one custom entry
    // the code below looks up popular(0), popular(1), custom(0) and deleteCustom(0), so the table
    // and these loops must number the rows alike, from 0.
    const auto focus = dnsFocusTable(int(s.popularList.size()), int(s.customList.size()));
    // The button is kept while the rows around it change, so its links are renewed on each pass.
    add_->focusable()->setNeighbours(focus.at(DnsFocusIds::add));
    DnsCubit* cubit = &cubit_;
    // The helper captures by reference and is used within this call alone. The tile's callback
    // runs later and therefore copies the cubit pointer and the entry. A row is checked when a
    // selection exists and equals its entry; with no selection no row is checked.
    const auto addRow = [&](const DnsInfoModel& entry, const QString& id, IconButtonApp* trash) {
        const DnsDisplayTexts texts = dnsDisplayTexts(entry, t);
        auto* row = new ListTileCheckbox({.title = texts.name,
                                          .subtitle = texts.description,
                                          .iconButton = trash,
                                          .checked = s.selectedDns && *s.selectedDns == entry,
                                          .onChanged = [cubit, entry](bool) {
                                              // The new check value is ignored: a tap on the row
                                              // already checked selects the same entry again
                                              // instead of clearing the selection.
                                              runDetached(cubit->setDnsValue(entry), QStringLiteral("dns_screen setDnsValue"));
                                          },
                                          .round = true,
                                          .focusId = id,
                                          .neighbours = focus.at(id)});
        row->setObjectName(id);
        rows_ << row;
        list_->addWidget(row);
    };
    // The default entry is optional. Without it the list begins with the popular heading, and
    // rows() with the first popular entry.
    if (s.baseDns)
        addRow(*s.baseDns, DnsFocusIds::base, nullptr);
    list_->addWidget(heading(t.dns_popular()));
    for (int i = 0; i < s.popularList.size(); ++i)
        addRow(s.popularList[i], DnsFocusIds::popular(i), nullptr);
    list_->addWidget(heading(t.dns_custom()));
    for (int i = 0; i < s.customList.size(); ++i) {
        // A copy, because the trash callback may run after the state's list has been replaced.
        const DnsInfoModel entry = s.customList[i];
        // Made before its row, which takes it as a constructor argument. The callback holds its
        // own shared pointer to the popup host and does not use the pane.
        auto* trash = new IconButtonApp({.icon = kTrash,
                                         .action = [cubit, entry, popups = popups_] { open(popups, new RemoveDnsServerPopup(*cubit, entry), "openRemove"); },
                                         .focusId = DnsFocusIds::deleteCustom(i),
                                         .neighbours = focus.at(DnsFocusIds::deleteCustom(i))});
        addRow(entry, DnsFocusIds::custom(i), trash);
    }
}

// Both fields write into the cubit's controllers, so addUserDns() needs no arguments; the errors
// come back through the state and render().
AddDnsServerPopup::AddDnsServerPopup(DnsCubit& cubit, QWidget* parent) : QWidget(parent), cubit_(cubit)
{
    setObjectName(QStringLiteral("add_dns_server_popup"));
    // The controllers outlive the popup, so text left from an earlier opening is cleared before
    // the fields are built on them.
    cubit_.clearFields();
    const AppLocalizations& t = AppLocalizations::of();
    // Enter moves on to the address field. The id is a plain string that must match the focusId
    // given to address_ below.
    name_ = new TextFieldApp({.label = t.dns_name(),
                              .hint = t.dns_server(),
                              .controller = &cubit_.nameController(),
                              .clock = &Clock::current(),
                              .onSubmitted = [](const QString&) { FocusService::requestFocus(QStringLiteral("dns_address_field")); },
                              .focusId = QStringLiteral("dns_name_field"),
                              .autofocus = true});
    // Enter here moves the focus to the Add button and does not submit; a second key press on the
    // button does that.
    address_ = new TextFieldApp({.label = t.dns_address(),
                                 .hint = t.dns_address_hint(),
                                 .controller = &cubit_.addressController(),
                                 .clock = &Clock::current(),
                                 .onSubmitted = [](const QString&) { FocusService::requestFocus(QStringLiteral("dns_add_confirm")); },
                                 .focusId = QStringLiteral("dns_address_field"),
                                 .keyboardType = TextInputType::url});
    // The error lines keep their room while hidden (render() leaves their texts in them), so the
    // dialog neither grows nor moves (the dialog host centres it) when they appear.
    for (TextFieldApp* field : {name_, address_}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
        QSizePolicy policy = field->errorText()->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        field->errorText()->setSizePolicy(policy);
    }
    // Refused while a check runs, so the fields are not cleared under it. add_ is assigned further
    // down, which is fine because the action reads it when pressed.
    later_ = new ButtonMain({.action = [this] {
                                 if (add_->isLoading())
                                     return;
                                 cubit_.clearFields();
                                 closeTopPopup(this);
                             },
                             .text = t.later(),
                             .style = ButtonStyleType::transparent,
                             .focusId = QStringLiteral("dns_add_cancel")});
    add_ = new ButtonMain({.action = [this] { add(); }, .text = t.add(), .style = ButtonStyleType::color, .focusId = QStringLiteral("dns_add_confirm")});
    // The dialog is as wide as the address hint needs (the window's dialog host sizes a dialog
    // by its own width).
    if (auto* addressEditor = qobject_cast<QLineEdit*>(address_->editor())) {
        // The minimum width is the hint's text plus both margins plus 24. A hint 200 pixels wide
        // with margins of 12 on each side gives 200 + 12 + 12 + 24 = 248.
        const QMargins text = addressEditor->textMargins();
        addressEditor->setMinimumWidth(addressEditor->fontMetrics().horizontalAdvance(t.dns_address_hint()) + text.left() + text.right() + 24);
    }
    setPopupBody(this, new CustomPopup({.children = {name_, address_,
                                                     new RowApp({.children = {expanded(later_), expanded(add_)}, .spacing = 16})},
                                        .title = t.dns_add_title(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    // Registered last, since render() uses both fields.
    watch(&cubit_, this, [this](const DnsState&) { render(); });
}

void AddDnsServerPopup::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    name_->setError(cubit_.state().isNameError ? t.dns_enter_name() : QString());
    // A DNSCrypt stamp is refused for a reason of its own, which the hint's "sdns://" would
    // otherwise leave unexplained.
    const QString addressError = cubit_.state().isAddressStamp ? t.dns_stamps_not_supported() : t.dns_invalid_address();
    address_->setError(cubit_.state().isAddressError ? addressError : QString());
    // The texts are written after setError() and also when there is no error: the hidden line must
    // hold its real message to reserve the right height.
    name_->errorText()->setText(t.dns_enter_name());
    address_->errorText()->setText(addressError);
}

// Shows the button as busy until the cubit answers. On false the dialog stays open with the typed
// text, and render() shows which field was refused.
void AddDnsServerPopup::add()
{
    add_->setLoading(true);
    spawn([this]() -> QCoro::Task<> {
        // Taken before the await, while this is surely alive. Afterwards self tells whether the
        // dialog was deleted, and isPopupShown() whether it was closed but not deleted yet.
        QPointer<AddDnsServerPopup> self(this);
        const bool added = co_await cubit_.addUserDns();
        if (!self || !isPopupShown(self))
            co_return;
        add_->setLoading(false);
        if (added)
            closeTopPopup(this);
    }, QStringLiteral("dns_screen addUserDns"));
}

// The entry is taken by value and copied into the button's action, so a change of the cubit's list
// while the question is open does not affect what gets removed.
RemoveDnsServerPopup::RemoveDnsServerPopup(DnsCubit& cubit, DnsInfoModel entry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("remove_dns_server_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    DnsCubit* holder = &cubit;
    auto* cancel = new ButtonMain({.action = [this] { closeTopPopup(this); }, .text = t.cancel(), .style = ButtonStyleType::transparent,
                                   .focusId = QStringLiteral("dns_delete_cancel")});
    auto* remove = new ButtonMain({.action = [this, holder, entry] {
                                       // The task is given the cubit and the entry but nothing of
                                       // the popup, so the popup can close while it runs.
                                       runDetached(holder->removeUserDns(entry), QStringLiteral("dns_screen removeUserDns"));
                                       closeTopPopup(this);
                                   },
                                   .text = t.delete_action(),
                                   .style = ButtonStyleType::color,
                                   .focusId = QStringLiteral("dns_delete_confirm")});
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.dns_remove_question(), TextNumberStyle::title),
                                                     new TextApp(entry.title, TextNumberStyle::title),
                                                     new RowApp({.children = {expanded(cancel), expanded(remove)}, .spacing = 16})},
                                        .title = t.dns_remove_title(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch,
                                        .closeFocusId = QStringLiteral("dns_delete_close")}));
}

// The builder runs when a pane is wanted, so the cubit and the popup host are looked up then and
// not at registration. The close action looks up its cubit at the press and does nothing when
// there is none.
void registerDnsPane()
{
    SidePaneRegistry::add(DnsScreen::kPaneKind, [](const PaneDescriptor&) -> QWidget* {
        auto dns = readHolder<DnsCubit>();
        return new DnsScreen(*dns, findHolder<PopupHost>(), [] {
            if (auto panes = findHolder<AdaptiveScreenCubit>())
                panes->resetSettingsWidget();
        });
    });
}
