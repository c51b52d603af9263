#pragma once
// Registers the side-pane views of the support features (FAQ, the feedback results, the support chat) with
// SidePaneRegistry; the composition root calls it once at start. Each view asks for the holder
// it shows when it is built.

#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include <functional>
#include <memory>

class FAQCubit;

// chatPictures: where the support chat's attached pictures come from, asked when the chat opens;
// faq: the window's FAQ holder, asked when the FAQ pane is built.
void registerSupportPanes(std::function<PictureSource()> chatPictures, std::function<std::shared_ptr<FAQCubit>()> faq);
