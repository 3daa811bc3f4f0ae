#include "cvfdata/SmallDataCvf.h"

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/RaidManager.h"

namespace quovarn {

int SpanDataCvf::getStartBlock(uint64_t* startBlock)
{
    if (record_ == nullptr)
        return -1;
    *startBlock = le64(record_ + offsetof(KrSpanRecord, startBlock));
    return 0;
}

int SpanDataCvf::getNumBlocks(uint64_t* numBlocks)
{
    if (record_ == nullptr)
        return -1;
    *numBlocks = le64(record_ + offsetof(KrSpanRecord, numBlocks));
    return 0;
}

int SpareDataCvf::hasEnclAffinity(bool* affinity)
{
    if (record_ == nullptr)
        return -1;
    *affinity = (record_[offsetof(KrSpareRecord, spareType)] & 0x04) != 0;
    return 0;
}

int SpareDataCvf::isRevertible(bool* revertible)
{
    if (record_ == nullptr)
        return -1;
    *revertible = (record_[offsetof(KrSpareRecord, spareType)] & 0x02) != 0;
    return 0;
}

int ArrayDataCvf::getSize(uint64_t* size)
{
    const uint8_t* rec = legacy_ != nullptr ? legacy_ : extended_;
    if (rec == nullptr)
        return -1;
    *size = le64(rec);
    return 0;
}

int ArrayDataCvf::getArrayRef(uint16_t* arrayRef)
{
    if (legacy_ != nullptr)
        *arrayRef = le16(legacy_ + offsetof(KrArrayRecord, arrayRef));
    else if (extended_ != nullptr)
        *arrayRef = le16(extended_ + offsetof(KrArrayRecordExt, arrayRef));
    else
        return -1;
    return 0;
}

int ArrayDataCvf::getMaxLdPerArray(uint8_t* maxLd)
{
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr)
        return -1;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    uint8_t value = 0;
    int status = adapter->getMaxLdPerArray(&value);
    if (status != 0)
        return status;
    *maxLd = value;
    return 0;
}

int ArrayDataCvf::isRecordMissing(bool* missing)
{
    *missing = legacy_ == nullptr && extended_ == nullptr;
    return 0;
}

int ArrayDataCvf::setSize(uint64_t size)
{
    modelDebug(3, "Entering ArrayDataCvf::setSize");
    if (legacy_ == nullptr)
        return -1;
    for (int i = 0; i < 8; ++i)
        legacy_[i] = static_cast<uint8_t>(size >> (8 * i));
    return sendDcmd(getController(), 0x04060000, Mailbox(), legacy_, 0);
}

} // namespace quovarn
