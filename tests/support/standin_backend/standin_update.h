#pragma once
// The stand-in's application update: "/app/check-updates" offers version 99.0.0 with an
// installer link on a second, https loopback server (the test certificate), which serves a small
// file as "/zantovpn_update_installer.exe". The client downloads only https links, and no file
// passes its installer check on this platform (nor this one, unsigned, anywhere), so the update
// ends in the error view: a demo of the road that refuses to run an unchecked installer.

#include "fake_backend.h"

#include <memory>

// Adds the route to backend and starts the installer server on installerPort (0: any free port).
std::unique_ptr<FakeBackend> installStandinUpdate(FakeBackend& backend, quint16 installerPort);
