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
// kind, and the place of that creator in its slot.
template <unsigned Places>
CommandProcessor* firstAccepting(const CreatorSlot<Places>& slot, std::uint16_t kind, unsigned& place)
{
    for (unsigned i = 0; i < slot.count; ++i) {
        if (!slot.creators[i].isSet())
            continue;
        if (CommandProcessor* processor = slot.creators[i](kind)) {
            place = i;
            return processor;
        }
    }
    return nullptr;
}

// The kind is asked anew for every lookup.
std::uint16_t kindOf(CpController* controller) { return controller != nullptr ? controller->getKind() : 0; }

} // namespace

CommandProcessor* CpSubRegistry::create(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return nullptr;
    unsigned place = 0;
    return firstAccepting(slots_[command->getCpid()], kindOf(controller), place);
}

bool CpSubRegistry::onlyReads(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return false;
    const CreatorSlot<kPerSlot>& slot = slots_[command->getCpid()];
    unsigned place = 0;
    // The processor that would run is built only to learn which creator
    // answers; it sends nothing before its process.
    std::unique_ptr<CommandProcessor> processor(firstAccepting(slot, kindOf(controller), place));
    if (processor == nullptr || slot.readChecks[place] == nullptr)
        return false;
    return slot.readChecks[place](*command);
}

bool CpSubRegistry::onlyReadsOnEach(CmdObject* command, const std::uint16_t* kinds, unsigned kindCount)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return true;
    const CreatorSlot<kPerSlot>& slot = slots_[command->getCpid()];
    for (unsigned k = 0; k < kindCount; ++k) {
        unsigned place = 0;
        std::unique_ptr<CommandProcessor> processor(firstAccepting(slot, kinds[k], place));
        if (processor != nullptr && (slot.readChecks[place] == nullptr || !slot.readChecks[place](*command)))
            return false;
    }
    return true;
}

bool CpSubRegistry::serves(CpController* controller, CmdObject* command)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return false;
    unsigned place = 0;
    std::unique_ptr<CommandProcessor> processor(firstAccepting(slots_[command->getCpid()], kindOf(controller), place));
    return processor != nullptr;
}

} // namespace quovarn
