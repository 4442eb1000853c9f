#pragma once

#include <soap/remotable.h>

namespace soap {

/// Base of the data classes that travel as SOAP header blocks rather than in
/// the message body. Otherwise built like any remotable class.
class TSOAPHeader : public TRemotable
{
};

} // namespace soap
