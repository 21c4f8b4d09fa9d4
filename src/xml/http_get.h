// One HTTP GET of a whole answer, as the List server exchange and http:// document
// addresses need it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

// The largest answer body taken by default: the List of an employer of 120,000
// persons is about 110 MiB, so this leaves room for several times the largest
// employer while an endless answer still ends long before memory does. A longer
// answer is a failed request.
inline constexpr std::size_t kMaxHttpBody = std::size_t{512} << 20;

// The body of a 2xx answer to one GET of the address, or nothing on any failure (no
// connection, a time-out, any other status, a body above the limit, kMaxHttpBody unless set). No retries,
// no extra headers, no authentication, no proxy. Never raises.
std::optional<std::string> HttpGet(const std::string& url);

// Takes the body of an answer piece by piece as it arrives, so that a large
// answer (a List of a large employer is over a hundred megabytes) is read without
// ever being held whole.
class THttpBodyReader {
 public:
  virtual ~THttpBodyReader() = default;
  // The next piece of the body of a 2xx answer; never raises.
  virtual void Take(const char* data, std::size_t size) = 0;
};

// As HttpGet, but hands the body to `reader` as it arrives instead of returning
// it: true for the same answers HttpGet gives a body for, false with the same
// LastHttpFailure otherwise. Pieces may have reached the reader before a request
// fails (too large, timed out, stopped); the caller drops what it made of them.
bool HttpGetInto(const std::string& url, THttpBodyReader& reader);

// Why the latest request failed, in words for the log (refused, time-out, HTTP
// status, too large, not a complete document); empty after a success. The
// program makes its requests on one thread, one at a time.
const std::string& LastHttpFailure();
// Used by the document reader when a fetched body is no complete document.
void SetLastHttpFailure(std::string reason);

// What a request reports while it waits for its answer: how long it has waited and
// the most it will wait (its overall time-out). Returning false gives the request up
// at once, as a failed one ("запрос прерван пользователем").
using THttpWaitCallback = std::function<bool(std::chrono::milliseconds waited, std::chrono::milliseconds limit)>;

// How often a request under way reports to its wait callback.
inline constexpr std::chrono::milliseconds kHttpWaitStep{100};

// While it lives, the requests made call `callback` about every kHttpWaitStep, so
// that a program with one thread can show it is alive and let its user stop a slow
// server; the callback it replaced comes back when it ends.
class THttpWaitScope {
 public:
  explicit THttpWaitScope(THttpWaitCallback callback);
  ~THttpWaitScope();
  THttpWaitScope(const THttpWaitScope&) = delete;
  THttpWaitScope& operator=(const THttpWaitScope&) = delete;

 private:
  THttpWaitCallback fPrevious;
};

// Time-outs of every later request: connecting, and the whole request. The defaults
// are 10 s and 60 s; the environment variable MORVEL_HTTP_TIMEOUT (seconds) read at
// the first request replaces the overall one. A call here wins over both.
void SetHttpTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
// The largest body of every later request: kMaxHttpBody, or the number of bytes in
// the environment variable MORVEL_HTTP_BODY_LIMIT (read at the first request,
// never above kMaxHttpBody), until set here.
void SetHttpBodyLimit(std::size_t bytes);

}  // namespace morvel
