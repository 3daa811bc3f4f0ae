#pragma once
// The controller element: a facade whose every method hands the call to the
// controller's data object and returns its result unchanged.

#include "model/AdapterData.h"

namespace quovarn {

class Adapter : public RaidElement {
public:
    Adapter(AdapterData* data, ::Controller* controller) : RaidElement(data, controller), adapterData_(data) {}
    ~Adapter() override = default;

    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    // The boot virtual drive as an element of the current configuration;
    // the out pointer is left as it was when none matches.
    int getBootVd(VirtualDisk** vd);
    // The boot drive; the out pointer is left as it was when none matches.
    int getBootPd(PhysicalDevice** pd);
    // Whether an SSD-cache virtual drive is possible and whether the cache is full. Always 0.
    int checkSSCSize(bool* cachePossible, bool* cacheFull);

#include "model/AdapterForwarders.inc"

private:
    AdapterData* adapterData_;
};

} // namespace quovarn
