#pragma once
// The platform-security pages of a controller, the same on Corvane
// controllers and HBAs: the extended manufacturing pages 49-52 (each with
// its 8-byte extended page header) and the security page 0 of one
// certificate slot.

#include <cstddef>
#include <cstdint>

namespace quovarn {

#pragma pack(push, 1)
// Page 49: the security protocol the controller speaks.
struct MfgExtPage49 {
    std::uint8_t header[8];
    std::uint16_t protocolFlags; // 8: 0x4 SPDM, 0x2 CERBERUS
    std::uint8_t reserved10[6];
};

// Page 50: certificate slots and one algorithm record per slot group.
struct CertAlgoRecord {
    std::uint32_t baseAsymAlgo; // 0
    std::uint32_t hashAlgo;     // 4
    std::uint8_t reserved8[12];
};
struct MfgExtPage50 {
    std::uint8_t header[8];
    std::uint8_t slotGroupCount;      // 8
    std::uint8_t slotCount;           // 9
    std::uint8_t reserved10[2];
    std::uint8_t certAlgoRecordCount; // 12
    std::uint8_t reserved13[3];
    CertAlgoRecord records[8];        // 16: as many as the page holds
};

// Page 51: the measurement algorithms.
struct MeasAlgoRecord {
    std::uint8_t standard;        // 0: 1 = DMTF
    std::uint8_t reserved1[3];
    std::uint8_t measurementAlgo; // 4
    std::uint8_t reserved5[11];
};
struct MfgExtPage51 {
    std::uint8_t header[8];
    std::uint8_t measAlgoRecordCount; // 8
    std::uint8_t reserved9[7];
    MeasAlgoRecord records[1];        // 16
};

// Page 52: the DMTF SPDM versions.
struct SpdmVersionEntry {
    std::uint8_t update;     // 0: high nibble
    std::uint8_t majorMinor; // 1: major in the high nibble, minor in the low one
    std::uint8_t reserved2[2];
};
struct MfgExtPage52 {
    std::uint8_t header[8];
    std::uint8_t versionCount; // 8
    std::uint8_t reserved9[7];
    SpdmVersionEntry entries[1]; // 16
};
#pragma pack(pop)

static_assert(sizeof(MfgExtPage49) == 16, "page 49 is read with 16 bytes");
static_assert(offsetof(MfgExtPage49, protocolFlags) == 8, "protocolFlags");
static_assert(sizeof(CertAlgoRecord) == 20, "certificate-algorithm record");
static_assert(offsetof(CertAlgoRecord, hashAlgo) == 4, "hashAlgo");
static_assert(sizeof(MfgExtPage50) == 176, "page 50 is read with 176 bytes");
static_assert(offsetof(MfgExtPage50, slotGroupCount) == 8, "slotGroupCount");
static_assert(offsetof(MfgExtPage50, slotCount) == 9, "slotCount");
static_assert(offsetof(MfgExtPage50, certAlgoRecordCount) == 12, "certAlgoRecordCount");
static_assert(offsetof(MfgExtPage50, records) == 16, "certificate records");
static_assert(sizeof(MeasAlgoRecord) == 16, "measurement-algorithm record");
static_assert(offsetof(MeasAlgoRecord, measurementAlgo) == 4, "measurementAlgo");
static_assert(sizeof(MfgExtPage51) == 32, "page 51 is read with 32 bytes");
static_assert(offsetof(MfgExtPage51, measAlgoRecordCount) == 8, "measAlgoRecordCount");
static_assert(offsetof(MfgExtPage51, records) == 16, "measurement records");
static_assert(sizeof(SpdmVersionEntry) == 4, "version entry");
static_assert(offsetof(SpdmVersionEntry, majorMinor) == 1, "majorMinor");
static_assert(sizeof(MfgExtPage52) == 20, "page 52 is read with 20 bytes");
static_assert(offsetof(MfgExtPage52, versionCount) == 8, "versionCount");
static_assert(offsetof(MfgExtPage52, entries) == 16, "version entries");

constexpr std::uint8_t kMfgExtPageProtocol = 49;
constexpr std::uint8_t kMfgExtPageCertificates = 50;
constexpr std::uint8_t kMfgExtPageMeasurements = 51;
constexpr std::uint8_t kMfgExtPageVersions = 52;
constexpr std::uint16_t kProtocolSpdm = 0x4;
constexpr std::uint16_t kProtocolCerberus = 0x2;

// Security page 0 of a certificate slot (4264 bytes).
#pragma pack(push, 1)
struct SpdmSecurityPage0 {
    std::uint8_t reserved0[10];
    std::uint16_t chainLength;  // 10
    std::uint8_t flags;         // 12: bit 0 sealed, bit 2 certificate
    std::uint8_t reserved13[155];
    std::uint8_t chain[4096];   // 168
};
#pragma pack(pop)
static_assert(sizeof(SpdmSecurityPage0) == 4264, "security page 0");
static_assert(offsetof(SpdmSecurityPage0, chainLength) == 10, "chainLength");
static_assert(offsetof(SpdmSecurityPage0, flags) == 12, "flags");
static_assert(offsetof(SpdmSecurityPage0, chain) == 168, "chain");

} // namespace quovarn
