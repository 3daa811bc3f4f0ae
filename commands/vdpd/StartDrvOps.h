#pragma once
// The start-drive-operations processor (CPID 19) of Corvane controllers:
// locate, rebuild, initialisation, copyback, erase, sanitize, secure erase,
// spin up and spin down on each selected drive.

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>
#include <string>

namespace quovarn {

class VirtualDisk;

class StartDrvOps : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    StartDrvOps() = default;
    ~StartDrvOps() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Folds a bits text ("01001101") into *value; 0, or one of the two
    // refusals below.
    static constexpr int kPatternTooLong = 1;
    static constexpr int kPatternNotBinary = 2;
    static int foldPattern(const std::string& text, std::uint8_t* value);

private:
    struct Run;
    struct Drive {
        PhysicalDevice* pd = nullptr;
        VirtualDisk* vd = nullptr; // the volume presenting an EPD drive
        bool epd = false;
        bool valid = true;
        std::string name;
    };
    std::string sanitizeChecks(Run& run);
    void startOne(Run& run, PhysicalDevice* pd, std::uint16_t driveCount);
    bool firstStage(Run& run, Drive& drive, int* status);
    bool secondStage(Run& run, Drive& drive, std::uint16_t driveCount, int* status);
    bool startSanitize(Run& run, Drive& drive, int* status);
    bool startCopyback(Run& run, Drive& drive, std::uint16_t driveCount, int* status);
    bool startSecureErase(Run& run, Drive& drive, int* status);
    bool startErase(Run& run, Drive& drive, int* status);
    void refuse(Run& run, const Drive& drive, const std::string& message);
};

} // namespace quovarn
