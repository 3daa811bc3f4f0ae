// What the threads and forwarders of the OS layer call in the event,
// enclosure and device services of the library. Until those services are
// built, the event retrieval and delivery do nothing and the enclosure
// fault monitor ends at once. (The event report reader is the event
// services' own, hadrix/events/HxEventQueue.cpp.)

#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {

void RetrieveNewAens() {}

void CAenProcessor_GetEventsCallback(CAenProcessor*) {}

void monitorEnclosureFault(HXEnclosureMonitorArgs*) {}

} // namespace quovarn::hadrix::HX_FLAVOUR
