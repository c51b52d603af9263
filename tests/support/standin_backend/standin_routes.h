#pragma once
// Fills a FakeBackend with the answers of a data document (see demo_data.json for its form).
// Returns the number of routes, or throws std::runtime_error naming the first bad route.

#include "fake_backend.h"

#include <QJsonObject>

int loadStandinRoutes(FakeBackend& backend, const QJsonObject& document);
