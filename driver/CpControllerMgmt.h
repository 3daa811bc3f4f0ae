#pragma once
// Controller command management: resolves the controllers a command
// addresses (discovering and numbering them lazily), registers the
// processor set of each controller's family and runs its command.

#include "driver/CommandProcessor.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Controller;
class ControllerId;

namespace quovarn {

class CpController;

class CpControllerMgmt {
public:
    static CpControllerMgmt* getInstance();
    virtual ~CpControllerMgmt();

    // Runs every command copy of the list (and releases the list and the
    // copies); answers the command's code.
    int process(ArrayList<ParsedObject*>* commands);

    CpController* getCpControllerFor(ParsedObject* command);
    ArrayList<CpController*>* getAllCpControllers(ParsedObject* command);
    Controller* getCpController(std::uint8_t number);
    void discoverControllers();
    // Says on standard error which of the numbered controllers' numbers may
    // differ from a run in which nothing fails, and why: once per run for
    // the numbers discovery left in doubt, and once more for each number a
    // later doubt adds (a number not confirmed before a command).
    void sayNumbersInDoubt();
    // Notes that a command that may change a controller goes to the device
    // found at where ("ioc 2", "SCSI host 0") as controller number: false,
    // with the number it went to as claimedBy, when it went to that device
    // already in this run (or where is empty: a device that cannot be told
    // from another).
    bool claimForChange(const std::string& where, int number, int& claimedBy);

private:
    // The number after the last controller discovery numbered.
    int nextNumber() const;
    // A number past the last controller discovery found that may name one
    // in a run in which nothing fails (its causes joined); empty when none
    // can stand there.
    // subject, when given, gets what could not be learnt.
    std::string pastListDoubt(int number, std::string* subject = nullptr) const;
    // A command for a number no controller was found at: refused, with
    // nothing sent, when it may change a controller of either kind and a
    // controller may stand there (the number is in doubt, or an answer the
    // numbering rests on reads otherwise now); the number not found
    // otherwise. True when refused.
    bool answerNotFound(ParsedObject* command);
    // Says once on standard error that the number may differ, and why.
    void sayNumberInDoubt(int number, const std::string& why);
    CpControllerMgmt();
    // The OEM query and edition filter; false drops the controller.
    bool admit(Controller* controller, bool& hbaLookupFailed);
    void releaseControllers();
    // Tells, once, of each library flavour's debug log that its library
    // could not write for what stands at its name.
    void sayRefusedLibraryLogs();

    bool discovered_ = false;
    ArrayList<ControllerId*>* ids_ = nullptr;
    ArrayList<Controller*>* controllers_ = nullptr;
    // The numbers whose doubt was said.
    std::vector<int> doubtSaid_;
    // The devices a command for every controller was sent to, with their
    // numbers.
    std::vector<std::pair<std::string, int>> claimed_;
};

// Edition filter: whether this build manages controllers of an OEM code.
bool isOemSupported(std::uint8_t oemCode);
bool isOemHelpShown();

} // namespace quovarn
