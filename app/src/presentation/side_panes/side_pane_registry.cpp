/*
 * Keeps one process-wide map from pane kind to builder function, which add(), has(), kinds(),
 * build() and clear() share.
 */
#include "presentation/side_panes/side_pane_registry.h"

#include <QHash>

namespace {
// Created on first use, so add() works even during static initialisation.
QHash<QString, SidePaneRegistry::Builder>& builders()
{
    static QHash<QString, SidePaneRegistry::Builder> b;
    return b;
}
} // namespace

void SidePaneRegistry::add(const QString& kind, Builder builder)
{
    // A second builder for the same kind replaces the first.
    builders().insert(kind, std::move(builder));
}

bool SidePaneRegistry::has(const QString& kind)
{
    return builders().contains(kind);
}

QStringList SidePaneRegistry::kinds()
{
    QStringList out = builders().keys();
    out.sort();
    return out;
}

QWidget* SidePaneRegistry::build(const PaneDescriptor& pane)
{
    const auto it = builders().constFind(pane.kind);
    return it == builders().constEnd() ? nullptr : (*it)(pane);
}

void SidePaneRegistry::clear()
{
    builders().clear();
}
