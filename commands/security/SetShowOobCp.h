#pragma once
// The out-of-band management processor (CPID 94): /cN show oob and
// /cN set oob mode=i2c|pcie maxpayloadsize=P maxpacketsize=Q [spdm=on|off]
// [pldm=on|off]. Corvane controllers keep the settings in an 8-byte
// firmware record, HBAs of the IT flavour in manufacturing page 19 (a set
// there ends with a controller reset).

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class CpController;

namespace parser {
class OptionQuery;
} // namespace parser

class SetShowOobCp : public MWCliRootCp {
public:
    // Serves the controller kinds 7, 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (94); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SetShowOobCp() = default;
    ~SetShowOobCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    // Reads the set options; false when the command was refused (description set).
    bool readSetOptions(const parser::OptionQuery& query, bool hbaRoad, std::string& mode);
    int handleKROOBInfo(CpController* controller, bool isSetOption, const std::string& mode);
    int setKROOBInfo(json::Array& properties, std::uint8_t ctrl, const std::string& mode);
    int showKROOBInfo(std::uint8_t ctrl);
    int handleItOOBInfo(CpController* controller, bool isSetOption, const std::string& mode);
    // Page 19's current (current true) or default values into the state: 0,
    // the library's result or -1 (description set).
    int GetTransportMode(CpController* controller, bool current);
    // Page 19 from NVRAM changed by the state, written to NVRAM, then the
    // controller reset: 0, the library's result or -1 (description set).
    int SetTransportMode(CpController* controller, const std::string& mode);
    void addOobInfo(json::Object& object, const std::string& mode, long maxPayload, long maxPacket,
                    bool withSecurity) const;
    void addPropStatus(std::uint8_t ctrl, int code, const std::string& property, const std::string& message);

    Adapter* adapter = nullptr;
    std::string description;
    std::uint8_t spdmGiven = 0;
    std::uint8_t pldmGiven = 0;
    std::uint8_t spdmOn = 0;
    std::uint8_t pldmOn = 0;
    std::uint8_t modeByte = 0; // page 19: 0 I2C, 1 PCIe
    std::uint16_t maxPayloadSize = 0;
    std::uint16_t maxPacketSize = 0;
};

} // namespace quovarn
