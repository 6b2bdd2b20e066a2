#include "updates/HttpGet.h"

#include "updates/HeaderText.h"

#include <algorithm>
#include <mutex>

#if ! JUCE_WINDOWS
 #include <dlfcn.h>
#endif

namespace tessal::updates
{
namespace
{
// The transport gives up on a reply slower than this many bytes a second
// for as long as the connection time-out.
constexpr long slowestBytesPerSecond = 100;

// A lookup that was let go ends inside libcurl, on libcurl's own thread,
// when the system's resolver returns, which can be after the plug-in (and
// with it the last user of libcurl) has been unloaded. libcurl is therefore
// pinned for the rest of the process the first time that can happen. Only
// libcurl and the libraries it needs stay; nothing of the plug-in does.
void keepLibcurlLoaded()
{
   #if ! JUCE_WINDOWS
    static std::once_flag once;

    std::call_once (once, []
    {
        // The version record lives inside libcurl, wherever it was loaded from.
        Dl_info where {};
        const auto* version = curl_version_info (CURLVERSION_NOW);

        if (version != nullptr && ::dladdr (version, &where) != 0 && where.dli_fname != nullptr)
            ::dlopen (where.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // never closed
    });
   #endif
}
} // namespace

bool HttpGet::transportCanLetGo()
{
    // 7.87 brought CURLOPT_QUICK_EXIT, which lets a handle go without joining
    // its resolver thread; curl_multi_poll and curl_multi_wakeup are older.
    const auto* version = curl_version_info (CURLVERSION_NOW);
    return version != nullptr && version->version_num >= 0x075700
           && (version->features & CURL_VERSION_ASYNCHDNS) != 0;
}

HttpGet::HttpGet (const Options& options)
    : longestWaitMs (options.longestWaitMs), bodyLimit (options.bodyLimit)
{
    // An older libcurl could leave the caller waiting for a lookup: no request
    // is better than one that can hang the host.
    if (! transportCanLetGo())
        return;

    multi = curl_multi_init();
    easy = curl_easy_init();

    if (multi == nullptr || easy == nullptr)
        return;

    if (options.extraHeader.isNotEmpty())
        headerList = curl_slist_append (nullptr, options.extraHeader.toRawUTF8());

    // The same request line and headers as the framework's own transport sent.
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    const long stallSeconds = std::max (1L, (static_cast<long> (options.connectionTimeoutMs) + 999) / 1000);

    ready = curl_easy_setopt (easy, CURLOPT_URL, options.address.toRawUTF8()) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
         && (headerList == nullptr || curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK)
         && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (options.connectionTimeoutMs)) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, slowestBytesPerSecond) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, stallSeconds) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &HttpGet::onBody) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_WRITEDATA, this) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &HttpGet::onHeader) == CURLE_OK
         && curl_easy_setopt (easy, CURLOPT_HEADERDATA, this) == CURLE_OK
         && (options.extraHeader.isEmpty() || headerList != nullptr)
         && curl_multi_add_handle (multi, easy) == CURLM_OK;
}

HttpGet::~HttpGet()
{
    if (performed && outcome != Outcome::complete)
        keepLibcurlLoaded();

    // With CURLOPT_QUICK_EXIT none of these waits for a lookup in progress.
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (multi, easy);

    if (easy != nullptr)
        curl_easy_cleanup (easy);

    curl_slist_free_all (headerList);

    if (multi != nullptr)
        curl_multi_cleanup (multi);
}

void HttpGet::cancel() noexcept
{
    cancelled = true;

    // Wakes a wait in progress, or makes the next one return at once.
    if (multi != nullptr)
        curl_multi_wakeup (multi);
}

HttpGet::Outcome HttpGet::perform()
{
    jassert (! performed);
    performed = true;

    if (! ready)
        return finish (Outcome::failed);

    for (;;)
    {
        if (cancelled.load())
            return finish (Outcome::cancelled);

        int running = 0;

        if (curl_multi_perform (multi, &running) != CURLM_OK)
            return finish (Outcome::failed);

        int queued = 0;

        while (const CURLMsg* message = curl_multi_info_read (multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                return finish (message->data.result == CURLE_OK || limitReached ? Outcome::complete
                                                                                 : Outcome::failed);

        if (running == 0)
            return finish (Outcome::failed);

        if (curl_multi_poll (multi, nullptr, 0, longestWaitMs, nullptr) != CURLM_OK)
            return finish (Outcome::failed);
    }
}

HttpGet::Outcome HttpGet::finish (Outcome result)
{
    outcome = result;

    if (result == Outcome::complete)
    {
        long code = 0;

        if (curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
            status = static_cast<int> (code);
    }

    return result;
}

size_t HttpGet::onBody (char* data, size_t size, size_t count, void* self)
{
    auto& request = *static_cast<HttpGet*> (self);
    const auto bytes = size * count;

    if (request.cancelled.load())
        return 0;

    const auto room = request.bodyLimit - std::min (request.bodyLimit, request.received.getSize());

    if (bytes < room)
    {
        request.received.append (data, bytes);
        return bytes;
    }

    // Enough: the rest is not wanted, and taking none of it ends the transfer.
    request.received.append (data, room);
    request.limitReached = true;
    return 0;
}

size_t HttpGet::onHeader (char* data, size_t size, size_t count, void* self)
{
    auto& request = *static_cast<HttpGet*> (self);
    const auto bytes = size * count;

    // A header is outside input: one that is not text makes the reply a
    // broken one, and taking none of it ends the transfer there.
    if (! isReadableHeaderText (data, bytes))
        return 0;

    const auto line = juce::String::fromUTF8 (data, static_cast<int> (bytes)).trim();

    // Each reply (an interim one, or a proxy's) starts with its status line.
    if (line.startsWithIgnoreCase ("HTTP/"))
        request.locationHeader.clear();
    else if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Location"))
        request.locationHeader = line.fromFirstOccurrenceOf (":", false, false).trim();

    return bytes;
}
} // namespace tessal::updates
