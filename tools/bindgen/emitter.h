#pragma once

#include "analysis.h"

#include <string>

namespace bindgen {

struct EmittedFiles {
    std::string header;
    std::string source;
};

/// Writes the C++ of a checked binding: the data classes, enumerations and
/// arrays, the port types' type information, the registration procedures
/// with their start-up counter, and registerUnits_<binding>().
/// `headerName` is how the source includes the header; `origin` names the
/// description in the files' stamp.
EmittedFiles emit(const Binding &binding, const std::string &headerName, const std::string &origin);

} // namespace bindgen
