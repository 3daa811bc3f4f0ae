#pragma once
// The drive state processor of Corvane controllers (CPID 33): online,
// offline, missing, unconfigured good, JBOD, boot drive, JBOD security,
// deletion of a JBOD and task management, one row per selected drive.

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class VirtualDisk;

class SetDrvStateCp : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    SetDrvStateCp() = default;
    ~SetDrvStateCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    enum class Sub { BootDrive, Online, Offline, Jbod, Good, TaskMgmt, Missing, Security, DeleteJbod, None };

    // What one drive's steps know of it.
    struct DriveRun {
        PhysicalDevice* pd = nullptr;
        std::string name;
        std::uint16_t state = 0;
        bool epd = false;
        std::uint16_t requested = 0xFFFF;
        bool valid = true;
        int status = 0;
        bool done = false; // its row is made
    };

    bool openAdapter(CpController* controller, CmdObject* command, int* result);
    Sub chooseSubCommand() const;
    void runDrive(PhysicalDevice* pd);
    // False when the drive failed here (its row is made).
    bool prepare(Sub sub, DriveRun& run);
    void act(Sub sub, DriveRun& run);
    int bootDrive(DriveRun& run);
    int jbodSecurity(DriveRun& run);
    // Returns the JBOD or EPD volume of the drive to unconfigured good.
    int leaveJbod(DriveRun& run);
    int sendTaskManagement(PhysicalDevice* pd, std::uint8_t type);
    // The EPD volume of the drive; null (and the drive failed) when none is found.
    VirtualDisk* epdVolume(DriveRun& run);
    void fail(DriveRun& run, int code, const std::string& text);
    std::string message(int id);
    bool has(int token) const;

    CpController* cp_ = nullptr;
    CmdObject* command_ = nullptr;
    Adapter* adapter_ = nullptr;
    int jbodMode_ = 0;
    int jbodStatus_ = 0;
    // The command code: -1 for rows of the selection, else the first
    // drive that failed, whatever the drives after it answer.
    int code_ = 0;
};

} // namespace quovarn
