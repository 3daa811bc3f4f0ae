#pragma once
// The virtual-drive element: a facade over its data object, plus the two
// questions about the configuration around the virtual drive.

#include "model/VdData.h"

namespace quovarn {

class VirtualDisk : public RaidElement {
public:
    VirtualDisk(VdData* data, ::Controller* controller) : RaidElement(data, controller), vdData_(data) {}
    ~VirtualDisk() override;

    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    // Whether a drive or dedicated spare of an array under the spans holds a foreign configuration.
    int doesContainFrnCfg(bool* foreign);
    // The dedicated hot spares of the arrays under the spans, each once; null when there is none.
    int getSpareList(ArrayList<Spare*>** spares);

#include "model/VirtualDiskForwarders.inc"

private:
    VdData* vdData_;
    ArrayList<Spare*>* spares_ = nullptr;
};

} // namespace quovarn
