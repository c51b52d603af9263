#pragma once
// The title row of screens, side panes and popups.
//   Title form: the title (empty when none) in the text role (h1 by default) taking the free
//   width and, when onClose is given, a 48-high close icon with the close focus id and
//   neighbours; one row, centred vertically, 8 apart.
//   Element form: the title element with the same close icon (no neighbours) laid over its
//   right edge, centred vertically.

#include "core/config/focus/dpad_direction.h"
#include "core/config/theme/text_style_app.h"

#include <QWidget>

#include <functional>
#include <optional>

class IconButtonApp;
class TextApp;

class ScreenHeader : public QWidget {
public:
    struct Params {
        QString title;
        TextNumberStyle textRole = TextNumberStyle::h1;
        QWidget* titleElement = nullptr;
        std::function<void()> onClose;
        QString closeFocusId;
        FocusNeighbours closeNeighbours;
    };

    explicit ScreenHeader(Params params, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    TextApp* titleText() const { return title_; }
    IconButtonApp* closeButton() const { return close_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOverlay();

    Params params_;
    TextApp* title_ = nullptr;
    IconButtonApp* close_ = nullptr;
};
