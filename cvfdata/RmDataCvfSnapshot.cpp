// RmDataCvf: the configuration snapshot built from the firmware
// configuration record, the element makers it uses, the arrays alone, and
// clearing the whole configuration.

#include <cstring>
#include <vector>

#include "cvfdata/CfgView.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/SmallDataCvf.h"
#include "cvfdata/TargetIdList.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/ElementFactory.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpClearConfig = 0x04030000;
constexpr uint32_t kOpSscdTargetIds = 0x03100200;

template <typename Element>
Element* makeElement(::Controller* controller, RaidElementType type, RaidElementData* data)
{
    RaidElement* element = RaidElementFactory::getInstance()->create(type, data, controller);
    auto* typed = dynamic_cast<Element*>(element);
    if (typed == nullptr) {
        if (element != nullptr)
            delete element;
        else
            delete data;
    }
    return typed;
}

} // namespace

// ---- element makers

Array* RmDataCvf::createArray(ArrayIdCvf* id, uint8_t* record)
{
    auto* data = new ArrayDataCvf(getController(), id);
    data->setArrayRecord(record);
    return makeElement<Array>(getController(), RAID_ELEMENT_ARRAY, data);
}

Array* RmDataCvf::createArrayExt(ArrayIdCvf* id, uint8_t* record)
{
    auto* data = new ArrayDataCvf(getController(), id);
    data->setArrayRecordExt(record);
    return makeElement<Array>(getController(), RAID_ELEMENT_ARRAY, data);
}

DiskGroup* RmDataCvf::createDiskGroup(DiskGroupId* id)
{
    return makeElement<DiskGroup>(getController(), RAID_ELEMENT_DISK_GROUP, new DgData(getController(), id));
}

Span* RmDataCvf::createSpan(uint8_t* record)
{
    auto* data = new SpanDataCvf(getController(), nullptr);
    data->setSpanRecord(record);
    return makeElement<Span>(getController(), RAID_ELEMENT_SPAN, data);
}

Spare* RmDataCvf::createSpare(uint8_t* record)
{
    auto* data = new SpareDataCvf(getController(), nullptr);
    data->setSpareRecord(record);
    return makeElement<Spare>(getController(), RAID_ELEMENT_SPARE, data);
}

Array* RmDataCvf::searchArrayList(ArrayList<Array*>* list, uint16_t arrayRef)
{
    if (list == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        Array* array = list->get(i);
        auto* id = array != nullptr ? dynamic_cast<ArrayIdCvf*>(array->getId()) : nullptr;
        if (id != nullptr && id->getArrayRef() == arrayRef)
            return array;
    }
    return nullptr;
}

int RmDataCvf::assignPdToArray(uint8_t* record, uint16_t arrayRef, Array* array, uint8_t foreign)
{
    if (record == nullptr || array == nullptr)
        return -1;
    CfgView view{record, extendedArrays()};
    const uint8_t* rec = view.findArray(arrayRef);
    if (rec == nullptr)
        return 0;
    for (uint16_t k = 0; k < view.driveCount(rec); ++k) {
        const uint8_t* entry = view.drive(rec, k);
        // A missing drive (0xFFFF) gets an element too.
        PhysicalDevice* pd = getPd(le16(entry + offsetof(KrArrayDrive, deviceId)));
        if (pd == nullptr)
            return -1;
        if (foreign == 1) {
            pd->setFrnFwState(le16(entry + offsetof(KrArrayDrive, fwState)));
            if (le16(entry + offsetof(KrArrayDrive, seqNum)) == 0)
                pd->setFrnSeqNumZero();
        }
        array->addPd(pd);
        pd->setArray(array);
    }
    return 0;
}

// ---- the snapshot

int RmDataCvf::getRmCfg(RmCfg** cfg)
{
    modelDebug(3, "Entering RmDataCvf::getRmCfg");
    uint8_t* record = nullptr;
    uint32_t size = 0;
    int status = cvfData_ != nullptr ? cvfData_->getKrCfgData(&record, 0, &size) : -1;
    if (status != 0)
        return status;
    status = createRmCfg(record, cfg, 0, size);
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::getRmCfg");
    return status;
}

int RmDataCvf::createRmCfg(uint8_t* record, RmCfg** cfg) { return createRmCfg(record, cfg, 0, 0); }

int RmDataCvf::createRmCfg(uint8_t* record, RmCfg** out, uint8_t foreign, uint32_t size)
{
    modelDebug(3, "Entering RmDataCvf::createRmCfg");
    if (record == nullptr || out == nullptr)
        return -1;
    const bool extended = extendedArrays();
    // A record of unknown length is held to the total its own header gives.
    if (size == 0)
        size = le32(record + offsetof(KrConfigHeader, size));
    if (checkCfgRecord(record, size, extended) != 0) {
        modelDebug(4, "RmDataCvf::createRmCfg configuration record does not fit its %u bytes", size);
        return -1;
    }
    CfgView view{record, extended};
    auto* cfg = new RmCfg();
    auto* dgs = new ArrayList<DiskGroup*>(4);
    auto* arrays = new ArrayList<Array*>(static_cast<uint16_t>(view.arrays()));
    auto* vds = new ArrayList<VirtualDisk*>(static_cast<uint16_t>(view.lds()));
    auto* spares = new ArrayList<Spare*>(4);
    cfg->setDiskGroupList(dgs);
    cfg->setArrayList(arrays);
    cfg->setVdList(vds);
    cfg->setSpareList(spares);
    // The drives outlive the snapshot: a failed build unlinks them again.
    auto unlinkDrives = [&]() {
        for (uint16_t i = 0; i < arrays->getCount(); ++i) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (arrays->get(i)->getPdList(&pds) == 0)
                for (uint16_t k = 0; k < pds->getCount(); ++k)
                    pds->get(k)->setArray(nullptr);
        }
    };
    std::vector<PhysicalDevice*> spareDrives;
    auto fail = [&](int status) {
        unlinkDrives();
        for (PhysicalDevice* pd : spareDrives)
            pd->setSpare(nullptr);
        delete cfg;
        modelDebug(3, "Exiting RmDataCvf::createRmCfg retCode=%d", status);
        return status;
    };
    uint8_t dgCounter = 0;
    for (uint16_t n = 0; n < view.lds(); ++n) {
        auto* ld = const_cast<uint8_t*>(view.ld(n));
        VirtualDisk* vd = nullptr;
        if (createVd(new VdIdCvf(static_cast<uint8_t>(n), ld[offsetof(KrLdRecord, targetId)],
                                 le16(ld + offsetof(KrLdRecord, seqNum))),
                     &vd, ld) != 0)
            return fail(-1);
        vds->add(vd);
        DiskGroup* current = nullptr;
        const uint8_t depth = ld[offsetof(KrLdRecord, spanDepth)];
        for (uint8_t s = 0; s < depth; ++s) {
            uint8_t* spanRec = ld + offsetof(KrLdRecord, span) + s * sizeof(KrSpanRecord);
            const uint16_t ref = le16(spanRec + offsetof(KrSpanRecord, arrayRef));
            Array* array = searchArrayList(arrays, ref);
            if (array == nullptr) {
                auto* rec = const_cast<uint8_t*>(view.findArray(ref));
                array = extended ? createArrayExt(new ArrayIdCvf(ref), rec) : createArray(new ArrayIdCvf(ref), rec);
                if (array == nullptr)
                    return fail(-1);
                arrays->add(array);
                assignPdToArray(record, ref, array, foreign);
                if (current == nullptr) {
                    current = createDiskGroup(new DiskGroupId(dgCounter));
                    if (current == nullptr)
                        return fail(-1);
                    ++dgCounter;
                    dgs->add(current);
                }
                array->setDiskGroup(current);
                current->addArray(array);
            }
            array->addVd(vd);
            Span* span = createSpan(spanRec);
            if (span == nullptr)
                return fail(-1);
            span->setArray(array);
            vd->addSpan(span);
        }
    }
    for (uint16_t i = 0; i < view.spares(); ++i) {
        auto* rec = const_cast<uint8_t*>(view.spare(i));
        Spare* spare = createSpare(rec);
        if (spare == nullptr)
            return fail(-1);
        // The snapshot releases every spare, dedicated ones included.
        cfg->adoptSpare(spare);
        PhysicalDevice* pd = getPd(le16(rec + offsetof(KrSpareRecord, deviceId)));
        if (pd == nullptr)
            return fail(-1);
        spare->setPd(pd);
        pd->setSpare(spare);
        spareDrives.push_back(pd);
        if ((rec[offsetof(KrSpareRecord, spareType)] & 0x01) == 0) {
            spares->add(spare);
            continue;
        }
        const uint8_t refs = rec[offsetof(KrSpareRecord, arrayRefCount)];
        for (uint8_t k = 0; k < refs; ++k) {
            Array* array = searchArrayList(arrays, le16(rec + offsetof(KrSpareRecord, arrayRef) + 2 * k));
            if (array == nullptr) {
                modelDebug(4, "RmDataCvf::createRmCfg dedicated spare names an array that is not configured");
                return fail(-1);
            }
            spare->addArray(array);
            array->addSpare(spare);
        }
    }
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        bool holds = false;
        int status = vds->get(i)->doesContainFrnCfg(&holds);
        if (status != 0)
            return fail(status);
        if (holds)
            vds->get(i)->setUseCfgRecord();
    }
    *out = cfg;
    modelDebug(3, "Exiting RmDataCvf::createRmCfg");
    return 0;
}

int RmDataCvf::getReArrayList(ArrayList<Array*>** out)
{
    modelDebug(3, "Entering RmDataCvf::getReArrayList");
    if (out == nullptr || cvfData_ == nullptr)
        return -1;
    const bool extended = extendedArrays();
    uint8_t* record = nullptr;
    int status = cvfData_->getKrCfgData(&record, 0);
    if (status != 0)
        return status;
    CfgView view{record, extended};
    auto* list = new ArrayList<Array*>(static_cast<uint8_t>(view.arrays()));
    for (uint16_t i = 0; i < view.arrays(); ++i) {
        auto* rec = const_cast<uint8_t*>(view.array(i));
        auto* id = new ArrayIdCvf(view.arrayRef(rec));
        Array* array = extended ? createArrayExt(id, rec) : createArray(id, rec);
        if (array == nullptr) {
            for (uint16_t k = 0; k < list->getCount(); ++k)
                delete list->get(k);
            delete list;
            return -1;
        }
        list->add(array);
    }
    *out = list;
    modelDebug(3, "Exiting RmDataCvf::getReArrayList");
    return 0;
}

int RmDataCvf::canCreateVdOnFreshPds(bool* canCreate)
{
    *canCreate = true;
    return 0;
}

int RmDataCvf::canCreateVdOnFreeSpace(void* /*dg*/, bool* canCreate)
{
    *canCreate = true;
    return 0;
}

// ---- clearing

int RmDataCvf::clearConfiguration(uint8_t force)
{
    modelDebug(3, "Entering RmDataCvf::clearConfiguration");
    uint8_t* list = nullptr;
    // The SSD-caching list decides whether the OS devices go first; a
    // failed read counts as no list.
    readTargetIdList(getController(), kOpSscdTargetIds, 0, &list);
    const bool removeOsDevices = list == nullptr || le32(list + kTargetIdListCount) == 0 || force != 0;
    delete[] list;
    Mailbox mbox;
    mbox.b[0] = force == 1 ? 1 : 0;
    OsRemoval removal(getController(), removeOsDevices, 0, LinExpLd::kRemoveAll);
    int status = sendDcmd(getController(), kOpClearConfig, mbox, nullptr, 0);
    // A refused clear leaves the configuration and so its OS devices.
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::clearConfiguration retCode=%d", status);
        return status;
    }
    const int osStatus = removal.complete();
    modelDebug(3, "Exiting RmDataCvf::clearConfiguration");
    return osStatus != 0 ? -2 : 0;
}

} // namespace quovarn
