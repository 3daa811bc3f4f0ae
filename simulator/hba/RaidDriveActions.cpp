// RAID ACTIONs on physical disks: offline, online and the rebuild.

#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {

void registerRaidDriveActions(RaidActionTable&) {}

} // namespace quovarn::sim
