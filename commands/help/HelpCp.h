#pragma once
// The help command processor (CPID 1): prints the version line and then
// the general usage text, the help-table rows that fit the typed keyword
// ids, or a not-found message. Help output is always plain text.

#include "driver/MWCliRootCp.h"
#include "runtime/os/HelpEntry.h"
#include "runtime/os/LinkedList.h"
#include "runtime/os/List.h"

#include <cstdint>

namespace quovarn {

class HelpCp : public MWCliRootCp {
public:
    // Serves every controller kind, and none.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (1); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    explicit HelpCp(std::uint16_t kind);
    ~HelpCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // Every typed id other than the wildcard occurs in the row's ids; an
    // empty typed list matches every row.
    static bool matchesEntry(const LinkedList<int32_t>& typed, const HelpEntry& entry);
    // Rows whose processor is not registered, and rows of other editions.
    static bool isEntryHidden(const HelpEntry& entry);
    // With exactly one visible matching row, the first 560 becomes 559.
    bool promoteToDetailed(LinkedList<int32_t>& typed) const;
    static bool hasDetailedTag(const LinkedList<int32_t>& typed);

    void setHelpTable(const HelpEntry* table, int rows)
    {
        helpTable_ = table;
        rowCount_ = rows;
    }

private:
    // Visible rows that match, counted up to the limit.
    int countVisibleMatches(const LinkedList<int32_t>& typed, int limit) const;

    const HelpEntry* helpTable_ = nullptr;
    int rowCount_ = 0;
};

// Writes a help text through the current writer, each "%s" replaced by the
// lower-case program name.
void printWithProgramName(const char* text);
// The general usage text (the help command without topic).
void printGeneralHelp();

} // namespace quovarn
