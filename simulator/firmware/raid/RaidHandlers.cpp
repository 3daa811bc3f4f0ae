#include "simulator/firmware/raid/RaidHandlers.h"

namespace quovarn::sim {

void registerRaidHandlers(DcmdRegistry& registry)
{
    (void)registry;
}

} // namespace quovarn::sim
