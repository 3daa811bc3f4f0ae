#pragma once
// One row of drives of a configuration, on which virtual drives are laid
// out one after the other.

#include "model/ElementData.h"

namespace quovarn {

class Array : public RaidElement {
public:
    Array(ArrayData* data, ::Controller* controller) : RaidElement(data, controller), arrayData_(data) {}
    ~Array() override;

    virtual bool allowsVdOnFreeSpace() = 0;
    virtual int isRedundant(bool* redundant) = 0;

    int addPd(PhysicalDevice* pd);
    int addVd(VirtualDisk* vd);
    int addSpare(Spare* spare);
    int setDiskGroup(DiskGroup* dg)
    {
        diskGroup_ = dg;
        return 0;
    }
    int getDiskGroup(DiskGroup** dg) const;
    int getPdList(ArrayList<PhysicalDevice*>** pds);
    int getVdList(ArrayList<VirtualDisk*>** vds) const;
    int getSpareList(ArrayList<Spare*>** spares) const;
    int isRecordMissing(bool* missing);
    int getSize(uint64_t* size);
    int getArrayRef(uint16_t* arrayRef);
    int getMaxLdPerArray(uint8_t* maxLd);
    int getMinPdSize(uint64_t* size);
    int expandToMinPdSize();
    int getSpaceUsageInfo(ArrayList<ArraySpaceInfo*>** segments);
    int getFreeSpaceList(ArrayList<ArraySpaceInfo*>** segments);
    int getUsableSize(ArraySpaceInfo* segment, uint64_t* blocks);
    int doesContainFrnCfg(bool* foreign);
    int areAllVdsOptimal(bool* optimal);
    // The sort comparator of VD lists by start block: items are VirtualDisk
    // pointers; 0 when either is null or its start block cannot be read.
    static int compareVdStartBlock(const void* a, const void* b);

private:
    // 0 when the record is there; the failure status, or -1 for a missing record.
    int recordCheck();

    ArrayData* arrayData_;
    ArrayList<PhysicalDevice*>* pds_ = nullptr;
    ArrayList<VirtualDisk*>* vds_ = nullptr;
    DiskGroup* diskGroup_ = nullptr;
    ArrayList<Spare*>* spares_ = nullptr;
};

// The only kind of array that is built.
class ArrayHmg : public Array {
public:
    using Array::Array;
    static RaidElement* create(RaidElementData* data, ::Controller* controller);
    bool allowsVdOnFreeSpace() override { return true; }
    int isRedundant(bool* redundant) override;
};

} // namespace quovarn
