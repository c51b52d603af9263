#pragma once
// How the web engine draws: with the GPU when one is usable, in software otherwise (no OpenGL,
// or only a software rasteriser as on a virtual X server). Chromium's GPU process fails there and
// the page stays blank until some input forces a redraw; Chromium without the GPU and Qt Quick's
// software scene graph draw every frame. Call once, before the first profile or page: it sets
// QTWEBENGINE_CHROMIUM_FLAGS to the switches of its choice and nothing else (the elevated program
// takes none from its environment).

#include <QByteArray>

enum class Rendering { gpu, software };

void chooseRendering();
// The whole of Chromium's switches for a choice.
QByteArray chromiumFlags(Rendering rendering);
