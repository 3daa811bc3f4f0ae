// Virtual drives of an HBA with integrated-RAID firmware: the logical
// drive requests, the VD row and detail, the RAID level names and the two
// legends of the VD displays.

#include "hbadata/ITUtils.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "hbadata/ITUtilsVdRow.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"

using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

using Text = json::TrivialType_T<std::string>;

constexpr std::size_t kColumnBytes = 50;
constexpr std::size_t kPropertyBytes = 80;
constexpr std::uint32_t kLastByteOsDrive = 254;
constexpr std::uint8_t kPrlRaid0 = 0;
constexpr std::uint8_t kPrlRaid1 = 1;
constexpr std::uint8_t kPrlRaid5 = 5;
constexpr std::uint8_t kPrlRaid6 = 6;
constexpr std::uint8_t kPrlRaid1E = 17;

bool has(std::uint8_t policy, std::uint8_t bits) { return (policy & bits) == bits; }

const char* stateText(std::uint8_t state)
{
    switch (state) {
    case 0: return "OfLn";
    case 1: return "Pdgd";
    case 2: return "Dgrd";
    default: return "Optl";
    }
}

const char* accessText(std::uint8_t access)
{
    switch (access) {
    case 2: return "RO";
    case 3: return "B";
    case 15: return "HD";
    default: return "RW";
    }
}

const char* readPolicyText(std::uint8_t policy)
{
    if (has(policy, HX_CACHE_READ_AHEAD | HX_CACHE_ADAPTIVE_READ_AHEAD))
        return "Adaptive Read Ahead";
    return has(policy, HX_CACHE_READ_AHEAD) ? "Read Ahead" : "No Read Ahead";
}

const char* ioPolicyText(std::uint8_t policy)
{
    return (policy & (HX_CACHE_CACHED_IO_LOW | HX_CACHE_CACHED_IO_HIGH)) != 0 ? "Cached IO" : "Direct IO";
}

// Blocks of blockSize bytes in KB, exact in 64 bits (the result itself
// fits as long as the byte count is below 2^74).
std::uint64_t sizeInKb(std::uint64_t blocks, std::uint32_t blockSize)
{
    return (blocks / 1024) * blockSize + (blocks % 1024) * blockSize / 1024;
}

// A one-record request with the target id at offset 10.
int targetRequest(int kind, std::uint32_t ctrlId, std::uint8_t type, std::uint8_t code, std::uint8_t targetId,
                  void* out, std::uint32_t bytes)
{
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(type, code, ctrlId, static_cast<std::uint8_t*>(out), bytes);
    r.targetId = targetId;
    return send(dp, r);
}

} // namespace

namespace quovarn::hba {

void putVdColumns(json::Object& row, const HX_LD_HEAD& ld, const char* sizeText)
{
    char text[kColumnBytes];
    std::snprintf(text, sizeof text, "%d", ld.targetId);
    row["VD"] = Text(text);
    std::memset(text, 0, sizeof text);
    ITUtils::getRAIDLvl(ld.prl, ld.rlq, ld.spanDepth, ld.numDrvs, text);
    row["TYPE"] = Text(text);
    row["State"] = Text(stateText(ld.state));
    debugPrint(3, "ITUtils: currentAccessPolicy=%d", ld.currentAccessPolicy);
    row["Access"] = Text(accessText(ld.currentAccessPolicy));
    row["Consist"] = Text(ld.isConsistent != 0 ? "Yes" : "No");
    const std::uint8_t cache = ld.currentCachePolicy;
    std::string c = has(cache, HX_CACHE_READ_AHEAD) ? "R" : "NR";
    if (!has(cache, HX_CACHE_WRITE_BACK))
        c += "WT";
    else
        c += has(cache, HX_CACHE_ALWAYS_WRITE_BACK) ? "AWB" : "WB";
    c += has(cache, HX_CACHE_CACHED_IO_LOW | HX_CACHE_CACHED_IO_HIGH) ? "C" : "D";
    row["Cache"] = Text(c);
    if (sizeText != nullptr)
        row["Size"] = Text(sizeText);
    row["Name"] = Text(std::string(ld.name, strnlen(ld.name, sizeof ld.name)));
}

} // namespace quovarn::hba

// ---- logical drive requests -------------------------------------------------

int ITUtils::GetLdList(int kind, std::uint32_t ctrlId, HX_LD_LIST* out)
{
    debugPrint(3, "Entering ITUtils::GetLdList");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_LD_LIST, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(out), sizeof *out);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::GetLdList retCode=%d", result);
    return result;
}

int ITUtils::getLdInfo(int kind, std::uint32_t ctrlId, std::uint8_t targetId, HX_LD_INFO* out)
{
    debugPrint(3, "Entering ITUtils::getLdInfo targetId=%d", targetId);
    if (out == nullptr)
        return -1;
    const int result = targetRequest(kind, ctrlId, quovarn::hadrix::HX_LD_CMD_TYPE, quovarn::hadrix::HX_GET_LD_INFO,
                                     targetId, out, sizeof *out);
    debugPrint(3, "Exiting ITUtils::getLdInfo retCode=%d", result);
    return result;
}

int ITUtils::getPDsInLd(int kind, std::uint32_t ctrlId, std::uint8_t targetId, HX_LD_PD_LIST* out)
{
    debugPrint(3, "Entering ITUtils::getPDsInLd targetId=%d", targetId);
    if (out == nullptr)
        return -1;
    const int result = targetRequest(kind, ctrlId, quovarn::hadrix::HX_LD_CMD_TYPE, quovarn::hadrix::HX_GET_PD_IN_LD,
                                     targetId, out, sizeof *out);
    debugPrint(3, "Exiting ITUtils::getPDsInLd retCode=%d", result);
    return result;
}

int ITUtils::getLdDistributionList(int kind, std::uint32_t ctrlId, HX_LD_OS_DRIVE_LIST* out, std::uint8_t oneVd,
                                   std::uint8_t targetId)
{
    debugPrint(3, "Entering ITUtils::getLdDistributionList");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_LD_OS_DRIVE_MAP, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(out), sizeof *out);
    if (oneVd != 0) {
        r.cmdParam_1b[0] = 1;
        r.cmdParam_1b[1] = targetId;
    }
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::getLdDistributionList retCode=%d", result);
    return result;
}

int ITUtils::getLdPartitionInfo(int kind, std::uint32_t ctrlId, std::uint8_t** buffer, std::uint32_t osDrvNo,
                                std::uint32_t ldNumber)
{
    debugPrint(3, "Entering ITUtils::getLdPartitionInfo osDrvNo=%u ldNumber=%u", osDrvNo, ldNumber);
    if (buffer == nullptr)
        return -1;
    *buffer = new (std::nothrow) std::uint8_t[HX_PARTITION_INFO_BYTES]();
    if (*buffer == nullptr) {
        debugPrint(3, "Exiting ITUtils::getLdPartitionInfo: no memory");
        return static_cast<int>(quovarn::hadrix::HX_ERR_MEMORY_ALLOC);
    }
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    const bool byteForm = osDrvNo <= kLastByteOsDrive;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_SYSTEM_CMD_TYPE,
                                  byteForm ? quovarn::hadrix::HX_GET_PARTITION_INFO
                                           : quovarn::hadrix::HX_GET_LD_PARTITION_INFO,
                                  ctrlId, *buffer, HX_PARTITION_INFO_BYTES);
    if (byteForm) {
        r.cmdParam_1b[0] = static_cast<std::uint8_t>(osDrvNo);
        r.cmdParam_1b[1] = static_cast<std::uint8_t>(ldNumber);
    } else {
        const auto os = static_cast<std::uint16_t>(osDrvNo);
        const auto ld = static_cast<std::uint16_t>(ldNumber);
        std::memcpy(&r.cmdParam_1b[0], &os, sizeof os);
        std::memcpy(&r.cmdParam_1b[2], &ld, sizeof ld);
    }
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::getLdPartitionInfo retCode=%d", result);
    return result;
}

int ITUtils::GetUserDataBlockSizeOfPdInLD(int kind, std::uint32_t ctrlId, std::uint8_t targetId)
{
    debugPrint(3, "Entering ITUtils::GetUserDataBlockSizeOfPdInLD targetId=%d", targetId);
    std::unique_ptr<HX_LD_PD_LIST> list(new (std::nothrow) HX_LD_PD_LIST());
    if (!list || getPDsInLd(kind, ctrlId, targetId, list.get()) != 0) {
        debugPrint(3, "Exiting ITUtils::GetUserDataBlockSizeOfPdInLD: no drive list");
        return 0;
    }
    KrPdInfo record;
    std::memset(&record, 0, sizeof record);
    const int result = getPdInfo(kind, ctrlId, list->deviceId[0], &record, 0);
    debugPrint(3, "ITUtils::GetUserDataBlockSizeOfPdInLD getPdInfo retCode=%d", result);
    if (result != 0)
        std::memset(&record, 0, sizeof record);
    const int blockSize = record.userDataBlockSize != 0 ? record.userDataBlockSize : 512;
    debugPrint(3, "Exiting ITUtils::GetUserDataBlockSizeOfPdInLD blockSize=%d", blockSize);
    return blockSize;
}

// ---- displays -----------------------------------------------------------------

void ITUtils::getRAIDLvl(std::uint8_t prl, std::uint8_t rlq, std::uint8_t spanDepth, std::uint8_t numDrvs, char* text)
{
    debugPrint(4, "ITUtils::getRAIDLvl prl=%d rlq=%d spanDepth=%d numDrvs=%d", prl, rlq, spanDepth, numDrvs);
    if (text == nullptr)
        return;
    const char* name = "-";
    if (spanDepth > 1) {
        if (prl == kPrlRaid0)
            name = "RAID00";
        else if (prl == kPrlRaid1)
            name = "RAID10";
    } else {
        switch (prl) {
        case kPrlRaid0: name = "RAID0"; break;
        case kPrlRaid1: name = "RAID1"; break;
        case kPrlRaid5: name = "RAID5"; break;
        case kPrlRaid6: name = "RAID6"; break;
        case kPrlRaid1E: name = (numDrvs % 2) != 0 ? "RAID1E" : "RAID10"; break;
        default: break;
        }
    }
    std::snprintf(text, 7, "%s", name);
}

int ITUtils::hxGetLdInfo(int kind, std::uint32_t ctrlId, json::Object& row, HX_LD_INFO ldInfo)
{
    debugPrint(3, "Entering ITUtils::hxGetLdInfo targetId=%d", ldInfo.head.targetId);
    const int blockSize = GetUserDataBlockSizeOfPdInLD(kind, ctrlId, ldInfo.head.targetId);
    // A block size the drives do not report counts as 512 bytes.
    const std::uint32_t bytes = blockSize <= 0 ? 512 : static_cast<std::uint32_t>(blockSize);
    const std::uint64_t kb = sizeInKb(ldInfo.size, bytes);
    debugPrint(3, "ITUtils::hxGetLdInfo size=%llu KB blockSize=%d", static_cast<unsigned long long>(kb), blockSize);
    char size[kColumnBytes] = {};
    formatSize(kb, size, sizeof size);
    quovarn::hba::putVdColumns(row, ldInfo.head, size);
    debugPrint(3, "Exiting ITUtils::hxGetLdInfo");
    return 0;
}

int ITUtils::hxLdInfoDetail(int kind, std::uint32_t ctrlId, const std::string& vdStr, json::Object& out,
                            HX_LD_INFO ldInfo)
{
    debugPrint(3, "Entering ITUtils::hxLdInfoDetail vdStr=%s", vdStr.c_str());
    const HX_LD_HEAD& ld = ldInfo.head;
    json::Object vdRow;
    int result = hxGetLdInfo(kind, ctrlId, vdRow, ldInfo);
    json::Array vdRows;
    vdRows.Insert(vdRow);
    out[vdStr] = vdRows;
    out["Legacy Message"] = Text(getVdLegend());

    std::unique_ptr<HX_LD_PD_LIST> list(new (std::nothrow) HX_LD_PD_LIST());
    json::Array drives;
    if (list) {
        const int listed = getPDsInLd(kind, ctrlId, ld.targetId, list.get());
        debugPrint(3, "ITUtils::hxLdInfoDetail getPDsInLd retCode=%d count=%u", listed, list->count);
        // A drive list that could not be read is no volume without drives:
        // the detail fails with its code.
        if (result == 0)
            result = listed;
        const std::uint32_t count = listed == 0 ? list->count : 0;
        constexpr std::uint32_t kListRoom = sizeof list->deviceId / sizeof list->deviceId[0];
        for (std::uint32_t i = 0; i < count && i < kListRoom; ++i) {
            json::Object row;
            bool isEnclosure = false;
            std::uint64_t identifier = 0;
            hxGetPdInfo(kind, ctrlId, list->deviceId[i], row, isEnclosure, identifier);
            if (!row.Empty())
                drives.Insert(row);
        }
    }
    char key[kPropertyBytes];
    if (!drives.Empty()) {
        std::snprintf(key, sizeof key, "PDs for VD %d", ld.targetId);
        out[key] = drives;
        out["Legacy Message"] = Text(getVdPdLegend());
    }

    json::Object properties;
    char text[kPropertyBytes];
    // The strip is 2^n blocks of 512 bytes: 2^(n-1) KB.
    if (ld.stripeSize == 0)
        std::snprintf(text, sizeof text, "0 KB");
    else if (ld.stripeSize <= 64)
        std::snprintf(text, sizeof text, "%llu KB", 1ull << (ld.stripeSize - 1));
    else
        std::snprintf(text, sizeof text, "Unknown");
    properties["Strip Size"] = Text(text);
    const char* encryption = ld.encryptionType == 0 ? "None"
                           : ld.encryptionType == 1 ? "FDE"
                           : ld.encryptionType == 2 ? "Controller Based"
                                                    : "";
    properties["Encryption"] = Text(encryption);
    properties["Data Protection"] = Text(ld.dataProtection != 0 ? "Enabled" : "Disabled");
    const std::uint8_t def = ld.defaultCachePolicy;
    const std::uint8_t cur = ld.currentCachePolicy;
    properties["Default Read Policy"] = Text(readPolicyText(def));
    properties["Default Write Policy"] =
        Text(has(def, HX_CACHE_WRITE_BACK | HX_CACHE_ALWAYS_WRITE_BACK) ? "Write caching ok if bad BBU"
             : has(def, HX_CACHE_WRITE_BACK)                           ? "WriteBack"
                                                                        : "WriteThrough");
    properties["Default Cache Policy"] = Text(ioPolicyText(def));
    properties["Current Read Policy"] = Text(readPolicyText(cur));
    properties["Current Write Policy"] =
        Text(has(cur, HX_CACHE_WRITE_BACK | HX_CACHE_ALWAYS_WRITE_BACK) ? "Write caching ok if bad BBU"
             : has(cur, HX_CACHE_WRITE_BACK)                           ? "Write  Back"
                                                                        : "Write through");
    properties["Current Cache Policy"] = Text(ioPolicyText(cur));
    properties["Disk Cache Policy"] = Text(ld.diskCachePolicy == 0   ? "Disk's Default"
                                           : ld.diskCachePolicy == 1 ? "Enabled"
                                                                     : "Disabled");
    const char* access = ld.currentAccessPolicy == 2    ? "Read Only"
                         : ld.currentAccessPolicy == 3  ? "Blocked"
                         : ld.currentAccessPolicy == 15 ? "Hidden"
                                                        : "Read Write";
    properties["Access Policy"] = Text(access);
    properties["Background Initialization"] = Text(ld.noBGI == 0 ? "Enabled" : "Disabled");
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(ldInfo.size));
    properties["Number of Blocks"] = Text(text);
    std::snprintf(text, sizeof text, "%d", ld.spanDepth);
    properties["Span Depth"] = Text(text);
    std::snprintf(text, sizeof text, "%d", ld.numDrvs);
    properties["Number of Drives Per Span"] = Text(text);
    std::snprintf(key, sizeof key, "VD%d Properties", ld.targetId);
    out[key] = properties;
    debugPrint(3, "Exiting ITUtils::hxLdInfoDetail");
    return result;
}

std::string ITUtils::getVdLegend()
{
    return "VD=Virtual Drive|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
           "Optl=Optimal|RO=Read Only|RW=Read Write|Consist=Consistent|R=Read Ahead Always\n"
           "NR=No Read Ahead|WB=WriteBack|AWB=Always WriteBack|WT=WriteThrough|C=Cached IO\n"
           "D=Direct IO|Check Consistency\n";
}

std::string ITUtils::getVdPdLegend()
{
    return "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"
           "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n"
           "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
           "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n"
           "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
           "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n"
           "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
           "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";
}
