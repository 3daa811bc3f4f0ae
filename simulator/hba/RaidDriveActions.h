#pragma once
// The rebuild of a volume member (RaidDriveActions.cpp): RAID ACTION 0x0B
// starts it as the volume's operation of kind 3 (resynchronisation); when
// the operation has no block left the model calls raidRebuildEnded, which
// brings the member and the volume to optimal and raises the 0x14 event.

#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {

// Simulated seconds a rebuild of any volume takes.
constexpr uint64_t kRaidRebuildSeconds = 100;

void raidRebuildEnded(Simulator& sim, Hba& h, RaidVolume& v);

} // namespace quovarn::sim
