#pragma once

namespace soap {

/// Base of every data class the SOAP runtime writes and reads. It carries no
/// data of its own; the virtual destructor lets an owner free a nested object
/// through its base, and lets each data class free what it owns.
class TRemotable
{
public:
    TRemotable() = default;
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;
    virtual ~TRemotable() = default;
};

} // namespace soap
