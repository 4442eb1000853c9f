/*
 * Keeps one process-wide flag, set by initialize() and cleared by finalize(), so that the unload
 * check can report a skipped finalisation.
 */
#include "componentpack.h"

#include <base/error.h>

namespace ui {

namespace {
bool initialized = false;
}

void ComponentPack::initialize()
{
    initialized = true;
}

void ComponentPack::finalize()
{
    initialized = false;
}

bool ComponentPack::isInitialized()
{
    return initialized;
}

void ComponentPack::checkFinalizedAtUnload()
{
    if (initialized) {
        // Cleared before the throw, so a repeated check passes.
        initialized = false;
        throw talvo::Error(QStringLiteral("Need call dxFinalize before free library!"));
    }
}

void ComponentPack::reset()
{
    initialized = false;
}

} // namespace ui
