#include "updates/UpdateChecker.h"

#include "updates/AddressRules.h"
#include "updates/CheckSchedule.h"
#include "updates/HttpGet.h"
#include "updates/RequestDeadline.h"
#include "updates/UpdateAddresses.h"
#include "updates/UpdateAnswer.h"

#include <chrono>
#include <cstdlib>

namespace tessal::updates
{
namespace
{
juce::String keyFor (const juce::String& prefix, const juce::String& product, const char* name)
{
    return prefix + product + "." + name;
}
} // namespace

Checker::Clock Checker::Clock::real()
{
    return { []
             {
                 using namespace std::chrono;
                 return static_cast<juce::int64> (duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count());
             },
             [] { return juce::Time::currentTimeMillis(); } };
}

// Registers a request as the one in flight for as long as it lives, so that
// no way out of a request leaves a pointer to a destroyed one behind for the
// deadline or the destructor to cancel. A stop that came first cancels it
// before it starts.
class Checker::ActiveStreamScope
{
public:
    ActiveStreamScope (Checker& c, HttpGet& request) : checker (c)
    {
        const juce::ScopedLock sl (checker.streamLock);
        checker.activeStream = &request;

        if (checker.stopRequested())
            request.cancel();
    }

    ~ActiveStreamScope()
    {
        const juce::ScopedLock sl (checker.streamLock);
        checker.activeStream = nullptr;
    }

private:
    Checker& checker;
};

Checker::Checker() = default;

Checker::~Checker()
{
    requestStop();

    if (worker != nullptr && worker->thread.joinable())
        worker->thread.join();

    worker.reset();
}

void Checker::configure (const juce::String& productCode, const juce::String& runningVersion,
                         const juce::String& endpointAddress)
{
    const juce::ScopedLock sl (stateLock);

    product = productCode;
    currentVersion = runningVersion;
    endpoint = endpointAddress;

    cached.product = productCode;
    cached.current = runningVersion;

    // An answer the worker has published but not yet stored in full is newer
    // than whatever the file holds now.
    if (unsaved && unsaved->product == productCode)
    {
        cached.latest = unsaved->latest;
        cached.page = unsaved->page;
        cached.download = unsaved->download;
        cached.checkedAt = unsaved->checkedAt;
        return;
    }

    cached.latest = settings.readText (key ("latest"), {});
    cached.page = settings.readText (key ("page"), {});
    cached.download = settings.readText (key ("download"), {});
    cached.checkedAt = parseStoredMillis (settings.readText (key ("checkedAt"), "0"));
}

juce::String Checker::key (const char* name) const
{
    const juce::ScopedLock sl (stateLock);
    return keyFor (keyPrefix, product, name);
}

Info Checker::info() const
{
    const juce::ScopedLock sl (stateLock);
    return cached;
}

bool Checker::checksSwitchedOn()
{
    // Set at all, even to an empty value, switches checks off.
    if (std::getenv ("TESSAL_NO_UPDATE_CHECK") != nullptr)
        return false;

    return settings.readBool (orlen5::ui::Settings::checkForUpdatesKey, true);
}

bool Checker::dueNow() const
{
    const juce::ScopedLock sl (stateLock);

    if (product.isEmpty() || currentVersion.isEmpty() || endpoint.isEmpty())
        return false;

    if (! dayPassedSince (cached.checkedAt, clock.wallMs()))
        return false;

    return nextAllowedMs <= 0 || clock.monotonicMs() >= nextAllowedMs;
}

void Checker::requestCheck()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! checksSwitchedOn() || running.load() || ! dueNow())
        return;

    // The last worker has finished its work (running is false); only its
    // thread may still be winding down.
    if (worker != nullptr && worker->thread.joinable())
        worker->thread.join();

    worker = std::make_unique<RequestWorker>();
    running = true;
    ++startedChecks;

    const bool started = worker->start ([this]
    {
        bool ok = false;

        try
        {
            ok = run();
        }
        catch (...)
        {
            ok = false;
        }

        noteResult (ok);
        running = false;
    });

    if (! started)
    {
        running = false;
        noteResult (false);
    }
}

bool Checker::stopRequested() const
{
    return worker != nullptr && worker->stopRequested.load();
}

void Checker::requestStop()
{
    const juce::ScopedLock sl (streamLock);

    if (worker == nullptr || worker->stopRequested.load())
        return;

    if (activeStream != nullptr)
        activeStream->cancel();

    worker->stopRequested = true;
}

bool Checker::fetchBody (const juce::URL& firstAddress, juce::MemoryBlock& body)
{
    auto address = firstAddress.toString (true);

    // Redirects are followed here rather than by the transport, which would
    // follow any number of them and from https down to http.
    for (int redirects = 0;; ++redirects)
    {
        HttpGet::Options options;
        options.address = address;
        options.extraHeader = "Accept: application/json";
        options.connectionTimeoutMs = connectionTimeoutMs;

        if (const int waitMs = longestNetworkWaitMs.load(); waitMs > 0)
            options.longestWaitMs = waitMs;

        // A body of up to maxBodyBytes arrives whole; a longer one is cut one
        // byte past that, and then is no JSON object.
        options.bodyLimit = (size_t) maxBodyBytes + 1;

        HttpGet request (options);
        auto outcome = HttpGet::Outcome::cancelled;

        {
            const ActiveStreamScope registration (*this, request);

            if (! stopRequested())
                outcome = request.perform();
        }

        // A transfer that broke off is not an answer, however much of it
        // arrived.
        if (outcome != HttpGet::Outcome::complete || stopRequested())
            return false;

        const int status = request.statusCode();

        if (isRedirectStatus (status))
        {
            if (redirects >= maxRedirects)
                return false;

            const auto next = redirectTarget (address, request.location());

            if (! next)
                return false;

            address = *next;
            continue;
        }

        if (status != 200)
            return false;

        body = request.body();
        return true;
    }
}

bool Checker::run()
{
    juce::String productCopy, versionCopy, endpointCopy;
    Clock clockCopy;

    {
        const juce::ScopedLock sl (stateLock);
        productCopy = product;
        versionCopy = currentVersion;
        endpointCopy = endpoint;
        clockCopy = clock;
    }

    if (endpointCopy.isEmpty())
        return false;

    const auto address = juce::URL (endpointCopy).withParameter ("product", productCopy)
                                                 .withParameter ("platform", platformName())
                                                 .withParameter ("version", versionCopy);
    juce::MemoryBlock bytes;
    bool transferred = false;

    {
        const RequestDeadline deadline (requestDeadlineMs, [this] { requestStop(); });
        transferred = fetchBody (address, bytes);
    }

    if (! transferred || stopRequested() || bytes.isEmpty())
        return false;

    const auto answer = parseAnswer (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()),
                                     platformName());
    if (! answer)
        return false;

    Info fresh;
    fresh.product = productCopy;
    fresh.current = versionCopy;
    fresh.latest = answer->latest;
    fresh.page = answer->page;
    fresh.download = answer->download;
    fresh.checkedAt = clockCopy.wallMs();

    // Published and marked unsaved in one step, so that a notice created
    // while the file is written (and which reloads the cache) keeps it.
    {
        const juce::ScopedLock sl (stateLock);
        cached = fresh;
        unsaved = fresh;
    }

    juce::StringPairArray values (false);
    values.set (keyFor (keyPrefix, productCopy, "latest"), fresh.latest);
    values.set (keyFor (keyPrefix, productCopy, "page"), fresh.page);
    values.set (keyFor (keyPrefix, productCopy, "download"), fresh.download);
    values.set (keyFor (keyPrefix, productCopy, "checkedAt"), juce::String (fresh.checkedAt));

    // One save, so that no other program reads half an answer. Another copy
    // of the toolkit may hold the file's lock for up to its bounded wait;
    // closing the last editor must not wait for that, so a stop ends the
    // wait and leaves the answer to the shared file's next save.
    settings.writeTexts (values, [this] { return ! stopRequested(); });

    {
        const juce::ScopedLock sl (stateLock);
        unsaved.reset();
    }

    sendChangeMessage();
    return true;
}

void Checker::noteResult (bool ok)
{
    const juce::ScopedLock sl (stateLock);

    if (ok)
    {
        failureCount = 0;
        nextAllowedMs = 0;
        return;
    }

    const int before = failureCount;
    failureCount = std::min (before + 1, maxFailureCount);

    const auto backoff = backoffMs (before);
    juce::Random random;
    random.setSeedRandomly();
    const auto jitter = static_cast<juce::int64> (random.nextInt (static_cast<int> (backoff / 4 + 1)));

    nextAllowedMs = clock.monotonicMs() + backoff + jitter;
}

void Checker::setClock (Clock newClock)
{
    const juce::ScopedLock sl (stateLock);
    clock = std::move (newClock);
}

juce::int64 Checker::nextAllowedTime() const
{
    const juce::ScopedLock sl (stateLock);
    return nextAllowedMs;
}

int Checker::consecutiveFailures() const
{
    const juce::ScopedLock sl (stateLock);
    return failureCount;
}

bool Checker::hasActiveStream() const
{
    const juce::ScopedLock sl (streamLock);
    return activeStream != nullptr;
}
} // namespace tessal::updates
