/*
 * Fills a switch row with the localized title and description, and writes both again when the
 * language changes.
 */
#include "presentation/common_widgets/tiles/add_logs_toggle.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"

AddLogsToggle::AddLogsToggle(Params params, QWidget* parent)
    : ListTileSwitch({.title = AppLocalizations::of().add_logs(),
                      .subtitle = params.compact ? QString() : AppLocalizations::of().add_logs_description(),
                      .value = params.value,
                      .onChanged = [onToggle = params.onToggle](bool) {
                          // The value from the switch is dropped; onToggle carries none.
                          if (onToggle)
                              onToggle();
                      },
                      .focusId = params.focusId},
                     parent)
{
    // Keeps its own copy of compact, as params is gone by then.
    onLanguageChanged(this, [this, compact = params.compact] {
        setTitle(AppLocalizations::of().add_logs());
        if (!compact)
            setSubtitle(AppLocalizations::of().add_logs_description());
    });
}
