// A RAID volume as the host sees it: a disk answering SCSI commands from
// the volume's size, block size and WWID. Its device identification page
// holds one NAA 6 designator whose second half (page bytes 16-23) is the
// WWID in the byte order of RAID volume page 1.

#include "simulator/hba/RaidModel.h"

#include <cstdio>

#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {

uint8_t volumeRespond(const RaidVolume& v, const uint8_t* cdb, size_t cdbLength, std::vector<uint8_t>& data,
                      std::vector<uint8_t>& sense)
{
    ScsiUnit unit;
    Record inquiry(96);
    inquiry.u8(0, 0x00);  // direct-access block device
    inquiry.u8(2, 0x06);  // SPC-4
    inquiry.u8(3, 0x02);
    inquiry.u8(4, 91);
    inquiry.padded(8, 8, "QVNSIM");
    inquiry.padded(16, 16, "SIM IR VOLUME");
    inquiry.padded(32, 4, "3000");
    unit.inquiry = inquiry.bytes();
    Record vpd(24);
    vpd.u8(1, 0x83);
    vpd.u8(3, 20);
    vpd.u8(4, 0x01);  // binary
    vpd.u8(5, 0x03);  // NAA, of the logical unit
    vpd.u8(7, 16);
    vpd.u8(8, 0x60);  // NAA 6: IEEE registered extended
    vpd.u8(9, 0x01);
    vpd.u8(10, 0xF5);
    vpd.u8(11, 0xC0);
    vpd.u16(14, v.handle);
    vpd.u64(16, v.wwid);
    unit.vpd83 = vpd.bytes();
    char serial[24];
    std::snprintf(serial, sizeof serial, "%016llX", static_cast<unsigned long long>(v.wwid));
    unit.serial = serial;
    unit.blocks = v.maxLba + 1;
    unit.blockSize = v.blockSize;
    if (cdbLength >= 6 && cdb[0] == 0xA0) { // REPORT LUNS: LUN 0 only
        data.assign(16, 0);
        data[3] = 8;
        sense.clear();
        return 0;
    }
    return scsiRespond(unit, cdb, cdbLength, data, sense);
}

} // namespace quovarn::sim
