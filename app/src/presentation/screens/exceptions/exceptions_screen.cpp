/*
 * Shows and edits the lists of websites, services and applications that are exceptions to the VPN
 * setting. ExceptionsScreen holds the choice between the two outbounds, a reconnect banner and two
 * ExceptionTypeSection halves, and re-renders them at each cubit state. The sections open the
 * popups, which call the cubit in coroutines; results return as new states that rebuild the rows,
 * and failures as the state's error flag or, for a domain, as the call's result. Rows are remade
 * on each render, so their callbacks copy what they need, and popups check that they still exist
 * after each co_await.
 */
#include "presentation/screens/exceptions/exceptions_screen.h"

#include "core/config/focus/focusable.h"
#include "core/config/focus/tab_order.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/window_holders.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Focus ids of the services popup's tick rows: the prefix and the row's index.
const QString kServiceRowId = QStringLiteral("exceptions_add_service_item_");
// A prefix of its own, because service and application rows are both numbered from 0 and would
// otherwise share focus ids.
const QString kProcessRowId = QStringLiteral("exceptions_add_process_item_");

const QString kExceptionTrash = QStringLiteral("assets/icons/trash.svg");
const QColor kBannerRed(0xFF, 0x06, 0x33);

// Starts the popup without waiting for it; where names the caller in the task's label.
void openSectionPopup(const std::shared_ptr<PopupHost>& popups, QWidget* popup, const char* where)
{
    runDetached(openPopup(popups, popup), QStringLiteral("exceptions_screen ") + QLatin1String(where));
}

// Hidden first and deleted later: a row that holds the focus parks it, and its row made anew
// takes it back.
void clearLayout(QVBoxLayout* layout)
{
    // Stretches have no widget, hence the check. The layout item is deleted at once, as the layout
    // no longer owns it; the widget goes when control is back in the event loop, so a row may be
    // cleared from within its own callback.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// An application's picture from its icon bytes; a service's from its web address (https only,
// size-capped); the fallback when there is none or it cannot be shown. Websites have none.
QWidget* iconOf(const ExceptionModel& item, const PictureSource& pictures)
{
    // The kind is found by dynamic type, so the item must be the concrete object and not a sliced
    // copy of its base.
    if (const auto* app = dynamic_cast<const AppExceptionModel*>(&item)) {
        QPixmap picture;
        // False for empty bytes as well as for bytes that are no readable image; both get the
        // fallback.
        if (!picture.loadFromData(app->icon()))
            return ImagesSvgApp::pictureIcon(24);
        auto* label = new QLabel;
        label->setFixedSize(24, 24);
        // The longer side becomes 24 and the proportions stay: a 48 by 24 picture is drawn 24 by
        // 12 inside the fixed 24 by 24 label, so names still line up.
        label->setPixmap(picture.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return label;
    }
    if (const auto* service = dynamic_cast<const ServiceExceptionModel*>(&item)) {
        // A missing address and one made of blanks count the same, so no request is started for
        // either.
        if (!service->icon() || service->icon()->trimmed().isEmpty())
            return ImagesSvgApp::pictureIcon(24);
        // Strict mode turns a malformed address into an invalid QUrl instead of repairing it. The
        // blanks are trimmed first because they alone would make it invalid.
        return new NetworkPictureWidget(
            {.url = QUrl(service->icon()->trimmed(), QUrl::StrictMode), .fallbackAsset = ImagesSvgApp::pictureIconAsset, .source = pictures});
    }
    return nullptr;
}

// Icon, name and trash; a tap opens the delete popup (none for the copy inside that popup).
QWidget* itemRow(const ExceptionModel& item, const PictureSource& pictures, const QString& focusId, const FocusNeighbours& neighbours,
                 std::function<void()> onTap)
{
    // The trash and the focus id belong to the same tile. The delete popup passes an empty id, no
    // neighbours and an empty onTap to show the same row without an action.
    auto* row = new ListTileIcon({.title = item.name(), .icon = kExceptionTrash, .action = std::move(onTap), .focusId = focusId,
                                  .leading = iconOf(item, pictures), .neighbours = neighbours});
    row->setObjectName(focusId);
    // A long domain is one word that cannot wrap.
    row->titleText()->setOverflow(TextOverflow::ellipsis);
    return row;
}

// A tick row of the add-services popup: icon, name, square mark.
QWidget* tickRow(const ExceptionModel& item, const PictureSource& pictures, bool ticked, const QString& focusId, const FocusNeighbours& neighbours,
                 std::function<void()> toggle)
{
    // The tile's new value is dropped, since toggle already carries the ticked state the row was
    // built with.
    auto* row = new ListTileCheckbox({.title = item.name(), .leading = iconOf(item, pictures), .checked = ticked,
                                      .onChanged = [toggle = std::move(toggle)](bool) { toggle(); },
                                      .focusId = focusId, .neighbours = neighbours});
    row->setObjectName(focusId);
    row->titleText()->setOverflow(TextOverflow::ellipsis);
    return row;
}

QWidget* sectionHeading(const QString& text)
{
    auto* t = new TextApp({.text = text.toUpper(), .role = TextNumberStyle::body, .isSecondary = true});
    t->setContentsMargins(0, 8, 0, 0);
    return t;
}

// Copies the concrete type and then hands it out as its base, so the dynamic type survives for
// iconOf(). The shared pointer lets rows and popups keep the item after the cubit's list has
// changed.
template <typename T>
std::shared_ptr<const ExceptionModel> copyOf(const T& item)
{
    return std::make_shared<T>(item);
}

} // namespace

// The text is set by the language callback alone, so it has no initial value here. The banner
// starts hidden; ExceptionsScreen shows it when the VPN state asks for a reconnect.
NeedReconnectVpnHint::NeedReconnectVpnHint(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 10, 16, 10);
    auto* text = new TextApp({.role = TextNumberStyle::body, .alignment = Qt::AlignHCenter, .color = QColor(Qt::white)});
    l->addWidget(text);
    onLanguageChanged(text, [text] { text->setText(AppLocalizations::of().exceptions_restart_vpn()); });
    setVisible(false);
}

void NeedReconnectVpnHint::paintEvent(QPaintEvent*)
{
    // Without a pen no outline is drawn, and antialiasing smooths the round corners. The fill
    // covers the whole widget, so the text's distance from the edge comes from the layout margins.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBannerRed);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// One class serves both halves, with the websites flag choosing lists, texts, ids and popups. The
// search text belongs to the section, so filtering one half leaves the other alone and changes
// nothing in the cubit.
ExceptionTypeSection::ExceptionTypeSection(ExceptionsCubit& cubit, bool websites, std::shared_ptr<PopupHost> popups, PictureSource pictures,
                                           QWidget* parent)
    : QWidget(parent), cubit_(cubit), websites_(websites), popups_(std::move(popups)), pictures_(std::move(pictures)),
      searchText_(std::make_unique<TextEditingController>())
{
    const AppLocalizations& t = AppLocalizations::of();
    // The section takes its half's height; its list scrolls within it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto type = websites ? DeleteExceptionPopupType::deleteAllDomains : DeleteExceptionPopupType::deleteAllServicesAndApps;
    // The button actions capture this pointer and copies of the popup host and pictures, not the
    // section itself.
    ExceptionsCubit* holder = &cubit_;
    deleteAll_ = new IconButtonApp({.icon = kExceptionTrash,
                                    .action = [holder, type, popups = popups_] { openSectionPopup(popups, new DeleteExceptionPopup(*holder, type), "openDeleteAll"); },
                                    .focusId = websites ? QStringLiteral("exceptions_delete_all_domains")
                                                        : QStringLiteral("exceptions_delete_all_services")});
    auto* title = new TextApp({.role = TextNumberStyle::h3});
    column->addWidget(new RowApp({.children = {expanded(title), deleteAll_}}));
    // Typing changes no cubit state, so the field calls render() directly to filter the rows.
    search_ = new TextFieldApp({.controller = searchText_.get(),
                                .clock = &Clock::current(),
                                .onChanged = [this](const QString&) { render(); },
                                .focusId = websites ? QStringLiteral("exceptions_domain_search_field")
                                                    : QStringLiteral("exceptions_service_search_field"),
                                .clearIcon = true});
    column->addWidget(search_);
    auto* listHolder = new QWidget;
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(2);
    scroll_ = verticalScroll(listHolder);
    column->addWidget(scroll_, 1);
    // Which popup opens is decided at the press: whether anything is left to add may have changed
    // since the button was made.
    auto* add = new ButtonMain({.action = [holder, websites, popups = popups_, pictures = pictures_] {
                                          if (websites)
                                              openSectionPopup(popups, new AddDomainExceptionPopup(*holder), "openAddDomain");
                                          else if (holder->hasAvailableItemsToAdd())
                                              openSectionPopup(popups, new AddServiceExceptionsPopup(*holder, pictures), "openAddServices");
                                          else
                                              openSectionPopup(popups, new NoServiceToAddPopup, "openNoService");
                                      },
                                      .text = websites ? t.exceptions_add_website() : t.exceptions_add_service(),
                                      .style = ButtonStyleType::outlined,
                                      .focusId = websites ? QStringLiteral("exceptions_add_domain") : QStringLiteral("exceptions_add_service")});
    column->addWidget(add);
    // Every text again on a language change.
    onLanguageChanged(this, [this, title, add] {
        const AppLocalizations& t = AppLocalizations::of();
        title->setText(websites_ ? t.exceptions_websites() : t.exceptions_services());
        search_->setHint(t.exceptions_search());
        add->setText(websites_ ? t.exceptions_add_website() : t.exceptions_add_service());
    });
    // Fills the list at once, without waiting for a cubit state.
    render();
}

// Defined here, where TextEditingController is a complete type, as the unique_ptr needs that to
// delete it.
ExceptionTypeSection::~ExceptionTypeSection() = default;

// Names in the order drawn, after the search filter.
QStringList ExceptionTypeSection::shownNames() const { return shown_; }
bool ExceptionTypeSection::showsIllustration() const { return illustration_; }

// Collects the items, filters them by the search text and rebuilds the rows with their focus
// links. It runs for cubit states, for typing and for language changes, so it must be repeatable
// and keep nothing from the previous rows.
void ExceptionTypeSection::render()
{
    // The items of the section, each with what opens its delete popup.
    std::vector<std::shared_ptr<const ExceptionModel>> items;
    if (websites_) {
        for (const auto& d : cubit_.currentDomainList())
            items.push_back(copyOf(d));
    } else {
        // Services come first and applications follow in the same numbering: with two services and
        // one application the application's row is exceptions_service_item_2.
        for (const auto& s : cubit_.currentServiceList())
            items.push_back(copyOf(s));
        for (const auto& a : cubit_.currentAppList())
            items.push_back(copyOf(a));
    }
    // Decided by all items and not by the filtered ones. If a search without matches hid the
    // field, the user could not change the text again.
    deleteAll_->setVisible(!items.empty());
    search_->setVisible(!items.empty());

    clearLayout(list_);
    shown_.clear();
    const QString prefix = websites_ ? QStringLiteral("exceptions_domain_item_") : QStringLiteral("exceptions_service_item_");
    const QString allId = websites_ ? QStringLiteral("exceptions_delete_all_domains") : QStringLiteral("exceptions_delete_all_services");
    std::vector<std::shared_ptr<const ExceptionModel>> shown;
    // Row numbers below count the filtered items, so the ids run without gaps and the up and down
    // links lead to rows that exist.
    for (const auto& item : items)
        if (matchesSearch(item->name(), searchText_->text()))
            shown.push_back(item);
    ExceptionsCubit* holder = &cubit_;
    QList<QWidget*> rows;
    for (size_t i = 0; i < shown.size(); ++i) {
        // With three rows, row 0 goes up to the delete-all button and down to row 1, row 1 to rows
        // 0 and 2, and row 2 up to row 1 with no link down.
        FocusNeighbours n{{DPadDirection::up, i == 0 ? allId : prefix + QString::number(i - 1)}};
        if (i + 1 < shown.size())
            n[DPadDirection::down] = prefix + QString::number(i + 1);
        // Sideways every row leads to the other half's delete-all button, right from the websites
        // and left from the services.
        if (websites_)
            n[DPadDirection::right] = QStringLiteral("exceptions_delete_all_services");
        else
            n[DPadDirection::left] = QStringLiteral("exceptions_delete_all_domains");
        // The shared pointer goes into the callback, so the popup gets this very item even if the
        // rows were rebuilt meanwhile.
        const auto item = shown[i];
        rows << itemRow(*item, pictures_, prefix + QString::number(i), n, [holder, item, popups = popups_, pictures = pictures_] {
            openSectionPopup(popups, new DeleteExceptionPopup(*holder, DeleteExceptionPopupType::deleteException, item, pictures), "openDelete");
        });
        list_->addWidget(rows.last());
        shown_ << item->name();
    }
    // Rows made after the page was shown would come last to Tab: they go where the list stands.
    placeStopsInTabOrder(scroll_, rows);
    // True for an empty section and also for a search that matches nothing, so the picture stands
    // for both.
    illustration_ = shown.empty();
    if (illustration_)
        list_->addWidget(new SvgPictureApp({.asset = websites_ ? QStringLiteral("assets/images/svg/sites_polygon.svg")
                                                               : QStringLiteral("assets/images/svg/services_polygon.svg"),
                                            .size = QSizeF(160, 120)}),
                         0, Qt::AlignHCenter);
    // Keeps a few rows at the top instead of spreading them over the height.
    list_->addStretch();
}

// Creates all widgets first and registers the listeners after, because render() touches both
// buttons, the hint and both sections. The exceptions cubit is required; the VPN and auth cubits
// may be null, and their listeners are then left out.
ExceptionsScreen::ExceptionsScreen(Params params, QWidget* parent) : QWidget(parent), cubit_(*params.exceptions)
{
    setObjectName(QStringLiteral("ExceptionsScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    ExceptionsCubit* holder = &cubit_;
    // A choice made with the mouse leaves the keyboard focus on neither choice, so that only the
    // chosen one looks chosen.
    const auto choose = [this, holder](ExceptionOutboundType type) {
        // The focus is taken from a button that holds it but is not the chosen one. Choosing
        // direct while proxy_ has the focus gives false != true, so it is cleared; with the focus
        // on direct_ it is true != true, so it stays.
        for (ButtonMain* button : {direct_, proxy_})
            if (button->hasFocus() && (button == direct_) != (type == ExceptionOutboundType::direct))
                button->clearFocus();
        holder->changeOutboundType(type);
    };
    direct_ = new ButtonMain({.action = [choose] { choose(ExceptionOutboundType::direct); },
                              .text = t.exceptions_always_without_vpn(),
                              .keepCase = true,
                              .fullWidth = false,
                              .focusId = QStringLiteral("exceptions_outbounds_item_direct")});
    proxy_ = new ButtonMain({.action = [choose] { choose(ExceptionOutboundType::proxy); },
                             .text = t.exceptions_always_with_vpn(),
                             .keepCase = true,
                             .fullWidth = false,
                             .focusId = QStringLiteral("exceptions_outbounds_item_proxy")});
    hint_ = new TextApp({.text = {}, .role = TextNumberStyle::body, .alignment = Qt::AlignHCenter});
    banner_ = new NeedReconnectVpnHint;
    websites_ = new ExceptionTypeSection(cubit_, true, params.popups, params.pictures);
    services_ = new ExceptionTypeSection(cubit_, false, params.popups, params.pictures);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    column->addWidget(new RowApp({.children = {direct_, proxy_}, .mainAxisAlignment = MainAxisAlignment::center, .spacing = 16}));
    column->addWidget(hint_);
    // The wrapper supplies the 24 pixel side margins, since the column itself has none.
    auto* bannerRow = new QWidget;
    auto* bannerLayout = new QHBoxLayout(bannerRow);
    bannerLayout->setContentsMargins(24, 0, 24, 0);
    bannerLayout->addWidget(banner_);
    column->addWidget(bannerRow);
    // The websites are the main content and the services the side element. The stretch of 1 gives
    // this container the height left by the rows above it.
    column->addWidget(new AdaptiveScreenContainer({.mainContent = websites_,
                                                   .sideElement = services_,
                                                   .panes = findHolder<AdaptiveScreenCubit>().get(),
                                                   .navigator = params.navigator,
                                                   .log = params.pictures.log}),
                      1);

    watch(&cubit_, this, [this](const ExceptionsState&) { render(); });
    // render() does not set the two captions, so they are renewed here; the hint depends on both
    // language and choice and is left to render().
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] {
        direct_->setText(AppLocalizations::of().exceptions_always_without_vpn());
        proxy_->setText(AppLocalizations::of().exceptions_always_with_vpn());
        render();
    });
    // Held as a QPointer because the callbacks may run after the VPN cubit is gone.
    if (QPointer<VpnCubit> vpn = params.vpn) {
        watch(vpn.data(), banner_, [this](const VpnState& s) { banner_->setShown(s.shouldReconnect); });
        // The first function compares the two states and checks the pointer, and the second acts
        // on it. The VPN status is read at that moment, so a change of exceptions is judged
        // against the current connection.
        listen(&cubit_, this, [vpn](const ExceptionsState& prev, const ExceptionsState& next) {
            return vpn && shouldAskReconnect(prev, next, vpn->state().status);
        }, [vpn](const ExceptionsState&) { vpn->setNeedReconnect(true); });
    }
    // Only the step into verified loads the data. A later auth state that is verified again does
    // not start another load.
    if (params.auth)
        listen(params.auth, this, [](const AuthState& prev, const AuthState& next) {
            return prev.status != AuthStatus::verified && next.status == AuthStatus::verified;
        }, [holder](const AuthState&) { runDetached(holder->loadData(), QStringLiteral("exceptions_screen loadData")); });
}

// Colours exactly one of the two buttons, picks the matching hint and has both sections rebuild.
// The choice is read from the cubit, so the look follows the state and not the press.
void ExceptionsScreen::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool direct = cubit_.isDirectOutboundSelected();
    direct_->setStyleType(direct ? ButtonStyleType::color : ButtonStyleType::transparent);
    proxy_->setStyleType(direct ? ButtonStyleType::transparent : ButtonStyleType::color);
    hint_->setText(direct ? t.exceptions_hint_direct() : t.exceptions_hint_proxy());
    websites_->render();
    services_->render();
}

// The typed text is in a controller owned by the popup, so each opening starts with an empty
// field.
AddDomainExceptionPopup::AddDomainExceptionPopup(ExceptionsCubit& cubit, QWidget* parent)
    : QWidget(parent), cubit_(cubit), text_(std::make_unique<TextEditingController>())
{
    setObjectName(QStringLiteral("add_domain_exception_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // Enter takes the same path as the Add button, which is why add() has to guard itself against
    // a second call.
    field_ = new TextFieldApp({.hint = QStringLiteral("example.com"),
                               .controller = text_.get(),
                               .clock = &Clock::current(),
                               .onSubmitted = [this](const QString&) { add(); },
                               .focusId = QStringLiteral("exceptions_add_domain_field"),
                               .keyboardType = TextInputType::url});
    // The field keeps the height of its text when its error line shows.
    field_->editor()->setMinimumHeight(field_->editor()->sizeHint().height());
    field_->field()->setMinimumHeight(field_->field()->sizeHint().height());
    // Does nothing while a domain is being added, so the popup stays to show the result. add_ is
    // assigned after this button but read at the press.
    auto* later = new ButtonMain({.action = [this] {
                                      if (!add_->isLoading())
                                          closeTopPopup(this);
                                  },
                                  .text = t.later(),
                                  .style = ButtonStyleType::transparent,
                                  .focusId = QStringLiteral("exceptions_add_domain_cancel")});
    add_ = new ButtonMain({.action = [this] { add(); }, .text = t.add(), .style = ButtonStyleType::color,
                           .focusId = QStringLiteral("exceptions_add_domain_confirm")});
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.exceptions_add_website_description(), TextNumberStyle::title), field_,
                                                     new RowApp({.children = {expanded(later), expanded(add_)}, .spacing = 16})},
                                        .title = t.exceptions_add_website(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

// Defined here for the same reason as the section's destructor: the unique_ptr deletes a complete
// type.
AddDomainExceptionPopup::~AddDomainExceptionPopup() = default;

// Sends the domain to the cubit and either closes the popup or shows the error under the field. An
// empty text is not stopped here but passed on like any other.
void AddDomainExceptionPopup::add()
{
    if (add_->isLoading())
        return;
    add_->setLoading(true);
    // The old message goes before the new attempt, so it is not read as its result.
    field_->setError({});
    // Built before the coroutine starts, so later typing or a change of the outbound does not
    // alter it. " Example.COM " is sent as "example.com".
    const DomainExceptionModel domain(0, text_->text().trimmed().toLower(), cubit_.state().selectedOutbound);
    spawn([this, domain]() -> QCoro::Task<> {
        // Made before the await; afterwards nothing of this may be used until self has been
        // checked. A popup that was closed meanwhile drops the result.
        QPointer<AddDomainExceptionPopup> self(this);
        const std::optional<QString> result = co_await cubit_.addDomain(domain);
        if (!self || !isPopupShown(self))
            co_return;
        add_->setLoading(false);
        // The cubit's answer is turned into a text for the user. No text means success and closes
        // the popup.
        if (const auto error = addDomainError(result, AppLocalizations::of())) {
            field_->setError(*error);
            // The user mends the address where it was typed.
            if (QWidget* editor = field_->editor())
                editor->setFocus(Qt::OtherFocusReason);
        } else
            closeTopPopup(this);
    }, QStringLiteral("exceptions_screen addDomain"));
}

// Ticks are kept in the cubit and not in the popup, so they survive each rebuild of the rows. The
// cubit is held by a QPointer, since the destructor and the coroutines may run after it is gone.
AddServiceExceptionsPopup::AddServiceExceptionsPopup(ExceptionsCubit& cubit, PictureSource pictures, QWidget* parent)
    : QWidget(parent), cubit_(&cubit), pictures_(std::move(pictures))
{
    setObjectName(QStringLiteral("add_service_exceptions_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The search text is in the cubit's controller, so it would outlast the popup; the destructor
    // clears it. Typing rebuilds the lists directly.
    auto* search = new TextFieldApp({.hint = t.exceptions_search(),
                                     .controller = &cubit.searchController(),
                                     .clock = &Clock::current(),
                                     .onChanged = [this](const QString&) { renderLists(); },
                                     .focusId = QStringLiteral("exceptions_add_service_search_field"),
                                     .clearIcon = true});
    auto* content = new QWidget;
    lists_ = new QVBoxLayout(content);
    lists_->setContentsMargins(0, 0, 0, 0);
    lists_->setSpacing(2);
    scroll_ = verticalScroll(content);
    QScrollArea* scroll = scroll_;
    // Measured once, when the popup is made. Without an active window 652 and 800 stand in: the
    // list is then int(652 * 0.35) = 228 high and the popup at least 480 wide.
    const QWidget* top = QApplication::activeWindow();
    scroll->setMaximumHeight(int((top ? top->height() : 652) * 0.35));
    // Equal minimum and maximum fix the height, so the dialog does not change size as the search
    // shortens the lists.
    scroll->setMinimumHeight(scroll->maximumHeight());
    // The field may not grow past its own height, so spare height does not stretch it.
    search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    error_ = new ErrorText({}, true);
    error_->setVisible(false);
    // The focus id ends in cancel, but the button opens the file picker through chooseFile().
    choose_ = new ButtonMain({.action = [this] { chooseFile(); }, .text = t.exceptions_choose_file(), .style = ButtonStyleType::outlined,
                              .focusId = QStringLiteral("exceptions_add_cancel")});
    add_ = new ButtonMain({.action = [this] { add(); }, .text = t.add(), .style = ButtonStyleType::color,
                           .focusId = QStringLiteral("exceptions_add_confirm")});
    // One width in every look, the widest a dialog takes in the window (3/5 of its width): it
    // would otherwise take the lists' width, which the scroll area reports once and keeps, and
    // share that out to the two buttons by their captions.
    setMinimumWidth(int((top ? top->width() : 800) * 0.6));
    setPopupBody(this, new CustomPopup({.children = {search, scroll, error_,
                                                     new RowApp({.children = {expanded(choose_), expanded(add_)}, .spacing = 16})},
                                        .title = t.exceptions_add_service(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    // Registered after lists_, scroll_ and both buttons exist, as renderLists() uses all of them.
    watch(cubit_.data(), this, [this](const ExceptionsState&) { renderLists(); });
}

AddServiceExceptionsPopup::~AddServiceExceptionsPopup()
{
    // Closing the popup in any way clears the search text.
    if (cubit_)
        cubit_->searchController().clear();
}

// Rebuilds both lists from the filtered items and the state's ticks, then renews the buttons'
// focus links. It runs for typing and for each cubit state, so a toggle shows up through the state
// it causes.
void AddServiceExceptionsPopup::renderLists()
{
    if (!cubit_)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    clearLayout(lists_);
    const ExceptionsState& s = cubit_->state();
    ExceptionsCubit* holder = cubit_.data();
    QList<QWidget*> rows;
    // Used inside this call alone, hence the capture by reference; toggle is moved on into the row
    // and must own what it uses.
    const auto row = [&](const ExceptionModel& item, bool ticked, int i, int count, std::function<void()> toggle) {
        const QString prefix = dynamic_cast<const AppExceptionModel*>(&item) ? kProcessRowId : kServiceRowId;
        // Each list is linked by itself. With three rows, row 0 goes up to itself and down to row
        // 1, and row 2 goes up to row 1 and down to the confirm button.
        FocusNeighbours n{{DPadDirection::up, prefix + QString::number(i == 0 ? 0 : i - 1)},
                          {DPadDirection::down, i + 1 < count ? prefix + QString::number(i + 1) : QStringLiteral("exceptions_add_confirm")}};
        rows << tickRow(item, pictures_, ticked, prefix + QString::number(i), n, std::move(toggle));
        lists_->addWidget(rows.last());
    };
    const QList<ServiceExceptionModel> services = cubit_->getFilteredServices();
    lists_->addWidget(sectionHeading(t.exceptions_services()));
    for (int i = 0; i < services.size(); ++i) {
        // Copied for the callback, which outlives the local list of filtered items.
        const ServiceExceptionModel item = services[i];
        // A service counts as ticked when one of the same name is among the added ones.
        const bool ticked = std::any_of(s.addedServices.begin(), s.addedServices.end(), [&](const auto& a) { return a.name() == item.name(); });
        // The callback passes the ticked state from the time of building. That stays right because
        // a changed state rebuilds the row with a fresh value.
        row(item, ticked, i, int(services.size()), [holder, item, ticked] { holder->toggleServiceIsSelected(item, ticked); });
    }
    // The buttons sit under the last service row; with no service rows nothing is above them.
    const QString lastService = services.isEmpty() ? QString() : kServiceRowId + QString::number(services.size() - 1);
    for (ButtonMain* button : {choose_, add_})
        button->focusable()->setNeighbours({{DPadDirection::up, lastService}});
    const QList<AppExceptionModel> apps = cubit_->getFilteredApps();
    lists_->addWidget(sectionHeading(t.exceptions_processes()));
    for (int i = 0; i < apps.size(); ++i) {
        const AppExceptionModel item = apps[i];
        // Applications are matched by their exe text without regard to case, so "C:\Apps\Tool.exe"
        // and "c:\apps\tool.exe" are the same one.
        const bool ticked = std::any_of(s.addedApps.begin(), s.addedApps.end(),
                                        [&](const auto& a) { return a.exe().compare(item.exe(), Qt::CaseInsensitive) == 0; });
        row(item, ticked, i, int(apps.size()), [holder, item, ticked] { holder->toggleServiceIsSelected(item, ticked); });
    }
    lists_->addStretch();
    // The rows follow the search field, before the buttons under the list.
    placeStopsInTabOrder(scroll_, rows);
}

// Adds the ticked services first and the applications second, one after the other, and judges both
// results together at the end.
void AddServiceExceptionsPopup::add()
{
    if (add_->isLoading() || !cubit_)
        return;
    add_->setLoading(true);
    error_->setVisible(false);
    spawn([this]() -> QCoro::Task<> {
        QPointer<AddServiceExceptionsPopup> self(this);
        // A local copy, so the cubit can still be checked after an await when the popup and its
        // member are gone.
        QPointer<ExceptionsCubit> cubit = cubit_;
        co_await cubit->addServices();
        // Asks just whether both objects still exist. A popup that is closed but not yet deleted
        // goes on to add the applications; the check that it is shown comes before the widgets are
        // touched.
        if (!self || !cubit)
            co_return;
        // Read before addApps() starts, because both steps report through the same flag and the
        // second may overwrite it.
        const bool servicesFailed = cubit->state().isError;
        co_await cubit->addApps();
        if (!self || !cubit || !isPopupShown(self))
            co_return;
        const bool appsFailed = cubit->state().isError;
        add_->setLoading(false);
        // The rule for closing weighs both results. When it says no, the popup stays with one
        // general message and the button is free for another try.
        if (servicesPopupCloses(servicesFailed, appsFailed))
            closeTopPopup(this);
        else {
            error_->setText(AppLocalizations::of().exceptions_action_failed());
            error_->setVisible(true);
        }
    }, QStringLiteral("exceptions_screen addServices"));
}

// Adds an application the user picks from disk. It is refused while add() runs, so the two do not
// compete for the state's error flag.
void AddServiceExceptionsPopup::chooseFile()
{
    if (add_->isLoading() || !cubit_)
        return;
    spawn([this]() -> QCoro::Task<> {
        QPointer<AddServiceExceptionsPopup> self(this);
        QPointer<ExceptionsCubit> cubit = cubit_;
        const bool picked = co_await cubit->addPickedApp();
        // A cancelled picker leaves the popup as it was.
        if (!picked || !self || !cubit || !isPopupShown(self))
            co_return;
        error_->setVisible(false);
        // A pick that was added closes the popup; a failed one leaves it open with the ticks as
        // they were.
        if (!cubit->state().isError)
            closeTopPopup(this);
        else {
            error_->setText(AppLocalizations::of().exceptions_action_failed());
            error_->setVisible(true);
        }
    }, QStringLiteral("exceptions_screen addPickedApp"));
}

// Opened in place of the add popup when the cubit has nothing left to offer. It needs no cubit, as
// its one button just closes it.
NoServiceToAddPopup::NoServiceToAddPopup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("no_service_to_add_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.exceptions_all_services_added(), TextNumberStyle::title),
                                                     new ButtonMain({.action = [this] { closeTopPopup(this); }, .text = t.continue_caps(),
                                                                     .style = ButtonStyleType::color,
                                                                     .focusId = QStringLiteral("exceptions_no_service_to_add_close")})},
                                        .title = t.exceptions_add_service(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

// One popup for three questions, told apart by type: one item, all domains, or all services and
// applications. The item matters for the first kind alone and may be null for the others.
DeleteExceptionPopup::DeleteExceptionPopup(ExceptionsCubit& cubit, DeleteExceptionPopupType type,
                                           std::shared_ptr<const ExceptionModel> item, const PictureSource& pictures, QWidget* parent)
    : QWidget(parent), cubit_(cubit)
{
    setObjectName(QStringLiteral("delete_exception_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    const DeletePopupTexts texts = deletePopupTexts(type, t);
    QList<QWidget*> children{new TextApp(texts.question, TextNumberStyle::title)};
    // The row is a display copy that names what will be deleted; it has no focus id and no action.
    if (type == DeleteExceptionPopupType::deleteException && item)
        children << itemRow(*item, pictures, {}, {}, {});
    error_ = new ErrorText({}, true);
    error_->setVisible(false);
    children << error_;
    // Ignored while the deletion runs, so the popup remains to report a failure. delete_ is
    // assigned below and read at the press.
    auto* cancel = new ButtonMain({.action = [this] {
                                       if (!delete_->isLoading())
                                           closeTopPopup(this);
                                   },
                                   .text = t.cancel(),
                                   .style = ButtonStyleType::transparent,
                                   .focusId = QStringLiteral("exceptions_delete_cancel")});
    // The action and its coroutine each copy the shared pointer, so the item stays alive until the
    // deletion ends, even if the row that opened the popup has been rebuilt.
    delete_ = new ButtonMain({.action = [this, type, item] {
                                  if (delete_->isLoading())
                                      return;
                                  delete_->setLoading(true);
                                  error_->setVisible(false);
                                  spawn([this, type, item]() -> QCoro::Task<> {
                                      // Guards the code after the await. The branches before it
                                      // may use cubit_ directly, since the popup still exists when
                                      // the call starts.
                                      QPointer<DeleteExceptionPopup> self(this);
                                      if (type == DeleteExceptionPopupType::deleteAllDomains)
                                          co_await cubit_.deleteAllDomains();
                                      else if (type == DeleteExceptionPopupType::deleteAllServicesAndApps)
                                          co_await cubit_.deleteAllServicesAndApps();
                                      else if (item)
                                          co_await cubit_.deleteItem(*item);
                                      // If the popup was closed in the meantime, the deletion has
                                      // still run but its result is not shown here.
                                      if (!self || !isPopupShown(self))
                                          co_return;
                                      delete_->setLoading(false);
                                      // The delete calls return nothing that is used here, so
                                      // success is read from the state's error flag. On failure
                                      // the popup stays open and Delete can be pressed again.
                                      if (!cubit_.state().isError)
                                          closeTopPopup(this);
                                      else {
                                          error_->setText(AppLocalizations::of().exceptions_action_failed());
                                          error_->setVisible(true);
                                      }
                                  }, QStringLiteral("exceptions_screen delete"));
                              },
                              .text = t.delete_action(),
                              .style = ButtonStyleType::color,
                              .focusId = QStringLiteral("exceptions_delete_confirm")});
    children << new RowApp({.children = {expanded(cancel), expanded(delete_)}, .spacing = 16});
    setPopupBody(this, new CustomPopup({.children = children, .title = texts.title, .crossAxisAlignment = CrossAxisAlignment::stretch}));
}
