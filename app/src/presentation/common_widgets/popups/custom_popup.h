#pragma once
// The two layouts every popup is built from, the compact one here (image_popup.h has the
// full-page one), and closing the top popup.
//
// PopupHeader: the title in the h2 role, wrapping within the free width, and with closeIcon a
//   filled close icon at the right end that closes the top popup of the host the popup was
//   opened on and then runs onClose; a pane shown in a page's side half was opened on no host,
//   and its onClose alone closes it.
// CustomPopup: the header (only when a title is given; the close-icon flag alone shows nothing),
//   then the children in a column of the smallest height, spaced by `spacing` (16 when not
//   given), also between header and content. Scrollable content scrolls (a plain scroll) and
//   keeps a right margin of 32 for the bar, its edges fading into the popup's fill while more of it
//   lies beyond them (fadeScrollEdges); otherwise it never scrolls and has no right margin.
//   The footer's widgets stand under the children, outside their scroll, so a button there
//   stays whole in view while a long text above it scrolls. The popup asks for its width (the
//   one given, else kWideDialogWidth) in every language, never its content's (a dialog narrower
//   than the window's room keeps it), so a popup kind is as wide in English as in Russian.
//   The whole stands in a ContainerDouble, which is the popup's one frame: in a dialog the body
//   sits without the dialog's padding (kOwnFrameProperty).

#include "core/config/focus/dpad_direction.h"
#include "presentation/common_widgets/layout/flex_app.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class IconButtonApp;
class TextApp;

// Closes, with result, the top entry of the host that the popup holding `inside` was opened on
// (PopupHost::openedOn); false, and nothing closed, when it was opened on none: a view shown both
// as a popup and in a side pane checks the result or asks PopupHost::openedOn first.
bool closeTopPopup(const QWidget* inside, const QVariant& result = {});
// Whether a popup is still open: alive and not hidden within its window (the router hides a
// popup as it closes it and deletes it later).
bool isPopupShown(const QWidget* popup);
// Makes body the whole content of popup (a ready popup's widget around its CustomPopup); the
// popup draws its own frame when the body does.
void setPopupBody(QWidget* popup, QWidget* body);
// The colour a popup's frame fills it with (ContainerDouble's), for what fades into it.
QColor popupFill();
// The tallest a popup may be where it stands: the room of the dialog it is open in, else its
// window's height.
int popupRoomHeight(const QWidget* popup);

class PopupHeader : public QWidget {
public:
    struct Params {
        QString title;
        bool closeIcon = false;
        std::function<void()> onClose;
        QString closeFocusId;
        FocusNeighbours closeNeighbours;
    };

    explicit PopupHeader(Params params, QWidget* parent = nullptr);

    TextApp* titleText() const { return title_; }
    IconButtonApp* closeButton() const { return close_; }

    // Between the title and the close control, so a long title never runs up to the disc.
    static constexpr qreal kCloseGap = 16;

private:
    TextApp* title_;
    IconButtonApp* close_ = nullptr;
};

class CustomPopup : public QWidget {
public:
    // The width of a dialog that is given none: wide enough for the Russian texts, which the
    // English twin keeps, so the kind is as wide in both languages.
    static constexpr int kWideDialogWidth = 480;

    struct Params {
        QList<QWidget*> children;
        QList<QWidget*> footer;
        std::optional<QString> title;
        bool closeIcon = false;
        bool scrollable = false;
        CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::start;
        std::optional<qreal> spacing;
        QString closeFocusId;
        FocusNeighbours closeNeighbours;
        std::function<void()> onClose;
        std::optional<int> width;
    };

    explicit CustomPopup(Params params, QWidget* parent = nullptr);

    PopupHeader* header() const { return header_; }
    QSize sizeHint() const override;

    static constexpr qreal kDefaultSpacing = 16;
    static constexpr qreal kScrollBarMargin = 32;

private:
    PopupHeader* header_ = nullptr;
    std::optional<int> width_;
};
