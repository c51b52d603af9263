#pragma once
// Starting a request on a QNetworkAccessManager so that Qt never sends it a second time by
// itself, except for GET and HEAD.
//
// Qt's HTTP/1 channel sends a request again, on a new connection, when the server closes the
// connection before any byte of an answer (and when the request was written onto a keep-alive
// connection the server was closing). The server may have acted on the first copy already: a
// payment created twice. Before it sends again, Qt rewinds the request's upload device, and
// when that fails it gives up and finishes the reply with ContentReSendError. So every method
// but GET and HEAD sends its body, an empty one too, through a device that cannot be rewound,
// with its Content-Length; the reply then fails where Qt would have sent the request again.
// GET and HEAD keep Qt's behaviour: a repeat cannot change anything on the server.
//
// The request is sent as given otherwise (headers, attributes); the returned reply is the
// caller's, as from QNetworkAccessManager.

#include <QByteArray>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Whether Qt reports when a request sent this way has gone out (QNetworkReply::requestSent,
// or the upload progress of its body): not for a body-less request other than GET and HEAD,
// whose empty upload device finishes without either.
bool reportsRequestSent(const QByteArray& method, const QByteArray& body);

QNetworkReply* sendUnrepeated(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                              const QByteArray& body);
