#pragma once
// The stand-in's split-tunnelling lists under "/app/routing/...": the catalogue of services and
// each user's domain and service exceptions per outbound kind ("direct", "proxy"), kept in
// memory so adding and deleting work in the running client. A domain that is already listed is
// refused with the backend's duplicate message, which the client knows by its English text, one
// that does not look like a domain with an English and a Russian text (standinError).

class FakeBackend;

void addStandinRouting(FakeBackend& backend);
