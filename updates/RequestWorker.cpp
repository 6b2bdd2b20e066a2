#include "updates/RequestWorker.h"

#include <juce_core/juce_core.h>

#if JUCE_MAC
 #include <pthread.h>
 #include <pthread/qos.h>
#else
 #include <sys/resource.h>
 #include <unistd.h>
#endif

namespace tessal::updates
{
RequestWorker::~RequestWorker()
{
    if (thread.joinable())
        thread.join();
}

void RequestWorker::prepareCurrentThread (const char* name)
{
   #if JUCE_MAC
    JUCE_AUTORELEASEPOOL
    {
        juce::Thread::setCurrentThreadName (name);
        pthread_set_qos_class_self_np (QOS_CLASS_UTILITY, 0);
    }
   #else
    juce::Thread::setCurrentThreadName (name);

    // On Linux a thread id given to setpriority changes that thread alone.
    // A host that forbids it leaves the request at normal priority.
    [[maybe_unused]] const int refused = ::setpriority (PRIO_PROCESS, static_cast<id_t> (::gettid()), 10);
   #endif
}
} // namespace tessal::updates
