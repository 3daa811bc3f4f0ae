// The registries' lookups by command: the key comes from the parsed
// command, the kind from its command-execution controller.

#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "parser/CmdObject.h"

namespace quovarn {

CommandProcessor* CpRootRegistry::create(CpController*, ParsedObject* command)
{
    return command == nullptr ? nullptr : createFor(command->getVerb());
}

CommandProcessor* CpSubRegistry::create(CpController* controller, CmdObject* command)
{
    if (command == nullptr)
        return nullptr;
    unsigned cpid = command->getCpid();
    if (cpid >= kSlots)
        return nullptr;
    const CreatorSlot<kPerSlot>& slot = slots_[cpid];
    for (unsigned i = 0; i < slot.count; ++i) {
        if (!slot.creators[i].isSet())
            continue;
        // The kind is asked anew for every creator.
        std::uint16_t kind = controller != nullptr ? controller->getKind() : 0;
        if (CommandProcessor* processor = slot.creators[i](kind))
            return processor;
    }
    return nullptr;
}

} // namespace quovarn
