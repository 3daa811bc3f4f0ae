#pragma once
// The configuration snapshot: disk groups, arrays, virtual drives and hot
// spares built from one firmware configuration record.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class RmCfg {
public:
    RmCfg() = default;
    RmCfg(const RmCfg&) = delete;
    RmCfg& operator=(const RmCfg&) = delete;
    // Releases the arrays, disk groups, virtual drives and every hot spare
    // of the snapshot (global and dedicated), their lists and the
    // configuration buffer when the snapshot owns one.
    virtual ~RmCfg();

    // Every hot spare of the snapshot, dedicated ones included, so that
    // each is released exactly once; the snapshot builder adds them.
    int adoptSpare(Spare* spare);

    ArrayList<DiskGroup*>* getDiskGroupList() const { return diskGroups_; }
    ArrayList<Array*>* getArrayList() const { return arrays_; }
    ArrayList<VirtualDisk*>* getVdList() const { return vds_; }
    ArrayList<Spare*>* getSpareList() const { return spares_; }
    uint8_t* getCfgData() const { return cfgData_; }
    bool isForeign() const { return foreign_ != 0; }

    int setDiskGroupList(ArrayList<DiskGroup*>* list) { diskGroups_ = list; return 0; }
    int setArrayList(ArrayList<Array*>* list) { arrays_ = list; return 0; }
    int setVdList(ArrayList<VirtualDisk*>* list) { vds_ = list; return 0; }
    int setSpareList(ArrayList<Spare*>* list) { spares_ = list; return 0; }
    // Takes ownership of a buffer allocated with new[].
    int setCfgData(uint8_t* data) { delete[] cfgData_; cfgData_ = data; return 0; }
    int setForeign(uint8_t foreign) { foreign_ = foreign; return 0; }

private:
    ArrayList<DiskGroup*>* diskGroups_ = nullptr;
    ArrayList<Array*>* arrays_ = nullptr;
    ArrayList<VirtualDisk*>* vds_ = nullptr;
    ArrayList<Spare*>* spares_ = nullptr;
    ArrayList<Spare*>* ownedSpares_ = nullptr;
    uint8_t* cfgData_ = nullptr;
    uint8_t foreign_ = 0;
};

} // namespace quovarn
