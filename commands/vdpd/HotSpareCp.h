#pragma once
// The hot-spare processors of Corvane controllers: add hotsparedrive
// (CPID 16), global or dedicated to drive groups, and delete
// hotsparedrive (CPID 17).

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>

namespace quovarn {

class Array;

class AddHSPCp : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    AddHSPCp();
    ~AddHSPCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // The arrays a dedicated spare serves, in drive-group order; reports
    // its own failures and leaves *arrays null then.
    int getDedicatedArrayList(CmdObject* command, ArrayList<Array*>** arrays);
};

class DeleteHSPCp : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    DeleteHSPCp();
    ~DeleteHSPCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
