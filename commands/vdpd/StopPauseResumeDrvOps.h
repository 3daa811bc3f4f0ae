#pragma once
// The processors that stop (CPID 20), pause (CPID 21) and resume (CPID 24)
// operations running on drives of Corvane controllers.

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>
#include <string>

namespace quovarn {

// What the three share: the opening before the drive loop and the row
// of an operation's status.
class DrvOpsCommon : public DriveSelectionCp {
protected:
    // False when the run ends here with *result; pause and resume first ask
    // whether the controller suspends background operations at all.
    bool openRun(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives, int* result,
                 bool pauseOrResume, const char* refusal);
};

class StopDrvOps : public DrvOpsCommon {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;

private:
    // False when the command names no operation.
    bool stopOne(const parser::OptionQuery& query, PhysicalDevice* pd, std::uint8_t* code);
};

class SuspendResumeDrvOps : public DrvOpsCommon {
protected:
    int run(CpController* controller, CmdObject* command, bool resume);
};

class PauseDrvOps : public SuspendResumeDrvOps {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;
};

class ResumeDrvOps : public SuspendResumeDrvOps {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
