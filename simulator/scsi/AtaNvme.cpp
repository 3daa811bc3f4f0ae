#include "simulator/record/Record.h"
#include "simulator/scsi/AtaNvme.h"

#include <string>

namespace quovarn::sim {
namespace {

// ATA strings: two characters per word, the first in the high byte.
void ataString(std::vector<uint8_t>& id, unsigned word, unsigned words, const std::string& s)
{
    for (unsigned i = 0; i < words * 2; ++i) {
        char c = i < s.size() ? s[i] : ' ';
        id[2 * word + (i ^ 1)] = static_cast<uint8_t>(c);
    }
}

void word(std::vector<uint8_t>& id, unsigned w, uint16_t v)
{
    id[2 * w] = static_cast<uint8_t>(v);
    id[2 * w + 1] = static_cast<uint8_t>(v >> 8);
}

void ascii(std::vector<uint8_t>& d, size_t off, size_t width, const std::string& s)
{
    for (size_t i = 0; i < width; ++i)
        d[off + i] = static_cast<uint8_t>(i < s.size() ? s[i] : ' ');
}

} // namespace

std::vector<uint8_t> ataIdentify(const Drive& d)
{
    std::vector<uint8_t> id(512, 0);
    word(id, 0, 0x0040);
    ataString(id, 10, 10, d.serial);
    ataString(id, 23, 4, d.revision);
    ataString(id, 27, 20, d.product);
    word(id, 49, 0x0300);                          // LBA and DMA
    uint64_t blocks = d.rawBlocks;
    word(id, 60, static_cast<uint16_t>(blocks > 0x0FFFFFFF ? 0xFFFF : blocks));
    word(id, 61, static_cast<uint16_t>(blocks > 0x0FFFFFFF ? 0x0FFF : blocks >> 16));
    word(id, 75, 31);                              // queue depth 32
    word(id, 76, 0x0D0E);                          // SATA 1.5, 3.0 and 6.0 Gb/s, NCQ
    word(id, 80, 0x07F0);                          // ATA8-ACS and later
    word(id, 82, 0x7469);                          // SMART, write cache, look-ahead
    word(id, 83, 0x7C01 | 0x0400);                 // 48-bit addressing
    word(id, 84, 0x4163);
    word(id, 85, 0x7469);
    word(id, 86, 0xBC01 | 0x0400);
    word(id, 87, 0x4163);
    for (unsigned i = 0; i < 4; ++i)
        word(id, 100 + i, static_cast<uint16_t>(blocks >> (16 * i)));
    word(id, 217, d.isSsd() ? 1 : 7200);           // nominal rotation rate
    // Integrity word: signature A5h and the checksum that makes the sum 0.
    id[510] = 0xA5;
    uint8_t sum = 0;
    for (size_t i = 0; i < 511; ++i)
        sum = static_cast<uint8_t>(sum + id[i]);
    id[511] = static_cast<uint8_t>(-sum);
    return id;
}

std::vector<uint8_t> nvmeIdentifyController(const Drive& d)
{
    std::vector<uint8_t> id(4096, 0);
    writeLe(id, 0, 0xC0A5, 2);   // PCI vendor
    writeLe(id, 2, 0xC0A5, 2);   // subsystem vendor
    ascii(id, 4, 20, d.serial);
    ascii(id, 24, 40, d.product);
    ascii(id, 64, 8, d.revision);
    id[77] = 5;             // maximum data transfer size 2^5 pages
    writeLe(id, 80, 0x00010400, 4); // version 1.4
    writeLe(id, 516, 1, 4);      // one namespace
    return id;
}

std::vector<uint8_t> nvmeIdentifyNamespace(const Drive& d)
{
    std::vector<uint8_t> id(4096, 0);
    writeLe(id, 0, d.rawBlocks, 8);
    writeLe(id, 8, d.rawBlocks, 8);
    writeLe(id, 16, d.rawBlocks, 8);
    unsigned shift = 9;
    while ((1u << shift) < d.blockSize && shift < 16)
        ++shift;
    id[128 + 2] = static_cast<uint8_t>(shift); // LBA format 0: data size
    return id;
}

} // namespace quovarn::sim
