#pragma once
// The small data interfaces of arrays, spans, hot spares and disk groups.

#include <cstdint>

#include "model/RaidElement.h"

namespace quovarn {

class ArrayData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    ~ArrayData() override = default;
    virtual int getSize(uint64_t* size) = 0;
    virtual int getArrayRef(uint16_t* arrayRef) = 0;
    virtual int getMaxLdPerArray(uint8_t* maxLd) = 0;
    virtual int isRecordMissing(bool* missing) = 0;
    virtual int setSize(uint64_t size) = 0;
};

class SpanData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    ~SpanData() override = default;
    virtual int getStartBlock(uint64_t* startBlock) = 0;
    virtual int getNumBlocks(uint64_t* numBlocks) = 0;
};

class SpareData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    ~SpareData() override = default;
    virtual int hasEnclAffinity(bool* affinity) = 0;
    virtual int isRevertible(bool* revertible) = 0;
};

// Concrete: disk groups need no controller-specific data.
class DgData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    ~DgData() override = default;
};

} // namespace quovarn
