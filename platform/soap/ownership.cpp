/*
 * Frees owned objects through one function, which first shows each non-null object to an
 * atomically replaceable hook.
 */
#include "ownership.h"

#include <atomic>

namespace soap {

namespace {
std::atomic<ReleaseHook> s_hook{nullptr};
} // namespace

void releaseObject(TRemotable *object)
{
    if (!object)
        return;
    if (const ReleaseHook hook = s_hook.load())
        hook(object);
    delete object;
}

void setReleaseHook(ReleaseHook hook)
{
    s_hook.store(hook);
}

} // namespace soap
