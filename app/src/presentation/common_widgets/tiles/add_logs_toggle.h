#pragma once

#include "presentation/common_widgets/tiles/list_tiles.h"

#include <QString>

#include <functional>

// The "Add logs" switch row: the owner keeps the value and flips it in onToggle.
class AddLogsToggle : public ListTileSwitch {
public:
    struct Params {
        QString focusId;
        std::function<void()> onToggle;
        bool value = false;
        // Without the line on what the logs hold, for popups with little room.
        bool compact = false;
    };

    explicit AddLogsToggle(Params params, QWidget* parent = nullptr);
};
