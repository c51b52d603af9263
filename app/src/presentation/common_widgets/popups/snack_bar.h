#pragma once
// Floating snack bars: one short message over the bottom of the window for a while.
//
//   snackBars.show(widget, text, timings().snackBar);    on the SnackBarHost handed in
//
// A bar floats 16 above the window's bottom edge, centred, at most 560 wide, in the theme's hint
// colour with the text in the primary colour; it takes no input. A new bar replaces the one
// shown. The overlay host, which the window provides, puts it over the top-level window of the
// widget given, for the duration on the clock it was made with; tests hand in a host of their
// own to see what is shown.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

class Clock;
class TextApp;

class SnackBarHost {
public:
    virtual ~SnackBarHost() = default;
    virtual void show(QWidget* context, const QString& text, std::chrono::milliseconds duration) = 0;
};

class OverlaySnackBarHost : public SnackBarHost {
public:
    // The clock outlives the host.
    explicit OverlaySnackBarHost(Clock& clock) : clock_(clock) {}

    void show(QWidget* context, const QString& text, std::chrono::milliseconds duration) override;

    // The bar shown now, if any.
    QWidget* shown() const { return bar_; }

private:
    Clock& clock_;
    QPointer<QWidget> bar_;
};

// The bar itself; it places itself over its parent's bottom and follows its size.
class SnackBarApp : public QWidget {
public:
    SnackBarApp(const QString& text, QWidget* window);

    TextApp* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    TextApp* label_;
};
