#pragma once
// The processor that starts a background operation on virtual drives or
// JBODs (CPID 37): initialisation, consistency check, secure erase and
// migration.

#include "commands/vdset/VdOpFrame.h"
#include "parser/OptionQuery.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class PhysicalDevice;
class VirtualDisk;

class StartVdOpCp : public VdOpFrameCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    int process(CpController* controller, CmdObject* command) override;
    int SpinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists);

private:
    struct Run : Frame {
        // Set when a migration check ends the command with this result.
        bool ended = false;
        int endResult = 0;
    };

    bool prepare(CpController* controller, const parser::OptionQuery& q, Run& r, int* result);
    // Ends the command at once with -1 and the text (kept when one is set).
    void endCommand(Run& r, const std::string& text);
    void init(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    void consistencyCheck(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    void erase(const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    bool noOsOrForced(const parser::OptionQuery& q, Run& r, VirtualDisk* vd, const char* failure);
    // False when the pattern was refused (a row was added).
    bool erasePattern(const parser::OptionQuery& q, Run& r, int token, const char* name, std::uint8_t* pattern);
    void migrate(CpController* controller, const parser::OptionQuery& q, Run& r, VirtualDisk* vd);
    // The listed drives; false when a check ended the command.
    bool migrationDrives(const parser::OptionQuery& q, Run& r, VirtualDisk* vd, std::uint16_t blockSize,
                         std::uint8_t members, std::uint8_t* level, ArrayList<PhysicalDevice*>* drives);
    int finish(Run& r);
};

} // namespace quovarn
