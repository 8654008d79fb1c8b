/*
 * Carries requests from C++ to the page's fetch and brings the answers back. start() passes the
 * request to skyhopJsFetch, whose answer function copies the bytes into a buffer from
 * skyhop_http_buffer and calls skyhop_http_answer, which frees it and calls the listener. The id
 * given to start() ties the two halves together.
 */
#include "engine/net/web_fetch.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

// Bytes cross as a buffer the game allocates and frees; status 0 carries
// the reason in place of a body. Credentials are never sent: the token
// travels in the Authorization header only.
// clang-format off
EM_JS(void, skyhopJsFetch,
      (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLen, int timeoutMs), {
  var answered = false;
  var answer = function (status, bytes) {
    // Lets at most one answer through per request.
    if (answered) return;
    answered = true;
    // After the program has exited or aborted, its exported functions must not be called.
    if (typeof runtimeExited !== 'undefined' && runtimeExited) return;
    if (typeof ABORT !== 'undefined' && ABORT) return;
    var n = bytes.length;
    var p = _skyhop_http_buffer(n + 1);
    // HEAPU8 is read after the allocation, which may grow the memory and replace the view.
    HEAPU8.set(bytes, p);
    _skyhop_http_answer(id, status, p, n);
  };
  var text = function (s) { return new TextEncoder().encode(String(s)); };
  if (typeof fetch !== 'function') {
    // Deferred so that the answer never arrives inside start(), whose caller may hold a lock the
    // listener needs.
    setTimeout(function () { answer(0, text('this runtime has no fetch')); }, 0);
    return;
  }
  var init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), mode: 'cors',
               credentials: 'omit', cache: 'no-store', redirect: 'error' };
  if (bodyLen > 0) init.body = HEAPU8.slice(body, body + bodyLen);
  var timer = null;
  if (typeof AbortController !== 'undefined') {
    var ctrl = new AbortController();
    init.signal = ctrl.signal;
    timer = setTimeout(function () { ctrl.abort(); }, timeoutMs);
  }
  var target = UTF8ToString(url);
  fetch(target, init).then(function (r) {
    return r.arrayBuffer().then(function (b) {
      // Cleared only once the body is in, so the timeout covers the download as well as the
      // headers.
      if (timer) clearTimeout(timer);
      answer(r.status, new Uint8Array(b));
    });
  }).catch(function (e) {
    if (timer) clearTimeout(timer);
    var why = e && e.name === 'AbortError' ? 'timed out' : String((e && e.message) || e);
    answer(0, text('no answer from ' + target + ' (' + why + ')'));
  });
});
// clang-format on

namespace {
std::function<void(int, sky::HttpAnswer)>& listener() {
  static std::function<void(int, sky::HttpAnswer)> l;
  return l;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* skyhop_http_buffer(int size) {
  return static_cast<char*>(std::malloc(static_cast<std::size_t>(size > 0 ? size : 1)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void skyhop_http_answer(int id, int status, char* bytes, int size) {
  sky::HttpAnswer a;
  a.status = status;
  // Copied with its length, so a body may contain zero bytes.
  std::string data(bytes, static_cast<std::size_t>(size));
  std::free(bytes);
  if (status == 0)
    a.error = std::move(data);
  else
    a.body = std::move(data);
  if (listener()) listener()(id, std::move(a));
}

namespace sky::web_fetch {

void start(int id, const std::string& method, const std::string& url, const Http::Headers& headers,
           const std::string& body, int timeoutMs) {
  nlohmann::json h = nlohmann::json::object();
  for (const auto& [k, v] : headers) h[k] = v;
  if (!body.empty()) h["Content-Type"] = "application/json";
  // The pointers need to last only for this call: the script decodes the strings and copies the
  // body before it returns.
  skyhopJsFetch(id, method.c_str(), url.c_str(), h.dump().c_str(), body.data(), static_cast<int>(body.size()),
                timeoutMs);
}

void setListener(std::function<void(int, HttpAnswer)> l) { listener() = std::move(l); }

}  // namespace sky::web_fetch
#endif
