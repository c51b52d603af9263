#pragma once
// Registers the side-pane views of the support features (FAQ, the feedback results, the support chat) with
// SidePaneRegistry; the composition root calls it once at start. Each view takes the window's
// holder when it is built.

#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include <functional>

// chatPictures: where the support chat's attached pictures come from, asked when the chat opens.
void registerSupportPanes(std::function<PictureSource()> chatPictures);
