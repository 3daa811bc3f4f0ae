#include "transport/request/DcmdTable.h"

#include <algorithm>
#include <iterator>

namespace CvfDcmdTable {
namespace {

// Sorted by opcode.
const Row kRows[] = {
    {0x01010000, kRead, kFixed, 2488, 0}, // KR_DCMD_CTRL_GET_INFO
    {0x01020100, kRead, kCallerOr, 64, -1},
    {0x01020200, kWrite, kCallerOr, 64, -1},
    {0x01030100, kRead, kFixed, 1, -1},
    {0x01030200, kNone, kFixed, 0, -1},
    {0x01030300, kNone, kFixed, 0, -1},
    {0x01030400, kNone, kFixed, 0, -1},
    {0x01030500, kNone, kFixed, 0, -1},
    {0x01040100, kRead, kFixed, 20, -1},
    {0x01040200, kNone, kFixed, 0, -1},
    {0x01040300, kRead, kCallerOr, 20, -1},
    {0x01040400, kRead, kFixed, 4, -1},
    {0x01040500, kRead, kFixed, 256, -1},
    {0x01050000, kNone, kFixed, 0, -1},
    {0x01070100, kRead, kFixed, 16, -1},
    {0x01070200, kRead, kCallerOr, 208, -1},
    {0x01070300, kWrite, kCallerOr, 208, -1},
    {0x01070400, kNone, kFixed, 0, -1},
    {0x01070500, kNone, kFixed, 0, -1},
    {0x01070600, kNone, kFixed, 0, -1},
    {0x01080101, kRead, kFixed, 8, -1},
    {0x01080102, kWrite, kFixed, 8, -1},
    {0x01080201, kRead, kFixed, 4, -1},
    {0x01080202, kWrite, kFixed, 4, -1},
    {0x01090100, kNone, kFixed, 0, -1},
    {0x01090200, kRead, kCallerOr, 1024, -1}, // KR_DCMD_CTRL_TTY_READ
    {0x010A0100, kRead, kFixed, 1, -1},
    {0x010A0200, kNone, kFixed, 0, -1},
    {0x010A0300, kNone, kFixed, 0, -1},
    {0x010A0400, kNone, kFixed, 0, -1},
    {0x010B0100, kRead, kCallerOr, 1024, -1},
    {0x010C0100, kRead, kFixed, 64, -1},
    {0x010C0200, kWrite, kFixed, 64, -1},
    {0x010C0300, kRead, kFixed, 1032, -1},
    {0x010C0400, kWrite, kFixed, 4, -1},
    {0x010C0700, kRead, kCallerOr, 64, -1},
    {0x010D0000, kNone, kFixed, 0, -1},
    {0x010E0100, kRead, kFixed, 8, -1},
    {0x010E0101, kRead, kFixed, 8, -1},
    {0x010E0103, kNone, kFixed, 0, -1},
    {0x010E0201, kRead, kFixed, 80, -1},
    {0x010E0202, kWrite, kFixed, 80, -1},
    {0x010E0203, kRead, kFixed, 80, -1},
    {0x010E0204, kNone, kFixed, 0, -1},
    {0x010E0301, kRead, kFixed, 32, -1},
    {0x010E0302, kRead, kFixed, 32, -1},
    {0x010E0384, kRead, kCaller, 0, -1},
    {0x010E0385, kWrite, kCaller, 0, -1},
    {0x010E8481, kRead, kFixed, 24, -1},
    {0x010EE100, kRead, kCaller, 0, -1},
    {0x010EE101, kWrite, kCaller, 0, -1},
    {0x010F0100, kNone, kFixed, 0, -1}, // KR_DCMD_CTRL_FLASH_FW_OPEN
    {0x010F0200, kWrite, kCaller, 0, -1}, // KR_DCMD_CTRL_FLASH_FW_DOWNLOAD
    {0x010F0300, kNone, kFixed, 0, -1}, // KR_DCMD_CTRL_FLASH_FW_FLASH
    {0x010F0400, kNone, kFixed, 0, -1}, // KR_DCMD_CTRL_FLASH_FW_CLOSE
    {0x010F0500, kRead, kCallerOr, 80, -1},
    {0x010F0600, kBoth, kCallerOr, 24, -1},
    {0x010F0800, kRead, kCaller, 0, -1},
    {0x01101000, kNone, kFixed, 0, -1},
    {0x01102000, kRead, kFixed, 24, -1},
    {0x01120100, kRead, kCallerOr, 204800, -1},
    {0x01120200, kNone, kFixed, 0, -1},
    {0x01120400, kRead, kCallerOr, 72, -1},
    {0x01120500, kNone, kFixed, 0, -1},
    {0x01130100, kNone, kFixed, 0, -1},
    {0x01130200, kWrite, kFixed, 1032, -1},
    {0x01130300, kRead, kFixed, 16928, -1},
    {0x01140100, kRead, kFixed, 16, -1},
    {0x01140200, kRead, kCallerOr, 168, -1},
    {0x01140300, kWrite, kCallerOr, 168, -1},
    {0x01150100, kWrite, kFixed, 364, -1},
    {0x01150200, kRead, kFixed, 256, -1},
    {0x01150301, kRead, kFixed, 256, -1}, // KR_DCMD_CTRL_LOCK_KEY_KEYID_GET
    {0x01150302, kWrite, kFixed, 256, -1},
    {0x01150500, kWrite, kFixed, 104, -1},
    {0x01150700, kWrite, kFixed, 104, -1},
    {0x01150800, kWrite, kFixed, 104, -1},
    {0x01150900, kNone, kFixed, 0, -1},
    {0x01170100, kNone, kFixed, 0, -1},
    {0x01170200, kRead, kCaller, 0, 0},
    {0x01170300, kRead, kCallerOr, 44, -1},
    {0x01170400, kRead, kCallerOr, 65544, -1},
    {0x01170500, kRead, kCallerOr, 4, -1},
    {0x01170600, kRead, kCallerOr, 8472, 2},
    {0x01180100, kNone, kFixed, 65535, -1},
    {0x01180200, kRead, kCallerOr, 32768, -1},
    {0x01180300, kRead, kCallerOr, 40, -1},
    {0x01190000, kNone, kFixed, 0, -1},
    {0x01190200, kRead, kFixed, 32, -1},
    {0x01190300, kRead, kFixed, 65535, -1},
    {0x01190500, kWrite, kCallerOr, 80, -1},
    {0x011A0100, kRead, kCallerOr, 1, -1},
    {0x011A0200, kNone, kCallerOr, 1, -1},
    {0x011B0100, kNone, kCallerOr, 1, -1},
    {0x011C0100, kRead, kFixed, 24, -1},
    {0x011C0200, kNone, kFixed, 0, -1},
    {0x011C0300, kRead, kCallerOr, 80, -1},
    {0x011F0200, kRead, kFixed, 65535, -1},
    {0x01200100, kRead, kCallerOr, 16, -1},
    {0x01200200, kWrite, kCallerOr, 16, -1},
    {0x01200300, kRead, kCallerOr, 16, -1},
    {0x01200400, kNone, kFixed, 0, -1},
    {0x01200600, kNone, kFixed, 0, -1},
    {0x01300100, kBoth, kCallerOr, 1312, -1},
    {0x01300200, kWrite, kCallerOr, 4104, -1},
    {0x01300300, kWrite, kCallerOr, 8, -1},
    {0x01400100, kBoth, kCallerOr, 32, -1},
    {0x0200E100, kNone, kFixed, 0, -1},
    {0x0200E101, kNone, kFixed, 0, -1},
    {0x02010000, kRead, kCallerOr, 32, -1},
    {0x02010100, kRead, kCallerOr, 32, -1},
    {0x02020000, kRead, kFixed, 512, -1},
    {0x02020100, kRead, kFixed, 32, -1}, // KR_DCMD_PD_GET_SMART_INFO
    {0x02020200, kRead, kCaller, 0, -1},
    {0x02020300, kRead, kFixed, 256, -1},
    {0x02020400, kNone, kFixed, 0, -1},
    {0x02030100, kNone, kFixed, 0, -1},
    {0x02040100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_REBUILD_START
    {0x02040200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_REBUILD_ABORT
    {0x02050100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_CLEAR_START
    {0x02050200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_CLEAR_ABORT
    {0x02060000, kRead, kFixed, 32, -1},
    {0x02070100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_LOCATE_START
    {0x02070200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_LOCATE_STOP
    {0x02080100, kNone, kFixed, 0, -1},
    {0x02080200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_MISSING_REPLACE
    {0x02090100, kNone, kFixed, 0, -1},
    {0x02090200, kNone, kFixed, 0, -1},
    {0x020A0000, kRead, kFixed, 4, -1},
    {0x020B0100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_COPYBACK_START
    {0x020B0200, kNone, kFixed, 0, -1},
    {0x020C0100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_RECOVER_LOCKED
    {0x020C0300, kNone, kFixed, 0, -1}, // KR_DCMD_PD_REPROVISION
    {0x020C0500, kNone, kFixed, 0, -1}, // KR_DCMD_PD_SECURE_JBOD
    {0x020D0100, kRead, kCallerOr, 32, -1},
    {0x020D0200, kBoth, kCallerOr, 32, -1},
    {0x020E0100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_REBUILD_SUSPEND_RESUME
    {0x020E0200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_COPYBACK_SUSPEND_RESUME
    {0x020F0100, kNone, kFixed, 0, -1}, // KR_DCMD_PD_SECURE_ERASE_START
    {0x020F0200, kNone, kFixed, 0, -1}, // KR_DCMD_PD_SECURE_ERASE_ABORT
    {0x020F0300, kNone, kFixed, 0, -1},
    {0x02200000, kRead, kFixed, 1, -1},
    {0x03010000, kRead, kFixed, 4104, 0},
    {0x03010100, kRead, kCallerOr, 16, 2},
    {0x03010200, kRead, kCallerOr, 40, 0},
    {0x03020000, kRead, kFixed, 384, -1},
    {0x03020200, kBoth, kCallerOr, 28, -1},
    {0x03030000, kRead, kFixed, 32, -1},
    {0x03040000, kWrite, kFixed, 32, -1},
    {0x03040010, kNone, kFixed, 0, 4},
    {0x03040020, kNone, kFixed, 0, -1},
    {0x03040030, kNone, kFixed, 0, -1},
    {0x03040070, kNone, kFixed, 0, -1},
    {0x03040080, kNone, kFixed, 0, -1},
    {0x03050100, kNone, kFixed, 0, -1},
    {0x03050200, kNone, kFixed, 0, -1},
    {0x03060100, kNone, kFixed, 0, -1},
    {0x03060200, kNone, kFixed, 0, -1},
    {0x03070100, kWrite, kFixed, 136, 4},
    {0x03070200, kRead, kFixed, 136, -1},
    {0x03080000, kRead, kFixed, 36, -1},
    {0x03090000, kNone, kFixed, 0, 5},
    {0x030A0100, kNone, kFixed, 0, -1},
    {0x030A0200, kNone, kFixed, 0, -1},
    {0x030B0000, kRead, kCallerOr, 4, -1},
    {0x030B0100, kRead, kFixed, 65535, 0},
    {0x030C0000, kNone, kFixed, 0, -1},
    {0x030D0000, kRead, kCallerOr, 8, 0},
    {0x030D0100, kNone, kFixed, 0, 2},
    {0x030E0000, kNone, kFixed, 0, -1},
    {0x030E0100, kRead, kCallerOr, 32, -1},
    {0x030E0200, kRead, kCallerOr, 262152, 0},
    {0x030F0100, kWrite, kCallerOr, 16, -1},
    {0x030F0200, kNone, kFixed, 0, -1},
    {0x030F0300, kBoth, kCallerOr, 72, -1},
    {0x030F0400, kWrite, kCallerOr, 8, -1},
    {0x030F0500, kWrite, kCallerOr, 72, -1},
    {0x030F0600, kWrite, kCallerOr, 8, -1},
    {0x030F0700, kWrite, kCallerOr, 8, -1},
    {0x030F0800, kRead, kCallerOr, 288, -1},
    {0x030F0900, kRead, kCallerOr, 144, -1},
    {0x030F0A00, kRead, kCallerOr, 152, -1},
    {0x030F0B00, kRead, kCallerOr, 16, -1},
    {0x030F0C00, kRead, kCallerOr, 40, -1},
    {0x030F0D00, kNone, kFixed, 0, -1},
    {0x03100100, kWrite, kCallerOr, 16, -1},
    {0x03100200, kRead, kCallerOr, 16, 4},
    {0x03100300, kRead, kCallerOr, 20, 4},
    {0x03100400, kWrite, kCallerOr, 8, -1},
    {0x03110100, kNone, kFixed, 0, -1},
    {0x03110200, kRead, kCallerOr, 872, -1},
    {0x03110300, kNone, kFixed, 0, -1},
    {0x03120100, kNone, kFixed, 0, -1},
    {0x03120200, kNone, kFixed, 0, -1},
    {0x03130100, kNone, kFixed, 0, -1},
    {0x03130200, kNone, kFixed, 0, -1},
    {0x03140100, kNone, kFixed, 0, -1},
    {0x03150100, kRead, kCallerOr, 16, -1},
    {0x03150200, kRead, kCallerOr, 32, 0},
    {0x03150300, kWrite, kCallerOr, 16, -1},
    {0x03150400, kWrite, kCallerOr, 32, 0},
    {0x04010000, kRead, kCallerOr, 872, 0},
    {0x04020000, kWrite, kCallerOr, 872, 0},
    {0x04030000, kNone, kFixed, 0, 1},
    {0x04040000, kWrite, kFixed, 40, -1},
    {0x04050000, kNone, kFixed, 0, -1},
    {0x04060000, kWrite, kCallerOr, 288, -1},
    {0x04060100, kRead, kFixed, 196, -1},
    {0x04060200, kRead, kCallerOr, 872, 1},
    {0x04060300, kRead, kCallerOr, 872, 1},
    {0x04060400, kNone, kFixed, 0, 1},
    {0x04060500, kNone, kFixed, 0, 1},
    {0x04070000, kRead, kFixed, 4, 0},
    {0x04070100, kBoth, kFixed, 16, -1},
    {0x04070200, kNone, kFixed, 0, -1}, // KR_DCMD_CFG_MAKE_EPD
    {0x05010000, kRead, kFixed, 64, -1},
    {0x05020000, kRead, kFixed, 48, -1},
    {0x05030000, kRead, kFixed, 64, -1},
    {0x05040000, kNone, kFixed, 0, -1},
    {0x05050100, kRead, kFixed, 32, -1},
    {0x05050200, kWrite, kFixed, 32, -1},
    {0x05060100, kNone, kFixed, 0, -1},
    {0x05060200, kNone, kFixed, 0, -1},
    {0x05070100, kRead, kCallerOr, 12, -1}, // KR_DCMD_BBU_MODES_GET
    {0x05070200, kRead, kFixed, 64, -1},
    {0x07010000, kRead, kFixed, 392, -1}, // KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS
    {0x07020100, kRead, kFixed, 5, -1},
    {0x07020200, kWrite, kFixed, 5, -1},
    {0x07030000, kRead, kFixed, 168, -1},
    {0x07040000, kBoth, kCallerOr, 32, -1},
    {0x07050000, kNone, kFixed, 0, -1}, // KR_DCMD_SAS_CONFIG_SET_LINK_SPEED
    {0x07060000, kNone, kFixed, 0, -1}, // KR_DCMD_SAS_CONFIG_SET_PHY_STATE
    {0x09010000, kRead, kCallerOr, 4616, -1},
    {0x09020000, kNone, kFixed, 0, -1},
    {0x0A010000, kRead, kFixed, 864, -1},
    {0x0A020000, kRead, kCallerOr, 96, -1}, // KR_DCMD_DPM_GET_DATA
    {0x0A030000, kNone, kFixed, 0, -1},
    {0x0B050000, kWrite, kCallerOr, 8, -1},
    {0x0B060000, kRead, kCallerOr, 8, -1},
    {0x0C010000, kRead, kCallerOr, 392, -1},
    {0x0C020000, kRead, kCallerOr, 80, -1},
    {0x0C030000, kNone, kCaller, 0, -1},
    {0x0C040000, kNone, kCaller, 0, -1},
    {0x0C050000, kRead, kCallerOr, 32, -1},
    {0x0C060000, kWrite, kCallerOr, 16, -1},
};

static_assert(sizeof(kRows) / sizeof(kRows[0]) == 245, "DCMD table rows");

uint32_t applyRule(LengthRule rule, uint32_t rowLength, uint32_t callerLength)
{
    switch (rule) {
    case kFixed:
        return rowLength;
    case kCallerOr:
        return callerLength != 0 ? callerLength : rowLength;
    case kCaller:
        return callerLength;
    }
    return rowLength;
}

} // namespace

const Row* find(uint32_t opcode)
{
    const Row* end = std::end(kRows);
    const Row* r = std::lower_bound(std::begin(kRows), end, opcode,
                                    [](const Row& row, uint32_t op) { return row.opcode < op; });
    return (r != end && r->opcode == opcode) ? r : nullptr;
}

uint16_t getFlags(uint32_t opcode)
{
    const Row* r = find(opcode);
    return r ? r->flags : kDefaultFlags;
}

uint32_t getDataLength(uint32_t opcode, uint32_t callerLength)
{
    const Row* r = find(opcode);
    return r ? applyRule(r->rule, r->length, callerLength) : kDefaultLength;
}

int getMboxFlagByte(uint32_t opcode)
{
    const Row* r = find(opcode);
    return r ? r->mboxByte : -1;
}

std::size_t rowCount() { return std::size(kRows); }
const Row* rows() { return kRows; }

} // namespace CvfDcmdTable

namespace CvfDcmdPrvTable {
namespace {

struct PrvRow {
    uint32_t opcode;
    uint16_t flags;
    bool callerLength;
    uint32_t length;
};

const PrvRow kPrvRows[] = {
    {0x010DE100, kNone, false, 0},
    {0x010E0182, kWrite, false, 8},
    {0x010E0382, kWrite, false, 32},
    {0x010E0383, kWrite, false, 32},
    {0x010E0482, kWrite, true, 0},
    {0x010E8481, kRead, false, 24},
    {0x010E8482, kWrite, false, 24},
    {0x010E8483, kRead, false, 24},
    {0x010E8486, kWrite, true, 0},
    {0x010EE100, kRead, true, 0},
    {0x010EE101, kWrite, true, 0},
    {0x010EE300, kRead, true, 0},
    {0x01120600, kRead, true, 0},
    {0x011E0401, kWrite, false, 0},
    {0x011E0402, kWrite, false, 0},
    {0x0200E100, kNone, false, 0},
    {0x0305E100, kNone, false, 0},
    {0x0C041000, kNone, false, 0},
};
static_assert(sizeof(kPrvRows) / sizeof(kPrvRows[0]) == 18, "private table rows");

const PrvRow* findPrv(uint32_t opcode)
{
    for (const PrvRow& r : kPrvRows)
        if (r.opcode == opcode)
            return &r;
    return nullptr;
}

} // namespace

uint16_t getFlags(uint32_t opcode)
{
    const PrvRow* r = findPrv(opcode);
    return r ? r->flags : kDefaultFlags;
}

uint32_t getDataLength(uint32_t opcode, uint32_t callerLength)
{
    const PrvRow* r = findPrv(opcode);
    if (!r)
        return kDefaultLength;
    return r->callerLength ? callerLength : r->length;
}

bool hasRow(uint32_t opcode) { return findPrv(opcode) != nullptr; }

std::size_t rowCount() { return std::size(kPrvRows); }

} // namespace CvfDcmdPrvTable

namespace CvfDriverCmdTable {
namespace {

struct DrvRow {
    uint32_t opcode;
    uint16_t flags;
    bool callerOr;  // caller's length when not 0, else length
    uint32_t length;
};

const DrvRow kDrvRows[] = {
    {0xF0010100, CvfDcmdTable::kRead, false, 112},
    {0xF0010200, CvfDcmdTable::kRead, false, 112},
    {0xF0010300, CvfDcmdTable::kRead, false, 1536},
    {0xF0020100, CvfDcmdTable::kRead, false, 0},
    {0xF0020200, CvfDcmdTable::kNone, false, 4},
    {0xF0020300, CvfDcmdTable::kRead, false, 4},
    {0xF0020B00, CvfDcmdTable::kBoth, true, 12},
    {0xF0020C00, CvfDcmdTable::kBoth, true, 20},
    {0xF0040200, CvfDcmdTable::kNone, false, 64},
    {0xF0040500, CvfDcmdTable::kRead, true, 65535},
};

const DrvRow* findDrv(uint32_t opcode)
{
    for (const DrvRow& r : kDrvRows)
        if (r.opcode == opcode)
            return &r;
    return nullptr;
}

} // namespace

uint16_t getFlags(uint32_t opcode)
{
    const DrvRow* r = findDrv(opcode);
    return r ? r->flags : CvfDcmdTable::kNone;
}

uint32_t getDataLength(uint32_t opcode, uint32_t callerLength)
{
    const DrvRow* r = findDrv(opcode);
    if (!r)
        return callerLength != 0 ? callerLength : 65535;
    if (r->callerOr)
        return callerLength != 0 ? callerLength : r->length;
    return r->length;
}

bool hasRow(uint32_t opcode) { return findDrv(opcode) != nullptr; }

} // namespace CvfDriverCmdTable
