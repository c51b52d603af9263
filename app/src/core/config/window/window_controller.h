#pragma once
// The main window's operations, as the window set-up and the tray wrapper use them.
//
// WindowController is the port (tests hand in a fake); QtWindowController drives a Qt top-level
// widget, which stands in for the Win32 host window on Linux.
//   setUp(size, title)   fixed size (minimum = maximum = size, so it cannot be resized),
//                        frameless, centred on the available area of its screen, titled
//   show() / focus()     show the window / raise it and make it the active window
//   hide() / minimize()  while minimised, nothing of the window repaints
//   setSkipTaskbar(b)    whether the window is left out of the taskbar; a hidden Qt top-level
//                        has no taskbar button anyway, so the Qt side only records it
//   setPreventClose(b)   while on, a close request from the system (the taskbar's close,
//                        Alt+F4) is refused and reported by closeRequested() instead
//   destroy()            closes the window for good (prevent-close no longer applies)

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

class WindowController : public QObject {
    Q_OBJECT
public:
    virtual void setUp(QSize size, const QString& title) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual bool isFocused() const = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    virtual void destroy() = 0;

Q_SIGNALS:
    void closeRequested();
};

class QtWindowController : public WindowController {
    Q_OBJECT
public:
    explicit QtWindowController(QWidget* window);

    void setUp(QSize size, const QString& title) override;
    void show() override;
    void focus() override;
    void hide() override;
    void minimize() override;
    bool isFocused() const override;
    void setSkipTaskbar(bool skip) override { skipTaskbar_ = skip; }
    bool isSkipTaskbar() const { return skipTaskbar_; }
    void setPreventClose(bool prevent) override { preventClose_ = prevent; }
    bool isPreventClose() const override { return preventClose_; }
    void destroy() override;

    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool preventClose_ = false;
    bool skipTaskbar_ = false;
    bool destroying_ = false;
};
