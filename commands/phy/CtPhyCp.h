#pragma once
// The PHYs of a Corvane controller: /cN/pM show [all] over the firmware's
// PHY connection table and the SAS PHY error-counter pages, and /cN/pM set
// linkspeed= and set state=.

#include "cvfdata/records/KrPhys.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class Adapter;

class CtPhyCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    CtPhyCp();
    ~CtPhyCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    int handleShowCommand(CpController* controller, CmdObject* command);
    int handleSetCommand(CpController* controller, CmdObject* command);
    int handleSetPhyStateCommand(CpController* controller, CmdObject* command);

    // One DCMD with an all-zero mailbox into buffer (the opcode's length).
    int sendCvfCmd(std::uint32_t opcode, void* buffer, CpController* controller);
    // One DCMD without data: mailbox byte 0 the PHY, byte 1 the value.
    int sendCvfSetCmd(std::uint32_t opcode, void* buffer, std::uint8_t phy, std::uint8_t value,
                      CpController* controller);

    void fillPhyInfoRow(std::uint32_t phy, const KrPhyConnection& entry, bool currentSpeedShown);
    // The counter row for code 0, else the failure row with message.
    void fillPhyErrorCounterRow(int code, std::uint32_t phy, std::uint32_t invalidDword, std::uint32_t disparity,
                                std::uint32_t lossSync, std::uint32_t resetProblem, const std::string& message);
    // The row of a refused PHY number.
    void fillPhyStatusRow(int code, std::uint32_t phy, const std::string& message);
    void fillLinkSpeedRow(int code, std::uint32_t phy, const std::string& speed, const std::string& message);
    void fillPhyStateRow(int code, std::uint32_t phy, const std::string& state, const std::string& message);
    static std::string getPhyInfoLegend();
    static std::string getPhyErrorCounterLegend();

    // The text of a link speed code of the PHY table.
    static const char* linkSpeedText(std::uint32_t code);
    // linkspeed= as the set command compares it: "12" -> "12.0", "22.50" ->
    // "22.5", a second decimal digit other than 0 -> "Not_Valid".
    static std::string normaliseLinkSpeed(const std::string& value);

private:
    void readOptions(CmdObject* command);
    int showFailure(int code, const char* text);
    bool openAdapter(CpController* controller, bool refresh, int* code);
    std::uint32_t tableCount() const;
    bool numberRefused(std::uint32_t phy, int given) const;
    // The addressed PHY numbers in order; a refused-number row for each
    // number the table cannot answer.
    std::vector<std::uint32_t> explicitPhys(CmdObject* command);
    void showPhyRows(const std::vector<std::uint32_t>& phys);
    void showErrorCounters(const std::vector<std::uint32_t>& phys);
    void showCounterRowOf(std::uint32_t phy);
    int setOnePhy(CpController* controller, std::uint32_t opcode, std::uint32_t phy, std::uint8_t value,
                  const std::string& valueText);
    void fillFailedPhyRow(const char* phyName, std::uint32_t phy, const std::string& message, int code);
    void fillSetRow(int code, const json::UnknownElement& phy, const char* valueName, const std::string& value,
                    const std::string& message);
    std::string setFailureText(int code);
    void moveSetRows(bool linkSpeed, std::string& description);

    KrPhyConnections table_;
    Adapter* adapter_ = nullptr;
    std::uint8_t ctrlNumber_ = 0;
    json::Object errorRow_;
    json::Object dataRow_;
    json::Array errorRows_;
    json::Array dataRows_;
    std::string message_;
    bool allPhys_ = false;
    bool showAll_ = false;
    bool partialError_ = false;
    bool earlyFailure_ = false;
    std::uint32_t phyCount_ = 0;
    std::uint32_t phyNumber_ = 0;
    std::string linkSpeedText_;
    bool secondGeneration_ = false;
};

} // namespace quovarn
