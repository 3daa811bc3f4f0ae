#include "cvfdata/CvfData.h"

#include <algorithm>
#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrLists.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/RaidManager.h"
#include "runtime/os/Platform.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpPdList = 0x02010000;
constexpr uint32_t kOpSystemPdList = 0x02010100;
constexpr uint32_t kOpLdList = 0x03010000;
constexpr uint32_t kOpCfgRead = 0x04010000;
constexpr uint32_t kOpEnclList = 0x09010000;
constexpr uint32_t kOpSpinUp = 0x020D0200;
constexpr uint32_t kEnclListSize = 4616;
// No controller of this family attaches more drives than this; a drive
// list that claims more is a damaged answer. Believing it would build an
// element and send a request for every claimed drive, into lists that grow
// a few elements at a time: minutes of work on a count of 65,535.
constexpr uint32_t kMaxDrives = 2048;

struct Registry {
    CvfData* entries[CvfData::kMaxEntries] = {};
    uint8_t count = 0;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Whether the controller uses the extended 544-byte array records.
bool usesExtendedArrays(::Controller* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return true; // the capability's own answer when the information cannot be read
    return adapter->isSupportKrArrayExt() != 0;
}

} // namespace

CvfData* CvfData::getInstance(::Controller* controller)
{
    Registry& r = registry();
    for (uint8_t i = 0; i < r.count; ++i) {
        if (r.entries[i] != nullptr && r.entries[i]->getController() == controller)
            return r.entries[i];
    }
    // Reuse an emptied entry before growing, so the table never overflows.
    for (uint8_t i = 0; i < r.count; ++i) {
        if (r.entries[i] == nullptr) {
            r.entries[i] = new CvfData(controller);
            return r.entries[i];
        }
    }
    if (r.count >= kMaxEntries)
        return nullptr;
    r.entries[r.count] = new CvfData(controller);
    return r.entries[r.count++];
}

int CvfData::releaseInstance(::Controller* controller)
{
    Registry& r = registry();
    for (uint8_t i = 0; i < r.count; ++i) {
        if (r.entries[i] != nullptr && r.entries[i]->getController() == controller) {
            delete r.entries[i];
            r.entries[i] = nullptr;
            return 0;
        }
    }
    return -1;
}

CvfData::~CvfData()
{
    delete[] pdList_;
    delete[] systemPdList_;
    delete[] ldList_;
    delete[] cfgUnderConstruction_;
    delete[] peerTargetIds_;
    delete[] cfgData_;
}

int CvfData::clearCache()
{
    modelDebug(3, "Entering CvfData::clearCache");
    delete[] pdList_;
    pdList_ = nullptr;
    pdListSize_ = 0;
    delete[] ldList_;
    ldList_ = nullptr;
    delete[] systemPdList_;
    systemPdList_ = nullptr;
    systemPdListSize_ = 0;
    delete[] cfgData_;
    cfgData_ = nullptr;
    cfgDataSize_ = 0;
    delete[] cfgUnderConstruction_;
    cfgUnderConstruction_ = nullptr;
    delete[] peerTargetIds_;
    peerTargetIds_ = nullptr;
    modelDebug(3, "Exiting CvfData::clearCache");
    return 0;
}

int CvfData::readDriveList(uint32_t opcode, uint8_t** cache, uint32_t* cacheSize, const char* name)
{
    uint8_t probe[kPdListProbeSize] = {};
    // The first read takes the list's head: a list shorter than the probe
    // (one of no drives) answers only its own bytes.
    int status = sendDcmd(controller_, opcode, Mailbox(), probe, 0, sizeof(KrPdListHeader), nullptr);
    if (status != 0)
        return status;
    const uint32_t count = le32(probe + offsetof(KrPdListHeader, count));
    if (count > kMaxDrives) {
        modelDebug(4, "CvfData::%s drive count %u is not believable", name, count);
        return -1;
    }
    const auto size = static_cast<uint32_t>(sizeof(KrPdListHeader) + count * sizeof(KrPdListEntry));
    auto* buffer = new uint8_t[size]();
    // The list may have shrunk since the probe: the answer holds its head
    // and the entries of its own count, and those must all have come.
    uint32_t answered = 0;
    status = sendDcmd(controller_, opcode, Mailbox(), buffer, size, sizeof(KrPdListHeader), &answered);
    const uint32_t readCount = le32(buffer + offsetof(KrPdListHeader, count));
    const uint64_t readBytes = sizeof(KrPdListHeader) + uint64_t(readCount) * sizeof(KrPdListEntry);
    if (status == 0 && (readCount > count || readBytes > le32(buffer + offsetof(KrPdListHeader, size)))) {
        // The list grew between the two reads, or its count claims more
        // entries than its own size holds: they do not all lie in the
        // bytes read.
        modelDebug(4, "CvfData::%s drive count changed from %u to %u between reads", name, count, readCount);
        status = -1;
    } else if (status == 0 && readBytes > answered) {
        modelDebug(4, "CvfData::%s %u drives do not lie in the %u bytes answered", name, readCount, answered);
        status = shortAnswerFound();
    }
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    *cache = buffer;
    *cacheSize = size;
    return 0;
}

int CvfData::getKrPdList(uint8_t** list, uint32_t* size)
{
    modelDebug(3, "Entering CvfData::getKrPdList");
    if (pdList_ == nullptr) {
        int status = readDriveList(kOpPdList, &pdList_, &pdListSize_, "getKrPdList");
        if (status != 0) {
            modelDebug(3, "Exiting CvfData::getKrPdList retCode = %d", status);
            return status;
        }
        modelDebug(3, "Exiting CvfData::getKrPdList, PD count = %d", int(le32(pdList_ + 4)));
    }
    *list = pdList_;
    if (size != nullptr)
        *size = pdListSize_;
    return 0;
}

int CvfData::getKrSystemPdList(uint8_t** list, uint32_t* size)
{
    modelDebug(3, "Entering CvfData::getKrSystemPdList");
    if (systemPdList_ == nullptr) {
        int status = readDriveList(kOpSystemPdList, &systemPdList_, &systemPdListSize_, "getKrSystemPdList");
        if (status != 0) {
            modelDebug(3, "Exiting CvfData::getKrSystemPdList retCode = %d", status);
            return status;
        }
        modelDebug(3, "Exiting CvfData::getKrSystemPdList PD count = %d,  retCode = %d",
                   int(le32(systemPdList_ + 4)), 0);
    }
    *list = systemPdList_;
    if (size != nullptr)
        *size = systemPdListSize_;
    return 0;
}

int CvfData::getKrLdList(uint8_t** list)
{
    modelDebug(3, "Entering CvfData::getKrLdList");
    if (ldList_ == nullptr) {
        auto* buffer = new uint8_t[kLdListSize]();
        int status = sendDcmd(controller_, kOpLdList, Mailbox(), buffer, kLdListSize);
        if (status == 0 && le32(buffer) > 256) {
            modelDebug(4, "CvfData::getKrLdList LD count %u exceeds the list", le32(buffer));
            status = -1;
        }
        if (status != 0) {
            // A failed read is not kept: an empty list would report no LDs.
            delete[] buffer;
            modelDebug(3, "Exiting CvfData::getKrLdList retCode = %d", status);
            return status;
        }
        ldList_ = buffer;
        modelDebug(3, "Exiting CvfData::getKrLdList Ld count = %d", int(le32(ldList_)));
    }
    *list = ldList_;
    return 0;
}

int checkCfgRecord(const uint8_t* record, uint32_t size, bool extended)
{
    if (record == nullptr || size < sizeof(KrConfigHeader))
        return -1;
    const uint16_t arrays = le16(record + offsetof(KrConfigHeader, arrayCount));
    const uint16_t arraySize = le16(record + offsetof(KrConfigHeader, arrayRecordSize));
    const uint16_t lds = le16(record + offsetof(KrConfigHeader, ldCount));
    const uint16_t ldSize = le16(record + offsetof(KrConfigHeader, ldRecordSize));
    const uint16_t spares = le16(record + offsetof(KrConfigHeader, spareCount));
    const uint16_t spareSize = le16(record + offsetof(KrConfigHeader, spareRecordSize));
    const uint16_t expectedArraySize = extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy;
    if ((arrays != 0 && arraySize != expectedArraySize) || (lds != 0 && ldSize != kLdRecordSize) ||
        (spares != 0 && spareSize != kSpareRecordSize))
        return -1;
    const uint64_t ldStart = sizeof(KrConfigHeader) + uint64_t(arrays) * expectedArraySize;
    const uint64_t spareStart = ldStart + uint64_t(lds) * kLdRecordSize;
    const uint64_t end = spareStart + uint64_t(spares) * kSpareRecordSize;
    if (end > size)
        return -1;
    for (uint16_t i = 0; i < arrays; ++i) {
        const uint8_t* rec = record + sizeof(KrConfigHeader) + size_t(i) * expectedArraySize;
        const uint16_t drives = extended ? le16(rec + offsetof(KrArrayRecordExt, numDrives))
                                         : rec[offsetof(KrArrayRecord, numDrives)];
        if (drives > kMaxDrivesPerArray)
            return -1;
    }
    for (uint16_t i = 0; i < lds; ++i) {
        const uint8_t* rec = record + ldStart + size_t(i) * kLdRecordSize;
        if (rec[offsetof(KrLdRecord, spanDepth)] > kMaxSpansPerLd)
            return -1;
    }
    for (uint16_t i = 0; i < spares; ++i) {
        const uint8_t* rec = record + spareStart + size_t(i) * kSpareRecordSize;
        if (rec[offsetof(KrSpareRecord, arrayRefCount)] > kMaxSpareArrayRefs)
            return -1;
    }
    return 0;
}

// The record's entries must lie both in the bytes read and in the size the
// record gives itself: a count beyond either describes bytes never written.
static uint32_t ownSize(const uint8_t* record)
{
    return le32(record + offsetof(KrConfigHeader, size));
}

// The bytes of a configuration record its header counts (checked by
// checkCfgRecord first): every one of them must have come.
static uint64_t cfgRecordBytes(const uint8_t* record, bool extended)
{
    return sizeof(KrConfigHeader) +
           uint64_t(le16(record + offsetof(KrConfigHeader, arrayCount))) *
               (extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy) +
           uint64_t(le16(record + offsetof(KrConfigHeader, ldCount))) * kLdRecordSize +
           uint64_t(le16(record + offsetof(KrConfigHeader, spareCount))) * kSpareRecordSize;
}

int CvfData::readCfgData(bool extended)
{
    Mailbox mbox;
    mbox.b[0] = extended ? 2 : 0; // the transport sets byte 0 to 1 for this opcode
    auto* probe = new uint8_t[kConfigProbeSize]();
    // Each read takes the record's header; the records it counts must then
    // lie in the bytes that came.
    uint32_t answered = 0;
    int status = sendDcmd(controller_, kOpCfgRead, mbox, probe, 0, sizeof(KrConfigHeader), &answered);
    if (status != 0) {
        delete[] probe;
        return status;
    }
    const uint64_t arrays = le16(probe + offsetof(KrConfigHeader, arrayCount));
    const uint64_t arraySize = le16(probe + offsetof(KrConfigHeader, arrayRecordSize));
    const uint64_t lds = le16(probe + offsetof(KrConfigHeader, ldCount));
    const uint64_t ldSize = le16(probe + offsetof(KrConfigHeader, ldRecordSize));
    const uint64_t spares = le16(probe + offsetof(KrConfigHeader, spareCount));
    const uint64_t spareSize = le16(probe + offsetof(KrConfigHeader, spareRecordSize));
    uint64_t size;
    if (lds != 0) {
        size = sizeof(KrConfigHeader) + arrays * arraySize + lds * ldSize + spares * spareSize;
    } else if (spares <= 1) {
        if (checkCfgRecord(probe, std::min(kConfigProbeSize, ownSize(probe)), extended) != 0) {
            delete[] probe;
            modelDebug(4, "CvfData::getKrCfgData configuration record is inconsistent");
            return -1;
        }
        if (cfgRecordBytes(probe, extended) > answered) {
            delete[] probe;
            modelDebug(4, "CvfData::getKrCfgData configuration records do not lie in the %u bytes answered", answered);
            return shortAnswerFound();
        }
        cfgData_ = probe;
        cfgDataSize_ = kConfigProbeSize;
        ++cfgGeneration_;
        return 0;
    } else {
        // Room for every array record (at least one) and one LD record.
        size = sizeof(KrConfigHeader) + std::max<uint64_t>(arrays, 1) * arraySize + ldSize + spares * spareSize;
    }
    delete[] probe;
    if (size < sizeof(KrConfigHeader) || size > kMaxConfigRecordBytes) {
        modelDebug(4, "CvfData::getKrCfgData configuration size %llu is not believable",
                   static_cast<unsigned long long>(size));
        return -1;
    }
    auto* record = new uint8_t[size]();
    status = sendDcmd(controller_, kOpCfgRead, mbox, record, static_cast<uint32_t>(size), sizeof(KrConfigHeader),
                      &answered);
    if (status == 0 && checkCfgRecord(record, std::min(static_cast<uint32_t>(size), ownSize(record)), extended) != 0) {
        modelDebug(4, "CvfData::getKrCfgData configuration record is inconsistent");
        status = -1;
    } else if (status == 0 && cfgRecordBytes(record, extended) > answered) {
        modelDebug(4, "CvfData::getKrCfgData configuration records do not lie in the %u bytes answered", answered);
        status = shortAnswerFound();
    }
    if (status != 0) {
        delete[] record;
        return status;
    }
    cfgData_ = record;
    cfgDataSize_ = static_cast<uint32_t>(size);
    ++cfgGeneration_;
    modelDebug(4, "Logical drive count = %d, Spare count = %d", int(le16(record + 8)), int(le16(record + 12)));
    return 0;
}

int CvfData::getKrCfgData(uint8_t** record, uint8_t refresh, uint32_t* size)
{
    modelDebug(3, "Entering CvfData::getKrCfgData");
    const bool extended = usesExtendedArrays(controller_);
    if (cfgData_ == nullptr || refresh != 0) {
        delete[] cfgData_;
        cfgData_ = nullptr;
        cfgDataSize_ = 0;
        int status = readCfgData(extended);
        if (status != 0) {
            modelDebug(3, "Exiting CvfData::getKrCfgData retCode = %d", status);
            return status;
        }
    }
    *record = cfgData_;
    if (size != nullptr)
        *size = cfgDataSize_;
    modelDebug(3, "Exiting CvfData::getKrCfgData ");
    return 0;
}

int CvfData::getKrEnclList(uint8_t** buffer)
{
    modelDebug(3, "Entering CvfData::getKrEnclList");
    auto* list = new uint8_t[kEnclListSize]();
    *buffer = list;
    int status = sendDcmd(controller_, kOpEnclList, Mailbox(), list, 0);
    modelDebug(3, "Exiting CvfData::getKrEnclList retCode = %d", status);
    return status;
}

int CvfData::SpinUpPds(uint32_t count, const uint16_t* deviceIds, uint32_t* outCount)
{
    modelDebug(3, "Entering CvfData::SpinUpPds");
    if (count == 0)
        return 0;
    if (count > 255 || deviceIds == nullptr)
        return -1;
    const uint32_t size = 2 * count + sizeof(KrSpinUpHeader);
    auto* request = new uint8_t[size]();
    for (int i = 0; i < 4; ++i) {
        request[i] = static_cast<uint8_t>(size >> (8 * i));
        request[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    }
    for (uint32_t i = 0; i < count; ++i) {
        request[sizeof(KrSpinUpHeader) + 2 * i] = static_cast<uint8_t>(deviceIds[i]);
        request[sizeof(KrSpinUpHeader) + 2 * i + 1] = static_cast<uint8_t>(deviceIds[i] >> 8);
    }
    int status = sendDcmd(controller_, kOpSpinUp, Mailbox(), request, size);
    // The drives need time to come up whatever the answer.
    os::platform().sleep(kSpinUpPauseSeconds);
    if (status == 0 && outCount != nullptr)
        *outCount = le32(request + offsetof(KrSpinUpHeader, count));
    delete[] request;
    modelDebug(3, "Exiting CvfData::SpinUpPds retCode = %d", status);
    return status;
}

} // namespace quovarn
