#pragma once
// The personality-options processor (CPID 77) of Corvane controllers:
// /cN set personality behavior=JBOD|NONE [options] [immediate] sets the
// behavior mode of the automatic configuration and its option bits in one
// read, change and write of the auto-configuration record.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

struct KrAutoConfig;

namespace quovarn {

class Adapter;
class CpController;

namespace parser {
class OptionQuery;
}

class SetPersonalityCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (77); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SetPersonalityCp() = default;
    ~SetPersonalityCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Clears row and fills it in the shape the status chooses.
    static void buildPersonalityRow(std::uint8_t ctrl, int status, const std::string& method,
                                    const std::string& result, json::Object& row);

private:
    struct Run;
    int readRecord(Run& run);
    // Refuses option values the record cannot hold; -1 with the row.
    int checkOptions(Run& run);
    // The behavior mode and its record; the read's failure with its row.
    int applyBehavior(Run& run);
    void applyOptions(Run& run);
    int writeRecord(Run& run);
    int output(Run& run);
    void addRow(Run& run, int status, const std::string& method, const std::string& result);
};

} // namespace quovarn
