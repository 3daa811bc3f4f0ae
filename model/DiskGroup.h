#pragma once
// A drive group: the arrays that act as the spans of its virtual drives.

#include "model/ElementData.h"

namespace quovarn {

class DiskGroup : public RaidElement {
public:
    DiskGroup(RaidElementData* data, ::Controller* controller) : RaidElement(data, controller) {}
    ~DiskGroup() override;

    // Builds the element for any data object, null included.
    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    int addArray(Array* array);
    // -1 when no array was added.
    int getArrayList(ArrayList<Array*>** arrays) const;

private:
    ArrayList<Array*>* arrays_ = nullptr;
};

} // namespace quovarn
