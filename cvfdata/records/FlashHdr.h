#pragma once
// The component header of a Corvane firmware package (1084 bytes), the
// image signature table of the controller generations and board families
// whose packages are accepted, and the component codes. The firmware
// update and the image-file report read package files with these.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct _FLASH_HDR {
    uint32_t signature;          // 0: one of the image signature tags
    uint8_t reserved4[12];       // 4
    char componentCode[4];       // 16: one of the component codes
    uint8_t reserved20[4];       // 20
    uint32_t length;             // 24: bytes of the component, header included
    uint32_t versionOffset;      // 28: NUL-terminated version text, from the header start
    uint8_t reserved32[8];       // 32
    uint32_t environmentOffset;  // 40: environment block, from the header start
    uint8_t reserved44[4];       // 44
    char extensionTag[4];        // 48: energy-pack images: "FEXP" when 56-85 are valid
    uint8_t reserved52[4];       // 52
    uint32_t crc;                // 56: energy-pack images: CRC-32 of the component
    uint8_t reserved60[2];       // 60
    char moduleVersion[8];       // 62: energy-pack images: module version (no NUL when full)
    uint8_t reserved70[8];       // 70
    uint32_t firmwareLength;     // 78: energy-pack images: bytes of module firmware
    uint32_t vpdLength;          // 82: energy-pack images: bytes of module VPD after it
    uint8_t reserved86[998];     // 86
};
#pragma pack(pop)

static_assert(sizeof(_FLASH_HDR) == 1084, "flash header size");
static_assert(offsetof(_FLASH_HDR, componentCode) == 16, "component code offset");
static_assert(offsetof(_FLASH_HDR, length) == 24, "component length offset");
static_assert(offsetof(_FLASH_HDR, versionOffset) == 28, "version offset offset");
static_assert(offsetof(_FLASH_HDR, environmentOffset) == 40, "environment offset offset");
static_assert(offsetof(_FLASH_HDR, extensionTag) == 48, "extension tag offset");
static_assert(offsetof(_FLASH_HDR, crc) == 56, "CRC offset");
static_assert(offsetof(_FLASH_HDR, moduleVersion) == 62, "module version offset");
static_assert(offsetof(_FLASH_HDR, firmwareLength) == 78, "firmware length offset");
static_assert(offsetof(_FLASH_HDR, vpdLength) == 82, "VPD length offset");

namespace quovarn {

// A four-character tag as the little-endian 32-bit word its bytes make.
constexpr uint32_t flashTag(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// The component code of a header as a 32-bit word.
inline uint32_t flashComponentWord(const _FLASH_HDR& header)
{
    return flashTag({header.componentCode[0], header.componentCode[1], header.componentCode[2],
                     header.componentCode[3], '\0'});
}

// The image signature table: one tag per controller generation or board
// family, compared with the first word of a header candidate.
constexpr uint32_t kImageSignatureTags[22] = {
    flashTag("QVA1"), flashTag("QVA2"), flashTag("QVA3"), flashTag("QVA4"), flashTag("QVB1"), flashTag("QVB2"),
    flashTag("QVB3"), flashTag("QVB4"), flashTag("QVC1"), flashTag("QVC2"), flashTag("QVC3"), flashTag("QVC4"),
    flashTag("QVD1"), flashTag("QVD2"), flashTag("QVD3"), flashTag("QVD4"), flashTag("QVE1"), flashTag("QVE2"),
    flashTag("QVE3"), flashTag("QVE4"), flashTag("QVF1"), flashTag("QVF2"),
};

// The image signatures a package file is searched for on disk, probe by
// probe: the first 19 tags of the table (the last three are board families
// whose packages are only ever read whole).
constexpr std::size_t kFileSearchSignatureCount = 19;
static_assert(kFileSearchSignatureCount <= sizeof kImageSignatureTags / sizeof kImageSignatureTags[0],
              "the file search uses part of the signature table");

// The component codes the firmware update accepts after a signature, in
// the order they are compared; "CBB " is listed twice, as the update has it.
constexpr uint32_t kFlashUpdateComponentCodes[16] = {
    flashTag("SBR\0"), flashTag("APP "), flashTag("CTLR"), flashTag("BCON"), flashTag("BIOS"), flashTag("HIIM"),
    flashTag("PCLI"), flashTag("BOOT"), flashTag("NVDT"), flashTag("CBB "), flashTag("BQMI"), flashTag("TMMC"),
    flashTag("TMMB"), flashTag("CBB "), flashTag("BTBL"), flashTag("PBLP"),
};

// The component codes of the image-file report (offset 16).
constexpr uint32_t kFlashComponentCodes[13] = {
    flashTag("SBR\0"), flashTag("APP "), flashTag("CTLR"), flashTag("BCON"), flashTag("BIOS"),
    flashTag("HIIM"), flashTag("PCLI"), flashTag("BOOT"), flashTag("NVDT"), flashTag("BTBL"),
    flashTag("PSIC"), flashTag("CBB "), flashTag("PBLP"),
};

} // namespace quovarn
