#pragma once

#include <string>

namespace bindgen {

struct GeneratorOptions {
    std::string description; ///< the binding description file
    std::string outDir;      ///< include root: `bindings/<name>.h` and `bindings/<name>/` go below it
    std::string name;        ///< file name of the binding
    int parts = 1;           ///< number of part sources
    std::string depfile;     ///< optional: make-style list of the files read
};

/// Parses, checks and emits one binding. Throws DescriptionError on a fault in
/// the description and std::runtime_error when an output cannot be written.
void generate(const GeneratorOptions &options);

} // namespace bindgen
