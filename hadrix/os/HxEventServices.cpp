// What the threads and forwarders of the OS layer call in the event,
// enclosure and device services of the library. Until those services are
// built, the event retrieval and delivery do nothing and the enclosure
// fault monitor ends at once; the event report reader is the driver's
// record as the services define it.

#include <cstring>

#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {

void RetrieveNewAens() {}

void CAenProcessor_GetEventsCallback(CAenProcessor*) {}

void monitorEnclosureFault(HXEnclosureMonitorArgs*) {}

std::uint32_t GetEventsPageFunc(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length)
{
    if (events == nullptr || length > 0x7FFFFFFFu)
        return HX_ERR_NULL_POINTER;
    std::memset(events, 0, length);
    std::int32_t status = 0;
    return DriverPassThru(ctrlId, MPT3EVENTREPORT, events, static_cast<std::int32_t>(length), &status);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
