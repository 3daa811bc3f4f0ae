#pragma once
// A SCSI logical unit as the simulator answers it: drives behind a
// controller (pass-through) and the host's /dev/sdX disks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quovarn::sim {

// SCSI statuses: done, and ended with sense data.
constexpr uint8_t kGood = 0x00, kCheckCondition = 0x02;

struct ScsiUnit {
    std::vector<uint8_t> inquiry; // 96 bytes of standard inquiry data
    std::vector<uint8_t> vpd83;   // device identification page
    std::string serial;           // unit serial number page
    uint64_t blocks = 0;
    uint32_t blockSize = 512;
    std::vector<uint8_t> ataIdentify; // SATA drives: answers ATA PASS-THROUGH IDENTIFY DEVICE
    // Answers READ(10): the contents of one block (blockSize bytes); unset: READ is not supported.
    std::function<std::vector<uint8_t>(uint64_t lba)> readBlock;
};

// Answers one CDB: data for the host and SCSI status; sense data on check
// condition (fixed format).
uint8_t scsiRespond(const ScsiUnit& unit, const uint8_t* cdb, size_t cdbLength, std::vector<uint8_t>& data,
                    std::vector<uint8_t>& sense);

std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq);
// ILLEGAL REQUEST sense with the ASC; answers CHECK CONDITION.
uint8_t illegalRequest(std::vector<uint8_t>& sense, uint8_t asc);
// A text at off, width bytes, padded with blanks (INQUIRY-style fields).
void writePadded(std::vector<uint8_t>& d, size_t off, size_t width, const std::string& s);
// The head of a diagnostic page: its code at 0 and the length after the
// 4-byte head at 2.
void closeDiagnosticPage(std::vector<uint8_t>& d, uint8_t page);

} // namespace quovarn::sim
