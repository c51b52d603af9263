#include "presentation/screens/webview/module/software_rendering.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

// Whether a hardware OpenGL context can be made current: the renderer of the context the web
// view would share is not one of Mesa's software rasterisers.
bool gpuUsable()
{
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return false;
    QOpenGLContext context;
    context.setShareContext(shared);
    context.setFormat(shared->format());
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    return !name.isEmpty() && !name.contains("llvmpipe") && !name.contains("softpipe") && !name.contains("swrast") &&
           !name.contains("software");
}

} // namespace

void chooseRendering()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    applyRendering(gpuUsable() ? Rendering::gpu : Rendering::software);
}

void applyRendering(Rendering rendering)
{
    // Chromium's switches are the program's own, made from this choice alone: none come from the
    // environment or the command line the program was started with.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags(rendering));
    if (rendering == Rendering::software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
