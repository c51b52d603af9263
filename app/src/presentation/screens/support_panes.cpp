#include "presentation/screens/support_panes.h"

#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"

#include "core/utils/platform/link_service.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/crashreport/crashreport_result_popups.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"
#include "presentation/window_holders.h"

void registerSupportPanes(std::function<PictureSource()> chatPictures)
{
    SidePaneRegistry::add(PaneKind::faqScreen, [](const PaneDescriptor&) { return new FaqScreen(readHolder<FAQCubit>()); });
    SidePaneRegistry::add(PaneKind::crashreportSendSuccessPopup, [](const PaneDescriptor&) {
        return new CrashreportSendSuccessPopup(*readHolder<AdaptiveScreenCubit>(), readHolder<LinkService>());
    });
    SidePaneRegistry::add(PaneKind::crashreportSendErrorPopup, [](const PaneDescriptor& pane) {
        std::function<void()> retry;
        if (pane.args.value(kRetrySpeedtest).toBool())
            retry = [speedtest = readHolder<SpeedtestCubit>()] { retrySpeedtest(*speedtest); };
        return new CrashreportSendErrorPopup(*readHolder<AdaptiveScreenCubit>(), std::move(retry));
    });
    registerSupportChatPane(std::move(chatPictures));
}
