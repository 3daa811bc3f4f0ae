// RmDataCvf: foreign configurations, the configurations that drives from
// another controller carry: their count, a snapshot of one or all of them,
// import, clear, and the foreign drives that belong to none of them.

#include <memory>
#include <vector>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpForeignScan = 0x04060100;
constexpr uint32_t kOpForeignCfgMode0 = 0x04060200;
constexpr uint32_t kOpForeignCfgMode1 = 0x04060300;
constexpr uint32_t kOpForeignImport = 0x04060400;
constexpr uint32_t kOpForeignClear = 0x04060500;
constexpr uint32_t kForeignScanSize = 196;
constexpr uint8_t kAllConfigs = 255;

// The size a configuration header gives: 0 when the record size of a
// section that holds records is not the one of the controller's layout.
uint64_t recordSizeOf(const uint8_t* header, bool extended)
{
    const uint16_t arrays = le16(header + offsetof(KrConfigHeader, arrayCount));
    const uint16_t lds = le16(header + offsetof(KrConfigHeader, ldCount));
    const uint16_t spares = le16(header + offsetof(KrConfigHeader, spareCount));
    const uint16_t arraySize = extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy;
    if ((arrays != 0 && le16(header + offsetof(KrConfigHeader, arrayRecordSize)) != arraySize) ||
        (lds != 0 && le16(header + offsetof(KrConfigHeader, ldRecordSize)) != kLdRecordSize) ||
        (spares != 0 && le16(header + offsetof(KrConfigHeader, spareRecordSize)) != kSpareRecordSize))
        return 0;
    return sizeof(KrConfigHeader) + uint64_t(arrays) * arraySize + uint64_t(lds) * kLdRecordSize +
           uint64_t(spares) * kSpareRecordSize;
}

} // namespace

int RmDataCvf::getFrnCfgCount(uint8_t* fwStatus)
{
    modelDebug(3, "Entering RmDataCvf::getFrnCfgCount");
    std::vector<uint8_t> scan(kForeignScanSize, 0);
    const int status = sendDcmd(getController(), kOpForeignScan, Mailbox(), scan.data(), kForeignScanSize);
    if (fwStatus != nullptr)
        *fwStatus = static_cast<uint8_t>(status);
    if ((status & 0xFF) != 0) {
        modelDebug(3, "Exiting RmDataCvf::getFrnCfgCount retCode=%d", status);
        return -1;
    }
    const int count = static_cast<int>(le32(scan.data()));
    modelDebug(3, "Exiting RmDataCvf::getFrnCfgCount");
    return count;
}

int RmDataCvf::getFrnRmCfg(RmCfg** out, uint8_t index, uint8_t mode)
{
    modelDebug(3, "Entering RmDataCvf::getFrnRmCfg");
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (out == nullptr || manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    const bool extended = extendedArrays();
    const uint32_t opcode = mode != 0 ? kOpForeignCfgMode1 : kOpForeignCfgMode0;
    Mailbox mbox;
    mbox.b[0] = index;
    std::vector<uint8_t> probe(kConfigProbeSize, 0);
    int status = sendDcmd(getController(), opcode, mbox, probe.data(), 0);
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::getFrnRmCfg retCode=%d", status);
        return status;
    }
    // The header is the firmware's word on the record's size: its record
    // sizes must be the controller's and its total the sum of its sections.
    const uint64_t size = recordSizeOf(probe.data(), extended);
    if (size == 0 || size > UINT32_MAX || le32(probe.data() + offsetof(KrConfigHeader, size)) != size) {
        modelDebug(4, "RmDataCvf::getFrnRmCfg foreign configuration header is inconsistent");
        return -1;
    }
    std::unique_ptr<uint8_t[]> record(new uint8_t[size]());
    status = sendDcmd(getController(), opcode, mbox, record.get(), static_cast<uint32_t>(size));
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::getFrnRmCfg retCode=%d", status);
        return status;
    }
    RmCfg* cfg = nullptr;
    status = createRmCfg(record.get(), &cfg, 1, static_cast<uint32_t>(size));
    if (status != 0 || cfg == nullptr) {
        modelDebug(3, "Exiting RmDataCvf::getFrnRmCfg retCode=%d", status);
        return status != 0 ? status : -1;
    }
    cfg->setForeign(1);
    cfg->setCfgData(record.release());
    *out = cfg;
    modelDebug(3, "Exiting RmDataCvf::getFrnRmCfg");
    return 0;
}

int RmDataCvf::importFrnCfg(uint8_t index)
{
    modelDebug(3, "Entering RmDataCvf::importFrnCfg");
    Mailbox mbox;
    mbox.b[0] = index;
    int status = sendDcmd(getController(), kOpForeignImport, mbox, nullptr, 0);
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::importFrnCfg retCode=%d", status);
        return status;
    }
    // The imported virtual drives become block devices of the OS.
    LinExpLd* mapper = LinExpLd::getInstance();
    const int osStatus = mapper != nullptr ? mapper->rescan(getController(), 0, LinExpLd::kRescanAdd) : -1;
    modelDebug(3, "Exiting RmDataCvf::importFrnCfg");
    return osStatus != 0 ? -2 : 0;
}

int RmDataCvf::clearFrnCfg(uint8_t index)
{
    modelDebug(3, "Entering RmDataCvf::clearFrnCfg");
    if (index != kAllConfigs && static_cast<int>(index) >= getFrnCfgCount(nullptr)) {
        modelDebug(3, "Exiting RmDataCvf::clearFrnCfg: no foreign configuration %u", index);
        return -1;
    }
    Mailbox mbox;
    mbox.b[0] = index;
    const int status = sendDcmd(getController(), kOpForeignClear, mbox, nullptr, 0);
    modelDebug(3, "Exiting RmDataCvf::clearFrnCfg retCode=%d", status);
    return status;
}

int RmDataCvf::getOrphanPdList(ArrayList<PhysicalDevice*>* list)
{
    modelDebug(3, "Entering RmDataCvf::getOrphanPdList");
    if (list == nullptr)
        return -1;
    if (pdList_ == nullptr && (getPdList(&pdList_) != 0 || pdList_ == nullptr))
        return -1;
    RmCfg* cfg = nullptr;
    int status = getFrnRmCfg(&cfg, kAllConfigs, 1);
    if (status != 0)
        return status;
    ArrayList<Array*>* arrays = cfg->getArrayList();
    for (uint16_t i = 0; i < pdList_->getCount(); ++i) {
        PhysicalDevice* pd = pdList_->get(i);
        if (pd->isForeign() != 1 || pd->isForeignSupported() != 1)
            continue;
        uint16_t deviceId = 0;
        bool inArray = false;
        for (uint16_t a = 0; arrays != nullptr && a < arrays->getCount() && !inArray; ++a) {
            ArrayList<PhysicalDevice*>* members = nullptr;
            if (arrays->get(a)->getPdList(&members) != 0 || members == nullptr)
                continue;
            for (uint16_t k = 0; k < members->getCount() && !inArray; ++k) {
                uint16_t memberId = 0;
                if (members->get(k)->getDeviceId(&memberId) != 0 || pd->getDeviceId(&deviceId) != 0)
                    continue;
                inArray = memberId == deviceId;
            }
        }
        if (!inArray)
            list->add(pd);
    }
    // The cached foreign drives keep no link into the released snapshot;
    // the controller's own configuration never holds a foreign drive.
    for (uint16_t i = 0; i < pdList_->getCount(); ++i)
        if (pdList_->get(i)->isForeign() == 1) {
            pdList_->get(i)->setArray(nullptr);
            pdList_->get(i)->setSpare(nullptr);
        }
    delete cfg;
    modelDebug(3, "Exiting RmDataCvf::getOrphanPdList");
    return 0;
}

} // namespace quovarn
