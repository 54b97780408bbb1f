#pragma once

// HTTP requests with a method, headers and a body, waited for like qtHttpGet: the caller's
// thread runs a local event loop that holds back user input (windows repaint, timers fire,
// sockets of the same thread are served) until the reply is complete or the line stays silent
// longer than the time allowed.
//
// Bodies may stream both ways: a request body from an open device (a file is read as it is
// sent, never held whole) and the body of a 2xx reply into a sink, so a large transfer never
// sits in memory. The body of any other reply (the service's message) lands in the result.

#include "platform/net/HttpGet.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

class QIODevice;

namespace net {

struct HttpSendRequest
{
    QByteArray method = "GET";
    QUrl url;
    // Sent as given, in this order (no encoding of the values).
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;                  // the body, unless bodyDevice is set
    QIODevice* bodyDevice = nullptr;  // not owned, open for reading; sent from its position to the end
    QIODevice* sink = nullptr;        // not owned, open for writing: receives the body of a 2xx reply
    int timeoutMs = 30000;            // the time allowed without data either way
};

// Sends the request and waits. `replied` with `status` for any complete HTTP reply; with a sink
// and a 2xx status, `body` stays empty and the bytes went to the sink. A failed write to the
// sink ends the call without `replied`, with the reason in `error`.
HttpResponse qtHttpSend(const HttpSendRequest& ARequest);

} // namespace net
