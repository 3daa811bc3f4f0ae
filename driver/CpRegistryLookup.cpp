// The registries' lookups by command: the key comes from the parsed
// command, the kind from its command-execution controller.

#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "parser/CmdObject.h"

#include <memory>

namespace quovarn {

CommandProcessor* CpRootRegistry::create(CpController*, ParsedObject* command)
{
    return command == nullptr ? nullptr : createFor(command->getVerb());
}

namespace {

// The first processor a creator of the command's CPID builds for the
// controller's kind, and the place of that creator in its slot.
template <unsigned Places>
CommandProcessor* firstAccepting(const CreatorSlot<Places>& slot, CpController* controller, unsigned& place)
{
    for (unsigned i = 0; i < slot.count; ++i) {
        if (!slot.creators[i].isSet())
            continue;
        // The kind is asked anew for every creator.
        std::uint16_t kind = controller != nullptr ? controller->getKind() : 0;
        if (CommandProcessor* processor = slot.creators[i](kind)) {
            place = i;
            return processor;
        }
    }
    return nullptr;
}

} // namespace

CommandProcessor* CpSubRegistry::create(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return nullptr;
    unsigned place = 0;
    return firstAccepting(slots_[command->getCpid()], controller, place);
}

bool CpSubRegistry::onlyReads(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return false;
    const CreatorSlot<kPerSlot>& slot = slots_[command->getCpid()];
    unsigned place = 0;
    // The processor that would run is built only to learn which creator
    // answers; it sends nothing before its process.
    std::unique_ptr<CommandProcessor> processor(firstAccepting(slot, controller, place));
    if (processor == nullptr || slot.readChecks[place] == nullptr)
        return false;
    return slot.readChecks[place](*command);
}

bool CpSubRegistry::serves(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return false;
    unsigned place = 0;
    std::unique_ptr<CommandProcessor> processor(firstAccepting(slots_[command->getCpid()], controller, place));
    return processor != nullptr;
}

} // namespace quovarn
