// The platform security of the full controller report: the security
// protocol, its slots and its measurement and certificate algorithms, from
// the manufacturing extended pages 49-52.

#include "commands/ctrlshow/SwCtAlCp.h"
#include "commands/ctrlshow/SwCtAlCpPages.h"

#include "model/Adapter.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace quovarn {
namespace {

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
template <size_t N>
void appendNames(std::uint32_t mask, const char* const (&names)[N], std::string& text)
{
    for (size_t bit = 0; bit < N; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += names[bit];
    }
}

constexpr std::uint8_t kDmtfStandard = 1;

template <typename Page>
int readPage(Adapter* adapter, Page& page, std::uint8_t number)
{
    page = Page{};
    return adapter->getMfgExtPage(reinterpret_cast<std::uint8_t*>(&page), number, static_cast<int>(sizeof page));
}

json::Array measurementAlgorithms(const MfgExtPage51& page)
{
    json::Array rows;
    const size_t count = std::min<size_t>(page.measAlgoRecordCount, std::size(page.records));
    for (size_t i = 0; i < count; ++i) {
        const MeasAlgoRecord& record = page.records[i];
        std::string names;
        getTpmMeasurementAlgoNames(record.measurementAlgo, names);
        json::Object row;
        row["ID"] = json::TrivialType_T<long>(static_cast<long>(i));
        row["Specification"] =
            json::TrivialType_T<std::string>(record.standard == kDmtfStandard ? "DMTF" : "-");
        row["Algorithm"] = json::TrivialType_T<std::string>(names);
        rows.Insert(json::UnknownElement(row));
    }
    return rows;
}

json::Array certificateAlgorithms(const MfgExtPage50& page)
{
    json::Array rows;
    const size_t count = std::min<size_t>(page.certAlgoRecordCount, std::size(page.records));
    for (size_t i = 0; i < count; ++i) {
        std::string base, hash;
        getTpmBaseAlgoNames(page.records[i].baseAsymAlgo, base);
        getTpmHashAlgoNames(page.records[i].hashAlgo, hash);
        json::Object row;
        row["SlotGroup No"] = json::TrivialType_T<long>(static_cast<long>(i));
        row["Base Algorithm"] = json::TrivialType_T<std::string>(base);
        row["Hash Algorithm"] = json::TrivialType_T<std::string>(hash);
        rows.Insert(json::UnknownElement(row));
    }
    return rows;
}

} // namespace

void getTpmBaseAlgoNames(std::uint32_t mask, std::string& text) { appendNames(mask, kBaseAlgoNames, text); }
void getTpmHashAlgoNames(std::uint32_t mask, std::string& text) { appendNames(mask, kHashAlgoNames, text); }
void getTpmMeasurementAlgoNames(std::uint8_t mask, std::string& text)
{
    appendNames(mask, kMeasurementAlgoNames, text);
}

std::string securityProtocolText(const MfgExtPage49& protocol, const MfgExtPage52* versions)
{
    const bool spdm = (protocol.protocolFlags & kProtocolSpdm) != 0;
    std::string text = spdm ? "SPDM" : (protocol.protocolFlags & kProtocolCerberus) != 0 ? "CERBERUS" : "";
    if (!spdm || versions == nullptr)
        return text;
    const size_t count = std::min<size_t>(versions->versionCount, std::size(versions->entries));
    for (size_t i = 0; i < count; ++i) {
        const SpdmVersionEntry& entry = versions->entries[i];
        char version[16];
        std::snprintf(version, sizeof version, "%s%X.%02X.%02X", i == 0 ? "-" : ",", entry.majorMinor >> 4,
                      entry.majorMinor & 0x0F, entry.update >> 4);
        text += version;
    }
    return text;
}

int SwCtAlCp::getPlatformSecurityDetails(json::Object& out)
{
    debugPrint(3, "Entering SwCtAlCp::getPlatformSecurityDetails");
    MfgExtPage49 protocol;
    MfgExtPage50 certificates;
    MfgExtPage51 measurements;
    int status = readPage(adapter_, protocol, kMfgExtPageProtocol);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-49 retCode=%d", status);
    if (status != 0)
        return status;
    status = readPage(adapter_, certificates, kMfgExtPageCertificates);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-50 retCode=%d", status);
    if (status != 0)
        return status;
    status = readPage(adapter_, measurements, kMfgExtPageMeasurements);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-51 retCode=%d", status);
    if (status != 0)
        return status;
    // The versions only lengthen the protocol text: without them it stands alone.
    MfgExtPage52 versions;
    const bool versionsRead = readPage(adapter_, versions, kMfgExtPageVersions) == 0;

    out["Security Protocol"] = json::TrivialType_T<std::string>(
        securityProtocolText(protocol, versionsRead ? &versions : nullptr));
    out["Slot Group count"] = json::TrivialType_T<long>(certificates.slotGroupCount);
    out["Slot count"] = json::TrivialType_T<long>(certificates.slotCount);
    out["Number of Measurement Algorithm Records"] = json::TrivialType_T<long>(measurements.measAlgoRecordCount);
    out["Measurement Algorithms"] = measurementAlgorithms(measurements);
    out["Number of Certificate algorithm records"] = json::TrivialType_T<long>(certificates.certAlgoRecordCount);
    out["Certificate Algorithms"] = certificateAlgorithms(certificates);
    debugPrint(3, "Exiting SwCtAlCp::getPlatformSecurityDetails");
    return 0;
}

} // namespace quovarn
