#pragma once
// The processor that starts a background operation on virtual drives or
// JBODs (CPID 37): initialisation, consistency check, secure erase and
// migration.

#include "driver/MWCliRootCp.h"
#include "parser/OptionQuery.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class PhysicalDevice;
class VirtualDisk;

class StartVdOpCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    int process(CpController* controller, CmdObject* command) override;
    int SpinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists);

private:
    struct Run {
        bool isVd = false;
        bool all = false;
        int count = 0;
        std::string description;
        std::string operation;
        bool failed = false;
        int lastStatus = 0;
        std::uint8_t number = 0;
        ArrayList<VirtualDisk*>* vds = nullptr;
        json::Object row;
        // Set when a migration check ends the command with this result.
        bool ended = false;
        int endResult = 0;
    };

    bool prepare(CpController* controller, const parser::OptionQuery& q, Run& r, int* result);
    VirtualDisk* chooseObject(const parser::OptionQuery& q, Run& r, int i);
    void fail(Run& r, int code, const std::string& text);
    void succeed(Run& r);
    // A non-zero status fails the object with its text, else the fallback.
    bool failedCall(Run& r, int status, const std::string& fallback);
    // Ends the command at once with -1 and the text (kept when one is set).
    void endCommand(Run& r, const std::string& text);
    void init(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    void consistencyCheck(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    void erase(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    // False when the pattern was refused (a row was added).
    bool erasePattern(const parser::OptionQuery& q, Run& r, int token, const char* name, std::uint8_t* pattern);
    void migrate(CpController* controller, const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    // The listed drives; false when a check ended the command.
    bool migrationDrives(const parser::OptionQuery& q, Run& r, VirtualDisk* vd, std::uint16_t blockSize,
                         std::uint8_t members, std::uint8_t* level, ArrayList<PhysicalDevice*>* drives);
    int finish(Run& r);
};

} // namespace quovarn
