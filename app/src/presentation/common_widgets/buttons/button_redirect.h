#pragma once
// A compact list row that leads somewhere: leading icon (hint colour, 24), title, optional
// subtitle, and at its right end a forward arrow in a 56×36 box. A tap on the row runs, first
// that is given: the action, else opening the link (through the LinkService it is handed, which
// opens only the schemes a link may have), else opening the popup on its popup host; a failure there is
// logged as "button_redirect <step> error: …". A disabled row has
// no arrow, takes no tap and never registers for focus. The keyboard focus fills the arrow box.
// Icon, texts and arrow box stand kRowInset (8) inside the row's edge, where a frame around the
// row (the settings' selected fill) draws.
// Focus: registers under the focus id (empty while disabled); keyboard select runs the tap
// steps when a focus id is given; onFocus runs on keyboard focus.

#include "core/config/focus/dpad_direction.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

class Focusable;
class LinkService;
class PopupHost;
class TextApp;

class LogHub;

class ButtonRedirect : public QAbstractButton {
public:
    struct Params {
        QString title;
        QString subtitle;
        QString leadingIcon;
        std::function<QWidget*()> popup; // builds the popup's content at tap time
        std::shared_ptr<PopupHost> popups; // where the popup opens
        QString link;
        std::shared_ptr<LinkService> links; // opens the link; required with a link
        std::function<void()> action;
        bool disabled = false;
        QString focusId;
        std::function<void()> onFocus;
        FocusNeighbours neighbours;
        LogHub* log = nullptr; // where a link or popup that fails to open is logged; may be null
    };

    explicit ButtonRedirect(Params params, QWidget* parent = nullptr);

    // The tap steps: nothing when disabled; else the action, else the link, else the popup.
    void runTapSteps();

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    bool hasArrow() const { return !params_.disabled; }
    QRect arrowRect() const;
    Focusable* focusable() const { return focusable_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Params params_;
    TextApp* title_ = nullptr;
    TextApp* subtitle_ = nullptr;
    Focusable* focusable_ = nullptr;
};
