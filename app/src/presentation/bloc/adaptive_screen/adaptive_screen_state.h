#pragma once
// The three desktop side panes (home, settings, subscription), each held as a descriptor: the
// kind of view plus its arguments. AdaptiveScreenContainer builds the view for a descriptor when
// it changes; screens compare `kind` to tell which view a pane shows.

#include <QString>
#include <QVariantMap>

#include <optional>

struct PaneDescriptor {
    QString kind;
    QVariantMap args;

    friend bool operator==(const PaneDescriptor&, const PaneDescriptor&) = default;
};

// The kinds this layer names; other layers add their own (a kind is the view's class name).
namespace PaneKind {
inline const QString serverListContainer = QStringLiteral("ServerListContainer");
inline const QString whiteListTrafficLimitReachedPopup = QStringLiteral("WhiteListTrafficLimitReachedPopup");
inline const QString desktopAdditionalWidget = QStringLiteral("DesktopAdditionalWidget");
inline const QString aboutUsBlock = QStringLiteral("AboutUsBlock");
inline const QString platformsScreen = QStringLiteral("PlatformsScreen");
inline const QString promocodeScreen = QStringLiteral("PromocodeScreen");
inline const QString faqScreen = QStringLiteral("FaqScreen");
} // namespace PaneKind

// Whether pane is one that a reset puts back: the server list, the settings side block, the about
// block.
inline bool isPaneAtRest(const PaneDescriptor& pane)
{
    return pane.kind == PaneKind::serverListContainer || pane.kind == PaneKind::desktopAdditionalWidget || pane.kind == PaneKind::aboutUsBlock;
}

struct AdaptiveScreenState {
    std::optional<PaneDescriptor> homeScreenWidget;
    std::optional<PaneDescriptor> settingsScreenWidget;
    std::optional<PaneDescriptor> subscriptionScreenWidget;

    // Every set or reset is a change, even to the pane already shown.
    static constexpr bool kValueEquality = false;

    // A field not given keeps its value.
    AdaptiveScreenState copyWith(std::optional<PaneDescriptor> home, std::optional<PaneDescriptor> settings,
                                 std::optional<PaneDescriptor> subscription) const
    {
        AdaptiveScreenState next = *this;
        if (home)
            next.homeScreenWidget = std::move(home);
        if (settings)
            next.settingsScreenWidget = std::move(settings);
        if (subscription)
            next.subscriptionScreenWidget = std::move(subscription);
        return next;
    }
};
