// HTTP in the browser build: the page's fetch, asynchronous; the answer
// comes from the page's event loop between frames, never inside start().
#pragma once

#include <functional>
#include <string>

#include "platform/online.h"

namespace sky::web_fetch {

// Sends `method url` with `headers` and `body`; after `timeoutMs` the
// request is abandoned and answers status 0. Cross-origin servers must
// allow the page's origin (docs/online.md).
void start(int id, const std::string& method, const std::string& url, const Http::Headers& headers,
           const std::string& body, int timeoutMs);

// Hears every answer by the id given to start().
void setListener(std::function<void(int id, HttpAnswer answer)> listener);

}  // namespace sky::web_fetch
