#include "presentation/screens/webview/web_engine_view_port.h"

// Chromium starts with its own settings here.
void WebEngineViewPort::prepareEngine() {}
