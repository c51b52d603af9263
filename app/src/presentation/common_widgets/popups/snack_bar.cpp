/*
 * Shows one short message at a time over the bottom of a window. The host deletes the previous
 * bar, creates a new one on the context's top-level window and asks its clock to remove it after
 * the duration. The bar watches that window through an event filter and places itself again on
 * each resize.
 */
#include "presentation/common_widgets/popups/snack_bar.h"

#include "core/config/theme/current_theme.h"
#include "foundation/core/clock.h"
#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr qreal kMargin = 16;
constexpr qreal kMaxWidth = 560;
constexpr qreal kSnackRadius = 8;
} // namespace

void OverlaySnackBarHost::show(QWidget* context, const QString& text, std::chrono::milliseconds duration)
{
    if (!context)
        return;
    // The QPointer is null once a bar has gone by itself, and deleting null does nothing.
    delete bar_.data();
    auto* bar = new SnackBarApp(text, context->window());
    bar_ = bar;
    // A child created after its window is already visible stays hidden until shown explicitly.
    bar->show();
    bar->raise();
    clock_.after(duration, bar, [bar] { bar->deleteLater(); });
}

SnackBarApp::SnackBarApp(const QString& text, QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("snack_bar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPx(16), scaledPx(14), scaledPx(16), scaledPx(14));
    label_ = new TextApp({.text = text, .role = TextNumberStyle::body, .colorSource = [] { return CurrentTheme::data().primaryColor; }});
    layout->addWidget(label_);
    window->installEventFilter(this);
    place();
}

bool SnackBarApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    // The event is passed on, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void SnackBarApp::place()
{
    const QWidget* window = parentWidget();
    const int margin = scaledPx(kMargin);
    // At scale 1 a window 400 wide gives min(368, 560) = 368 at x 16, and one 1000 wide gives 560
    // at x 220.
    const int width = std::min(window->width() - 2 * margin, scaledPx(kMaxWidth));
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - margin - height, width, height);
}

void SnackBarApp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedPath(QRectF(rect()), BorderRadiusApp::circular(kSnackRadius)), CurrentTheme::data().hintColor);
}
