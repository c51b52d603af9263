#pragma once
// ImagePopup: the full-page popup with an illustration, filled with the theme's primary colour.
//
// The upper area takes the free height and centres, 32 apart, the image and the main section
// (the title centred in the title role with line height 0.9, the optional text centred in the
// body role, the extra content; spaced by `spacing`, 20 when not given, the extra items by 24).
// The image gets the free height of its slot, clamped between 20 % and 35 % of the window's
// height; when the rest of the popup would not fit beside 20 %, the main section scrolls under
// faded edges (the buttons row stays in place) and the image keeps its floor. A popup that
// shows several states (texts that grow, parts that appear) holds its image at one height
// instead: steadyImageHeight, the room its tallest state leaves, given once to setImageHeight,
// so the picture does not jump between the states. With onClose a plain close icon
// ("image_popup_close") stands at the top right. Below,
// 24 apart, the buttons row: nothing when neither button is shown; otherwise the additional
// button (transparent, "image_popup_additional_button") left of the main one (accent,
// "image_popup_main_button"), 8 apart, centred, 16 above the bottom, sharing the width equally
// when both are shown and keeping its own width when alone. A button is shown only when both its
// action and its text are given.

#include "core/config/focus/dpad_direction.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ButtonMain;
class IconButtonApp;
class QVBoxLayout;

struct ImagePopupNeighbours {
    FocusNeighbours main;
    FocusNeighbours additional;
    FocusNeighbours close;
};

// The focus neighbours of the popup's controls; the caller's main neighbours go over the main
// button's own.
ImagePopupNeighbours imagePopupNeighbours(bool hasClose, bool hasMain, bool hasAdditional, const FocusNeighbours& mainOverrides);

class ImagePopup : public QWidget {
public:
    struct Params {
        QString title;
        QWidget* image = nullptr;
        std::optional<QString> text;
        QList<QWidget*> extraContent;
        bool mainButtonLoading = false;
        std::function<void()> onClose;
        bool html = false;
        std::function<void()> mainAction;
        QString mainText;
        FocusNeighbours mainNeighbours;
        QString mainIcon;
        std::function<void()> additionalAction;
        QString additionalText;
        std::optional<qreal> spacing;
        std::optional<qreal> extraSpacing;
    };

    explicit ImagePopup(Params params, QWidget* parent = nullptr);

    ButtonMain* mainButton() const { return main_; }
    ButtonMain* additionalButton() const { return additional_; }
    IconButtonApp* closeButton() const { return close_; }
    QWidget* buttonsRow() const { return buttons_; }
    QWidget* imageSlot() const { return imageSlot_; }

    // Holds the image at this height, in place of its share of the free height.
    void setImageHeight(int height);
    // The image height for a popup `height` tall (at most, for a dialog) that keeps one image
    // through the states given, each built as it shows: the free height the tallest of them
    // leaves at `width`, clamped between 20 % and 35 % of the window's height (where the
    // tallest does not fit beside the floor, its main section scrolls).
    static int steadyImageHeight(const std::vector<std::unique_ptr<ImagePopup>>& states, int width, int height, int windowHeight);

    static inline const QString kCloseId = QStringLiteral("image_popup_close");
    static inline const QString kMainId = QStringLiteral("image_popup_main_button");
    static inline const QString kAdditionalId = QStringLiteral("image_popup_additional_button");

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clampImage();
    // The height all but the image takes at `width`: the margins, the gaps, the texts, the extra
    // content and the buttons, as they stand.
    int restHeight(int width) const;
    void placeClose();

    ButtonMain* main_ = nullptr;
    ButtonMain* additional_ = nullptr;
    IconButtonApp* close_ = nullptr;
    QWidget* buttons_ = nullptr;
    QWidget* imageSlot_ = nullptr;
    QWidget* mainSection_ = nullptr;
    QVBoxLayout* upper_ = nullptr;
};
