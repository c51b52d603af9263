#pragma once
// The widgets of the router: the root navigator (every root entry fills it; the router decides
// which are visible; the keyboard's Tab stays within the top entry) and the in-window popup overlay (barrier plus a rounded frame around the
// content).

#include "foundation/router/route_config.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class Router;

class NavigatorView : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorView(Router* router, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Backtab cycle through the focusable widgets of the top entry only, so focus never
    // reaches a page under a popup (hidden controls under a full-window one included).
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<Router> router_;
};

class PopupOverlay : public QWidget {
    Q_OBJECT
public:
    PopupOverlay(QWidget* content, const PopupStyle& style, std::optional<QMargins> padding, bool isDismissible,
                 std::optional<int> maxWidth, QWidget* parent);

    QWidget* content() const { return content_; }
    QWidget* frame() const { return frame_; }
    // The tallest the content may be in this overlay: the frame's room less its padding.
    int contentMaxHeight() const;

Q_SIGNALS:
    // A press on the barrier or Escape while the popup is dismissible.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    QRect area() const;

    PopupStyle style_;
    bool isDismissible_;
    std::optional<int> maxWidth_;
    QWidget* frame_;
    QPointer<QWidget> content_;
};
