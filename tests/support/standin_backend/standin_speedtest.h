#pragma once
// The stand-in's speed-test files, the download addresses of the demo configuration: "GET /1MB"
// (the configuration check) and "GET /100MB" (the speed test) answer that many bytes with their
// length, streamed in parts, so the client's progress moves as over a real link.

#include "fake_backend.h"

void addStandinSpeedtestFiles(FakeBackend& backend);
