// RmDataCvf: the configuration saved to a file and written back from one.
// The file holds the configuration record, the controller properties and
// the SSD-caching target-id list behind a header; a file is outside input,
// so every size and count in it is checked before the controller is asked
// to do anything.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/TargetIdList.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/SavedConfigHeader.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"
#include "runtime/os/ReplaceFile.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlPropertiesGet = 0x01020100;
constexpr uint32_t kOpCtrlPropertiesSet = 0x01020200;
constexpr uint32_t kOpAddConfig = 0x04020000;
constexpr uint32_t kOpSscdListSet = 0x03100100;
constexpr uint8_t kAllTargets = 255;
constexpr uint16_t kMissingDrive = 0xFFFF;
// No target-id list the firmware answers is longer than 16 bytes per id.
constexpr uint64_t kMaxListBytes = uint64_t(kTargetIdListMax) * 16;

uint32_t checksumOf(const uint8_t* record, uint32_t size)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < size / 4; ++i)
        sum += le32(record + 4 * size_t(i));
    return 0u - sum;
}

void putLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

int readProperties(::Controller* controller, uint8_t* properties)
{
    std::memset(properties, 0, kCtrlPropertiesSize);
    return sendDcmd(controller, kOpCtrlPropertiesGet, Mailbox(), properties, 0);
}

// The length of a target-id list that is sound: its size word lies within
// the bytes read and covers its own ids; 0 otherwise.
uint32_t soundListLength(const uint8_t* list, uint64_t bytesRead)
{
    if (list == nullptr || bytesRead < kTargetIdListIds)
        return 0;
    const uint64_t length = le32(list);
    const uint64_t needed = kTargetIdListIds + uint64_t(le32(list + kTargetIdListCount));
    return length >= needed && length <= bytesRead ? static_cast<uint32_t>(length) : 0;
}

// The buffer readTargetIdList hands out: the 16-byte probe for an empty
// list, count x 16 bytes otherwise.
uint64_t listBufferSize(const uint8_t* list)
{
    const uint32_t count = le32(list + kTargetIdListCount);
    return count == 0 ? kTargetIdListProbe : uint64_t(count) * 16;
}

// A file read from, opened the one safe way (a regular file only) and
// closed on every way out.
class OpenFile {
public:
    explicit OpenFile(const char* name) : io_(FileIO::getInstance())
    {
        handle_ = io_ != nullptr && name != nullptr ? openInputFile(name) : nullptr;
    }
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // One item of size bytes, transferred whole or not at all.
    bool read(void* data, size_t size) { return size == 0 || io_->read(data, size, 1, handle_) == 1; }
    // The size of the file opened; -1 when it cannot be known.
    int64_t size() { return io_->size(handle_); }
    void close()
    {
        if (handle_ != nullptr)
            io_->close(handle_);
        handle_ = nullptr;
    }

private:
    FileIO* io_;
    FileHandle* handle_ = nullptr;
};

// The three sections of a saved file, read and checked.
struct SavedFile {
    SavedConfigHeader header{};
    std::vector<uint8_t> record;
    uint8_t properties[kCtrlPropertiesSize] = {};
    std::vector<uint8_t> list;
};

// The SSD-caching list of a file goes to the controller after the
// configuration it came with, so it must fit that configuration, as the
// controller takes it: an SSD-cache virtual drive to own it, and no more
// ids than the configuration has virtual drives, each one of theirs.
// 0 when sound (or when there is no list to write).
int checkSavedList(const SavedFile& file, size_t ldStart, uint16_t lds)
{
    if (file.list.empty())
        return 0;
    const uint32_t count = le32(file.list.data() + kTargetIdListCount);
    if (count == 0)
        return 0;
    if (count > lds)
        return -1;
    const uint8_t* record = file.record.data();
    bool cacheLd = false;
    std::vector<bool> isLd(256, false);
    for (uint16_t n = 0; n < lds; ++n) {
        const uint8_t* ld = record + ldStart + size_t(n) * kLdRecordSize;
        isLd[ld[offsetof(KrLdRecord, targetId)]] = true;
        cacheLd = cacheLd || ld[offsetof(KrLdRecord, sscType)] != 0;
    }
    if (!cacheLd)
        return -1;
    for (uint32_t i = 0; i < count; ++i)
        if (!isLd[file.list[kTargetIdListIds + i]])
            return -1;
    return 0;
}

// The inner sizes and counts of a saved file: the record covers its
// sections at the record sizes its header gives, and the list section is
// absent or a whole list that fits the configuration. 0 when sound.
int checkSavedRecord(const SavedFile& file)
{
    const uint8_t* record = file.record.data();
    const uint32_t size = static_cast<uint32_t>(file.record.size());
    if (le32(record + offsetof(KrConfigHeader, size)) != size)
        return -1;
    const uint16_t arraySize = le16(record + offsetof(KrConfigHeader, arrayRecordSize));
    const uint16_t arrays = le16(record + offsetof(KrConfigHeader, arrayCount));
    if (arrays != 0 && arraySize != kArrayRecordSizeLegacy && arraySize != kArrayRecordSizeExt)
        return -1;
    // Record sizes, sections inside the record, drives per array, spans per
    // LD and array references per spare.
    if (checkCfgRecord(record, size, arraySize == kArrayRecordSizeExt) != 0)
        return -1;
    if (!file.list.empty() && soundListLength(file.list.data(), file.list.size()) != file.list.size())
        return -1;
    const size_t ldStart = sizeof(KrConfigHeader) + size_t(arrays) * arraySize;
    return checkSavedList(file, ldStart, le16(record + offsetof(KrConfigHeader, ldCount)));
}

int readSavedFile(const char* fileName, SavedFile* file)
{
    OpenFile in(fileName);
    if (!in.isOpen()) {
        modelDebug(4, "RmDataCvf::restoreConfiguration the file cannot be opened");
        return -1;
    }
    // No saved configuration is larger than its three sections can be: a
    // larger file is not read at all.
    const int64_t fileSize = in.size();
    if (fileSize < 0 || uint64_t(fileSize) > kSavedConfigFixedBytes + kMaxConfigRecordBytes + kMaxListBytes ||
        !in.read(&file->header, sizeof file->header))
        return -1;
    const SavedConfigHeader& h = file->header;
    const auto* raw = reinterpret_cast<const uint8_t*>(&h);
    const uint64_t total = le64(raw + offsetof(SavedConfigHeader, totalLength));
    const uint32_t cfgSize = le32(raw + offsetof(SavedConfigHeader, cfgSize));
    if (total != uint64_t(fileSize) ||
        strncmp(h.signature, kSavedConfigSignature, sizeof h.signature) != 0) {
        modelDebug(4, "RmDataCvf::restoreConfiguration not a saved configuration of this size");
        return -1;
    }
    // The sections must fit the file before anything is allocated for them.
    if (cfgSize < sizeof(KrConfigHeader) || cfgSize > kMaxConfigRecordBytes ||
        uint64_t(cfgSize) + kSavedConfigFixedBytes > total ||
        total - cfgSize - kSavedConfigFixedBytes > kMaxListBytes) {
        modelDebug(4, "RmDataCvf::restoreConfiguration section sizes do not fit the file");
        return -1;
    }
    file->record.assign(cfgSize, 0);
    if (!in.read(file->record.data(), cfgSize))
        return -1;
    if (checksumOf(file->record.data(), cfgSize) != le32(raw + offsetof(SavedConfigHeader, checksum))) {
        modelDebug(4, "RmDataCvf::restoreConfiguration checksum mismatch");
        return -1;
    }
    if (!in.read(file->properties, sizeof file->properties))
        return -1;
    file->list.assign(total - cfgSize - kSavedConfigFixedBytes, 0);
    if (!in.read(file->list.data(), file->list.size()))
        return -1;
    if (checkSavedRecord(*file) != 0) {
        modelDebug(4, "RmDataCvf::restoreConfiguration the saved record is inconsistent");
        return -1;
    }
    return 0;
}

PhysicalDevice* findDrive(ArrayList<PhysicalDevice*>* pds, uint16_t deviceId)
{
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        uint16_t id = 0;
        if (pds->get(i)->getDeviceId(&id) == 0 && id == deviceId)
            return pds->get(i);
    }
    return nullptr;
}

struct DriveList {
    ArrayList<PhysicalDevice*>* pds = nullptr;
    ~DriveList()
    {
        if (pds == nullptr)
            return;
        for (uint16_t i = 0; i < pds->getCount(); ++i)
            delete pds->get(i);
        delete pds;
    }
};

} // namespace

int RmDataCvf::saveConfiguration(const char* fileName)
{
    modelDebug(3, "Entering RmDataCvf::saveConfiguration");
    uint8_t* record = nullptr;
    uint32_t bytesRead = 0;
    int status = cvfData_ != nullptr ? cvfData_->getKrCfgData(&record, 0, &bytesRead) : -1;
    if (status != 0 || record == nullptr) {
        modelDebug(3, "Exiting RmDataCvf::saveConfiguration retCode=%d", status);
        return status != 0 ? status : -1;
    }
    // The record's own size, which the file takes, must lie within what was read.
    const uint32_t cfgSize = le32(record + offsetof(KrConfigHeader, size));
    if (cfgSize < sizeof(KrConfigHeader) || cfgSize > bytesRead) {
        modelDebug(4, "RmDataCvf::saveConfiguration configuration record size %u does not fit %u bytes", cfgSize,
                   bytesRead);
        return -1;
    }
    uint8_t properties[kCtrlPropertiesSize];
    status = readProperties(getController(), properties);
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::saveConfiguration retCode=%d", status);
        return status;
    }
    uint8_t* rawList = nullptr;
    std::unique_ptr<uint8_t[]> list;
    uint32_t listLength = 0;
    if (getSscdTargetIdsList(&rawList, kAllTargets) == 0 && rawList != nullptr) {
        list.reset(rawList);
        listLength = soundListLength(list.get(), listBufferSize(list.get()));
        if (listLength == 0)
            modelDebug(4, "RmDataCvf::saveConfiguration the SSD-caching list is inconsistent and is left out");
    }
    SavedConfigHeader header{};
    std::memcpy(header.version, kSavedConfigVersion, sizeof kSavedConfigVersion);
    std::memcpy(header.signature, kSavedConfigSignature, sizeof kSavedConfigSignature);
    header.cfgSize = cfgSize;
    header.checksum = checksumOf(record, cfgSize);
    header.totalLength = kSavedConfigFixedBytes + cfgSize + listLength;
    ReplacementFile out;
    if (fileName == nullptr || out.open(fileName) != ReplaceFileResult::Written) {
        modelDebug(3, "Exiting RmDataCvf::saveConfiguration: the file cannot be opened");
        return -1;
    }
    if (!out.write(&header, sizeof header) || !out.write(record, cfgSize) ||
        !out.write(properties, sizeof properties) || !out.write(list.get(), listLength) ||
        out.commit() != ReplaceFileResult::Written) {
        modelDebug(3, "Exiting RmDataCvf::saveConfiguration: the file cannot be written");
        return -1;
    }
    modelDebug(3, "Exiting RmDataCvf::saveConfiguration");
    return 0;
}

int RmDataCvf::restoreConfiguration(const char* fileName)
{
    modelDebug(3, "Entering RmDataCvf::restoreConfiguration");
    SavedFile file;
    if (readSavedFile(fileName, &file) != 0)
        return -1;
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->refresh() != 0 || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    DriveList current;
    if (getPdList(&current.pds) != 0 || current.pds == nullptr)
        return -1;
    uint8_t* record = file.record.data();
    const uint32_t cfgSize = static_cast<uint32_t>(file.record.size());
    const bool extended = extendedArrays();
    // Checked against the layout the controller itself uses.
    if (checkCfgRecord(record, cfgSize, extended) != 0) {
        modelDebug(4, "RmDataCvf::restoreConfiguration the saved record does not fit this controller");
        return -1;
    }
    const uint16_t arrays = le16(record + offsetof(KrConfigHeader, arrayCount));
    const uint16_t arraySize = le16(record + offsetof(KrConfigHeader, arrayRecordSize));
    const uint16_t lds = le16(record + offsetof(KrConfigHeader, ldCount));
    const uint16_t spares = le16(record + offsetof(KrConfigHeader, spareCount));
    const size_t entrySize = extended ? sizeof(KrArrayDriveExt) : sizeof(KrArrayDrive);
    const size_t ldStart = sizeof(KrConfigHeader) + size_t(arrays) * arraySize;
    const size_t spareStart = ldStart + size_t(lds) * kLdRecordSize;

    // Every drive of the file is found before any is changed or spun up.
    struct Match {
        uint8_t* entry;
        PhysicalDevice* pd;
    };
    std::vector<Match> members, spareDrives;
    for (uint16_t a = 0; a < arrays; ++a) {
        uint8_t* rec = record + sizeof(KrConfigHeader) + size_t(a) * arraySize;
        const uint16_t drives =
            extended ? le16(rec + offsetof(KrArrayRecordExt, numDrives)) : rec[offsetof(KrArrayRecord, numDrives)];
        for (uint16_t k = 0; k < drives; ++k) {
            uint8_t* entry = rec + offsetof(KrArrayRecord, pd) + k * entrySize;
            const uint16_t deviceId = le16(entry + offsetof(KrArrayDrive, deviceId));
            PhysicalDevice* pd = findDrive(current.pds, deviceId);
            if (pd == nullptr && deviceId != kMissingDrive) {
                modelDebug(4, "RmDataCvf::restoreConfiguration drive %u of the file is not on the controller", deviceId);
                return -1;
            }
            if (pd != nullptr)
                members.push_back({entry, pd});
        }
    }
    for (uint16_t s = 0; s < spares; ++s) {
        uint8_t* rec = record + spareStart + size_t(s) * kSpareRecordSize;
        const uint16_t deviceId = le16(rec + offsetof(KrSpareRecord, deviceId));
        PhysicalDevice* pd = findDrive(current.pds, deviceId);
        if (pd == nullptr) {
            modelDebug(4, "RmDataCvf::restoreConfiguration spare %u of the file is not on the controller", deviceId);
            return -1;
        }
        spareDrives.push_back({rec, pd});
    }
    // Drive entries and spare records both hold the sequence number at byte 2.
    static_assert(offsetof(KrArrayDrive, seqNum) == offsetof(KrSpareRecord, seqNum));
    auto takeCurrentSeqNum = [](const Match& m) {
        uint16_t seq = 0;
        const int status = m.pd->getSeqNum(&seq);
        if (status == 0)
            putLe16(m.entry + offsetof(KrArrayDrive, seqNum), seq);
        return status;
    };
    int status = 0;
    for (const Match& m : members)
        if ((status = takeCurrentSeqNum(m)) != 0 || (status = m.pd->spinUp()) != 0)
            return status;
    for (uint16_t n = 0; n < lds; ++n)
        putLe16(record + ldStart + size_t(n) * kLdRecordSize + offsetof(KrLdRecord, seqNum), 0);
    for (const Match& m : spareDrives)
        if ((status = takeCurrentSeqNum(m)) != 0)
            return status;
    status = sendDcmd(getController(), kOpAddConfig, Mailbox(), record, cfgSize);
    if (status != 0) {
        modelDebug(3, "Exiting RmDataCvf::restoreConfiguration retCode=%d", status);
        return status;
    }
    LinExpLd* mapper = LinExpLd::getInstance();
    if (mapper == nullptr || mapper->rescan(getController(), 0, LinExpLd::kRescanAdd) != 0) {
        modelDebug(3, "Exiting RmDataCvf::restoreConfiguration: the OS devices were not updated");
        return -2;
    }
    // The properties go back under the controller's current sequence number.
    uint8_t currentProperties[kCtrlPropertiesSize];
    status = readProperties(getController(), currentProperties);
    if (status != 0)
        return status;
    std::memcpy(file.properties, currentProperties, 2);
    status = sendDcmd(getController(), kOpCtrlPropertiesSet, Mailbox(), file.properties, 0);
    // The first failure is the answer: a later write cannot hide it.
    if (status == 0 && !file.list.empty() && le32(file.list.data() + kTargetIdListCount) != 0) {
        Mailbox mbox;
        mbox.b[0] = kAllTargets;
        status = sendDcmd(getController(), kOpSscdListSet, mbox, file.list.data(),
                          static_cast<uint32_t>(file.list.size()));
    }
    modelDebug(3, "Exiting RmDataCvf::restoreConfiguration retCode=%d", status);
    return status;
}

} // namespace quovarn
