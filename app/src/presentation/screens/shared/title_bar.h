#pragma once
// The frameless window's 36 px title bar, in the theme's primary colour: a drag area over the
// whole width (press and move: moves the window; double click: maximised <-> restored), then
// minimise and close, 4 apart and 24 from the right edge. Close takes the window off the
// taskbar and hides it; the program runs on and is reached again through the tray.
//
// Each button: a 20 px icon in the hint colour with no inner spacing, and while hovered or
// pressed a rounded (8) overlay of 0xFF2E3139 in the dark theme, 0xFFC3C2BD in the light one.

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class WindowController;

class TitleBarButton : public QAbstractButton {
public:
    TitleBarButton(const QString& icon, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }
    static QColor overlayColor(bool darkTheme);

    static constexpr int kSide = 28;
    static constexpr int kIconSize = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

class TitleBar : public QWidget {
public:
    // window: what minimise and close act on (the main window's controller).
    explicit TitleBar(std::shared_ptr<WindowController> window, QWidget* parent = nullptr);

    static constexpr int kHeight = 36;

    QWidget* dragArea() const { return dragArea_; }
    TitleBarButton* minimizeButton() const { return minimize_; }
    TitleBarButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<WindowController> window_;
    QWidget* dragArea_;
    TitleBarButton* minimize_;
    TitleBarButton* close_;
};
