#pragma once

#include <QString>

namespace ui {

/// The visual component pack's life cycle: initialised by the library's
/// start-up block, finalised by LibExit. Unloading without the finalisation
/// is an error the pack reports itself.
class ComponentPack
{
public:
    static void initialize();
    static void finalize();
    static bool isInitialized();
    /// The pack's own shut-down check at unload. Throws talvo::Error
    /// "Need call dxFinalize before free library!" when LibExit was skipped.
    static void checkFinalizedAtUnload();
    /// Forgets the state (a new load of the library).
    static void reset();
};

} // namespace ui
