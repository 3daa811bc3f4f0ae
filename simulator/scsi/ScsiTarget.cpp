/*
 * Answers a SCSI command from the plain values of a ScsiUnit, without knowing what kind of device
 * stands behind it. scsiRespond clears both output vectors, picks the answer by opcode and returns
 * the status; refusals go through illegalRequest, which fills the sense data and gives the status
 * in one step. The other helpers build the fixed fields and heads of answers. Nothing is kept
 * between calls.
 */
#include "simulator/scsi/ScsiTarget.h"

#include "simulator/record/Record.h"

namespace quovarn::sim {

std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq)
{
    std::vector<uint8_t> s(18, 0);
    // 70h marks a current error in fixed format. Byte 7 counts the bytes after itself: 18 in all
    // less the first 8 gives 10.
    s[0] = 0x70;
    s[2] = key;
    s[7] = 10;
    s[12] = asc;
    s[13] = ascq;
    return s;
}

uint8_t illegalRequest(std::vector<uint8_t>& sense, uint8_t asc)
{
    sense = fixedSense(0x05, asc, 0x00);
    return kCheckCondition;
}

void writePadded(std::vector<uint8_t>& d, size_t off, size_t width, const std::string& s)
{
    // A text longer than width is cut, and d must already reach off + width, since nothing here
    // grows it.
    for (size_t i = 0; i < width; ++i)
        d[off + i] = static_cast<uint8_t>(i < s.size() ? s[i] : ' ');
}

void closeDiagnosticPage(std::vector<uint8_t>& d, uint8_t page)
{
    d[0] = page;
    // Call this once the page is complete, because the length comes from the vector's size: a
    // 20-byte page records 16.
    writeBe(d, 2, d.size() - 4, 2);
}

uint8_t scsiRespond(const ScsiUnit& unit, const uint8_t* cdb, size_t len, std::vector<uint8_t>& data,
                    std::vector<uint8_t>& sense)
{
    data.clear();
    sense.clear();
    if (len < 6)
        return illegalRequest(sense, 0x20);
    switch (cdb[0]) {
    case 0x00: // TEST UNIT READY
        return kGood;
    case 0x12: { // INQUIRY
        const bool evpd = (cdb[1] & 1) != 0;
        const size_t alloc = static_cast<size_t>(cdb[3] << 8 | cdb[4]);
        if (!evpd) {
            if (cdb[2] != 0)
                return illegalRequest(sense, 0x24);
            data = unit.inquiry;
        } else if (cdb[2] == 0x00) {
            // The list of supported pages, three of them. The first byte repeats the device type
            // of the standard inquiry data, as on page 80h.
            data = {unit.inquiry.empty() ? uint8_t(0) : unit.inquiry[0], 0x00, 0x00, 3, 0x00, 0x80, 0x83};
        } else if (cdb[2] == 0x80) {
            data = {unit.inquiry.empty() ? uint8_t(0) : unit.inquiry[0], 0x80, 0x00,
                    static_cast<uint8_t>(unit.serial.size())};
            data.insert(data.end(), unit.serial.begin(), unit.serial.end());
        } else if (cdb[2] == 0x83) {
            data = unit.vpd83;
        } else {
            return illegalRequest(sense, 0x24);
        }
        // A short allocation length cuts the answer without an error; length fields inside it keep
        // their full value.
        if (data.size() > alloc)
            data.resize(alloc);
        return kGood;
    }
    case 0x25: { // READ CAPACITY (10)
        data.assign(8, 0);
        // The answer is the last block's address, not the count: 1000 blocks give 999. An empty
        // unit gives 0 rather than wrapping around.
        uint64_t last = unit.blocks == 0 ? 0 : unit.blocks - 1;
        // An address too large for 32 bits is reported as FFFFFFFFh, which tells the host to ask
        // with READ CAPACITY (16).
        writeBe(data, 0, last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last, 4);
        writeBe(data, 4, unit.blockSize, 4);
        return kGood;
    }
    case 0x9E: // READ CAPACITY (16)
        // Opcode 9Eh is shared by several service actions; only 10h is READ CAPACITY (16).
        if (len < 16 || (cdb[1] & 0x1F) != 0x10)
            return illegalRequest(sense, 0x20);
        data.assign(32, 0);
        writeBe(data, 0, unit.blocks == 0 ? 0 : unit.blocks - 1, 8);
        writeBe(data, 8, unit.blockSize, 4);
        if (data.size() > static_cast<size_t>(cdb[10] << 24 | cdb[11] << 16 | cdb[12] << 8 | cdb[13]))
            data.resize(static_cast<size_t>(cdb[10] << 24 | cdb[11] << 16 | cdb[12] << 8 | cdb[13]));
        return kGood;
    case 0x28: { // READ (10)
        if (!unit.readBlock || len < 10)
            return illegalRequest(sense, 0x20);
        const uint64_t lba = uint64_t(cdb[2]) << 24 | uint64_t(cdb[3]) << 16 | uint64_t(cdb[4]) << 8 | cdb[5];
        const uint64_t count = uint64_t(cdb[7]) << 8 | cdb[8];
        // Checked before any block is read: with 1000 blocks, two from 998 pass and two from 999
        // are refused. The 64-bit sum of a 32-bit address and a 16-bit count cannot overflow.
        if (lba + count > unit.blocks)
            return illegalRequest(sense, 0x21); // logical block address out of range
        for (uint64_t i = 0; i < count; ++i) {
            std::vector<uint8_t> block = unit.readBlock(lba + i);
            // Forces the block to the unit's size, so a short one is filled with zeros and the
            // following blocks keep their place in the data.
            block.resize(unit.blockSize, 0);
            data.insert(data.end(), block.begin(), block.end());
        }
        return kGood;
    }
    case 0xA1:   // ATA PASS-THROUGH (12)
    case 0x85: { // ATA PASS-THROUGH (16)
        // The ATA command byte sits at 9 in the 12-byte form and at 14 in the 16-byte form. A
        // shorter 85h CDB counts as command 0 and is refused; only IDENTIFY DEVICE (ECh) is
        // answered.
        const uint8_t command = cdb[0] == 0xA1 ? cdb[9] : (len >= 16 ? cdb[14] : 0);
        if (unit.ataIdentify.empty() || command != 0xEC)
            return illegalRequest(sense, 0x20);
        data = unit.ataIdentify;
        return kGood;
    }
    default:
        return illegalRequest(sense, 0x20); // invalid command operation code
    }
}

} // namespace quovarn::sim
