#include "commands/ctrlset/ShwMcCp.h"

#include "commands/energypack/BbuShared.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstddef>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpBatteryStatus = 0x05010000;
// The OEM value whose runs use the alternative vocabulary.
constexpr int kOemAlternative = 3;

bool bitOf(const KrBatteryStatus& status, std::size_t byteOfStatus, unsigned bit)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&status) + offsetof(KrBatteryStatus, fwStatus);
    return ((bytes[byteOfStatus] >> bit) & 1u) != 0;
}

} // namespace

CommandProcessor* ShwMcCp::create(std::uint16_t) { return new ShwMcCp(); }

ArrayList<unsigned short>* ShwMcCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_MCINFO); }

const char* ShwMcCp::energyPackState(const KrBatteryStatus& status)
{
    // Record bytes 8, 9 and 10 are bytes 0, 1 and 2 of the status bits.
    if (bitOf(status, 0, 0))
        return "Missing";
    if (bitOf(status, 0, 3))
        return "charging";
    if (bitOf(status, 1, 1) || bitOf(status, 1, 2))
        return "Failed";
    if (bitOf(status, 2, 3))
        return "Missing cable";
    if (bitOf(status, 0, 1))
        return "Power Loss";
    return "Optimal";
}

void ShwMcCp::buildEnergyPackStateRow(const std::string& state, json::Object& row)
{
    row.Clear();
    row["Property"] = json::String("State");
    row["Value"] = json::String(state);
}

int ShwMcCp::process(CpController* controller, CmdObject*)
{
    debugPrint(3, "Entering ShwMcCp::process");
    if (Resource::getInstance()->getPersonality() != kOemAlternative)
        return handleOuput(-1, "Unsupported Command");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    currentRaidManager = manager;
    if (manager == nullptr)
        return handleOuput(-1, "Memory allocation failed");
    int status = manager->refresh();
    if (status == 0)
        status = manager->getAdapter(&adapter_);
    if (status != 0 || adapter_ == nullptr)
        return handleOuput(status != 0 ? status : -1, "Failed to Communicate with the Controller");
    if (adapter_->isBatteryHWPresent() != 1)
        return handleOuput(-1, "Unsupported command as energy pack hardware is not present");

    std::memset(&status_, 0, sizeof status_);
    DcmdCvfDpParams request(kOpBatteryStatus, 0, 0, 0, &status_, sizeof status_, 0, 0);
    status = controller->getController()->execute(&request);
    if (status != 0)
        return handleOuput(status, "Battery is absent!");

    json::Object row;
    buildEnergyPackStateRow(energyPackState(status_), row);
    json::Array rows;
    rows.Insert(json::UnknownElement(row));
    *detailedStatus = rows;
    (*responseData)["Energy Pack Status"] = json::UnknownElement(rows);
    return handleOuput(0, "");
}

} // namespace quovarn
