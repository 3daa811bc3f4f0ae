#pragma once
// The two processor registries: verb token -> creators of the root
// processor, command-processor id (CPID) -> creators of the processor that
// does the work. Each key keeps its creators in registration order; a
// lookup takes the first processor one of them builds.

#include "driver/CommandProcessor.h"

#include <cstdint>

namespace quovarn {


// One key's creators, a fixed number of places filled from the first.
template <unsigned Places>
struct CreatorSlot {
    std::uint8_t count = 0;
    ProcessorCreator creators[Places];
    // Each creator's read check; none counts as a processor that may
    // change the controller.
    ReadCheck readChecks[Places] = {};
    // Each creator's answer given before any request; none counts as a
    // processor that may send one.
    UnsentAnswer unsentAnswers[Places] = {};
};

class CpRootRegistry {
public:
    static constexpr unsigned kSlots = 864;     // every token id of the grammar
    static constexpr unsigned kPerSlot = 50;

    static CpRootRegistry* getInstance();

    void add(unsigned short tokenId, const ProcessorCreator& creator);
    // The root processor for the command's verb, or null.
    CommandProcessor* create(CpController* controller, ParsedObject* command);
    // The same lookup by key: each creator is asked with 0.
    CommandProcessor* createFor(unsigned tokenId);
    unsigned count(unsigned tokenId) const { return tokenId < kSlots ? slots_[tokenId].count : 0; }

private:
    CpRootRegistry() = default;
    CreatorSlot<kPerSlot> slots_[kSlots];
};

class CpSubRegistry {
public:
    static constexpr unsigned kSlots = 255;     // MAX_FIRST_OPTION_TOKENS: CPIDs 0..254
    static constexpr unsigned kPerSlot = 4;

    static CpSubRegistry* getInstance();

    void add(unsigned short cpid, const ProcessorCreator& creator, ReadCheck readCheck = nullptr,
             UnsentAnswer unsentAnswer = nullptr);
    // The processor for the command's CPID on the controller's kind, or null.
    CommandProcessor* create(CpController* controller, CmdObject* command);
    // Whether the processor create would answer sends the controller only
    // requests that read it for this command; false when there is none.
    bool onlyReads(CpController* controller, CmdObject* command);
    // Whether a processor serves the command's CPID on the controller's
    // kind (without one the command is answered "Un-supported command" and
    // nothing is sent).
    bool serves(CpController* controller, CmdObject* command);
    // Whether the command only reads (or sends nothing: no processor serves
    // it, or the one that does answers it before any request) on a
    // controller of each of the id types of the set (bits 1 << type): what
    // runs for a number whose controller's kind is not known.
    bool onlyReadsOnEach(CmdObject* command, std::uint32_t idTypes);
    // What the command is answered with on a controller of the id type
    // without a request to it: "Un-supported command" when no processor
    // serves it, the answer of the one that does when it answers before
    // any request; null when it may send one.
    const char* unsentAnswer(CmdObject* command, unsigned idType);
    // Whether the command is answered alike, without a request, on a
    // controller of each id type of the set (bits 1 << type): then it is
    // answered as in any run whichever of them a number names.
    bool answeredAlikeUnsent(CmdObject* command, std::uint32_t idTypes);
    // The same lookup by key, each creator asked with the given kind.
    CommandProcessor* createFor(unsigned cpid, unsigned short kind);
    bool isEmpty(unsigned short cpid) const { return cpid >= kSlots || slots_[cpid].count == 0; }
    unsigned count(unsigned cpid) const { return cpid < kSlots ? slots_[cpid].count : 0; }

private:
    CpSubRegistry() = default;
    CreatorSlot<kPerSlot> slots_[kSlots];
};

} // namespace quovarn
