#pragma once
// Registers the side-pane views of the support features (FAQ, the feedback results, the support chat) with
// SidePaneRegistry; the composition root calls it once at start. Each view asks for the window's
// holders it uses when it is built.

#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class FAQCubit;
class LinkService;
class SpeedtestCubit;

// The window's parts the support panes show and use, each asked for when a pane that uses it is
// built; all are required.
struct SupportPaneHolders {
    std::function<std::shared_ptr<FAQCubit>()> faq;
    std::function<std::shared_ptr<AdaptiveScreenCubit>()> panes;
    std::function<std::shared_ptr<LinkService>()> links;
    std::function<std::shared_ptr<SpeedtestCubit>()> speedtest;
};

// chatPictures: where the support chat's attached pictures come from, asked when the chat opens.
void registerSupportPanes(std::function<PictureSource()> chatPictures, SupportPaneHolders holders);
