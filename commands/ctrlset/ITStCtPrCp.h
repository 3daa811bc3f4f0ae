#pragma once
// /cN set <property>=<value> on an HBA (CPID 27): the manufacturing data
// (assembly and tracer numbers, the SAS address, the SBR copy of
// manufacturing page 2) and three NVRAM settings: the host trace buffer
// limits (manufacturing page 11), the PCIe reference clock and the PERST
// override (PCIe IO unit page 1). One property per command.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>

namespace quovarn::parser {
class OptionQuery;
}

namespace quovarn {

class ITStCtPrCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 27; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStCtPrCp() = default;
    ~ITStCtPrCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // What the command is answered with on an HBA of the id type before any
    // request (a property no HBA has, an NVRAM setting on the IR3
    // flavour); null when it runs.
    static const char* answerBeforeSending(const CmdObject& command, unsigned idType);

    // How the SAS address was given and is to be spread over the PHYs: as
    // a high and a low part; every PHY's device name the address; every
    // PHY's address the base plus its port number.
    bool isPartialAddress() const { return partialAddress_; }
    bool isDeviceNameMethod() const { return deviceNameMethod_; }
    bool isPortMethod() const { return portMethod_; }
    // A failure after a write that took effect: the row, under "Detailed
    // Status", that says what was written.
    void noteWritten(std::uint8_t ctrl, int code, const std::string& label, const std::string& text);

private:
    // The property a command sets, by the first of its options that names one.
    enum class Form { BoardText, Sbr, SasAddress, HostTraceBuffer, ReferenceClock, Perst, None };
    static Form formOf(const parser::OptionQuery& query);
    int boardText(const hba::HbaIdentity& hba, const parser::OptionQuery& query, CpController* controller,
                  CmdObject* command);
    int sbr(const hba::HbaIdentity& hba, CpController* controller, CmdObject* command);
    int sasAddress(const hba::HbaIdentity& hba, const parser::OptionQuery& query, CpController* controller,
                   CmdObject* command);
    int hostTraceBuffer(const hba::HbaIdentity& hba, const parser::OptionQuery& query);
    // refclk (bits 9-11) or perst (bits 12-14) of PCIe IO unit page 1.
    int pcieControl(const hba::HbaIdentity& hba, const parser::OptionQuery& query, bool referenceClock);

    // A row into "Detailed Status": the label and value, or on a failure
    // the failure row with code -1 and the text.
    void addRow(std::uint8_t ctrl, bool failure, const std::string& label, const std::string& text);
    // A failed check: its row among the validation rows, the command failed.
    int refuse(std::uint8_t ctrl, const std::string& label, const std::string& text);
    // The common end: the rows in place, the document, the code.
    int finish(int code);
    // The unsupported answer: the document at once, -1.
    int unsupported();

    json::Array validation_;
    std::string description_;
    bool failed_ = false;
    bool partialAddress_ = false;
    bool deviceNameMethod_ = false;
    bool portMethod_ = false;
};

} // namespace quovarn
