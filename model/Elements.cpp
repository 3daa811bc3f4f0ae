// The element classes' own operations: creators, links and the few methods
// of the facades that do more than forward.

#include <cstdio>
#include <string>

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

namespace quovarn {

template <typename Element, typename Data>
static RaidElement* makeElement(RaidElementData* data, ::Controller* controller)
{
    auto* typed = dynamic_cast<Data*>(data);
    if (typed == nullptr)
        return nullptr;
    return new Element(typed, controller);
}

// ---- Span

RaidElement* Span::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<Span, SpanData>(data, controller);
}

int Span::getArray(Array** array) const
{
    if (array_ == nullptr)
        return -1;
    *array = array_;
    return 0;
}

int Span::getStartBlock(uint64_t* startBlock)
{
    return spanData_ != nullptr ? spanData_->getStartBlock(startBlock) : -1;
}

int Span::getNumBlocks(uint64_t* numBlocks)
{
    return spanData_ != nullptr ? spanData_->getNumBlocks(numBlocks) : -1;
}

// ---- Spare

RaidElement* Spare::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<Spare, SpareData>(data, controller);
}

// The drive element belongs to the configuration source that made it (the
// source keeps every drive element it hands out), so the spare only
// forgets it.
Spare::~Spare() { delete arrays_; }

int Spare::addArray(Array* array)
{
    if (arrays_ == nullptr)
        arrays_ = new ArrayList<Array*>(4);
    return arrays_->add(array) == 0 ? 0 : -1;
}

int Spare::getPd(PhysicalDevice** pd) const
{
    if (pd_ == nullptr)
        return -1;
    *pd = pd_;
    return 0;
}

int Spare::getArrayList(ArrayList<Array*>** arrays) const
{
    if (arrays_ == nullptr)
        return -1;
    *arrays = arrays_;
    return 0;
}

int Spare::hasEnclAffinity(bool* affinity)
{
    return spareData_ != nullptr ? spareData_->hasEnclAffinity(affinity) : -1;
}

int Spare::isRevertible(bool* revertible)
{
    return spareData_ != nullptr ? spareData_->isRevertible(revertible) : -1;
}

// ---- Array

RaidElement* ArrayHmg::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<ArrayHmg, ArrayData>(data, controller);
}

Array::~Array()
{
    if (spares_ != nullptr) {
        for (uint16_t i = 0; i < spares_->getCount(); ++i) {
            ArrayList<Array*>* served = nullptr;
            Spare* spare = spares_->get(i);
            if (spare == nullptr || spare->getArrayList(&served) != 0 || served == nullptr)
                continue;
            for (uint16_t k = 0; k < served->getCount(); ++k) {
                if (served->get(k) == this) {
                    served->remove(k);
                    break;
                }
            }
        }
    }
    delete spares_;
    delete vds_;
    delete pds_;
}

template <typename T>
static int appendCreating(ArrayList<T>*& list, T item)
{
    if (list == nullptr)
        list = new ArrayList<T>(4);
    return list->add(item) == 0 ? 0 : -1;
}

int Array::addPd(PhysicalDevice* pd) { return appendCreating(pds_, pd); }
int Array::addVd(VirtualDisk* vd) { return appendCreating(vds_, vd); }
int Array::addSpare(Spare* spare) { return appendCreating(spares_, spare); }

int Array::getDiskGroup(DiskGroup** dg) const
{
    if (diskGroup_ == nullptr)
        return -1;
    *dg = diskGroup_;
    return 0;
}

int Array::recordCheck()
{
    bool missing = true;
    int status = isRecordMissing(&missing);
    if (status != 0)
        return status;
    return missing ? -1 : 0;
}

int Array::getPdList(ArrayList<PhysicalDevice*>** pds)
{
    int status = recordCheck();
    if (status != 0)
        return status;
    if (pds_ == nullptr)
        return -1;
    *pds = pds_;
    return 0;
}

int Array::getVdList(ArrayList<VirtualDisk*>** vds) const
{
    if (vds_ == nullptr)
        return -1;
    *vds = vds_;
    return 0;
}

int Array::getSpareList(ArrayList<Spare*>** spares) const
{
    *spares = spares_;
    return 0;
}

int Array::isRecordMissing(bool* missing)
{
    return arrayData_ != nullptr ? arrayData_->isRecordMissing(missing) : -1;
}

int Array::getSize(uint64_t* size)
{
    int status = recordCheck();
    return status != 0 ? status : arrayData_->getSize(size);
}

int Array::getArrayRef(uint16_t* arrayRef)
{
    int status = recordCheck();
    return status != 0 ? status : arrayData_->getArrayRef(arrayRef);
}

int Array::getMaxLdPerArray(uint8_t* maxLd)
{
    int status = recordCheck();
    return status != 0 ? status : arrayData_->getMaxLdPerArray(maxLd);
}

int Array::getMinPdSize(uint64_t* size)
{
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = getPdList(&pds);
    if (status != 0)
        return status;
    uint64_t minimum = 0;
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        bool missing = true;
        if (pd == nullptr || pd->isPdMissing(&missing) != 0 || missing)
            continue;
        uint64_t coerced = 0;
        status = pd->getCoercedSize(&coerced);
        if (status != 0)
            return status;
        if (minimum == 0 || minimum > coerced)
            minimum = coerced;
    }
    *size = minimum;
    return 0;
}

int Array::expandToMinPdSize()
{
    uint64_t size = 0;
    int status = getMinPdSize(&size);
    if (status != 0)
        return status;
    return arrayData_->setSize(size);
}

int Array::compareVdStartBlock(const void* a, const void* b)
{
    auto* va = *static_cast<VirtualDisk* const*>(a);
    auto* vb = *static_cast<VirtualDisk* const*>(b);
    uint64_t sa = 0;
    uint64_t sb = 0;
    if (va == nullptr || vb == nullptr || va->getStartBlock(&sa) != 0 || vb->getStartBlock(&sb) != 0)
        return 0;
    return sa < sb ? -1 : 1;
}

template <typename T>
static void deleteWithItems(ArrayList<T*>* list)
{
    if (list == nullptr)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

int Array::getSpaceUsageInfo(ArrayList<ArraySpaceInfo*>** segments)
{
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool enhancedR1E = false;
    bool srl03 = true;
    int status = adapter->isEnhancedRaid1Esupported(&enhancedR1E);
    if (status != 0)
        return status;
    if ((status = adapter->isSRL03Supported(&srl03)) != 0)
        return status;
    if ((status = recordCheck()) != 0)
        return status;
    if (vds_ == nullptr)
        return -1;
    ArrayList<VirtualDisk*> sorted(4);
    for (uint16_t i = 0; i < vds_->getCount(); ++i)
        sorted.add(vds_->get(i));
    if (sorted.getCount() == 1) {
        VirtualDisk* vd = sorted.get(0);
        uint8_t srl = 0;
        if (vd->getSrl(&srl) != 0)
            return -1;
        if (srl == 3 && !enhancedR1E) {
            uint64_t start = 0;
            uint64_t size = 0;
            if (vd->getStartBlock(&start) != 0 || vd->getSize(&size) != 0)
                return -1;
            auto* list = new ArrayList<ArraySpaceInfo*>(4);
            list->add(new ArraySpaceInfo(start, size, vd));
            *segments = list;
            return 0;
        }
    }
    sorted.sort(&compareVdStartBlock);
    uint64_t arraySize = 0;
    if ((status = getSize(&arraySize)) != 0)
        return status;
    auto* list = new ArrayList<ArraySpaceInfo*>(4);
    auto fail = [&](int code) {
        deleteWithItems(list);
        return code;
    };
    uint64_t cursor = 0;
    for (uint16_t i = 0; i < sorted.getCount(); ++i) {
        VirtualDisk* vd = sorted.get(i);
        uint64_t start = 0;
        if (vd->getStartBlock(&start) != 0)
            return fail(-1);
        if (cursor < start) {
            list->add(new ArraySpaceInfo(cursor, start - cursor, nullptr));
            cursor = start;
        }
        uint64_t size = 0;
        uint8_t prl = 0;
        uint8_t depth = 0;
        if (vd->getSize(&size) != 0 || vd->getPrl(&prl) != 0 || vd->getSpanDepth(&depth) != 0 || depth == 0)
            return fail(-1);
        uint64_t share;
        if (depth > 1 && srl03) {
            share = arraySize;
        } else {
            uint64_t perSpan = size / depth;
            uint8_t n = 0;
            if (vd->getNumDrivesPerSpan(&n) != 0)
                return fail(-1);
            // A level without a data drive gives no share.
            if (prl == 0 && n >= 1) {
                share = perSpan / n;
            } else if (prl == 1 && (!enhancedR1E || depth == 1) && n >= 1) {
                share = perSpan * 2 / n;
            } else if (prl == 1) {
                ArrayList<Span*>* spans = nullptr;
                if ((status = vd->getSpanList(&spans)) != 0 || spans == nullptr)
                    return fail(status != 0 ? status : -1);
                uint64_t total = 0;
                for (uint16_t k = 0; k < spans->getCount(); ++k) {
                    Array* array = nullptr;
                    ArrayList<PhysicalDevice*>* pds = nullptr;
                    if (spans->get(k)->getArray(&array) != 0 || array == nullptr)
                        return fail(-1);
                    if ((status = array->getPdList(&pds)) != 0)
                        return fail(status);
                    total += pds->getCount();
                }
                if (total == 0)
                    return fail(-1);
                share = size * 2 / total;
            } else if (prl == 5 && n >= 2) {
                share = perSpan / (n - 1);
            } else if (prl == 6 && n >= 3) {
                share = perSpan / (n - 2);
            } else {
                return fail(-1);
            }
        }
        list->add(new ArraySpaceInfo(cursor, share, vd));
        cursor += share;
    }
    if (cursor < arraySize)
        list->add(new ArraySpaceInfo(cursor, arraySize - cursor, nullptr));
    *segments = list;
    return 0;
}

int Array::getFreeSpaceList(ArrayList<ArraySpaceInfo*>** segments)
{
    int status = recordCheck();
    if (status != 0)
        return status;
    ArrayList<ArraySpaceInfo*>* all = nullptr;
    if ((status = getSpaceUsageInfo(&all)) != 0)
        return status;
    auto* free = new ArrayList<ArraySpaceInfo*>(4);
    for (uint16_t i = 0; i < all->getCount(); ++i) {
        ArraySpaceInfo* segment = all->get(i);
        if (segment->getVd() == nullptr)
            free->add(segment);
        else
            delete segment;
    }
    delete all;
    if (free->getCount() == 0) {
        delete free;
        return 13;
    }
    *segments = free;
    return 0;
}

int Array::getUsableSize(ArraySpaceInfo* segment, uint64_t* blocks)
{
    int status = recordCheck();
    if (status != 0)
        return status;
    if (segment == nullptr || vds_ == nullptr || vds_->getCount() == 0 || vds_->get(0) == nullptr)
        return -1;
    uint8_t prl = 0;
    if ((status = vds_->get(0)->getPrl(&prl)) != 0)
        return status;
    const uint64_t n = pds_ != nullptr ? pds_->getCount() : 0;
    const uint64_t b = segment->getNumBlocks();
    switch (prl) {
    case 0: *blocks = b * n; return 0;
    case 1: *blocks = b * n / 2; return 0;
    case 5: if (n < 2) return -1; *blocks = b * (n - 1); return 0;
    case 6: if (n < 3) return -1; *blocks = b * (n - 2); return 0;
    default: return -1;
    }
}

int Array::doesContainFrnCfg(bool* foreign)
{
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = getPdList(&pds);
    if (status != 0)
        return status;
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        bool missing = true;
        if (pd == nullptr || pd->isPdMissing(&missing) != 0 || missing)
            continue;
        bool holds = false;
        status = pd->doesPdContainFrnCfg(&holds);
        if (status != 0)
            return status;
        if (holds) {
            *foreign = true;
            return 0;
        }
    }
    if (spares_ != nullptr) {
        for (uint16_t i = 0; i < spares_->getCount(); ++i) {
            PhysicalDevice* pd = nullptr;
            Spare* spare = spares_->get(i);
            if (spare == nullptr || spare->getPd(&pd) != 0 || pd == nullptr)
                continue;
            bool holds = false;
            if (pd->doesPdContainFrnCfg(&holds) == 0 && holds) {
                *foreign = true;
                return 0;
            }
        }
    }
    *foreign = false;
    return status;
}

int Array::areAllVdsOptimal(bool* optimal)
{
    int status = 0;
    if (vds_ != nullptr) {
        for (uint16_t i = 0; i < vds_->getCount(); ++i) {
            uint8_t state = 0;
            status = vds_->get(i)->getState(&state);
            if (status != 0 || state != 3) {
                *optimal = false;
                return status;
            }
        }
    }
    *optimal = true;
    return status;
}

int ArrayHmg::isRedundant(bool* redundant)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (getVdList(&vds) != 0 || vds->getCount() == 0 || vds->get(0) == nullptr)
        return -1;
    uint8_t prl = 0xFF;
    int status = vds->get(0)->getPrl(&prl);
    if (status != 0)
        return status;
    *redundant = prl == 1 || prl == 5 || prl == 6;
    return 0;
}

// ---- Adapter

RaidElement* Adapter::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<Adapter, AdapterData>(data, controller);
}

int Adapter::getBootVd(VirtualDisk** vd)
{
    VdId* bootId = nullptr;
    int status = adapterData_->getBootVdId(&bootId);
    if (status != 0)
        return status;
    if (bootId == nullptr)
        return 0;
    int result = 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager == nullptr || manager->getVdList(&vds) != 0 || vds == nullptr) {
        result = -1;
    } else {
        for (uint16_t i = 0; i < vds->getCount(); ++i) {
            auto* id = dynamic_cast<VdId*>(vds->get(i)->getId());
            if (id == nullptr) {
                result = -1;
                break;
            }
            if (id->isEqual(bootId)) {
                *vd = vds->get(i);
                break;
            }
        }
    }
    delete bootId;
    return result;
}

int Adapter::getBootPd(PhysicalDevice** pd)
{
    uint16_t bootDevId = 0xFFFF;
    int status = adapterData_->getBootPdDevId(&bootDevId);
    if (status != 0)
        return status;
    if (bootDevId == 0xFFFF)
        return 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (manager == nullptr || manager->getPdList(&pds) != 0 || pds == nullptr)
        return -1;
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        uint16_t devId = 255;
        pds->get(i)->getDeviceId(&devId);
        if (devId == bootDevId) {
            *pd = pds->get(i);
            break;
        }
    }
    return 0;
}

int Adapter::checkSSCSize(bool* cachePossible, bool* cacheFull)
{
    *cachePossible = false;
    *cacheFull = false;
    uint16_t maximum = 0;
    uint16_t current = 0;
    // A size that cannot be read stays 0: no cache is offered.
    adapterData_->getMaxConfigurableSSCSize(&maximum);
    adapterData_->getCurrentSSCSize(&current);
    if (maximum == 0 || int(maximum) - int(current) < 0)
        return 0;
    *cachePossible = true;
    if (current >= maximum)
        *cacheFull = true;
    return 0;
}

// ---- PhysicalDevice

RaidElement* PhysicalDevice::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<PhysicalDevice, PdData>(data, controller);
}

int PhysicalDevice::getSpareInfo(json::Object* out)
{
    if (spare_ == nullptr)
        return 0;
    return spare_->getSpareInfo(out);
}

// ---- VirtualDisk

RaidElement* VirtualDisk::create(RaidElementData* data, ::Controller* controller)
{
    return makeElement<VirtualDisk, VdData>(data, controller);
}

VirtualDisk::~VirtualDisk() { delete spares_; }

int VirtualDisk::doesContainFrnCfg(bool* foreign)
{
    ArrayList<Span*>* spans = nullptr;
    int status = vdData_->getSpanList(&spans);
    if (status != 0)
        return status;
    if (spans == nullptr)
        return -1;
    for (uint16_t i = 0; i < spans->getCount(); ++i) {
        Span* span = spans->get(i);
        if (span == nullptr)
            return -1;
        Array* array = nullptr;
        status = span->getArray(&array);
        if (status != 0)
            return status;
        if (array == nullptr)
            return -1;
        bool missing = false;
        status = array->isRecordMissing(&missing);
        if (status != 0)
            return status;
        if (missing)
            continue;
        bool holds = false;
        status = array->doesContainFrnCfg(&holds);
        if (status != 0)
            return status;
        if (holds) {
            *foreign = true;
            return 0;
        }
    }
    *foreign = false;
    return 0;
}

int VirtualDisk::getSpareList(ArrayList<Spare*>** spares)
{
    ArrayList<Span*>* spans = nullptr;
    int status = vdData_->getSpanList(&spans);
    if (spares_ != nullptr) {
        *spares = spares_;
        return 0;
    }
    if (status != 0)
        return status;
    if (spans == nullptr) {
        *spares = nullptr;
        return 0;
    }
    spares_ = new ArrayList<Spare*>(4);
    for (uint16_t i = 0; i < spans->getCount(); ++i) {
        Array* array = nullptr;
        Span* span = spans->get(i);
        if (span == nullptr || (status = span->getArray(&array)) != 0 || array == nullptr)
            continue;
        ArrayList<Spare*>* arraySpares = nullptr;
        status = array->getSpareList(&arraySpares);
        if (status != 0 || arraySpares == nullptr)
            continue;
        for (uint16_t k = 0; k < arraySpares->getCount(); ++k) {
            Spare* spare = arraySpares->get(k);
            PhysicalDevice* pd = nullptr;
            if (spare == nullptr || (status = spare->getPd(&pd)) != 0 || pd == nullptr)
                continue;
            uint16_t devId = 0xFFFF;
            // A spare whose drive gives no device id is not listed: it
            // could not be told apart from the others.
            if ((status = pd->getDeviceId(&devId)) != 0)
                continue;
            bool known = false;
            for (uint16_t j = 0; j < spares_->getCount() && !known; ++j) {
                PhysicalDevice* other = nullptr;
                uint16_t otherId = 0xFFFF;
                if (spares_->get(j)->getPd(&other) == 0 && other != nullptr && other->getDeviceId(&otherId) == 0)
                    known = otherId == devId;
            }
            if (!known)
                spares_->add(spare);
        }
    }
    if (spares_->getCount() == 0) {
        delete spares_;
        spares_ = nullptr;
    }
    *spares = spares_;
    return status;
}

// ---- RmCfg

RmCfg::~RmCfg()
{
    if (arrays_ != nullptr) {
        for (uint16_t i = 0; i < arrays_->getCount(); ++i)
            delete arrays_->get(i);
        delete arrays_;
    }
    if (diskGroups_ != nullptr) {
        for (uint16_t i = 0; i < diskGroups_->getCount(); ++i)
            delete diskGroups_->get(i);
        delete diskGroups_;
    }
    if (vds_ != nullptr) {
        for (uint16_t i = 0; i < vds_->getCount(); ++i)
            delete vds_->get(i);
        delete vds_;
    }
    delete spares_;
    if (ownedSpares_ != nullptr) {
        for (uint16_t i = 0; i < ownedSpares_->getCount(); ++i)
            delete ownedSpares_->get(i);
        delete ownedSpares_;
    }
    delete[] cfgData_;
}

int RmCfg::adoptSpare(Spare* spare) { return appendCreating(ownedSpares_, spare); }

} // namespace quovarn
