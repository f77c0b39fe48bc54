/*
 * Fetches addresses on a worker thread and reports each outcome through the shared HttpRequest.
 * Get checks the address and headers on the caller's thread, then puts a Transfer in `queued`
 * under the mutex and wakes the worker. Run moves it to `active`, where StartHop sets up one curl
 * handle per hop and Complete either starts the next hop or calls Finish. A transfer leaves
 * `active` once its request is done. Apart from the wakeup call, the multi handle is used by the
 * worker alone between construction and join, so it needs no lock.
 */
#include "engine/platform/desktop/CurlHttpClient.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// curl_global_init must run before other threads use curl; call_once lets several clients share
// the one call.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("CurlHttpClient: curl_global_init failed");
    });
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The parts of a URL as curl itself reads them, so the check and the transfer agree.
struct UrlParts {
    bool valid = false;
    std::string scheme, host, port;
};

UrlParts ParseUrl(const std::string& url) {
    UrlParts parts;
    CURLU* u = curl_url();
    if (!u) return parts;
    // No flags are given, so curl rejects an address without a scheme, or with a scheme it does
    // not support, and `valid` stays false.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts.valid = true;
            parts.scheme = Lower(scheme);
            parts.host = Lower(host);
            if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) parts.port = port;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return parts;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true; // curl answers "localhost" itself, without asking DNS
    // curl keeps the brackets around an IPv6 host, while inet_pton wants none: "[::1]" is checked
    // as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr a6{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
    }
    in_addr a4{};
    return inet_pton(AF_INET, host.c_str(), &a4) == 1 && (ntohl(a4.s_addr) >> 24) == 127;
}

// The length 3 keeps the NUL in the search set. A line break would start another header line, and
// a NUL would cut the text short at c_str() in StartHop.
bool HasLineBreak(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

} // namespace

struct CurlHttpClient::Impl {
    // One request across all its hops. curl holds raw pointers to this object, so it must stay at
    // one address while a handle exists; the vectors therefore hold unique_ptrs, which can move
    // without moving it.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        HttpRequestOptions options;
        std::string url; // the current hop
        // Set once in Get, so time spent in the queue and on earlier hops counts against it.
        Clock::time_point deadline;
        // Null before a hop starts and after Finish; Run tests it to leave finished transfers
        // alone.
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        // Tells Complete that OnBody stopped the transfer because of the cap, since
        // CURLE_WRITE_ERROR alone does not say why.
        bool overCap = false;
        int redirects = 0;
        char errorText[CURL_ERROR_SIZE] = {};

        ~Transfer() { Release(); }
        // The handle goes first because it still refers to the header list. A handle that was
        // added to `multi` must be removed from it before this runs.
        void Release() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
            easy = nullptr;
            headers = nullptr;
        }
    };

    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> queued; // guarded by mutex
    bool stopping = false;                         // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> active; // worker only
    std::thread worker;

    Impl() {
        GlobalInit();
        multi = curl_multi_init();
        // Started last, so that Run finds `multi` already set.
        worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // A wakeup sent before the worker reaches curl_multi_poll makes that next poll return at
        // once, so the stop is not missed. The join must come before the multi cleanup, as Run
        // still removes handles on its way out.
        if (multi) curl_multi_wakeup(multi);
        worker.join();
        if (multi) curl_multi_cleanup(multi);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly the cap passes. With a cap of 100 and 90 bytes held, a chunk of 20
        // would make 110, so it is refused whole.
        if (t->body.size() + n > t->options.maxBodyBytes) {
            t->overCap = true;
            return 0; // any short count ends the transfer with CURLE_WRITE_ERROR
        }
        t->body.append(data, n);
        return n;
    }

    // A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Complete
    // reports as Aborted.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->request->AbortRequested() ? 1 : 0;
    }

    // Ends the request, handing over the body for Success and ProtocolError and an empty one
    // otherwise. `t.body` is moved from, so this is called once per transfer.
    static void Finish(Transfer& t, HttpResult result, long code, std::string error) {
        t.Release();
        t.request->Finish(result, code,
                          result == HttpResult::Success || result == HttpResult::ProtocolError ? std::move(t.body)
                                                                                               : std::string(),
                          std::move(error));
    }

    // Sets up and adds the transfer of t.url; false if it ended (and was finished) instead.
    bool StartHop(Transfer& t) {
        t.Release();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
        // Less than a millisecond left rounds down to 0, which curl would read as no time limit,
        // so the request ends here. With a 10 s timeout and a redirect after 4 s, the next hop
        // gets 6000 ms.
        if (left <= 0) {
            Finish(t, HttpResult::ConnectionError, 0, "timed out after " + Seconds(t.options.timeoutSeconds));
            return false;
        }
        t.easy = curl_easy_init();
        if (!t.easy) {
            Finish(t, HttpResult::ConnectionError, 0, "cannot create a transfer");
            return false;
        }
        for (const auto& [name, value] : t.options.headers)
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        // Drops what the redirect response left behind, so the cap and the result apply to the new
        // hop's body alone.
        t.body.clear();
        t.overCap = false;
        t.errorText[0] = '\0';
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, hop by hop, so each new address meets the same rules.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for timeouts, which is needed in a program with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // the cap applies to the decoded body
        // When the server announces a length over the cap, curl can stop before the body arrives,
        // with CURLE_FILESIZE_EXCEEDED. OnBody covers bodies of unannounced length and those that
        // grow when decoded.
        if (t.options.maxBodyBytes > 0)                   // 0 would mean "no limit" to curl; OnBody still checks
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // curl calls the progress function only when NOPROGRESS is off.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "BrightvaleEngine/1");
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        // A proxy from the environment must not see, or answer for, loopback addresses.
        if (IsLoopbackHost(ParseUrl(t.url).host)) curl_easy_setopt(e, CURLOPT_PROXY, "");
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Finish(t, HttpResult::ConnectionError, 0, "cannot start the transfer");
            return false;
        }
        return true;
    }

    static std::string Seconds(double s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g s", s);
        return buf;
    }

    // Returns true when the transfer goes on with another hop.
    bool Complete(Transfer& t, CURLcode code) {
        long status = 0;
        // Read before any Finish, which frees the handle. Stays 0 when no response arrived.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Done once here for every outcome, so that Finish and StartHop may free the handle.
        curl_multi_remove_handle(multi, t.easy);
        if (code != CURLE_OK) {
            // Copied into a string, with curl's general text for the code when the error buffer is
            // empty.
            const std::string detail = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            if (code == CURLE_ABORTED_BY_CALLBACK) {
                Finish(t, HttpResult::Aborted, status, "aborted");
            } else if ((code == CURLE_WRITE_ERROR && t.overCap) || code == CURLE_FILESIZE_EXCEEDED) {
                Finish(t, HttpResult::DataProcessingError, status,
                       "response body larger than " + std::to_string(t.options.maxBodyBytes) + " bytes");
            } else if (code == CURLE_BAD_CONTENT_ENCODING) {
                Finish(t, HttpResult::DataProcessingError, status, "cannot decode the response body: " + detail);
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                Finish(t, HttpResult::ConnectionError, status,
                       "timed out after " + Seconds(t.options.timeoutSeconds) + ": " + detail);
            } else {
                Finish(t, HttpResult::ConnectionError, status, detail);
            }
            return false;
        }
        if (status >= 300 && status < 400) {
            char* location = nullptr;
            // With following turned off, curl still reports where the redirect leads, as an
            // absolute address even if the server sent a relative one.
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
            if (!location) {
                Finish(t, HttpResult::ProtocolError, status,
                       "HTTP status " + std::to_string(status) + " without a location");
                return false;
            }
            const std::string next = location; // owned by the easy handle, which StartHop frees
            // `redirects` counts those already followed: with a limit of 3, the fourth redirect
            // response finds it at 3 and ends the request.
            if (t.redirects >= MaxRedirects) {
                Finish(t, HttpResult::ProtocolError, status,
                       "more than " + std::to_string(MaxRedirects) + " redirects (next: " + Log::Quote(next, '\'') +
                           ")");
                return false;
            }
            if (const std::string why = RefusalReason(next, t.options.allowInsecureLoopback); !why.empty()) {
                Finish(t, HttpResult::ConnectionError, status, "redirect refused: " + why);
                return false;
            }
            const UrlParts from = ParseUrl(t.url), to = ParseUrl(next);
            // A change of scheme, host or port counts as another site. The headers are erased from
            // the stored options, so they stay gone even if a later hop leads back to the first
            // site.
            if (from.scheme != to.scheme || from.host != to.host || from.port != to.port) {
                // Credentials meant for one site are not handed to the next.
                std::erase_if(t.options.headers, [](const auto& h) {
                    const std::string name = Lower(h.first);
                    return name == "authorization" || name == "cookie";
                });
            }
            ++t.redirects;
            t.url = next;
            return StartHop(t);
        }
        if (status >= 400) {
            Finish(t, HttpResult::ProtocolError, status, "HTTP status " + std::to_string(status));
        } else if (status >= 200) {
            Finish(t, HttpResult::Success, status, {});
        } else {
            Finish(t, HttpResult::ProtocolError, status, "unexpected HTTP status " + std::to_string(status));
        }
        return false;
    }

    void Run() {
        for (;;) {
            // Taken over in one swap, so the lock is not held while transfers are set up and Get
            // can queue meanwhile.
            std::vector<std::unique_ptr<Transfer>> incoming;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                incoming.swap(queued);
            }
            for (auto& t : incoming) {
                if (t->request->AbortRequested())
                    Finish(*t, HttpResult::Aborted, 0, "aborted");
                else if (StartHop(*t))
                    active.push_back(std::move(t));
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                // The result is passed by value because Complete removes the handle, after which
                // `msg` must not be read. A redirect may add a new handle to `multi` within this
                // loop.
                Complete(*t, msg->data.result); // finished ones are dropped below
            }
            // Aborts are seen here too, so one is not held up by a quiet connection.
            for (auto& t : active) {
                if (t->easy && t->request->AbortRequested()) {
                    curl_multi_remove_handle(multi, t->easy);
                    Finish(*t, HttpResult::Aborted, 0, "aborted");
                }
            }
            // A transfer that went on to another hop is not done yet and stays.
            std::erase_if(active, [](const auto& t) { return t->request->IsDone(); });

            // Returns early on network activity or a wakeup. The 50 ms limit bounds how long an
            // abort request waits to be noticed; with nothing active, the worker sleeps up to 10 s
            // unless Get or the destructor wakes it.
            curl_multi_poll(multi, nullptr, 0, active.empty() ? 10000 : 50, nullptr);
        }
        std::vector<std::unique_ptr<Transfer>> rest;
        {
            std::lock_guard lock(mutex);
            rest.swap(queued);
        }
        // Done transfers were erased before the last poll, so each one left here is finished
        // exactly once, and its handle leaves `multi` before it is freed.
        for (auto& t : active) {
            if (t->easy) curl_multi_remove_handle(multi, t->easy);
            Finish(*t, HttpResult::Aborted, 0, "aborted: the HTTP client was shut down");
        }
        for (auto& t : rest) Finish(*t, HttpResult::Aborted, 0, "aborted: the HTTP client was shut down");
        active.clear();
    }
};

CurlHttpClient::CurlHttpClient() : _impl(std::make_unique<Impl>()) {}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, const HttpRequestOptions& options) {
    auto request = std::make_shared<HttpRequest>(url);
    // A refused request is finished on the caller's thread and is not queued, so the worker does
    // not see it.
    if (const std::string why = RefusalReason(url, options.allowInsecureLoopback); !why.empty()) {
        request->Finish(HttpResult::ConnectionError, 0, {}, "refused " + Log::Quote(url, '\'') + ": " + why);
        return request;
    }
    for (const auto& [name, value] : options.headers) {
        // A colon in the name would shift where the name ends once StartHop joins name and value
        // with ": ".
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            request->Finish(HttpResult::ConnectionError, 0, {},
                            "refused " + Log::Quote(url, '\'') + ": malformed header " + Log::Quote(name, '\''));
            return request;
        }
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->options = options;
    t->url = url;
    t->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(std::max(0.0, options.timeoutSeconds)));
    {
        std::lock_guard lock(_impl->mutex);
        _impl->queued.push_back(std::move(t));
    }
    // Without this, an idle worker could leave the request waiting for up to 10 s.
    curl_multi_wakeup(_impl->multi);
    return request;
}

std::string CurlHttpClient::RefusalReason(const std::string& url, bool allowInsecureLoopback) {
    const UrlParts parts = ParseUrl(url);
    if (!parts.valid) return "not a valid address";
    if (parts.scheme == "https") return {};
    if (parts.scheme != "http") return "the scheme '" + parts.scheme + ":' is not allowed, only https:";
    if (!IsLoopbackHost(parts.host)) return "plain http: is allowed only to loopback hosts";
    if (!allowInsecureLoopback) return "plain http: is not allowed for this request";
    return {};
}

} // namespace engine
