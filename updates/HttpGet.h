#pragma once

#include <juce_core/juce_core.h>

#include <curl/curl.h>

#include <atomic>

namespace tessal::updates
{
// One HTTP GET, driven on the calling thread through libcurl's multi
// interface so that another thread can end it at any moment: cancel() wakes
// the wait whatever the request waits for (a name lookup, a connect, a silent
// or a slow server), and the request then lets go of a name lookup still in
// progress instead of waiting for it to return. Redirects are not followed.
//
// A lookup that is let go runs on in libcurl's resolver thread, inside
// libcurl and the C library, until the system's resolver answers; libcurl is
// then kept loaded for the rest of the process, so that the thread can end
// safely even after the plug-in that started it has been unloaded.
class HttpGet
{
public:
    enum class Outcome
    {
        complete,  // the reply arrived whole, or its body reached the limit
        failed,    // no reply or a broken one (a header that is not UTF-8 text among them),
                   // a time-out, or a transport unable to stop at once
        cancelled  // cancel() was called
    };

    struct Options
    {
        juce::String address;
        juce::String extraHeader;       // one "Name: value" line; none when empty
        int connectionTimeoutMs = 5000; // the name lookup and the connect together
        // The longest single wait for the network. cancel() and the
        // transport's own timers end a wait sooner; this only bounds how late
        // the request would notice a cancel whose wake-up went missing.
        int longestWaitMs = 1000;
        size_t bodyLimit = 0;           // once this many body bytes arrived, the rest is dropped
    };

    explicit HttpGet (const Options& options);
    ~HttpGet();

    HttpGet (const HttpGet&) = delete;
    HttpGet& operator= (const HttpGet&) = delete;

    // Runs the request until it has an outcome. Call once.
    Outcome perform();

    // Any thread, at any time while this object lives: perform() returns
    // promptly with Outcome::cancelled, or does not start the request.
    void cancel() noexcept;

    // The reply's status (0 without one), its Location header and its body
    // (at most bodyLimit bytes).
    int statusCode() const noexcept { return status; }
    const juce::String& location() const noexcept { return locationHeader; }
    const juce::MemoryBlock& body() const noexcept { return received; }

    // False when the libcurl in use cannot let go of a lookup (older than
    // 7.87); no request is made then.
    static bool transportCanLetGo();

private:
    static size_t onBody (char* data, size_t size, size_t count, void* self);
    static size_t onHeader (char* data, size_t size, size_t count, void* self);
    Outcome finish (Outcome result);

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    bool ready = false;
    bool performed = false;
    Outcome outcome = Outcome::failed;
    std::atomic<bool> cancelled { false };

    int longestWaitMs = 1000;
    size_t bodyLimit = 0;
    bool limitReached = false;
    int status = 0;
    juce::String locationHeader;
    juce::MemoryBlock received;
};
} // namespace tessal::updates
