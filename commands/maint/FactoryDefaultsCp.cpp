// /cN set factory defaults: the controller returns its settings to the
// factory values; they take effect after a reboot.

#include "commands/maint/MaintCommon.h"
#include "commands/maint/MaintOperCp.h"
#include "model/Adapter.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {
namespace {

constexpr int kStatusRebootRequired = 116;

} // namespace

CommandProcessor* SetFacDefaultsCp::create(std::uint16_t kind) { return createForCorvane<SetFacDefaultsCp>(kind); }

ArrayList<unsigned short>* SetFacDefaultsCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_SET_FACTORY_DEFAULTS);
}

int SetFacDefaultsCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "entering SetFacDefaultsCp::process ");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    Adapter* adapter = adapterOrFail(controller, "Memory Allocation Failed", "Failed to communicate with the Controller");
    if (adapter == nullptr)
        return -1;

    int status = adapter->setfactoryDefaults();
    debugPrint(4, "SetFacDefaultsCp::process setfactoryDefaults returned with=%d", status);
    json::Array failures;
    std::string description;
    if (status != 0 && status != kStatusRebootRequired) {
        json::Object row;
        maint::buildCtrlOperRow(ctrl, status, "SetFactoryDefaults", row);
        failures.Insert(json::UnknownElement(row));
    } else {
        description = "Please reboot for the system changes to take effect";
        status = 0;
    }
    finish(failures, failures.Empty() ? 0 : 1, description);
    return status;
}

} // namespace quovarn
