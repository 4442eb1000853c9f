#pragma once

namespace talvo {
class UnitSequence;
}

namespace plugin {

/// Declares the SOAP bindings and the bank-slip column map in the library's
/// start-up order, the order of bindings/units.txt (the definition is
/// generated from it at build time).
void declareBindingUnits(talvo::UnitSequence &sequence);

} // namespace plugin
