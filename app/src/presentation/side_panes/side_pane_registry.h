#pragma once
// Builders of the desktop side panes by kind (PaneDescriptor::kind). Each screen layer adds the
// views it puts into a pane, once at start; AdaptiveScreenContainer builds a pane's view from
// its descriptor. A kind without a builder shows an empty pane.

#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"

#include <QWidget>

#include <functional>

class SidePaneRegistry {
public:
    using Builder = std::function<QWidget*(const PaneDescriptor&)>;

    static void add(const QString& kind, Builder builder);
    static bool has(const QString& kind);
    // Every kind with a builder, sorted.
    static QStringList kinds();
    // A new view for the descriptor, or null when its kind has no builder.
    static QWidget* build(const PaneDescriptor& pane);
    // Tests: forget every builder.
    static void clear();
};
