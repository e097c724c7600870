/*
 * Runs HTTP transfers side by side on one libcurl multi handle and hands their outcomes to
 * callbacks. A request is checked and configured in `start`, then lives in `m_active` while
 * `collect` or `wait` drives it. `finish` turns a completed transfer into a result in `m_ready`,
 * where refused requests and posted results also go. `deliver` is the one place that runs
 * callbacks, so the owner has to call both `collect` (or `wait`) and `deliver` regularly. There is
 * no locking around the shared queues.
 */
#include "runtime/net/TransferEngine.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <utility>

namespace rt::net {
namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "Sudsworth/0.1";
// As a browser does: more requests to one host wait for a free connection.
constexpr long kMaxConnectionsPerHost = 6;

// libcurl wants its global setup done before other use; call_once keeps that to a single run
// however many engines are created.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The characters HTTP allows in a header name. Explicit ranges keep the answer independent of the
// C locale.
bool isTokenChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A line break in a value would end the header and begin another: "1\r\nX-B: 2" would send a
// second header, so it is refused. The explicit length 3 is needed because a plain literal would
// end at its NUL and leave that character out of the search.
bool isValidHeader(const HttpHeader& header) {
    if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), [](char c) {
            return isTokenChar(static_cast<unsigned char>(c));
        }))
        return false;
    return header.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Header names are case-insensitive, so "content-type" matches "Content-Type". Passing both end
// iterators makes names of different length unequal.
bool hasHeader(const UrlRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(), [&](const HttpHeader& h) {
        return std::equal(h.name.begin(), h.name.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

// Codes not listed become Other, among them the one for too many redirects. A write stopped by
// `onData` would land there too, which is why `finish` looks at `tooLarge` first.
LoadFailure classify(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return LoadFailure::CouldNotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return LoadFailure::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT:
        return LoadFailure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return LoadFailure::TooLarge;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return LoadFailure::SchemeNotAllowed;
    case CURLE_URL_MALFORMAT:
        return LoadFailure::BadUrl;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return LoadFailure::Tls;
    default:
        return LoadFailure::Other;
    }
}

} // namespace

// libcurl keeps raw pointers to this object and to its `error` buffer, so its address must not
// change while the easy handle exists. That is why it cannot be copied and is held through a
// unique_ptr.
struct TransferEngine::Transfer {
    TransferId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Delivery delivery;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::string logUrl;
    long totalTimeoutMs = 0;
    std::array<char, CURL_ERROR_SIZE> error{};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // The easy handle goes first because it still refers to the header list. Freeing a null list
    // does nothing.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    // The subtraction cannot wrap, since `body` is never allowed past `maxBytes`. With a cap of
    // 100 and 90 bytes stored, a chunk of 10 is kept, while one of 11 sets `tooLarge` and returns
    // 0.
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // Abandon the transfer the moment the cap is passed: returning less than offered stops it.
        if (bytes > self->maxBytes - self->body.size()) {
            self->tooLarge = true;
            return 0;
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

TransferEngine::TransferEngine() {
    initCurlOnce();
    m_multi = curl_multi_init();
    if (!m_multi) {
        Log::write("[net] could not create the transfer engine; every load will fail");
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

// Easy handles are detached and destroyed before the multi handle, the order libcurl asks for.
// Deliveries still waiting are dropped without being run.
TransferEngine::~TransferEngine() {
    for (auto& [id, transfer] : m_active) {
        if (m_multi)
            curl_multi_remove_handle(m_multi, transfer->easy);
    }
    m_active.clear();
    m_ready.clear();
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

// Queues a failure under an id that `start` has already taken, so the caller hears of it from
// `deliver` and not during the call.
TransferId TransferEngine::fail(TransferId id, LoadFailure failure, std::string text, Delivery delivery) {
    TransferResult result;
    result.id = id;
    result.failure = failure;
    result.errorText = std::move(text);
    m_ready.push_back({std::move(result), std::move(delivery)});
    return id;
}

TransferId TransferEngine::post(TransferResult result, Delivery delivery) {
    // Ids come from the same counter as in `start`, so `cancel` can find posted results as well.
    result.id = m_nextId++;
    const TransferId id = result.id;
    m_ready.push_back({std::move(result), std::move(delivery)});
    return id;
}

TransferId TransferEngine::start(const UrlRequest& request, Delivery delivery) {
    // The id is taken before any check, so a refused request has one too. Counting starts at 1,
    // which leaves 0 free for callers to mean "no transfer".
    const TransferId id = m_nextId++;
    const std::string url = request.effectiveUrl();
    const std::string logUrl = urlForLog(url);
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        const std::string text = "refused to load " +
                                 (logUrl.empty() ? std::string("an empty URL") : logUrl) +
                                 ": only http and https URLs are loaded";
        Log::write("[net] " + text);
        return fail(id, LoadFailure::SchemeNotAllowed, text, std::move(delivery));
    }
    for (const auto& header : request.headers) {
        if (!isValidHeader(header)) {
            const std::string text =
                "refused to load " + logUrl + ": malformed request header \"" + urlForLog(header.name) + "\"";
            Log::write("[net] " + text);
            return fail(id, LoadFailure::BadUrl, text, std::move(delivery));
        }
    }
    if (!m_multi)
        return fail(id, LoadFailure::Other, "no transfer engine for " + logUrl, std::move(delivery));

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->delivery = std::move(delivery);
    transfer->maxBytes = request.maxAnswerBytes;
    transfer->logUrl = logUrl;
    transfer->totalTimeoutMs = static_cast<long>(request.totalTimeout.count());
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy)
        return fail(id, LoadFailure::Other, "could not start a transfer for " + logUrl,
                    std::move(transfer->delivery));

    // These three results are checked because the transfer must not run without its URL and its
    // scheme limits. The redirect list is separate: it stops an http URL from leading on to
    // another scheme.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
    if (!ok)
        return fail(id, LoadFailure::BadUrl, "malformed URL " + logUrl, std::move(transfer->delivery));

    // Lets `finish` get from the easy handle back to this object.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer->totalTimeoutMs);
    // Refuses at once an answer that announces a length above the cap; the write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate's name match the host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);

    for (const auto& header : request.headers) {
        transfer->headers = curl_slist_append(transfer->headers, (header.name + ": " + header.value).c_str());
    }
    if (request.method == HttpMethod::Post) {
        const std::string body = request.body();
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size has to be set before the copy: libcurl then copies that many bytes, where it
        // would otherwise stop at the first NUL. A copy is needed because `body` is gone at the
        // end of this block.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        if (!hasHeader(request, "Content-Type")) {
            transfer->headers =
                curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
        }
        // No "Expect: 100-continue" round trip for larger bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    }
    // libcurl does not copy this list, so the Transfer owns it until the easy handle is cleaned
    // up.
    if (transfer->headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    // If adding fails, the local unique_ptr destroys the handle and headers on return. Otherwise
    // `m_active` takes ownership, and the transfer advances when `collect` or `wait` runs.
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return fail(id, LoadFailure::Other, "could not start a transfer for " + logUrl,
                    std::move(transfer->delivery));
    m_active.emplace(id, std::move(transfer));
    return id;
}

// An id can be in three places: running in `m_active`, queued in `m_ready`, or in the batch
// `deliver` is going through. An unknown id changes nothing.
void TransferEngine::cancel(TransferId id) {
    if (auto it = m_active.find(id); it != m_active.end()) {
        curl_multi_remove_handle(m_multi, it->second->easy);
        m_active.erase(it);
        return;
    }
    std::erase_if(m_ready, [id](const Ready& r) { return r.result.id == id; });
    if (m_batch) {
        for (auto& ready : *m_batch) {
            // Only the callback is emptied; erasing the entry would invalidate the loop in
            // `deliver`, which skips empty callbacks.
            if (ready.result.id == id)
                ready.delivery = nullptr;
        }
    }
}

void TransferEngine::collect() {
    if (!m_multi || m_active.empty())
        return;
    int running = 0;
    const CURLMcode code = curl_multi_perform(m_multi, &running);
    if (code != CURLM_OK)
        Log::write(std::string("[net] transfer engine: ") + curl_multi_strerror(code));
    int left = 0;
    // One call to perform can complete several transfers, so the message queue is read until it is
    // empty.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            finish(*message);
    }
}

// Builds the result, then retires the transfer. A handle with no entry in `m_active` is merely
// detached.
void TransferEngine::finish(CURLMsg& message) {
    char* priv = nullptr;
    curl_easy_getinfo(message.easy_handle, CURLINFO_PRIVATE, &priv);
    auto* transfer = reinterpret_cast<Transfer*>(priv);
    auto it = transfer ? m_active.find(transfer->id) : m_active.end();
    if (it == m_active.end()) {
        curl_multi_remove_handle(m_multi, message.easy_handle);
        return;
    }
    TransferResult result;
    result.id = transfer->id;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    // Copied now, because the message is no longer valid once its handle is removed from the multi
    // handle.
    const CURLcode code = message.data.result;
    const std::string& url = transfer->logUrl;

    // To libcurl a 404 is a successful transfer, so the status decides as well: below 400 the body
    // is passed on, from 400 up it is dropped and the load fails.
    if (code == CURLE_OK && status < 400) {
        result.body = std::move(transfer->body);
    } else if (code == CURLE_OK) {
        result.failure = LoadFailure::HttpStatus;
        result.errorText = "HTTP status " + std::to_string(status) + " from " + url;
    } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = LoadFailure::TooLarge;
        result.errorText = "answer from " + url + " is larger than " + std::to_string(transfer->maxBytes) +
                           " bytes; abandoned";
        Log::write("[net] " + result.errorText);
    } else {
        result.failure = classify(code);
        // The error buffer stays empty when libcurl has no details; the general text for the code
        // then takes its place.
        const std::string detail =
            transfer->error[0] != '\0' ? transfer->error.data() : curl_easy_strerror(code);
        if (result.failure == LoadFailure::Timeout) {
            result.errorText = "timeout loading " + url + " (limit " +
                               std::to_string(transfer->totalTimeoutMs) + " ms): " + detail;
        } else {
            result.errorText = std::string(describe(result.failure)) + " loading " + url + ": " + detail;
        }
    }
    // The callback must be moved out before the erase, which destroys the Transfer and with it the
    // text `url` refers to.
    Delivery delivery = std::move(transfer->delivery);
    curl_multi_remove_handle(m_multi, transfer->easy);
    m_active.erase(it);
    m_ready.push_back({std::move(result), std::move(delivery)});
}

void TransferEngine::deliver() {
    if (m_ready.empty() || m_batch)
        return; // nothing to do, or called again from inside a delivery
    std::vector<Ready> batch;
    // Swapping leaves `m_ready` empty for outcomes queued by the callbacks. If A and B are waiting
    // and A's callback starts a refused request C, this call still delivers B, and C waits for the
    // next one.
    batch.swap(m_ready);
    m_batch = &batch;
    // `m_batch` points at a local vector, so it has to be cleared on every way out, an exception
    // from a callback included. Left set, it would also make later calls return at once.
    struct BatchGuard {
        std::vector<Ready>*& slot;
        ~BatchGuard() { slot = nullptr; }
    } guard{m_batch};
    for (auto& ready : batch) {
        // Taken out first: the delivery may cancel its own id while it runs.
        if (Delivery delivery = std::exchange(ready.delivery, nullptr))
            delivery(ready.result);
    }
}

bool TransferEngine::wait(std::chrono::milliseconds timeout) {
    if (!m_multi)
        return false;
    int fds = 0;
    const CURLMcode code = curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(timeout.count()), &fds);
    // Collects even after a failed poll, so transfers that can move on still do; the return value
    // reports only the poll.
    collect();
    return code == CURLM_OK;
}

} // namespace rt::net
