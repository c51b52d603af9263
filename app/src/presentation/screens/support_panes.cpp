/*
 * Fills the side-pane registry with builders for the support views. Registering only hands over
 * lambdas; a window holder is asked for when its pane is built, so a pane works on what the holder
 * gives at that moment. The chat pane is left to its own registration function.
 */
#include "presentation/screens/support_panes.h"

#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"

#include "core/utils/platform/link_service.h"
#include "foundation/core/app_error.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/crashreport/crashreport_result_popups.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"

void registerSupportPanes(std::function<PictureSource()> chatPictures, SupportPaneHolders holders)
{
    // Calling an empty std::function throws, which would otherwise surface only when a user opened
    // the pane; checking here stops before any pane is registered.
    if (!holders.faq || !holders.panes || !holders.links || !holders.speedtest)
        throw Exception(QStringLiteral("the support panes need the window's FAQ, side-pane, link and speed-test holders"));
    SidePaneRegistry::add(PaneKind::faqScreen, [faq = holders.faq](const PaneDescriptor&) { return new FaqScreen(faq()); });
    SidePaneRegistry::add(PaneKind::crashreportSendSuccessPopup, [holders](const PaneDescriptor&) {
        return new CrashreportSendSuccessPopup(*holders.panes(), holders.links());
    });
    SidePaneRegistry::add(PaneKind::crashreportSendErrorPopup, [holders](const PaneDescriptor& pane) {
        std::function<void()> retry;
        // Without a true flag retry stays empty. With it, the captured shared pointer keeps the
        // speed-test holder alive as long as the callback exists.
        if (pane.args.value(kRetrySpeedtest).toBool())
            retry = [speedtest = holders.speedtest()] { retrySpeedtest(*speedtest); };
        return new CrashreportSendErrorPopup(*holders.panes(), std::move(retry));
    });
    registerSupportChatPane(std::move(chatPictures));
}
