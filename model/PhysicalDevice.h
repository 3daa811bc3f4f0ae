#pragma once
// The drive element: a facade over the drive's data object, plus its links
// to the array it belongs to and the hot spare that it is.

#include "model/PdData.h"

namespace quovarn {

class PhysicalDevice : public RaidElement {
public:
    PhysicalDevice(PdData* data, ::Controller* controller) : RaidElement(data, controller), pdData_(data) {}
    ~PhysicalDevice() override = default;

    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    int setArray(Array* array)
    {
        array_ = array;
        return 0;
    }
    int getArray(Array** array) const
    {
        *array = array_;
        return 0;
    }
    int setSpare(Spare* spare)
    {
        spare_ = spare;
        return 0;
    }
    Spare* getSpare() const { return spare_; }
    // The hot-spare section of the drive output; 0 and nothing added when the drive is no spare.
    int getSpareInfo(json::Object* out);

#include "model/PhysicalDeviceForwarders.inc"

private:
    PdData* pdData_;
    Array* array_ = nullptr;
    Spare* spare_ = nullptr;
};

} // namespace quovarn
