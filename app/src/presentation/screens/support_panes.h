#pragma once
// Registers the side-pane views of the support features (FAQ, the feedback results, the support chat) with
// SidePaneRegistry; the composition root calls it once at start. Each view takes the window's
// holder when it is built.

void registerSupportPanes();
