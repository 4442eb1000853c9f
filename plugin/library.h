#pragma once

#include <base/unitsequence.h>

#include <QtGlobal>

// The library's life cycle, behind the shared object's exports. Tests drive
// the same functions through the static library.
namespace plugin {

/// The library's units in declaration order (start-up follows their uses).
talvo::UnitSequence &units();

/// At load: every unit's start-up, then LibInit.
void LibEntryPoint();
/// At unload: the units' shut-downs in reverse order. Errors are reported on
/// standard error, since no caller is left to receive them.
void LibUnload();

/// Creates the library-wide instances and sets the library's date format.
void LibInit();
/// After LibExit, creates the library-wide instances again as the load did:
/// parts of a host that load the same file share one copy of the library,
/// and one part's LibExit must not leave the others' calls on freed objects.
void StartAgainAfterLibExit();
/// Creates the application window, installs the error hook and hands the
/// session over from the host's handle (after LibExit, the library starts
/// again first).
void DBSync(quint32 handle);
/// Removes the error hook and frees the library-wide instances. Forms still
/// open stay; they find no lookup dialog and no error form until the library
/// starts again.
void LibExit();

} // namespace plugin
