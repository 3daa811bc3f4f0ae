// The registries' lookups by command: the key comes from the parsed
// command, the kind from its command-execution controller.

#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "parser/CmdObject.h"

#include <cstring>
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

namespace {

// The processor kind of a controller of the id type: 15 for the library
// flavours' HBAs, 7 for the Corvane drivers' controllers.
std::uint16_t kindOfIdType(unsigned idType) { return idType == 15 || idType == 16 ? 15 : 7; }

constexpr unsigned kIdTypeBits = 32;

} // namespace

const char* CpSubRegistry::unsentAnswer(CmdObject* command, unsigned idType)
{
    static const char* const kNoProcessor = "Un-supported command";
    if (command == nullptr || command->getCpid() >= kSlots)
        return kNoProcessor;
    const CreatorSlot<kPerSlot>& slot = slots_[command->getCpid()];
    unsigned place = 0;
    std::unique_ptr<CommandProcessor> processor(firstAccepting(slot, kindOfIdType(idType), place));
    if (processor == nullptr)
        return kNoProcessor;
    return slot.unsentAnswers[place] != nullptr ? slot.unsentAnswers[place](*command, idType) : nullptr;
}

bool CpSubRegistry::onlyReadsOnEach(CmdObject* command, std::uint32_t idTypes)
{
    if (command == nullptr || command->getCpid() >= kSlots)
        return true;
    const CreatorSlot<kPerSlot>& slot = slots_[command->getCpid()];
    for (unsigned type = 0; type < kIdTypeBits; ++type) {
        if ((idTypes >> type & 1u) == 0)
            continue;
        unsigned place = 0;
        std::unique_ptr<CommandProcessor> processor(firstAccepting(slot, kindOfIdType(type), place));
        const bool reads = processor == nullptr || (slot.readChecks[place] != nullptr && slot.readChecks[place](*command));
        if (!reads && unsentAnswer(command, type) == nullptr)
            return false;
    }
    return true;
}

bool CpSubRegistry::answeredAlikeUnsent(CmdObject* command, std::uint32_t idTypes)
{
    const char* first = nullptr;
    for (unsigned type = 0; type < kIdTypeBits; ++type) {
        if ((idTypes >> type & 1u) == 0)
            continue;
        const char* answer = unsentAnswer(command, type);
        if (answer == nullptr || (first != nullptr && std::strcmp(first, answer) != 0))
            return false;
        first = answer;
    }
    return first != nullptr;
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
