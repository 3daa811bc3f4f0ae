#pragma once
// /cN show events, /cN delete events, /cN show eventcounters and /cN delete
// eventcounters [type=sas|pcie] on an HBA (CPID 7): the event log printed
// straight to the console or cleared, and the SAS and PCIe event counters
// of IO unit pages 250 shown or cleared. The other forms of the shared
// event grammar are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>

namespace quovarn {

class ITSwEvtCp : public MWCliRootCp {
public:
    // Kind 15 only: every HBA is dispatched with it, both flavours included.
    static CommandProcessor* create(std::uint16_t kind);
    // 7; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITSwEvtCp() = default;
    ~ITSwEvtCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The counter types: both pages, the SAS page, the PCIe page.
    static constexpr int kCountersBoth = 0;
    static constexpr int kCountersSas = 819;
    static constexpr int kCountersPcie = 388;

    // "SAS Event Counters" and "PCIe Event Counters" into "Response Data"
    // for the pages the type names, each only when it has a valid counter;
    // the result of the last page read.
    int showEventCounters(int kind, std::uint32_t ctrlId, int counterType);

    // {"Ctrl", "Status", "Method"} and then "ErrMsg" and "ErrCd" for a
    // failure, "Value" for a success.
    static void fillCtrlOpRow(std::uint8_t ctrl, int code, const std::string& method, const std::string& message,
                              json::Object& row);
    // The row cleared, then {"Ctrl_Prop": name, "Value": value}.
    static void fillCounterRow(const std::string& name, std::uint32_t value, json::Object& row);

private:
    // The failure row of an operation alone in "Detailed Status".
    void failureRow(std::uint8_t ctrl, int code, const std::string& method);
    // The counters of one page 250 whose valid flags are set, in bit order.
    void counterRows(const std::uint8_t* page, const char* const* names, std::size_t count, const char* arrayName);
};

} // namespace quovarn
