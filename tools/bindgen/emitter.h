#pragma once

#include <bindgen/analysis.h>

#include <string>
#include <vector>

namespace bindgen {

struct EmittedFile {
    std::string path; ///< relative to the output directory: `bindings/...`
    std::string text;
};

/// How the generated C++ of a binding is laid out.
struct EmitOptions {
    std::string name;   ///< file name of the binding (`<name>.h`, folder `<name>/`)
    std::string origin; ///< names the description in the files' stamp
    int parts = 1;      ///< number of type sources (`<name>/part<N>.cpp`)
};

/// Writes the C++ of a checked binding, under `bindings/`:
/// - `<name>.h`: includes everything below;
/// - `<name>/types.h`: forward declarations of every class, enumeration and
///   array, the type information functions and the start-up;
/// - `<name>/<namespace>.h`: the classes of one namespace (through
///   `<namespace>-<n>.h` headers of at most maxClassesPerHeader classes);
/// - `<name>/part<N>.cpp`: destructors, field access and type information of
///   a bounded share of the types, each file including only what it uses;
/// - `<name>/registration.cpp`: the registration as constant tables that the
///   runtime walks, the start-up counter and registerUnits_<binding>().
/// Throws DescriptionError when a part would exceed the bound on its size.
std::vector<EmittedFile> emit(const Binding &binding, const EmitOptions &options);

/// The most classes one header declares.
inline constexpr std::size_t maxClassesPerHeader = 100;

/// The least weight a part takes before the next one starts.
inline constexpr int minPartWeight = 400;

/// The most elements (plus one per type) one part source may hold.
inline constexpr int maxPartWeight = 2500;

} // namespace bindgen
