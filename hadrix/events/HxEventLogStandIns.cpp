// Stand-ins of what the event log requests call in the event registration,
// until that is built.

#include "hadrix/events/HxEventLog.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// No registration exists yet, so there is no firmware position to reset.
void CAenRegistration_ResetFwSeqNum(std::uint32_t) {}

} // namespace quovarn::hadrix::HX_FLAVOUR
