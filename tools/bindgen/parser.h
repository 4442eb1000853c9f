#pragma once

#include <bindgen/model.h>

#include <string>

namespace bindgen {

/// Reads a binding description and the namespace files it uses into one
/// Description. Throws DescriptionError on a malformed statement.
Description parseBinding(const std::string &path);

} // namespace bindgen
