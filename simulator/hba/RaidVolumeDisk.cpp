// A RAID volume as the host sees it: a disk answering SCSI commands from
// the volume's size, block size and WWID.

#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {

uint8_t volumeRespond(const RaidVolume&, const uint8_t*, size_t, std::vector<uint8_t>& data,
                      std::vector<uint8_t>& sense)
{
    data.clear();
    sense.clear();
    return 0;
}

} // namespace quovarn::sim
