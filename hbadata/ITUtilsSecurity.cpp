// Secure boot and platform security of an HBA: the secure-boot state of the
// controller information, the extended manufacturing pages 49-52 and the
// security page 0 of a certificate slot (opcode 0x01400100 of request 6/3),
// the names of the TPM algorithm bits, the platform-security rows shared
// with the Corvane report, and the three certificate requests.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"

using quovarn::MfgExtPage49;
using quovarn::MfgExtPage50;
using quovarn::MfgExtPage51;
using quovarn::MfgExtPage52;
using quovarn::SpdmSecurityPage0;
using quovarn::kPageActionReadCurrent;
using quovarn::kPageActionReadNvram;
using quovarn::kPageTypeExtended;
using quovarn::hadrix::HX_DCMD_INPUT_S;
using quovarn::hadrix::KR_CTRL_INFO;
using quovarn::hadrix::KR_SAS_CONFIG_PAGE;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;
namespace json = quovarn::json;

namespace {

constexpr std::uint8_t kDcmdPassthru = 3;
constexpr std::uint32_t kHead = quovarn::hadrix::HX_SAS_CONFIG_PAGE_DATA;
constexpr std::uint8_t kExtManufacturing = 0x1A;
constexpr std::uint8_t kExtSecurity = 0x1F;
constexpr std::uint32_t kSecurityPageAddress = 0x10000000;
constexpr std::uint8_t kDirectionRead = 2;
constexpr std::uint8_t kDirectionBoth = 3;
constexpr std::uint8_t kDirectionWrite = 1;

// Controller information: platform security and the secure-boot state.
constexpr std::size_t kPlatformSecurityByte = 2123;
constexpr std::uint8_t kPlatformSecurityBit = 0x40;
constexpr std::uint8_t kSoftSecure = 0x01;
constexpr std::uint8_t kHardSecure = 0x02;
constexpr std::uint8_t kSecureBootEnabled = 0x04;
constexpr std::uint8_t kKeyUpdatePending = 0x08;
static_assert(offsetof(KR_CTRL_INFO, adapterOperations2) + 3 == kPlatformSecurityByte, "platform security byte");

constexpr std::uint8_t kDmtfSpecification = 1;

const char* const kBaseAlgoNames[] = {
    "TPM_ALG_RSASSA_2048", "TPM_ALG_RSAPSS_2048", "TPM_ALG_RSASSA_3072",        "TPM_ALG_RSAPSS_3072",
    "TPM_ALG_ECDSA_ECC_NIST_P256", "TPM_ALG_RSASSA_4096", "TPM_ALG_RSAPSS_4096", "TPM_ALG_ECDSA_ECC_NIST_P384",
    "TPM_ALG_ECDSA_ECC_NIST_P521", "Unknown",
};
const char* const kHashAlgoNames[] = {
    "TPM_ALG_SHA_256", "TPM_ALG_SHA_384", "TPM_ALG_SHA_512", "TPM_ALG_SHA3_256",
    "TPM_ALG_SHA3_384", "TPM_ALG_SHA3_512", "Unknown", "Unknown",
};
const char* const kMeasurementAlgoNames[] = {
    "TPM_ALG_RSASSA_2048", "TPM_ALG_SHA_256", "TPM_ALG_SHA_384", "TPM_ALG_SHA_512",
    "TPM_ALG_SHA3_256", "TPM_ALG_SHA3_384", "TPM_ALG_SHA3_512", "Unknown",
};

// Only the bits a table names are examined.
template <std::size_t N>
void appendNames(std::uint32_t mask, const char* const (&names)[N], std::string& text)
{
    for (std::size_t bit = 0; bit < N; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += names[bit];
    }
}

// One extended page read as an emulated DCMD: the 31-byte head, then room
// for the page; the page's bytes are copied to out on success.
int readExtPage(const char* name, int kind, std::uint32_t ctrlId, std::uint8_t extType, std::uint8_t number,
                std::uint8_t action, std::uint32_t address, std::uint8_t* out, std::size_t pageBytes)
{
    debugPrint(3, "Entering ITUtils::%s", name);
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    auto* record = new (std::nothrow) std::uint8_t[kHead + pageBytes]();
    if (record == nullptr) {
        debugPrint(3, "ITUtils::%s pSasCfgPage is NULL", name);
        return -1;
    }
    KR_SAS_CONFIG_PAGE head;
    std::memset(&head, 0, sizeof head);
    head.action = action;
    head.extPageLength = static_cast<std::uint16_t>(pageBytes / 4);
    head.extPageType = extType;
    head.pageNumber = number;
    head.pageType = kPageTypeExtended;
    head.pageAddress = address;
    std::memcpy(record, &head, sizeof head);

    HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = static_cast<std::uint32_t>(kHead + pageBytes);
    input.opcode = quovarn::hadrix::KR_DCMD_EXT_CONFIG_PAGE;
    input.mbox[4] = kDirectionRead;
    input.pData = record;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    const int result = send(dp, r);
    if (result == 0)
        std::memcpy(out, record + kHead, pageBytes);
    delete[] record;
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

// One certificate request with the caller's record.
int certificateRequest(const char* name, int kind, std::uint32_t ctrlId, std::uint32_t opcode,
                       std::uint8_t direction, std::uint8_t* record, std::uint32_t recordBytes)
{
    debugPrint(3, "Entering ITUtils::%s", name);
    if (record == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = recordBytes;
    input.opcode = opcode;
    input.mbox[4] = direction;
    input.pData = record;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

json::TrivialType_T<std::string> yesNo(bool on) { return json::TrivialType_T<std::string>(on ? "Yes" : "No"); }

json::Array measurementAlgorithms(const MfgExtPage51& page)
{
    json::Array rows;
    const std::size_t count = std::min<std::size_t>(page.measAlgoRecordCount, std::size(page.records));
    for (std::size_t i = 0; i < count; ++i) {
        std::string names;
        ITUtils::getTpmMeasurementAlgoNames(page.records[i].measurementAlgo, names);
        json::Object row;
        row["ID"] = json::TrivialType_T<long>(static_cast<long>(i));
        row["Specification"] =
            json::TrivialType_T<std::string>(page.records[i].standard == kDmtfSpecification ? "DMTF" : "-");
        row["Algorithm"] = json::TrivialType_T<std::string>(names);
        rows.Insert(json::UnknownElement(row));
    }
    return rows;
}

json::Array certificateAlgorithms(const MfgExtPage50& page)
{
    json::Array rows;
    const std::size_t count = std::min<std::size_t>(page.certAlgoRecordCount, std::size(page.records));
    for (std::size_t i = 0; i < count; ++i) {
        std::string base, hash;
        ITUtils::getTpmBaseAlgoNames(page.records[i].baseAsymAlgo, base);
        ITUtils::getTpmHashAlgoNames(page.records[i].hashAlgo, hash);
        json::Object row;
        row["SlotGroup No"] = json::TrivialType_T<long>(static_cast<long>(i));
        row["Base Algorithm"] = json::TrivialType_T<std::string>(base);
        row["Hash Algorithm"] = json::TrivialType_T<std::string>(hash);
        rows.Insert(json::UnknownElement(row));
    }
    return rows;
}

} // namespace

bool ITUtils::isPlatformSecSupported(int kind, std::uint32_t ctrlId)
{
    bool supported = false;
    platformSecSupported(kind, ctrlId, &supported);
    return supported;
}

int ITUtils::platformSecSupported(int kind, std::uint32_t ctrlId, bool* supported)
{
    debugPrint(3, "Entering ITUtils::isPlatformSecSupported");
    debugPrint(3, "ITUtils::isPlatformSecSupported - Getting controller information...");
    *supported = false;
    auto* info = new (std::nothrow) KR_CTRL_INFO();
    if (info == nullptr)
        return -1;
    const int code = getHxCtrlInfo(kind, ctrlId, info);
    debugPrint(3, "ITUtils::isPlatformSecSupported - getHxCtrlInfo retCode:%d", code);
    *supported = code == 0 && (info->adapterOperations2[3] & kPlatformSecurityBit) != 0;
    delete info;
    debugPrint(3, "Exiting ITUtils::isPlatformSecSupported supported=%d", *supported ? 1 : 0);
    return code;
}

int ITUtils::getSecureBootDetails(int kind, std::uint32_t ctrlId, json::Object& out)
{
    debugPrint(3, "Entering ITUtils::getSecureBootDetails");
    auto* info = new (std::nothrow) KR_CTRL_INFO();
    if (info == nullptr)
        return -1;
    const int code = getHxCtrlInfo(kind, ctrlId, info);
    debugPrint(3, "ITUtils::getSecureBootDetails - getHxCtrlInfo retCode:%d", code);
    if (code == 0) {
        const std::uint8_t flags = info->ioUnit12Flags;
        out["Secure Boot Enabled"] = yesNo((flags & kSecureBootEnabled) != 0);
        out["Controller in Soft Secure Mode"] = yesNo((flags & kSoftSecure) != 0);
        out["Controller in Hard Secure Mode"] = yesNo((flags & kHardSecure) != 0);
        out["Key Update Pending"] = yesNo((flags & kKeyUpdatePending) != 0);
        out["Remaining Secure Boot Key Slots"] = json::TrivialType_T<long>(info->ioUnit12Byte5);
    }
    delete info;
    debugPrint(3, "Exiting ITUtils::getSecureBootDetails retCode=%d", code);
    return code;
}

int ITUtils::GetMfgExtPage49(int kind, std::uint32_t ctrlId, MfgExtPage49* out)
{
    return readExtPage("GetMfgExtPage49", kind, ctrlId, kExtManufacturing, 49, kPageActionReadCurrent, 0,
                       reinterpret_cast<std::uint8_t*>(out), sizeof(MfgExtPage49));
}

int ITUtils::GetMfgExtPage50(int kind, std::uint32_t ctrlId, MfgExtPage50* out)
{
    return readExtPage("GetMfgExtPage50", kind, ctrlId, kExtManufacturing, 50, kPageActionReadCurrent, 0,
                       reinterpret_cast<std::uint8_t*>(out), sizeof(MfgExtPage50));
}

int ITUtils::GetMfgExtPage51(int kind, std::uint32_t ctrlId, MfgExtPage51* out)
{
    return readExtPage("GetMfgExtPage51", kind, ctrlId, kExtManufacturing, 51, kPageActionReadCurrent, 0,
                       reinterpret_cast<std::uint8_t*>(out), sizeof(MfgExtPage51));
}

int ITUtils::GetMfgExtPage52(int kind, std::uint32_t ctrlId, MfgExtPage52* out)
{
    return readExtPage("GetMfgExtPage52", kind, ctrlId, kExtManufacturing, 52, kPageActionReadCurrent, 0,
                       reinterpret_cast<std::uint8_t*>(out), sizeof(MfgExtPage52));
}

int ITUtils::getSecurityPage0(int kind, std::uint32_t ctrlId, std::uint8_t slotGroup, std::uint8_t slot,
                              SpdmSecurityPage0* out)
{
    const std::uint32_t address = kSecurityPageAddress + static_cast<std::uint32_t>(slotGroup) * 256u + slot;
    return readExtPage("getSecurityPage0", kind, ctrlId, kExtSecurity, 0, kPageActionReadNvram, address,
                       reinterpret_cast<std::uint8_t*>(out), sizeof(SpdmSecurityPage0));
}

void ITUtils::getTpmBaseAlgoNames(std::uint32_t mask, std::string& text) { appendNames(mask, kBaseAlgoNames, text); }

void ITUtils::getTpmHashAlgoNames(std::uint32_t mask, std::string& text) { appendNames(mask, kHashAlgoNames, text); }

void ITUtils::getTpmMeasurementAlgoNames(std::uint8_t mask, std::string& text)
{
    appendNames(mask, kMeasurementAlgoNames, text);
}

std::string ITUtils::getSecurityProtocolText(const MfgExtPage49& protocol, const MfgExtPage52* versions)
{
    const bool spdm = (protocol.protocolFlags & quovarn::kProtocolSpdm) != 0;
    std::string text = spdm ? "SPDM" : (protocol.protocolFlags & quovarn::kProtocolCerberus) != 0 ? "CERBERUS" : "";
    if (!spdm || versions == nullptr)
        return text;
    const std::size_t count = std::min<std::size_t>(versions->versionCount, std::size(versions->entries));
    for (std::size_t i = 0; i < count; ++i) {
        const quovarn::SpdmVersionEntry& entry = versions->entries[i];
        char version[16];
        std::snprintf(version, sizeof version, "%s%X.%02X.%02X", i == 0 ? "-" : ",", entry.majorMinor >> 4,
                      entry.majorMinor & 0x0F, entry.update >> 4);
        text += version;
    }
    return text;
}

void ITUtils::addPlatformSecurityRows(const MfgExtPage49& protocol, const MfgExtPage50& certificates,
                                      const MfgExtPage51& measurements, const MfgExtPage52* versions,
                                      json::Object& out)
{
    out["Security Protocol"] = json::TrivialType_T<std::string>(getSecurityProtocolText(protocol, versions));
    out["Slot Group count"] = json::TrivialType_T<long>(certificates.slotGroupCount);
    out["Slot count"] = json::TrivialType_T<long>(certificates.slotCount);
    out["Number of Measurement Algorithm Records"] = json::TrivialType_T<long>(measurements.measAlgoRecordCount);
    out["Measurement Algorithms"] = measurementAlgorithms(measurements);
    out["Number of Certificate algorithm records"] = json::TrivialType_T<long>(certificates.certAlgoRecordCount);
    out["Certificate Algorithms"] = certificateAlgorithms(certificates);
}

int ITUtils::getPlatformSecurityDetails(int kind, std::uint32_t ctrlId, json::Object& out)
{
    debugPrint(3, "Entering ITUtils::getPlatformSecurityDetails");
    MfgExtPage49 protocol{};
    MfgExtPage50 certificates{};
    MfgExtPage51 measurements{};
    MfgExtPage52 versions{};
    int code = GetMfgExtPage49(kind, ctrlId, &protocol);
    debugPrint(3, "ITUtils::getPlatformSecurityDetails - Getting page-49 retCode=%d", code);
    if (code == 0) {
        code = GetMfgExtPage50(kind, ctrlId, &certificates);
        debugPrint(3, "ITUtils::getPlatformSecurityDetails - Getting page-50 retCode=%d", code);
    }
    if (code == 0) {
        code = GetMfgExtPage51(kind, ctrlId, &measurements);
        debugPrint(3, "ITUtils::getPlatformSecurityDetails - Getting page-51 retCode=%d", code);
    }
    if (code != 0) {
        debugPrint(3, "Exiting ITUtils::getPlatformSecurityDetails retCode=%d", code);
        return code;
    }
    // The versions only lengthen the protocol text: without them it stands alone.
    const int versionCode = GetMfgExtPage52(kind, ctrlId, &versions);
    debugPrint(3, "ITUtils::getPlatformSecurityDetails - Getting page-52 retCode=%d", versionCode);
    addPlatformSecurityRows(protocol, certificates, measurements, versionCode == 0 ? &versions : nullptr, out);
    debugPrint(3, "Exiting ITUtils::getPlatformSecurityDetails retCode=0");
    return 0;
}

int ITUtils::exportCSR(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_CSR_REQ_RES* record)
{
    return certificateRequest("exportCSR", kind, ctrlId, quovarn::hadrix::KR_DCMD_CTRL_EXPORT_CSR, kDirectionBoth,
                              reinterpret_cast<std::uint8_t*>(record), sizeof *record);
}

int ITUtils::importCSR(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ* record)
{
    return certificateRequest("importCSR", kind, ctrlId, quovarn::hadrix::KR_DCMD_CTRL_IMPORT_CERT_CHAIN,
                              kDirectionWrite, reinterpret_cast<std::uint8_t*>(record), sizeof *record);
}

int ITUtils::setInvalidateSlot(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ* record)
{
    return certificateRequest("setInvalidateSlot", kind, ctrlId, quovarn::hadrix::KR_DCMD_CTRL_SLOT_MANAGEMENT,
                              kDirectionWrite, reinterpret_cast<std::uint8_t*>(record), sizeof *record);
}
