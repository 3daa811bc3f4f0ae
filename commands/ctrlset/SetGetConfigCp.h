#pragma once
// Configuration save and restore of Corvane controllers (CPID 92):
// /cN get config file=<f> writes the controller's configuration and
// properties into a file, /cN set config file=<f> writes such a file back.
// The file itself is the configuration-data layer's business; this
// processor picks the direction, refuses a save while a drive rebuilds and
// turns the results into the command's description.

#include "driver/MWCliRootCp.h"
#include "runtime/os/LinkedList.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class CpController;
class PhysicalDevice;
class RaidManager;

namespace parser {
class KeyValue;
}

class SetGetConfigCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (92); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SetGetConfigCp();
    ~SetGetConfigCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    int saveCFG(CpController* controller, LinkedList<parser::KeyValue*>* options, std::string& description);
    int restoreCFG(CpController* controller, LinkedList<parser::KeyValue*>* options, std::string& description);

private:
    // The refreshed manager, or null once the failure is told (-1 in code).
    RaidManager* refreshedManager(CpController* controller, std::string& description, int& code);
    // Whether a drive that is present is being rebuilt.
    static bool rebuildRunning(ArrayList<PhysicalDevice*>* drives);
    static std::string fileNameOf(LinkedList<parser::KeyValue*>* options);
};

} // namespace quovarn
