#pragma once
// The energy-pack state line (CPID 98): /cN show energypack classifies the
// controller's energy-pack status record into one state ("Optimal",
// "charging", "Missing", ...). It serves the runs of the alternative
// vocabulary only.

#include "driver/MWCliRootCp.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;

class ShwMcCp : public MWCliRootCp {
public:
    // Serves every controller kind.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (98); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ShwMcCp() = default;
    ~ShwMcCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The state the status record gives: the first of its conditions that holds.
    static const char* energyPackState(const KrBatteryStatus& status);
    static void buildEnergyPackStateRow(const std::string& state, json::Object& row);

private:
    Adapter* adapter_ = nullptr;
    KrBatteryStatus status_{};
};

} // namespace quovarn
