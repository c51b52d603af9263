#include "presentation/screens/webview/web_engine_view_port.h"

#include <unistd.h>

// Chromium's sandbox refuses to start as root (CI runs so).
void WebEngineViewPort::prepareEngine()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
