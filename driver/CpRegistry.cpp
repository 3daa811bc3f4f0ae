/*
 * Fills both registries' slots and finds processors by key. Each add appends a creator to the slot
 * at its key, and createFor asks that slot's creators in registration order until one builds a
 * processor. The two registries share the slot templates and differ in key range, places per slot
 * and the kind they hand to a creator.
 */
#include "driver/CpRegistry.h"

#include "runtime/messages/Console.h"

#include <cstdio>

namespace quovarn {
namespace {

// Creator, read check and unsent answer share one index, because a lookup that accepts a creator
// reads the other two at its place. A full slot stays unchanged: with 4 places, a fifth add prints
// count 4 and is dropped.
template <unsigned Places>
void addToSlot(CreatorSlot<Places>& slot, unsigned id, const ProcessorCreator& creator, ReadCheck readCheck = nullptr,
               UnsentAnswer unsentAnswer = nullptr)
{
    if (slot.count < Places) {
        slot.creators[slot.count] = creator;
        slot.readChecks[slot.count] = readCheck;
        slot.unsentAnswers[slot.count] = unsentAnswer;
        ++slot.count;
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "Count %d exceeded for token id %d\n", static_cast<int>(slot.count),
                  static_cast<int>(id));
    consoleMessage(text);
}

// A creator declines a kind by answering null, and then the next one is asked.
template <unsigned Places>
CommandProcessor* askSlot(const CreatorSlot<Places>& slot, unsigned short kind)
{
    for (unsigned i = 0; i < slot.count; ++i) {
        if (!slot.creators[i].isSet())
            continue;
        if (CommandProcessor* processor = slot.creators[i](kind))
            return processor;
    }
    return nullptr;
}

} // namespace

CpRootRegistry* CpRootRegistry::getInstance()
{
    static CpRootRegistry* instance = new CpRootRegistry(); // lives until the process ends
    return instance;
}

void CpRootRegistry::add(unsigned short tokenId, const ProcessorCreator& creator)
{
    if (tokenId >= kSlots)
        return; // the grammar has no such token; nothing could look it up
    addToSlot(slots_[tokenId], tokenId, creator);
}

CommandProcessor* CpRootRegistry::createFor(unsigned tokenId)
{
    if (tokenId >= kSlots)
        return nullptr;
    return askSlot(slots_[tokenId], 0);
}

CpSubRegistry* CpSubRegistry::getInstance()
{
    static CpSubRegistry* instance = new CpSubRegistry();
    return instance;
}

void CpSubRegistry::add(unsigned short cpid, const ProcessorCreator& creator, ReadCheck readCheck,
                        UnsentAnswer unsentAnswer)
{
    // Ids 0 to 254 have a slot; 255 is reported and dropped.
    if (cpid >= kSlots) {
        char text[96];
        std::snprintf(text, sizeof text, "TokenID %d exceeded MAX_FIRST_OPTION_TOKENS\n", static_cast<int>(cpid));
        consoleMessage(text);
        return;
    }
    addToSlot(slots_[cpid], cpid, creator, readCheck, unsentAnswer);
}

CommandProcessor* CpSubRegistry::createFor(unsigned cpid, unsigned short kind)
{
    if (cpid >= kSlots)
        return nullptr;
    return askSlot(slots_[cpid], kind);
}

} // namespace quovarn
