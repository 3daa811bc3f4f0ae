#pragma once
// One segment of an array's capacity, per drive: occupied by a virtual
// drive, or free (no virtual drive).

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class ArraySpaceInfo {
public:
    ArraySpaceInfo(uint64_t startBlock, uint64_t numBlocks, VirtualDisk* vd)
        : startBlock_(startBlock), numBlocks_(numBlocks), vd_(vd)
    {
    }
    virtual ~ArraySpaceInfo() = default;

    uint64_t getStartBlock() const { return startBlock_; }
    uint64_t getNumBlocks() const { return numBlocks_; }
    VirtualDisk* getVd() const { return vd_; }
    // Same start and length; the virtual drive is not compared.
    bool isEqual(const ArraySpaceInfo* other) const
    {
        return other != nullptr && other->startBlock_ == startBlock_ && other->numBlocks_ == numBlocks_;
    }

private:
    uint64_t startBlock_;
    uint64_t numBlocks_;
    VirtualDisk* vd_;
};

} // namespace quovarn
