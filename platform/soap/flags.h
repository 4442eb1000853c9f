#pragma once

namespace soap {

/// Flags of a published element (also the property's index) and of a
/// registered result or parameter.
enum ElementFlag : int {
    IS_OPTN = 1,  ///< may be absent
    IS_UNBD = 2,  ///< maximum occurrence unbounded
    IS_NLBL = 4,  ///< may be sent as nil
    IS_UNQL = 8,  ///< element name without namespace
    IS_ATTR = 16, ///< carried as an attribute
    IS_TEXT = 32, ///< carried as the parent's text
    IS_REF = 128, ///< a reference to a global element
};

/// Invoke option of a port type: document/literal messages.
constexpr int ioDocument = 1;

} // namespace soap
