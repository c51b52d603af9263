/*
 * Builds the rows of the settings page and the panes they open beside it. A row writes the wanted
 * pane into the shared AdaptiveScreenCubit, and the same cubit's change comes back to mark the row
 * whose pane is shown. Each item hangs its content on RebuildingItem and redraws from a callback
 * given to renderOnChanges() or onLanguageChanged(). Rows that can hold the keyboard focus are
 * changed in place where possible, because replacing a focused widget loses the focus; the panes
 * simply build their content again.
 */
#include "presentation/screens/settings/settings_items.h"

#include "core/config/focus/focusable.h"
#include "core/config/focus/tab_order.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/texts/language_app.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "foundation/core/async.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/dns_screen_rules.h"
#include "presentation/screens/shared/settings_panes.h"
#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"

#include "foundation/state/listen.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// Shared by both forms of the ads tile, so links to it hold whichever is built, and by the unlock
// popup, whose left key leads back to it.
const QString kAdsBlockId = QStringLiteral("settings_ads_block");
} // namespace

RebuildingItem::RebuildingItem(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

// Takes over content and drops the widget shown before; null just empties the item. Do not pass
// the widget already shown, since it would be scheduled for deletion and then put back.
void RebuildingItem::setContent(QWidget* content)
{
    if (content_) {
        layout_->removeWidget(content_);
        // deleteLater() leaves the old widget alive until the event loop runs again, so it is
        // hidden now to keep it from showing next to the new one.
        content_->hide();
        // Not deleted at once because the call may come from the old content itself: pressing a
        // language button changes the language state, which rebuilds the list that holds the
        // button.
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        layout_->addWidget(content_);
        // A widget made later joins the end of Qt's tab chain, so without this a rebuilt item
        // would be reached after the ones below it.
        keepInTabOrder(this, content_);
    }
}

// Not a plain question: a true answer also records the key as built. The caller must therefore
// build right away, since asking again with the same key gives false.
bool RebuildingItem::needsBuild(const QString& key)
{
    // built_ is kept apart from the key so that the first call gives true even for an empty key,
    // which equals the initial builtKey_.
    if (built_ && key == builtKey_)
        return false;
    built_ = true;
    builtKey_ = key;
    return true;
}


// ---- switch tiles ---------------------------------------------------------------------------

KillSwitchToggle::KillSwitchToggle(KillSwitchCubit* killSwitch, QWidget* parent) : RebuildingItem(parent)
{
    // A QPointer, since the callbacks may run after the holder is gone; the switch then reads as
    // off and a press does nothing.
    QPointer<KillSwitchCubit> k = killSwitch;
    // The new value passed to onChanged is ignored: setKillSwitchValue() takes no argument, and
    // the tile is set from the holder's state in the callback below.
    auto* tile = new ListTileSwitch({.title = AppLocalizations::of().kill_switch(),
                                     .subtitle = AppLocalizations::of().kill_switch_subtitle(),
                                     .value = k && k->state(),
                                     .onChanged = [k](bool) {
                                         if (k)
                                             runDetached(k->setKillSwitchValue(), QStringLiteral("kill_switch_toggle setKillSwitchValue"));
                                     },
                                     .focusId = QStringLiteral("settings_kill_switch")});
    setContent(tile);
    // The tile is built once, outside this callback, so a change of state or language updates it
    // without taking its focus.
    renderOnChanges(this, [tile, k] {
        tile->setTitle(AppLocalizations::of().kill_switch());
        tile->setSubtitle(AppLocalizations::of().kill_switch_subtitle());
        tile->setValue(k && k->state());
    }, killSwitch);
}

AdsBlockButton::AdsBlockButton(const SettingsHolders& holders, QWidget* parent) : RebuildingItem(parent)
{
    QPointer<DnsCubit> d = holders.dns;
    QPointer<SubscriptionInfoCubit> s = holders.subscription;
    // A plain pointer, unlike the two holders above, so the pane cubit must outlive this item.
    AdaptiveScreenCubit* panes = &holders.panes;
    renderOnChanges(this, [this, d, s, holders, panes] {
        const AppLocalizations& t = AppLocalizations::of();
        // Without a subscription holder the account counts as unpaid, and the tile takes the form
        // that offers to unlock the feature.
        const bool paid = s && SubscriptionConditions::of(s->state()).paid;
        const bool on = d && d->state().isAdsBlockEnabled;
        // Worked out from all the holders together, so it is read again on each pass and handed to
        // the tile even when nothing is rebuilt.
        const FocusNeighbours neighbours = settingsFocusNeighbours(currentSettingsFocusInputs(holders)).adsBlock;
        // Only a change of form builds the tile again; the value and the neighbours change in place,
        // so a tile that has the keyboard focus keeps it.
        const auto mark = [this, panes] {
            if (frame_)
                frame_->setSelected(settingsPaneKind(*panes) == SettingsPaneKind::unlockAdsBlockPopup);
        };
        // The key joins the form and the language, such as "1|en". Switching the blocker on leaves
        // it unchanged and only sets the value; a new language gives "1|ru" and builds again, as
        // the in-place path does not touch the texts.
        if (!needsBuild(QStringLiteral("%1|%2").arg(paid).arg(t.localeName()))) {
            // Only the unpaid form has a frame, so the tile is either inside the frame or is the
            // content itself.
            QWidget* shown = frame_ ? frame_->item() : content();
            if (auto* tile = dynamic_cast<ListTileRow*>(shown))
                tile->focusable()->setNeighbours(neighbours);
            if (auto* tile = dynamic_cast<ListTileSwitch*>(shown))
                tile->setValue(on);
            mark();
            return;
        }
        isSwitch_ = paid;
        // The old frame goes away with setContent(), and the switch form makes no new one. mark()
        // and the in-place path rely on null to tell the forms apart.
        frame_ = nullptr;
        // Focus on this tile puts the side pane back to its default. In the unpaid form the unlock
        // popup therefore opens on the button press, not on arrival by keyboard.
        const auto reset = [panes] { resetSettingsPane(*panes); };
        if (isSwitch_) {
            setContent(new ListTileSwitch({.title = t.ads_blocker(),
                                           .subtitle = t.ads_blocker_subtitle(),
                                           .value = on,
                                           .onChanged = [d, panes = QPointer<AdaptiveScreenCubit>(panes)](bool) {
                                               if (!d)
                                                   return;
                                               // The lambda is handed over instead of being called
                                               // here: a coroutine lambda reads its captures from
                                               // the lambda object, which must live until the
                                               // coroutine ends. The pane is reset only after the
                                               // value has been set, and panes is tested there
                                               // because the wait may outlast it.
                                               spawn([d, panes]() -> QCoro::Task<> {
                                                   co_await d->setAdsBlockValue();
                                                   if (panes)
                                                       resetSettingsPane(*panes);
                                               }, QStringLiteral("ads_block_button setAdsBlockValue"));
                                           },
                                           .focusId = kAdsBlockId,
                                           .onFocus = reset,
                                           .neighbours = neighbours}));
        } else {
            const auto open = [panes] { setSettingsPane(*panes, SettingsPaneKind::unlockAdsBlockPopup); };
            frame_ = new SettingsItemFrame(new ListTileButton({.title = t.ads_blocker(),
                                                               .subtitle = t.ads_blocker_subtitle(),
                                                               .buttonText = t.open(),
                                                               .action = open,
                                                               .onFocus = reset,
                                                               .focusId = kAdsBlockId,
                                                               .neighbours = neighbours}));
            setContent(frame_);
            // The new frame knows nothing of the current pane, so a rebuild while the unlock popup
            // is open has to select it again.
            mark();
        }
    }, holders.dns, holders.subscription, panes, holders.speedtest);
}

DnsServerButton::DnsServerButton(const SettingsHolders& holders, QWidget* parent) : RebuildingItem(parent)
{
    QPointer<DnsCubit> d = holders.dns;
    AdaptiveScreenCubit* panes = &holders.panes;
    renderOnChanges(this, [this, d, holders, panes] {
        const AppLocalizations& t = AppLocalizations::of();
        // The DNS choice is closed while the ads blocker is on. This flag alone is the build key,
        // "0" or "1"; the language need not be in it, as the texts are set on each pass below.
        const bool disabled = d && d->state().isAdsBlockEnabled;
        const QString subtitle = d ? dnsTileSubtitle(d->state(), t) : QString();
        const FocusNeighbours neighbours = settingsFocusNeighbours(currentSettingsFocusInputs(holders)).dns;
        // A disabled row does not register for focus, so only that change builds the row again;
        // the rest changes in place and the focused row keeps the focus.
        if (needsBuild(QString::number(disabled))) {
            // Used for the press and for the focus, so reaching the row by keyboard already opens
            // the pane. That changes the pane cubit and runs this callback again, which must then
            // not replace the row.
            const auto open = [panes] { setSettingsPane(*panes, SettingsPaneKind::dnsScreen); };
            button_ = new ButtonRedirect({.title = t.dns_server(),
                                          .subtitle = subtitle,
                                          .action = open,
                                          .disabled = disabled,
                                          .focusId = DnsFocusIds::tile,
                                          .onFocus = open,
                                          .neighbours = neighbours});
            frame_ = new SettingsItemFrame(button_);
            setContent(frame_);
        }
        // Reached on each pass, also right after a build. button_ and frame_ are set by then,
        // because the first needsBuild() call gives true.
        button_->setTitle(t.dns_server());
        button_->setSubtitle(subtitle);
        if (button_->focusable())
            button_->focusable()->setNeighbours(neighbours);
        frame_->setSelected(settingsPaneKind(*panes) == SettingsPaneKind::dnsScreen);
    }, holders.dns, panes, holders.subscription, holders.speedtest);
}

DesktopAutostartSwitch::DesktopAutostartSwitch(AutostartCubit* autostart, QWidget* parent) : RebuildingItem(parent)
{
    // Without the holder the switch reads as off and a press is dropped.
    QPointer<AutostartCubit> a = autostart;
    auto* tile = new ListTileSwitch({.title = AppLocalizations::of().app_startup(),
                                     .subtitle = AppLocalizations::of().app_startup_subtitle(),
                                     .value = a && a->state(),
                                     .onChanged = [a](bool on) {
                                         if (!a)
                                             return;
                                         // Only the chosen branch is evaluated, so just one of the
                                         // two tasks is created. Unlike the kill switch, the new
                                         // value decides which.
                                         runDetached(on ? a->enableAutostart() : a->disableAutostart(),
                                                     QStringLiteral("desktop_autostart_switch"));
                                     },
                                     .focusId = QStringLiteral("settings_desktop_autostart_switch")});
    setContent(tile);
    // Sets the value from the holder's state, so the tile follows changes made elsewhere too.
    renderOnChanges(this, [tile, a] {
        tile->setTitle(AppLocalizations::of().app_startup());
        tile->setSubtitle(AppLocalizations::of().app_startup_subtitle());
        tile->setValue(a && a->state());
    }, autostart);
}

// ---- redirect items -------------------------------------------------------------------------

PaneRedirectItem::PaneRedirectItem(const SettingsHolders& holders, Params params, QWidget* parent) : RebuildingItem(parent)
{
    AdaptiveScreenCubit* panes = &holders.panes;
    // beforeOpen runs ahead of the pane change. With actionOnFocus set, both also run when the row
    // merely gets the focus, so beforeOpen has to bear being called often.
    const auto open = [params, panes] {
        if (params.beforeOpen)
            params.beforeOpen();
        setSettingsPane(*panes, params.paneKind);
    };
    // Built once: its focus action opens the pane, which redraws this item, so replacing the
    // button would drop the focus on the next item and open that one's pane too.
    button_ = new ButtonRedirect({.title = params.title(),
                                  .subtitle = params.subtitle ? params.subtitle() : QString(),
                                  .action = open,
                                  .focusId = params.focusId,
                                  .onFocus = params.actionOnFocus ? std::function<void()>(open) : std::function<void()>(),
                                  .neighbours = params.neighbours ? params.neighbours() : FocusNeighbours()});
    frame_ = new SettingsItemFrame(button_);
    setContent(frame_);
    // The texts and neighbours come as functions, so each pass reads them anew. title is called
    // without a test and must be given; subtitle, neighbours and beforeOpen may be left empty.
    renderOnChanges(this, [this, params, panes] {
        button_->setTitle(params.title());
        if (params.subtitle)
            button_->setSubtitle(params.subtitle());
        if (params.neighbours && button_->focusable())
            button_->focusable()->setNeighbours(params.neighbours());
        // The mark follows the pane cubit, not the press, so it is also right when the pane was
        // changed from elsewhere.
        frame_->setSelected(settingsPaneKind(*panes) == params.paneKind);
    }, panes, holders.subscription);
}

bool PaneRedirectItem::isSelected() const { return frame_ && frame_->isSelected(); }

// ---- support ----------------------------------------------------------------------

SupportButton::SupportButton(AdaptiveScreenCubit& panes, ChatCubit* chat, QWidget* parent) : RebuildingItem(parent)
{
    // The address is captured by the lambdas below, which outlive this constructor, so the cubit
    // must outlive the item.
    AdaptiveScreenCubit* p = &panes;
    badge_ = chatUnreadBadge(chat, false, false);
    auto* tile = new ListTileWidget({.title = AppLocalizations::of().support_24_7(),
                                     .subtitle = AppLocalizations::of().online_chat(),
                                     .trailing = badge_,
                                     .action = [p] { setSettingsPane(*p, SettingsPaneKind::supportChatScreen); }});
    tile->setFocusPolicy(Qt::NoFocus); // no focus id: no stop for Tab either
    auto* frame = new SettingsItemFrame(tile);
    setContent(frame);
    // Listens to the pane cubit and not to the chat; the chat holder is given to the badge alone.
    renderOnChanges(this, [tile, frame, p] {
        tile->setTitle(AppLocalizations::of().support_24_7());
        tile->setSubtitle(AppLocalizations::of().online_chat());
        frame->setSelected(settingsPaneKind(*p) == SettingsPaneKind::supportChatScreen);
    }, p);
}

// ---- panes ----------------------------------------------------------------------------------

UnlockAdsBlockPopup::UnlockAdsBlockPopup(AdaptiveScreenCubit& panes, std::shared_ptr<PopupHost> popups, GoToSubscription goToSubscription,
                                         QWidget* parent)
    : RebuildingItem(parent)
{
    // Fails while the popup is being built, as its main button would otherwise call an empty
    // function or a null host when pressed.
    if (!popups || !goToSubscription)
        throw Exception(QStringLiteral("unlock_ads_block_popup: no popup host or no way to the subscription page given"));
    AdaptiveScreenCubit* p = &panes;
    setObjectName(QStringLiteral("unlock_ads_block_popup"));
    FocusNeighbours left;
    left[DPadDirection::left] = kAdsBlockId;
    // goToSubscription is moved into this callback, after the test above. The callback runs again
    // for a new language, so the button below gets a copy and the original stays here for the next
    // build.
    onLanguageChanged(this, [this, p, popups, left, goToSubscription = std::move(goToSubscription)] {
        const AppLocalizations& t = AppLocalizations::of();
        setContent(new ImagePopup({.title = t.unlock_ads_title(),
                                   .image = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/no_ads.svg")}),
                                   .text = t.unlock_ads_text(),
                                   .onClose = [p] { resetSettingsPane(*p); },
                                   .mainAction = [p, popups, goToSubscription] {
                                       // The popup host is popped before the move to the
                                       // subscription page starts. That move is detached, so the
                                       // pane is reset without waiting for it to finish.
                                       popups->pop({});
                                       runDetached(goToSubscription(std::nullopt), QStringLiteral("unlock_ads_block_popup goToSubscription"));
                                       resetSettingsPane(*p);
                                   },
                                   .mainText = t.subscription(),
                                   .mainNeighbours = left}));
    });
}

namespace {
// The entries become children of the returned popup and are deleted with it, so callers make new
// ones for each build. Closing the list means resetting the pane, not popping a host.
QWidget* entryList(AdaptiveScreenCubit* panes, const QString& title, QList<QWidget*> entries)
{
    return new CustomPopup({.children = {new ColumnApp({.children = QList<FlexChild>(entries.begin(), entries.end()),
                                                        .crossAxisAlignment = CrossAxisAlignment::stretch,
                                                        .spacing = 8})},
                            .title = title,
                            .closeIcon = true,
                            .crossAxisAlignment = CrossAxisAlignment::stretch,
                            .onClose = [panes] { resetSettingsPane(*panes); }});
}

// Links entry i of a vertical list. With count 2, entry 0 gets left and down (prefix + "1"), entry
// 1 gets left and up (prefix + "0"); with count 1 only left remains. The ends do not wrap around.
// The entries' focus ids must use the same prefix followed by their position.
FocusNeighbours listNeighbours(const QString& prefix, int i, int count, const QString& left)
{
    FocusNeighbours n;
    n[DPadDirection::left] = left;
    if (i > 0)
        n[DPadDirection::up] = prefix + QString::number(i - 1);
    if (i + 1 < count)
        n[DPadDirection::down] = prefix + QString::number(i + 1);
    return n;
}
} // namespace

ChooseLanguageSection::ChooseLanguageSection(AdaptiveScreenCubit& panes, LanguageCubit* language, QWidget* parent) : RebuildingItem(parent)
{
    setObjectName(QStringLiteral("choose_language_section"));
    QPointer<LanguageCubit> l = language;
    renderOnChanges(this, [this, l, p = &panes] {
        const QStringList locales = AppLocalizations::supportedLocales();
        // Without a language holder the language in use is marked, though the buttons then do
        // nothing.
        const QString current = l ? languageCodeOf(l->state().locale) : CurrentLanguage::languageCode();
        QList<QWidget*> entries;
        // The position in supportedLocales() is also what setLanguage() receives, so the list must
        // not be sorted or filtered here.
        for (int i = 0; i < locales.size(); ++i) {
            // Knows two languages: a locale other than "ru" gets the English name and flag, so a
            // third one needs its own case here.
            const bool russian = locales[i] == QLatin1String("ru");
            entries << new ButtonMain({.action = [l, i] {
                                           if (l)
                                               runDetached(l->setLanguage(i), QStringLiteral("choose_language_section setLanguage"));
                                       },
                                       .text = russian ? QStringLiteral("Русский") : QStringLiteral("English"),
                                       .style = locales[i] == current ? ButtonStyleType::color : ButtonStyleType::transparent,
                                       .keepCase = true,
                                       .leftIcon = russian ? QStringLiteral("assets/flags/ru.svg") : QStringLiteral("assets/flags/gb.svg"),
                                       .keepIconColors = true,
                                       .focusId = QStringLiteral("settings_choose_theme_item_") + QString::number(i),
                                       .neighbours = listNeighbours(QStringLiteral("settings_choose_theme_item_"), i, int(locales.size()),
                                                                    QStringLiteral("settings_choose_language"))});
        }
        // The whole list is built again on a change, which moves the colour style to the entry now
        // chosen.
        setContent(entryList(p, AppLocalizations::of().choose_language_title(), entries));
    }, language);
}

ThemeSelectionPopup::ThemeSelectionPopup(AdaptiveScreenCubit& panes, ThemeCubit* theme, QWidget* parent) : RebuildingItem(parent)
{
    setObjectName(QStringLiteral("theme_selection_popup"));
    QPointer<ThemeCubit> th = theme;
    renderOnChanges(this, [this, th, p = &panes] {
        const AppLocalizations& t = AppLocalizations::of();
        const QList<ThemeInfo> items = ThemeApp::items();
        // The mark compares ThemeInfo::index, not the position in the list.
        const int current = th ? th->state().index : CurrentTheme::info().index;
        QList<QWidget*> entries;
        for (int i = 0; i < items.size(); ++i) {
            // Copied so that the button's action can keep it; items is gone when this callback
            // returns.
            const ThemeInfo item = items[i];
            // Themes are told apart by name; one that is neither "dark" nor "light" gets a button
            // without text.
            const QString text = item.name == QLatin1String("dark") ? t.theme_dark() : item.name == QLatin1String("light") ? t.theme_light() : QString();
            // The focus id is made from item.index but the up and down links from the position i,
            // so they meet only while each theme's index equals its place in the list.
            entries << new ButtonMain({.action = [th, item] {
                                           if (th)
                                               runDetached(th->selectTheme(item), QStringLiteral("theme_selection_popup selectTheme"));
                                       },
                                       .text = text,
                                       .style = item.index == current ? ButtonStyleType::color : ButtonStyleType::transparent,
                                       .keepCase = true,
                                       .focusId = QStringLiteral("settings_choose_language_item_") + QString::number(item.index),
                                       .neighbours = listNeighbours(QStringLiteral("settings_choose_language_item_"), i, int(items.size()),
                                                                    QStringLiteral("settings_choose_theme"))});
        }
        setContent(entryList(p, t.theme(), entries));
    }, theme);
}
