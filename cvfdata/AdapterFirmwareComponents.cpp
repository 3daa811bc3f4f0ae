// AdapterDataCvf: the firmware component lists of the active, backup and
// pending images and the version sections built from them, the backup
// package version, the cache-module flash report and erase, the downgrade
// to the entry-level edition and the firmware debug setting.

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrComponents.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpComponents = 0x010F0500;
constexpr uint32_t kOpCacheFlash = 0x010F0600;
constexpr uint32_t kOpDowngrade = 0x01190000;
constexpr uint32_t kOpFwDebug = 0x01190500;
constexpr uint8_t kListActive = 0;
constexpr uint8_t kListPending = 1;
constexpr uint8_t kListBackup = 2;
constexpr size_t kEntry = sizeof(KrComponentEntry);
constexpr size_t kProbe = sizeof(KrComponentListHead) + kEntry;
// A list longer than this is not a component list.
constexpr uint32_t kMaxComponents = 256;

struct Label {
    const char* tag;
    size_t compared;
    const char* member;
};

const Label kLabels[] = {
    {"BIOS", 4, "BIOS Version"}, {"HIIM", 4, "HIIM Version"}, {"HIIA", 4, "HIIA Version"},
    {"APP ", 4, "FW Version"},   {"NVDT", 4, "NVDATA Version"}, {"BOOT", 4, "BOOT Version"},
    {"CPLD", 4, "CPLD Version"}, {"CTLR", 4, "CTLR Version"}, {"PCLI", 4, "PCLI Version"},
    {"BTBL", 4, "Boot Block Version"}, {"SGFW", 4, "SGFW Version"}, {"MBBL", 4, "Master Boot Block Version"},
    {"CBB ", 4, "CBB Version"},  {"PACKAGE", 7, "FW Package Build"},
};

Mailbox listMailbox(uint8_t which)
{
    Mailbox m;
    m.b[0] = which;
    return m;
}

// The version text of an entry: at most 32 characters, NUL or not.
std::string versionOf(const uint8_t* entry)
{
    char text[100] = {};
    std::memcpy(text, entry + offsetof(KrComponentEntry, version), sizeof KrComponentEntry::version);
    return text;
}

} // namespace

// Reads one list: a probe of the head and one entry, then the whole list
// into a buffer of 72 bytes per entry. Answers the status of the probe when
// it failed, else of the second read (0 without one); count gets the
// probe's count. A probe that did not answer is no empty list.
int AdapterDataCvf::readComponentList(uint8_t which, uint8_t** slot, uint32_t* count)
{
    delete[] *slot;
    *slot = nullptr;
    *count = 0;
    uint8_t probe[kProbe] = {};
    // The probe takes the list's head: a list of no entry is shorter.
    int status = sendDcmd(getController(), kOpComponents, listMailbox(which), probe, kProbe,
                          sizeof(KrComponentListHead), nullptr);
    if (status != 0)
        return status;
    *count = le32(probe + offsetof(KrComponentListHead, count));
    if (*count == 0 || *count > kMaxComponents) {
        *count = 0;
        if (which == kListPending)
            return status;
        *slot = new uint8_t[kProbe]();
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(kEntry * *count);
    auto* list = new (std::nothrow) uint8_t[length]();
    if (list == nullptr)
        return -1;
    put32le(list, length);
    put32le(list + 4, *count);
    status = sendDcmd(getController(), kOpComponents, listMailbox(which), list, length);
    if (status != 0) {
        delete[] list;
        return status;
    }
    *slot = list;
    return 0;
}

void AdapterDataCvf::put32le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int AdapterDataCvf::getFlashComponentInfo()
{
    modelDebug(3, "Entering AdapterDataCvf::getFlashComponentInfo");
    pendingComponentCount_ = 0;
    uint32_t count = 0;
    int status = readComponentList(kListActive, &activeComponents_, &count);
    if (status != 0)
        return status;
    delete[] backupComponents_;
    backupComponents_ = nullptr;
    status = getCtlrInfo();
    if (status != 0)
        return status;
    if (infoBit(2045, 1)) {
        status = readComponentList(kListBackup, &backupComponents_, &count);
        if (status != 0)
            return status;
    }
    status = readComponentList(kListPending, &pendingComponents_, &count);
    pendingComponentCount_ = count;
    return status;
}

// The entries of a list that were read: the buffer holds 72 bytes per
// entry from byte 8, all but the last 8 bytes of the last entry.
json::Object AdapterDataCvf::versionSection(const uint8_t* list) const
{
    json::Object section;
    const uint32_t count = le32(list + offsetof(KrComponentListHead, count));
    const size_t bytes = count == 0 ? 0 : kEntry * count;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = sizeof(KrComponentListHead) + kEntry * i;
        if (at + offsetof(KrComponentEntry, version) + sizeof KrComponentEntry::version > bytes)
            break;
        const uint8_t* entry = list + at;
        for (const Label& l : kLabels)
            if (std::strncmp(reinterpret_cast<const char*>(entry), l.tag, l.compared) == 0) {
                section[l.member] = json::String(versionOf(entry), 0);
                break;
            }
    }
    return section;
}

int AdapterDataCvf::getDualImagesInfo(json::Object* section)
{
    modelDebug(3, "Entering AdapterDataCvf::getDualImagesInfo");
    int status = getFlashComponentInfo();
    if (status != 0)
        return status;
    if (activeComponents_ == nullptr || (pendingComponentCount_ != 0 && pendingComponents_ == nullptr))
        return -1;
    (*section)["Active Firmware"] = versionSection(activeComponents_);
    if (infoBit(2045, 1)) {
        if (backupComponents_ == nullptr)
            return -1;
        (*section)["Backup Firmware"] = versionSection(backupComponents_);
    }
    if (pendingComponentCount_ != 0)
        (*section)["Pending Firmware"] = versionSection(pendingComponents_);
    return 0;
}

// Copies the 32-character version of the "PACKAGE" component of a list that
// was read; the entries are walked only within the bytes the list holds.
void AdapterDataCvf::copyPackageVersion(const uint8_t* list, char* version)
{
    const uint32_t count = le32(list + offsetof(KrComponentListHead, count));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = sizeof(KrComponentListHead) + kEntry * i;
        if (at + offsetof(KrComponentEntry, version) + sizeof KrComponentEntry::version > kEntry * count)
            break;
        const uint8_t* entry = list + at;
        if (std::strncmp(reinterpret_cast<const char*>(entry), "PACKAGE", 7) == 0)
            std::memcpy(version, entry + offsetof(KrComponentEntry, version), sizeof KrComponentEntry::version);
    }
}

int AdapterDataCvf::getBackupPackageVersion(char* version)
{
    modelDebug(3, "Entering AdapterDataCvf::getBackupPackageVersion");
    int status = getFlashComponentInfo();
    if (status != 0)
        return status;
    if (backupComponents_ == nullptr)
        return -1;
    copyPackageVersion(backupComponents_, version);
    return 0;
}

int AdapterDataCvf::getPackageComponentVersion(char* version)
{
    modelDebug(3, "Entering AdapterDataCvf::getPackageComponentVersion");
    uint32_t count = 0;
    int status = activeComponents_ != nullptr ? 0 : readComponentList(kListActive, &activeComponents_, &count);
    if (status != 0)
        return status;
    if (activeComponents_ == nullptr || version == nullptr)
        return -1;
    copyPackageVersion(activeComponents_, version);
    return 0;
}

int AdapterDataCvf::adpFlashErase(uint64_t* badBlockCount, bool erase, uint64_t* flashSizeKiB)
{
    KrCacheFlash record{};
    Mailbox m;
    m.b[0] = erase ? 0 : 1;
    int status = sendDcmd(getController(), kOpCacheFlash, m, &record, sizeof record);
    if (status == 0) {
        if (badBlockCount != nullptr)
            *badBlockCount = record.badBlocks;
        if (flashSizeKiB != nullptr)
            *flashSizeKiB = record.sizeKiB;
    }
    modelDebug(3, "Exiting AdapterDataCvf::adpFlashErase retCode = %d blocksize=%d", status, record.blockSize);
    return status;
}

int AdapterDataCvf::downgrade() { return sendDcmd(getController(), kOpDowngrade, Mailbox(), nullptr, 0); }

int AdapterDataCvf::setFirmwareDebug(uint16_t type, uint8_t option, uint64_t level)
{
    KrFwDebug record{};
    record.type = type;
    record.option = option;
    record.one = 1;
    record.level = level;
    int status = sendDcmd(getController(), kOpFwDebug, Mailbox(), &record, sizeof record);
    modelDebug(3, "Exiting AdapterDataCvf::setFirmwareDebug retCode = %d", status);
    return status;
}

} // namespace quovarn
