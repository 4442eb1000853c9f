#pragma once

#include <string>

namespace bindgen {

struct GeneratorOptions {
    std::string description; ///< the binding description file
    std::string header;      ///< output header path
    std::string source;      ///< output source path
    std::string depfile;     ///< optional: make-style list of the files read
};

/// Parses, checks and emits one binding. Throws DescriptionError on a fault in
/// the description and std::runtime_error when an output cannot be written.
void generate(const GeneratorOptions &options);

} // namespace bindgen
