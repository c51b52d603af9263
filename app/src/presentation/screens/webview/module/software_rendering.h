#pragma once
// How the web engine draws: with the GPU when one is usable, in software otherwise (no OpenGL,
// or only a software rasteriser as on a virtual X server). Chromium's GPU process fails there and
// the page stays blank until some input forces a redraw; Chromium without the GPU and Qt Quick's
// software scene graph draw every frame. Call once, before the first profile or page: it sets
// QTWEBENGINE_CHROMIUM_FLAGS to the switches of its choice and nothing else (the elevated program
// takes none from its environment), on every path: while the variable is unset, QtWebEngine hands
// Chromium the switches that follow --webEngineArgs on the command line.

#include <QByteArray>

enum class Rendering { gpu, software };

void chooseRendering();
// A choice applied, as chooseRendering applies its own: Chromium's switches of the choice set in
// QTWEBENGINE_CHROMIUM_FLAGS, and for software Qt Quick's software scene graph.
void applyRendering(Rendering rendering);
// The whole of Chromium's switches for a choice, as the variable holds them. Never an empty text:
// Windows drops a variable set to one, so no switches at all is a blank.
inline QByteArray chromiumFlags(Rendering rendering)
{
    return rendering == Rendering::software ? QByteArrayLiteral("--disable-gpu") : QByteArrayLiteral(" ");
}
