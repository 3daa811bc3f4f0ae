#pragma once
// Thin views on one record inside a configuration record: a span record,
// a hot-spare record, and a legacy or extended array record. The record
// belongs to the configuration record's owner and must outlive the view.

#include <cstdint>

#include "model/ElementData.h"

namespace quovarn {

class SpanDataCvf : public SpanData {
public:
    using SpanData::SpanData;
    void setSpanRecord(uint8_t* record) { record_ = record; }
    int getStartBlock(uint64_t* startBlock) override;
    int getNumBlocks(uint64_t* numBlocks) override;

private:
    uint8_t* record_ = nullptr;
};

class SpareDataCvf : public SpareData {
public:
    using SpareData::SpareData;
    void setSpareRecord(uint8_t* record) { record_ = record; }
    int hasEnclAffinity(bool* affinity) override;
    int isRevertible(bool* revertible) override;

private:
    uint8_t* record_ = nullptr;
};

class ArrayDataCvf : public ArrayData {
public:
    ArrayDataCvf(::Controller* controller, ArrayIdCvf* id) : ArrayData(controller, id) {}
    void setArrayRecord(uint8_t* record) { legacy_ = record; }
    void setArrayRecordExt(uint8_t* record) { extended_ = record; }
    int getSize(uint64_t* size) override;
    int getArrayRef(uint16_t* arrayRef) override;
    int getMaxLdPerArray(uint8_t* maxLd) override;
    int isRecordMissing(bool* missing) override;
    int setSize(uint64_t size) override;

private:
    uint8_t* legacy_ = nullptr;
    uint8_t* extended_ = nullptr;
};

} // namespace quovarn
