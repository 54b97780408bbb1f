#pragma once

// Plain HTTP GET for the program's synchronous calls. The caller's thread waits in a local event
// loop that holds back user input: windows repaint, timers fire and sockets of the same thread
// (a loopback peer in a test, for example) are served, but no click or key reaches a window until
// the call returns. Each call bounds its wait by the time allowed without data.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace net {

struct HttpResponse
{
    bool replied = false;   // a complete HTTP reply arrived (any status)
    int status = 0;         // its HTTP status
    QByteArray body;
    bool timedOut = false;  // no data within the time allowed
    QString error;          // why no reply arrived (when !replied)
};

// GET through QNetworkAccessManager. Redirects are followed (at most maxRedirects, never from
// https to http). timeoutMs: the time allowed without any data before the request is dropped.
HttpResponse qtHttpGet(const QUrl& url, int timeoutMs, int maxRedirects = 10);

// GET through libcurl, run on a worker thread while the caller waits as above. Redirects are
// followed; `noCache` asks proxies and servers for a fresh copy. Proxies come from the usual
// environment variables; loopback addresses are always reached directly.
// `initFailed` is set when libcurl could not be set up at all.
HttpResponse curlHttpGet(const QUrl& url, int timeoutMs, const QByteArray& userAgent, bool noCache,
                         bool* initFailed = nullptr, int maxRedirects = 10);

// Runs a local event loop (user input held back) until `done` returns true or `timeoutMs` passed;
// `done` is checked every 20 ms. True when done.
bool waitResponsive(const std::function<bool()>& done, int timeoutMs);

} // namespace net
