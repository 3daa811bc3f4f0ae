#pragma once
// One hot spare: its drive, and for a dedicated spare the arrays it serves.

#include "model/ElementData.h"

namespace quovarn {

class Spare : public RaidElement {
public:
    Spare(SpareData* data, ::Controller* controller) : RaidElement(data, controller), spareData_(data) {}
    ~Spare() override;

    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    // The spare owns its drive element.
    int setPd(PhysicalDevice* pd)
    {
        pd_ = pd;
        return 0;
    }
    int addArray(Array* array);
    int getPd(PhysicalDevice** pd) const;
    // -1 for a global hot spare.
    int getArrayList(ArrayList<Array*>** arrays) const;
    int hasEnclAffinity(bool* affinity);
    int isRevertible(bool* revertible);
    bool isDedicated() const { return arrays_ != nullptr; }
    // Adds "Type", "Enclosure Affinity", "Revertible" and, for a dedicated
    // spare, "Dedicated Array(s)" to the drive's output object.
    int getSpareInfo(json::Object* out);

private:
    SpareData* spareData_;
    PhysicalDevice* pd_ = nullptr;
    ArrayList<Array*>* arrays_ = nullptr;
};

} // namespace quovarn
