/*
 * Builds a scrolling page of platform tiles and a link line that all lead to one address,
 * ApiConstant::webUrl(). A click passes through the drawn boxes to a PressArea, whose callback
 * calls openLink(), and that hands the address to the function given in Deps. No copy of the
 * address is kept: opening, copying, sharing and drawing each read it again, so an address chosen
 * later is picked up without rebuilding the page. Deps::standard() gathers the collaborators from
 * the window, and registerPlatformsPane() uses it each time the side pane is built.
 */
#include "presentation/screens/platforms/platforms_screen.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/window_holders.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Starts the text under which this page's detached work is logged; the name of the action is
// appended, as in "platforms_screen openLink".
const QString kPlatformsTag = QStringLiteral("platforms_screen ");

// A press area around its content: a left click inside runs the action.
class PressArea : public QWidget {
public:
    // The callback must not be empty, since it is run without a check and calling an empty
    // std::function throws.
    explicit PressArea(std::function<void()> onPress) : onPress_(std::move(onPress)) { setCursor(Qt::PointingHandCursor); }

protected:
    // The action runs on release, not on press, so a press can still be taken back by dragging off
    // the area.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt keeps sending the mouse to the widget that was pressed, so the release can lie
        // outside it. On an area 48 high, a release at y = 60 does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onPress_();
    }

private:
    // Owned by the area, so whatever the callback captures lives as long as the widget does.
    std::function<void()> onPress_;
};

// Returns a tile without a parent; the layout it is added to takes it over. The PressArea is the
// outer widget and the visible box fills it without margins, so the whole box can be clicked.
QWidget* platformTile(const PlatformEntry& platform, std::function<void()> onPress)
{
    auto* tile = new PressArea(std::move(onPress));
    tile->setObjectName(QStringLiteral("platform_tile"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    // This stretch and the equal one after the name keep the icon and name together in the middle
    // of the tile.
    row->addStretch(1);
    row->addWidget(new SvgIconApp({.asset = platform.icon, .size = 24}), 0, Qt::AlignVCenter);
    row->addWidget(new TextApp({.text = platform.name.toUpper(), .role = TextNumberStyle::h3, .overflow = TextOverflow::ellipsis}), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    auto* box = new ContainerApp({.child = content, .height = 48, .primaryFill = true, .border = true, .radius = 12});
    // Lets the mouse through the box and everything in it. Without this the box or its labels
    // could take the click before the PressArea sees it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return tile;
}
} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order of the tiles, read row by row.
const QList<PlatformEntry>& PlatformsScreen::platforms()
{
    static const QList<PlatformEntry> list = {
        {QStringLiteral("iOS"), QStringLiteral("assets/icons/apple.svg")},
        {QStringLiteral("Android"), QStringLiteral("assets/icons/android.svg")},
        {QStringLiteral("Apple TV"), QStringLiteral("assets/icons/apple_tv.svg")},
        {QStringLiteral("Android TV"), QStringLiteral("assets/icons/android_tv.svg")},
        {QStringLiteral("Mac OS"), QStringLiteral("assets/icons/mac_os.svg")},
        {QStringLiteral("Windows"), QStringLiteral("assets/icons/windows.svg")},
        {QStringLiteral("Linux"), QStringLiteral("assets/icons/linux.svg")},
    };
    return list;
}

PlatformsScreen::Deps PlatformsScreen::Deps::standard(LogHub* log)
{
    // The page works without the holders fetched by findHolder, and the code that uses them checks
    // for null. The link service is used without such a check.
    return {.app = findHolder<AppCubit>().get(),
            .panes = findHolder<AdaptiveScreenCubit>().get(),
            .openLink =
                [links = readHolder<LinkService>(), log](const QString& link) {
                    // Opening is asynchronous and nobody waits for it, so a failure is reported
                    // only through the log.
                    runDetached(links->openLink(link), OnFailure::logged(log, kPlatformsTag + QStringLiteral("openLink")));
                },
            .share = findHolder<ShareService>(),
            .log = log};
}

// Builds the whole page once; afterwards only texts change. The description starts empty and is
// filled by the language callback, the link by render().
PlatformsScreen::PlatformsScreen(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("platforms_screen"));
    // Checked before any widget is made, because openLink() calls the function unconditionally
    // from every tile and from the link.
    if (!deps_.openLink)
        throw Exception(QStringLiteral("the platforms screen needs a way to open links"));
    const AppLocalizations& t = AppLocalizations::of();
    // The close control may be pressed after the pane holder is gone. A QPointer turns null when
    // its object is destroyed, so the press then does nothing.
    QPointer<AdaptiveScreenCubit> panes(deps_.panes);

    // The side pane is often lower than the page: it scrolls rather than squeezing the tiles.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    auto* header = new ScreenHeader({.title = t.platforms_title(), .textRole = TextNumberStyle::h2, .onClose = [panes] {
                                         if (panes)
                                             panes->resetSubscriptionWidget();
                                     }});
    column->addWidget(header);
    auto* description = new TextApp(QString(), TextNumberStyle::h3);
    column->addWidget(description);

    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(16);
    for (int i = 0; i < platforms().size(); ++i) {
        QWidget* tile = platformTile(platforms().at(i), [this] { openLink(); });
        tiles_ << tile;
        // Two tiles to a row: index 5 lands in row 2, column 1, and index 6, the last of seven, in
        // row 3, column 0.
        cells->addWidget(tile, i / 2, i % 2);
    }
    // Equal stretch keeps both columns the same width, whatever the length of the names.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    // Gives spare height to the first empty row so that the tiles are not pulled apart. Seven
    // platforms give (7 + 1) / 2 = 4, just after the used rows 0 to 3; the rounding up also covers
    // an odd count.
    cells->setRowStretch(int(platforms().size() + 1) / 2, 1);
    column->addWidget(grid, 1);

    auto* actions = new QVBoxLayout;
    actions->setSpacing(16);
    auto* permanentLink = new TextApp(t.platforms_permanent_link(), TextNumberStyle::title);
    actions->addWidget(permanentLink);
    auto* linkArea = new PressArea([this] { openLink(); });
    auto* linkLayout = new QVBoxLayout(linkArea);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    // The link is the backend's mirror: plain text.
    link_ = new TextApp({.role = TextNumberStyle::body, .lineHeight = 1.5, .underline = true});
    link_->setObjectName(QStringLiteral("platforms_link"));
    // The press must reach linkArea behind the text, as with the tiles.
    link_->setAttribute(Qt::WA_TransparentForMouseEvents);
    linkLayout->addWidget(link_);
    actions->addWidget(linkArea);
    copy_ = new ButtonMain({.action = [this] { copyLink(); }, .text = t.platforms_copy(), .style = ButtonStyleType::outlined, .keepCase = true});
    // The button holds its own share of the service, so the action does not go through the page.
    // The address is read at the press, not when the button is made.
    share_ = new ButtonMain({.action = [share = deps_.share] {
                                 if (share)
                                     runDetached(share->share({.customText = ApiConstant::webUrl()}), kPlatformsTag + QStringLiteral("share"));
                             },
                             .text = t.share(),
                             .style = ButtonStyleType::color,
                             .keepCase = true});
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(copy_, 1);
    buttons->addWidget(share_, 1);
    actions->addLayout(buttons);
    column->addLayout(actions);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(verticalScroll(content));
    // Every translated text of the page has to be set again here. The platform names are not
    // translated and the link does not depend on the language, so neither appears.
    onLanguageChanged(this, [this, header, description, permanentLink] {
        const AppLocalizations& t = AppLocalizations::of();
        header->setTitle(t.platforms_title());
        // Upper-casing follows the rules of the shown language, which matters where they differ:
        // Turkish turns "i" into a dotted capital.
        description->setText(QLocale(t.localeName()).toUpper(t.all_platforms_description()));
        permanentLink->setText(t.platforms_permanent_link());
        copy_->setText(t.platforms_copy());
        share_->setText(t.share());
    });

    // With an app holder each of its states draws the link again. Without one nothing would call
    // render() later, so it is called once here.
    if (deps_.app)
        watch(deps_.app, this, [this](const AppState&) { render(); });
    else
        render();
}

// The state itself is not used; it only signals that the address may have changed.
void PlatformsScreen::render() { link_->setText(ApiConstant::webUrl()); }

// Takes the address from its source rather than from the label, so the clipboard does not depend
// on when the label was last drawn.
void PlatformsScreen::copyLink() { QGuiApplication::clipboard()->setText(ApiConstant::webUrl()); }

// The one path by which the page opens anything; the constructor has made sure that the function
// is set.
void PlatformsScreen::openLink() { deps_.openLink(ApiConstant::webUrl()); }

void registerPlatformsPane(LogHub* log)
{
    // The dependencies are gathered inside the builder, so the window's holders are looked up when
    // a pane is built, not at registration. The builder keeps the plain log pointer, so a non-null
    // log must outlive the registration.
    SidePaneRegistry::add(PaneKind::platformsScreen,
                          [log](const PaneDescriptor&) -> QWidget* { return new PlatformsScreen(PlatformsScreen::Deps::standard(log)); });
}
