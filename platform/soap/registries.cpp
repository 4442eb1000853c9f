/*
 * Creates the two registries on first use, frees them together and merges their journals. One
 * creation mutex guards both slots, but it is released before a returned registry reference is
 * used, so no reference may be used past freeRegistries. After that, the next access creates a new
 * registry.
 */
#include "registries.h"

#include <base/unitsequence.h>

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <memory>

namespace soap {

namespace {

QMutex &creationMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<TInvokableClassRegistry> &invSlot()
{
    static std::unique_ptr<TInvokableClassRegistry> slot;
    return slot;
}

std::unique_ptr<TRemotableTypeRegistry> &remSlot()
{
    static std::unique_ptr<TRemotableTypeRegistry> slot;
    return slot;
}

std::atomic<std::uint64_t> s_sequence{0};

} // namespace

TInvokableClassRegistry &invRegistry()
{
    QMutexLocker lock(&creationMutex());
    if (!invSlot())
        invSlot() = std::make_unique<TInvokableClassRegistry>();
    return *invSlot();
}

TRemotableTypeRegistry &remTypeRegistry()
{
    QMutexLocker lock(&creationMutex());
    if (!remSlot())
        remSlot() = std::make_unique<TRemotableTypeRegistry>();
    return *remSlot();
}

bool registriesExist()
{
    QMutexLocker lock(&creationMutex());
    return invSlot() || remSlot();
}

void freeRegistries()
{
    QMutexLocker lock(&creationMutex());
    invSlot().reset();
    remSlot().reset();
}

std::vector<RegistrationCall> registrationJournal()
{
    std::vector<RegistrationCall> all;
    {
        QMutexLocker lock(&creationMutex());
        if (invSlot())
            all = invSlot()->calls();
        if (remSlot()) {
            const auto rem = remSlot()->calls();
            all.insert(all.end(), rem.begin(), rem.end());
        }
    }
    // The journals were appended one after the other, so the shared sequence numbers restore the
    // order: 1, 4 followed by 2, 3 becomes 1, 2, 3, 4.
    std::sort(all.begin(), all.end(),
              [](const RegistrationCall &a, const RegistrationCall &b) { return a.sequence < b.sequence; });
    return all;
}

void addRuntimeUnit(talvo::UnitSequence &sequence)
{
    sequence.add({QString::fromUtf16(runtimeUnitName), {}, {}, &freeRegistries});
}

namespace detail {
std::uint64_t nextSequence()
{
    // The atomic increment gives each caller its own number without a shared lock, starting at 1;
    // freeRegistries does not reset it.
    return ++s_sequence;
}
} // namespace detail

} // namespace soap
