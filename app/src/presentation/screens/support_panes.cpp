#include "presentation/screens/support_panes.h"

#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"

#include "foundation/core/app_error.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/crashreport/crashreport_result_popups.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"

void registerSupportPanes(std::function<PictureSource()> chatPictures, std::function<std::shared_ptr<FAQCubit>()> faq)
{
    if (!faq)
        throw Exception(QStringLiteral("the support panes need the FAQ holder"));
    SidePaneRegistry::add(PaneKind::faqScreen, [faq = std::move(faq)](const PaneDescriptor&) { return new FaqScreen(faq()); });
    SidePaneRegistry::add(PaneKind::crashreportSendSuccessPopup,
                          [](const PaneDescriptor&) { return new CrashreportSendSuccessPopup; });
    SidePaneRegistry::add(PaneKind::crashreportSendErrorPopup, [](const PaneDescriptor& pane) {
        return new CrashreportSendErrorPopup(pane.args.value(kRetrySpeedtest).toBool() ? std::function<void()>(retrySpeedtest) : nullptr);
    });
    registerSupportChatPane(std::move(chatPictures));
}
