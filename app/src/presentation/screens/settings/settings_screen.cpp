#include "presentation/screens/settings/settings_screen.h"

#include "core/config/focus/focus_service.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/core/clock.h"
#include "foundation/router/popup_host.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/settings/settings_items.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/settings/widgets/config_check.h"
#include "presentation/screens/settings/widgets/crashreport_popup.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"
#include "presentation/window_holders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// The window's holders that the items of the settings column follow.
SettingsHolders windowSettingsHolders()
{
    return {.panes = *readHolder<AdaptiveScreenCubit>(),
            .subscription = findHolder<SubscriptionInfoCubit>().get(),
            .speedtest = findHolder<SpeedtestCubit>().get(),
            .dns = findHolder<DnsCubit>().get()};
}

// The thin rule after a section title, in the theme's focus colour.
class SectionRule : public QWidget {
public:
    SectionRule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().focusColor); }
};

// The support section stands in the pane at rest, which the panes that the language and theme
// items open by their focus replace. Down from the theme item (to the speed test or the FAQ) puts
// the pane at rest back and hands the focus to that item once it is shown.
class DownIntoPaneAtRest : public QObject {
public:
    DownIntoPaneAtRest(QWidget* node, AdaptiveScreenCubit& panes, std::function<FocusNeighbours()> neighbours)
        : QObject(node), panes_(panes), neighbours_(std::move(neighbours))
    {
        node->installEventFilter(this); // after its Focusable's: this one sees the key first
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const FocusNeighbours neighbours = neighbours_();
        const auto down = neighbours.find(DPadDirection::down);
        if (down == neighbours.end())
            return false;
        const std::optional<FocusDescriptor> target = FocusService::node(down->second);
        if (target && target->node && target->node->isVisible())
            return false; // shown already: the item's own neighbour move
        resetSettingsPane(panes_);
        FocusService::requestFocusWhenShown(down->second);
        return true;
    }

private:
    AdaptiveScreenCubit& panes_;
    std::function<FocusNeighbours()> neighbours_;
};

// The panes that items of the left column open by their keyboard focus.
bool openedByFocus(const QString& kind)
{
    return kind == SettingsPaneKind::dnsScreen || kind == SettingsPaneKind::chooseLanguageSection || kind == SettingsPaneKind::themeSelectionPopup;
}

QWidget* faqButton(const SettingsHolders& holders)
{
    return new PaneRedirectItem(holders, {.title = [] { return AppLocalizations::of().faq(); },
                                          .subtitle = [] { return AppLocalizations::of().faq_subtitle(); },
                                          .paneKind = PaneKind::faqScreen,
                                          .focusId = QStringLiteral("settings_faq"),
                                          // The FAQ would replace the section it stands in, itself included:
                                          // the keyboard focus only marks it, Enter opens it.
                                          .beforeOpen = [] {
                                              if (auto faq = findHolder<FAQCubit>())
                                                  runDetached(faq->getFaqList(), QStringLiteral("faq_button getFaqList"));
                                          },
                                          .neighbours = [holders] { return settingsFocusNeighbours(currentSettingsFocusInputs(holders)).faq; }});
}
} // namespace

SettingsSection::SettingsSection(const QString& title, QList<QWidget*> items, bool isLast, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, isLast ? 0 : 16);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new TextApp(title, TextNumberStyle::body));
    titleRow->addWidget(new SectionRule, 1, Qt::AlignVCenter);
    column->addLayout(titleRow);
    for (QWidget* item : items)
        column->addWidget(item);
}

DesktopAdditionalWidget::DesktopAdditionalWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop_additional_widget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopOffset, 0, 0);
    layout->addStretch();
    const SettingsHolders holders = windowSettingsHolders();
    CrashreportCubit* crashreport = findHolder<CrashreportCubit>().get();
    ChatCubit* chat = findHolder<ChatCubit>().get();
    AutostartCubit* autostart = findHolder<AutostartCubit>().get();
    onLanguageChanged(this, [this, layout, holders, crashreport = QPointer<CrashreportCubit>(crashreport), chat = QPointer<ChatCubit>(chat),
                             autostart = QPointer<AutostartCubit>(autostart)] {
        if (section_) {
            section_->hide();
            section_->deleteLater();
        }
        section_ = new SettingsSection(AppLocalizations::of().support(),
                                       {makeCrashreportButton(holders.panes, crashreport), new SpeedtestButton(holders.panes, holders.subscription),
                                        faqButton(holders), new SupportButton(holders.panes, chat), new DesktopAutostartSwitch(autostart)},
                                       true);
        layout->insertWidget(0, section_);
    });
}

SettingsScreen::SettingsScreen(LogHub* log, QWidget* parent) : QWidget(parent), holders_(windowSettingsHolders())
{
    setObjectName(QStringLiteral("settings_screen"));
    column_ = new QWidget;
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 16, 0);
    // The heading stays above the scrolling sections, so a row scrolled into view shows whole
    // below it and the heading is never cut under the tabs; its block is as tall as the resting
    // pane's top offset, so the two columns' first sections stand level.
    auto* left = new QWidget;
    left->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* head = new QWidget;
    head->setFixedHeight(DesktopAdditionalWidget::kTopOffset);
    auto* headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    heading_ = new TextApp(QString(), TextNumberStyle::h1);
    headLayout->addWidget(heading_, 0, Qt::AlignTop);
    headLayout->addStretch();
    leftLayout->addWidget(head);
    scroll_ = verticalScroll(column_);
    leftLayout->addWidget(scroll_, 1);
    container_ = new AdaptiveScreenContainer(
        {.mainContent = left, .panes = findHolder<AdaptiveScreenCubit>().get(), .navigator = Navigator(NavigatorKey::root()), .log = log});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    onLanguageChanged(this, [this] { build(); });
    if (holders_.speedtest)
        listenForSpeedtestErrors(this, *holders_.speedtest, holders_.panes, readHolder<PopupHost>());
    QTimer::singleShot(0, this, [speedtest = QPointer<SpeedtestCubit>(holders_.speedtest)] {
        if (speedtest)
            runDetached(speedtest->init(), QStringLiteral("settings_screen init"));
    });
}

void SettingsScreen::build()
{
    holdScrollPosition();
    auto* layout = static_cast<QVBoxLayout*>(column_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& t = AppLocalizations::of();
    const std::shared_ptr<PopupHost> popups = readHolder<PopupHost>();
    developer_ = new DeveloperDebugButtons({.vpn = findHolder<VpnCubit>().get(),
                                            .subscription = holders_.subscription,
                                            .domains = findHolder<TestDomainCubit>().get(),
                                            .update = findHolder<UpdateAppCubit>().get(),
                                            .popups = popups,
                                            .snackBars = readHolder<SnackBarHost>(),
                                            .pickers = std::make_shared<DialogDateTimePickers>(popups),
                                            .navigator = Navigator(NavigatorKey::root())});
    if (auto logging = findHolder<LoggingScreenCubit>())
        watch(logging.get(), developer_, [developer = developer_](const LoggingScreenState& s) { developer->setDeveloperMode(s.isLoggingScreen); });
    heading_->setText(t.settings());
    layout->addWidget(new SettingsSection(t.settings(),
                                          {new KillSwitchToggle(findHolder<KillSwitchCubit>().get()), new ConfigCheckButton(holders_, popups, Navigator(NavigatorKey::root())),
                                           new DnsServerButton(holders_), new AdsBlockButton(holders_)},
                                          false));
    const SettingsHolders holders = holders_;
    const auto themeNeighbours = [holders] { return settingsFocusNeighbours(currentSettingsFocusInputs(holders)).theme; };
    auto* theme = new PaneRedirectItem(holders_, {.title = [] { return AppLocalizations::of().theme(); },
                                                  .paneKind = SettingsPaneKind::themeSelectionPopup,
                                                  .focusId = QStringLiteral("settings_choose_theme"),
                                                  .actionOnFocus = true,
                                                  .neighbours = themeNeighbours});
    new DownIntoPaneAtRest(theme->button(), holders_.panes, themeNeighbours);
    layout->addWidget(new SettingsSection(t.language_and_appearance(),
                                          {new PaneRedirectItem(holders_, {.title = [] { return AppLocalizations::of().choose_language(); },
                                                                           .paneKind = SettingsPaneKind::chooseLanguageSection,
                                                                           .focusId = QStringLiteral("settings_choose_language"),
                                                                           .actionOnFocus = true,
                                                                           .neighbours = [holders] { return settingsFocusNeighbours(currentSettingsFocusInputs(holders)).language; }}),
                                           theme,
                                           developer_},
                                          true));
    layout->addStretch();
    // Shown at once: until they are, the layout leaves them out, the column would be empty for a
    // turn and its scroll position would fall back to the top.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && column_->isVisible())
            w->show();
}

void SettingsScreen::holdScrollPosition()
{
    // The rows made anew learn their heights over a few layout passes, and meanwhile the column
    // is shorter than the view: its scroll range would shrink to nothing and the position fall
    // back to the top. The position the user left holds through those range changes, until
    // anything else moves the column.
    QObject::disconnect(heldRange_);
    QObject::disconnect(heldValue_);
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int held = bar->value();
    if (held == 0)
        return;
    auto restoring = std::make_shared<bool>(false);
    heldRange_ = connect(bar, &QScrollBar::rangeChanged, this, [bar, held, restoring] {
        *restoring = true;
        bar->setValue(held);
        *restoring = false;
    });
    heldValue_ = connect(bar, &QScrollBar::valueChanged, this, [this, restoring] {
        if (*restoring)
            return;
        QObject::disconnect(heldRange_);
        QObject::disconnect(heldValue_);
    });
}

bool SettingsScreen::focusNextPrevChild(bool next)
{
    // Tab past the last stop of a pane that an item opened by its focus leads on to the pane at
    // rest, the support section, which would otherwise never show on the way.
    QWidget* focus = QApplication::focusWidget();
    QWidget* pane = container_ ? container_->sidePane() : nullptr;
    // (Not when Qt hands on the focus of a control being hidden: the navigator parks it.)
    if (next && focus && focus->isVisible() && focus->isEnabled() && pane && pane->isAncestorOf(focus) &&
        openedByFocus(settingsPaneKind(holders_.panes))) {
        QWidget* w = focus->nextInFocusChain();
        while (w != focus && !((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()))
            w = w->nextInFocusChain();
        if (!pane->isAncestorOf(w)) {
            resetSettingsPane(holders_.panes);
            FocusService::requestFocusWhenShown(QStringLiteral("settings_crashreport"));
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void registerSettingsPanes()
{
    const auto add = [](const QString& kind, std::function<QWidget*()> make) {
        SidePaneRegistry::add(kind, [make](const PaneDescriptor&) { return make(); });
    };
    // Each view takes the window's holders as it is built.
    const auto panes = [] { return readHolder<AdaptiveScreenCubit>(); };
    add(PaneKind::desktopAdditionalWidget, [] { return new DesktopAdditionalWidget; });
    add(SettingsPaneKind::configCheckPopup, [panes] { return new ConfigCheckPopup(*readHolder<SpeedtestCubit>(), *panes()); });
    add(SettingsPaneKind::speedtestFeedbackPopup,
        [panes] { return new SpeedtestFeedbackPopup(*readHolder<SpeedtestCubit>(), *panes(), Clock::current()); });
    add(SettingsPaneKind::speedtestResultPopup,
        [panes] { return new SpeedtestResultPopup(*readHolder<SpeedtestCubit>(), *panes(), readHolder<LinkService>()); });
    add(SettingsPaneKind::unlockAdsBlockPopup, [panes] { return new UnlockAdsBlockPopup(*panes(), readHolder<PopupHost>(), SubscriptionNavigation::road()); });
    add(SettingsPaneKind::chooseLanguageSection, [panes] { return new ChooseLanguageSection(*panes(), findHolder<LanguageCubit>().get()); });
    add(SettingsPaneKind::themeSelectionPopup, [panes] { return new ThemeSelectionPopup(*panes(), findHolder<ThemeCubit>().get()); });
    add(SettingsPaneKind::crashreportPopup, [panes] { return new CrashreportPopup(*readHolder<CrashreportCubit>(), *panes(), Clock::current()); });
    SidePaneRegistry::add(PaneKind::crashreportSendSuccessPopup, [panes](const PaneDescriptor&) {
        return new CrashreportSendSuccessPopup(*panes(), readHolder<LinkService>());
    });
    SidePaneRegistry::add(PaneKind::crashreportSendErrorPopup, [panes](const PaneDescriptor& pane) {
        std::function<void()> retry;
        if (pane.args.value(kRetrySpeedtest).toBool())
            retry = [speedtest = readHolder<SpeedtestCubit>()] { retrySpeedtest(*speedtest); };
        return new CrashreportSendErrorPopup(*panes(), std::move(retry));
    });
    // The FAQ and the support chat are added by their own screens, the DNS screen too.
}
