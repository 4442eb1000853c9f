#pragma once

#include <soap/invokableregistry.h>
#include <soap/registrationcall.h>
#include <soap/remotabletyperegistry.h>

#include <cstdint>
#include <vector>

namespace talvo {
class UnitSequence;
}

namespace soap {

/// The process's invocation registry, created on first use.
TInvokableClassRegistry &invRegistry();
/// The process's remotable-type registry, created on first use.
TRemotableTypeRegistry &remTypeRegistry();

/// True while the registries exist (between first use and freeRegistries()).
bool registriesExist();
/// Frees both registries with every registration in them. The runtime's own
/// shut-down at unload; the next use creates them afresh.
void freeRegistries();

/// Calls to both registries, merged in the order they were made.
std::vector<RegistrationCall> registrationJournal();

/// Name of the runtime's unit in the library's start-up sequence; binding
/// units list it among the units they use.
inline constexpr char16_t runtimeUnitName[] = u"SOAPRuntime";
/// Adds the runtime's unit: no start-up of its own (the registries appear on
/// first use), and a shut-down that frees the registries.
void addRuntimeUnit(talvo::UnitSequence &sequence);

namespace detail {
std::uint64_t nextSequence();
}

} // namespace soap
