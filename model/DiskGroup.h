#pragma once
// A drive group: the arrays that act as the spans of its virtual drives.

#include <string>

#include "model/ElementData.h"

namespace quovarn {

namespace json {
class Array;
}

class DiskGroup : public RaidElement {
public:
    DiskGroup(RaidElementData* data, ::Controller* controller) : RaidElement(data, controller) {}
    ~DiskGroup() override;

    // Builds the element for any data object, null included.
    static RaidElement* create(RaidElementData* data, ::Controller* controller);

    int addArray(Array* array);
    // -1 when no array was added.
    int getArrayList(ArrayList<Array*>** arrays) const;
    uint16_t getArrayCount() const;
    bool isArrayMissing(uint8_t index);
    // Sizes in blocks: per drive for arrays, data blocks for the group.
    uint64_t getMinArraySize();
    uint64_t getArraySize(uint16_t index);
    uint64_t getSize();
    uint64_t getArrayFreeSpace(uint16_t index);
    uint64_t getFreeSpace();
    int doesContainFrnCfg(bool* foreign);
    int areAllVdsOptimal(bool* optimal);
    std::string getSpanSummary() const;
    static std::string getPowerPolicyText(uint8_t code);
    static std::string getDiskCachePolicyText(uint8_t code);
    // Appends the TOPOLOGY rows of the group: the group, its arrays, their
    // drives and its dedicated hot spares.
    void getTopology(json::Array* rows, uint8_t index, bool sscdOnly, bool foreign);
    static std::string getTopologyLegend();

private:
    ArrayList<Array*>* arrays_ = nullptr;
};

} // namespace quovarn
