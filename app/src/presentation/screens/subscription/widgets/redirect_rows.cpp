/*
 * Makes two redirect rows whose action swaps the content of the subscription side pane. Each
 * constructor hands its base class a closure made by showSubscriptionPane, then sets title and
 * subtitle from a language callback registered on the row.
 */
#include "presentation/screens/subscription/widgets/redirect_rows.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include <QPointer>

namespace {

// The closure holds its own copy of the kind and a guarded pointer, so a press after the cubit is
// destroyed does nothing instead of using a dangling reference.
std::function<void()> showSubscriptionPane(AdaptiveScreenCubit& panes, QString kind)
{
    QPointer<AdaptiveScreenCubit> guarded = &panes;
    return [guarded, kind] {
        if (guarded)
            guarded->setSubscriptionWidget(PaneDescriptor{kind, {}});
    };
}

} // namespace

AllPlatformsButton::AllPlatformsButton(AdaptiveScreenCubit& panes, QWidget* parent)
    : ButtonRedirect({.action = showSubscriptionPane(panes, PaneKind::platformsScreen)}, parent)
{
    onLanguageChanged(this, [this] {
        setTitle(AppLocalizations::of().all_platforms());
        setSubtitle(AppLocalizations::of().all_platforms_description());
    });
}

EnterPromocodeButton::EnterPromocodeButton(AdaptiveScreenCubit& panes, QWidget* parent)
    : ButtonRedirect({.action = showSubscriptionPane(panes, PaneKind::promocodeScreen), .focusId = QStringLiteral("promocode_enter")},
                     parent)
{
    onLanguageChanged(this, [this] {
        setTitle(AppLocalizations::of().have_promocode());
        setSubtitle(AppLocalizations::of().get_exclusive_bonus());
    });
}
