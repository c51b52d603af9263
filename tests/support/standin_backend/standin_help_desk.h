#pragma once
// The stand-in help desk: contacts, conversations and messages of the support chat under
// "/public/api/v1/inboxes/<inbox>/contacts", and the live socket with a small scripted
// operator who answers each message of the user a moment later. Everything is kept in memory,
// so after a restart the client's stored contact is unknown (404) and is made again. With an
// uploads folder, the bytes of each uploaded file are also written there under its file name, so
// that a test can read what left the client.

#include <QString>

class FakeBackend;

void addStandinHelpDesk(FakeBackend& backend, const QString& uploadsFolder = {});
