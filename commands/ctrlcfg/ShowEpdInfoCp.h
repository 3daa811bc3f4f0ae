#pragma once
// The JBOD and EPD show processor (CPID 78) of Corvane controllers:
// /cN/jbodX show [all|unmap] and /cN/jbodall show. A drive the host sees
// directly is a logical drive with the EPD flag; its target id is the
// JBOD or EPD number.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;
class RaidManager;
class VirtualDisk;

namespace parser {
class OptionQuery;
}

class ShowEpdInfoCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (78); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ShowEpdInfoCp() = default;
    ~ShowEpdInfoCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    struct Run;
    // The count, the list check and the sorted list: 0 to go on, -1 after a
    // printed failure, kNothingConfigured after the printed empty answer.
    int readSelection(Run& run, CpController* controller);
    // The row of a request that failed; its status is the command's code
    // when it is the first.
    void failedRequest(Run& run, const std::string& operation, int status, const std::string& message);
    // One entry; false when the command ends at once with code.
    bool showEntry(Run& run, std::uint32_t index, int& code);
    bool showUnmap(Run& run, VirtualDisk* vd, int& code);
    void showSummary(Run& run, VirtualDisk* vd);
    void statusRow(Run& run, const std::string& operation, int code, const std::string& message);
    void fillResponse(Run& run);
    // The firmware's text of a status, the fallback when it has none.
    std::string fwTextOr(int status, const char* fallback);
};

} // namespace quovarn
