#include "di/zanto_vpn_providers.h"

#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "foundation/locator/service_locator.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

std::unique_ptr<HolderScope> BlocProviders::getProviderList(const QStringList& args)
{
    Q_UNUSED(args) // handed to the deep-link holder at its creation
    auto scope = std::make_unique<HolderScope>();
    // Built: a new instance from the locator's factory. Shared: the locator's one instance.
    scope->add<AdaptiveScreenCubit>(1, [] { return sl.get<AdaptiveScreenCubit>(); }, HolderScope::Creation::lazy,
                                    [](AdaptiveScreenCubit& panes) { panes.resetAllScreensWidgets(); });
    scope->add<LanguageCubit>(18, [] { return sl.get<LanguageCubit>(); });
    scope->add<ThemeCubit>(35, [] { return sl.get<ThemeCubit>(); });
    return scope;
}
