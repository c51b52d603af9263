#include "presentation/screens/subscription/widgets/redirect_rows.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/window_holders.h"

#include <QPointer>

namespace {

// Without a holder given, the window's holder at the time of the tap.
std::function<void()> showSubscriptionPane(AdaptiveScreenCubit* given, QString kind)
{
    QPointer<AdaptiveScreenCubit> guarded = given;
    const bool useWindows = given == nullptr;
    return [guarded, useWindows, kind] {
        if (useWindows) {
            if (auto panes = findHolder<AdaptiveScreenCubit>())
                panes->setSubscriptionWidget(PaneDescriptor{kind, {}});
        } else if (guarded) {
            guarded->setSubscriptionWidget(PaneDescriptor{kind, {}});
        }
    };
}

} // namespace

AllPlatformsButton::AllPlatformsButton(AdaptiveScreenCubit* panes, QWidget* parent)
    : ButtonRedirect({.action = showSubscriptionPane(panes, PaneKind::platformsScreen)}, parent)
{
    onLanguageChanged(this, [this] {
        setTitle(AppLocalizations::of().all_platforms());
        setSubtitle(AppLocalizations::of().all_platforms_description());
    });
}

EnterPromocodeButton::EnterPromocodeButton(AdaptiveScreenCubit* panes, QWidget* parent)
    : ButtonRedirect({.action = showSubscriptionPane(panes, PaneKind::promocodeScreen), .focusId = QStringLiteral("promocode_enter")},
                     parent)
{
    onLanguageChanged(this, [this] {
        setTitle(AppLocalizations::of().have_promocode());
        setSubtitle(AppLocalizations::of().get_exclusive_bonus());
    });
}
