// Named fields of the drive-information record (512 bytes) that the drive
// tables and the detailed drive output show, and of the SMART information
// record (32 bytes). Offsets as the firmware lays the records out.

#include "simulator/firmware/raid/DriveDisplayFields.h"

#include "simulator/record/FieldTable.h"

namespace quovarn::sim {

namespace {

// The columns are name, byte offset, width in bytes, lowest bit, number of bits and kind. For
// example, writeCacheEnabled is bit 6 of byte 408, mask 0x40. The bbmErrors value is the raw word:
// a valid count of 5 is written as 5 * 2 + 1 = 11.
const FieldDef kDisplayFields[] = {
    {"connectedPorts", 166, 1, 0, 0, FieldKind::Uint},       // bitmap, or two port nibbles
    {"interfaceCode", 189, 1, 4, 4, FieldKind::Bits},        // 1 SCSI, 2 SAS, 3 SATA, 4 FC, 5 NVMe, 6 AHCI
    {"portNumber0", 196, 1, 0, 0, FieldKind::Uint},
    {"portNumber1", 197, 1, 0, 0, FieldKind::Uint},
    {"sedEnabled", 368, 1, 1, 1, FieldKind::Bits},
    {"makersAuthority", 369, 1, 3, 1, FieldKind::Bits},
    {"bridgeVendor", 372, 8, 0, 0, FieldKind::Text},
    {"bridgeProductId", 380, 16, 0, 0, FieldKind::Text},
    {"bridgeProductRev", 396, 4, 0, 0, FieldKind::Text},
    {"satBridge", 400, 1, 0, 0, FieldKind::Uint},
    {"interfaceType", 401, 1, 0, 0, FieldKind::Uint},
    {"laneWidth", 406, 1, 0, 4, FieldKind::Bits},
    {"piFormatted", 408, 1, 3, 1, FieldKind::Bits},
    {"ncqEnabled", 408, 1, 5, 1, FieldKind::Bits},
    {"writeCacheEnabled", 408, 1, 6, 1, FieldKind::Bits},
    {"unmapCapable", 409, 1, 5, 1, FieldKind::Bits},
    {"cryptoErase", 410, 1, 0, 1, FieldKind::Bits},
    {"sanitize", 410, 1, 1, 5, FieldKind::Bits},             // bit 1 crypto, 2 overwrite, 3 block erase
    {"unmapForLds", 410, 1, 6, 1, FieldKind::Bits},
    {"lifeReported", 410, 1, 7, 1, FieldKind::Bits},
    {"unrecoveredCountValid", 411, 1, 0, 1, FieldKind::Bits},
    {"physicalLinkRateValid", 411, 1, 1, 1, FieldKind::Bits},
    {"diagYear", 412, 2, 0, 0, FieldKind::Uint},
    {"diagMonth", 414, 1, 0, 0, FieldKind::Uint},
    {"diagDay", 415, 1, 0, 0, FieldKind::Uint},
    {"diagHour", 416, 1, 0, 0, FieldKind::Uint},
    {"diagMinute", 417, 1, 0, 0, FieldKind::Uint},
    {"diagSecond", 418, 1, 0, 0, FieldKind::Uint},
    {"shieldCounter", 420, 1, 0, 0, FieldKind::Uint},
    {"otherPathLinkSpeed", 421, 1, 0, 0, FieldKind::Uint},
    {"bbmErrors", 424, 4, 0, 0, FieldKind::Uint},            // bit 0: the count (bits 1-31) is valid
    {"lifeUsed", 429, 1, 0, 0, FieldKind::Uint},
    {"lifeRemainingDays", 430, 2, 0, 0, FieldKind::Uint},
    {"unrecoveredMediumErrors", 444, 4, 0, 0, FieldKind::Uint},
    {"negotiatedLinkRate", 448, 1, 0, 0, FieldKind::Uint},
};

// FDE type: bits 6-8 of the 16-bit security word at 368.
constexpr size_t kSecurityWord = 368;

// Same columns as above, with offsets into the 32-byte record. The last two fields are
// neighbouring bits of byte 16.
const FieldDef kSmartInfoFields[] = {
    {"flashType", 8, 1, 0, 0, FieldKind::Uint},
    {"tempWarnThreshold", 9, 1, 0, 0, FieldKind::Uint},
    {"tempErrThreshold", 10, 1, 0, 0, FieldKind::Uint},
    {"lifeCurveStatus", 11, 1, 0, 0, FieldKind::Uint},
    {"lifeLeft", 12, 1, 0, 0, FieldKind::Uint},
    {"lifeLeftWarn", 13, 1, 0, 0, FieldKind::Uint},
    {"lifeLeftErr", 14, 1, 0, 0, FieldKind::Uint},
    {"lifeLeftFraction", 15, 1, 0, 0, FieldKind::Uint},
    {"throttling", 16, 1, 0, 1, FieldKind::Bits},
    {"flashLocked", 16, 1, 1, 1, FieldKind::Bits},
};

} // namespace

// The table goes first, then the FDE type is merged into the word at 368. That field crosses a
// byte boundary and shares its two bytes with sedEnabled and makersAuthority, so it is set by
// reading, masking and writing back.
void applyDriveDisplayFields(Record& record, const Drive& drive)
{
    applyFields(record, kDisplayFields, sizeof kDisplayFields / sizeof kDisplayFields[0], drive.fields);
    auto fde = drive.fields.find("fdeType");
    // Without an fdeType the word keeps what the record already held.
    if (fde != drive.fields.end()) {
        const uint64_t word = record.bytes()[kSecurityWord] | (record.bytes()[kSecurityWord + 1] << 8);
        const uint64_t type = readingAt("fdeType", [&fde] { return numberFrom(*fde); });
        // The mask clears bits 6 to 8 and leaves the neighbours alone. Type 5 becomes 0x140, which
        // puts 0x40 into byte 368 and 0x01 into byte 369; a type above 7 loses its higher bits.
        record.u16(kSecurityWord, (word & ~0x01C0ull) | ((type & 0x07) << 6));
    }
}

// The hex goes in before the named fields, so a named field wins where both give the same byte. In
// the other order the raw bytes would wipe it out.
Record driveSmartInfo(const Drive& drive)
{
    Record r(32);
    auto raw = drive.fields.find("smartInfo");
    // A "smartInfo" that is not a text is passed over without an error.
    if (raw != drive.fields.end() && raw->is_string())
        r.raw(0, readingAt("smartInfo", [&raw] { return bytesFromHex(raw->get<std::string>()); }));
    auto named = drive.fields.find("smartInfoFields");
    if (named != drive.fields.end() && named->is_object())
        readingAt("smartInfoFields", [&] {
            // Runs inside readingAt so that a bad value is reported under "smartInfoFields".
            applyFields(r, kSmartInfoFields, sizeof kSmartInfoFields / sizeof kSmartInfoFields[0], *named);
        });
    return r;
}

} // namespace quovarn::sim
