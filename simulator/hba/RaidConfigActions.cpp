// RAID ACTIONs that change the configuration: volumes, hot spares,
// activation, write cache, names and RAID functions.

#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {

void registerRaidConfigActions(RaidActionTable&) {}

} // namespace quovarn::sim
