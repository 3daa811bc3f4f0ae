#pragma once
// PCIe lanes of Corvane controllers (CPID 111): /cN/lnM show and
// /cN/lnall show list the lanes of the controller's lane record;
// /cN/lnM set lanespeed=<v> (or lnall) asks for a new speed per lane,
// which the controller takes at the next reboot.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>

struct KrPcieLaneConnections;

namespace quovarn {

class Adapter;
class CpController;

class CtLaneCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (111); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    CtLaneCp() = default;
    ~CtLaneCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The failed flag (0 or 1), or the code of a report that ended the command.
    int handleShowCommand(CpController* controller, CmdObject* command);
    int handleSetCommand(CpController* controller, CmdObject* command);

    // The speeds of a speed bit set ("2.5,5,8"); empty when no bit is set.
    static std::string mapSpeed(unsigned char bits);
    // lanespeed as typed, normalised to one decimal ("16" "16.0", "2.50"
    // "2.5"); "Not_Valid" when a second decimal other than 0 follows.
    static std::string normaliseSpeed(const std::string& typed);
    static std::string getLaneLegend();

    int sendCvfSetCmd(std::uint32_t opcode, void* data, std::uint8_t byte0, std::uint8_t byte1,
                      CpController* controller);
    void fillLaneRow(std::uint32_t lane, const std::uint8_t* entry);
    void fillSetRow(int status, std::uint32_t lane, const std::string& speed, const std::string& error);
    void fillShowRow(int status, std::uint32_t lane, const std::string& text);

private:
    int fetchAdapter(CpController* controller, const char* failure);
    // The lanes the command names: every lane of the record, or its lane
    // options in order.
    std::vector<std::uint32_t> addressedLanes(CmdObject* command, std::uint32_t laneCount) const;
    int readLanes(KrPcieLaneConnections& record, std::uint32_t& laneCount);
    void setLane(CpController* controller, std::uint32_t lane, std::uint32_t laneCount, std::uint8_t code,
                 const std::string& rowSpeed);

    Adapter* adapter_ = nullptr;
    std::uint8_t ctrl_ = 0;
    json::Object failureRow_;
    json::Object successRow_;
    json::Array failures_;
    json::Array successes_;
    std::string errorText_;
    bool allLanes_ = false;
    bool failed_ = false;
    std::string speedText_;
    bool speedAndClock_ = false;
};

} // namespace quovarn
