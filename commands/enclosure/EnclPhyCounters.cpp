// /cN/eX show phyerrorcounters: the REPORT PHY ERROR LOG counters of every
// PHY of the expanders the topology walk found for an enclosure.

#include "commands/enclosure/ShowEncInfoCp.h"
#include "commands/enclosure/EnclRun.h"

#include "commands/energypack/BbuShared.h"
#include "cvfdata/records/KrEnclList.h"
#include "cvfdata/records/KrPhys.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"

#include <memory>

namespace quovarn {

namespace {

constexpr std::uint32_t kOpPhyConnections = 0x07010000;
constexpr std::uint8_t kNoPort = 0xFF;

// The code of a failure row that stands for the PHY-table command: its
// status, or -1 when that command succeeded (the enclosure still failed).
int rowCode(int tableStatus) { return tableStatus != 0 ? tableStatus : -1; }

} // namespace

void ShowEncInfoCp::showPhyCounters(Run& run, EnclRecord* record)
{
    auto table = std::make_unique<KrPhyConnections>();
    const int tableStatus = bbu::sendDcmd(run.cp, kOpPhyConnections, reinterpret_cast<std::uint8_t*>(table.get()),
                                          sizeof *table);
    debugPrint(4, "ShwEncCp::process - SASLoopCount:%d", static_cast<int>(expanderMap_.size()));
    for (std::size_t i = 0; i < expanderMap_.size(); ++i) {
        const ExpanderMapEntry& entry = expanderMap_[i];
        debugPrint(4, "ShwEncCp::process - eMapPtr[%d].enclId:%d enclId:%d", static_cast<int>(i), entry.enclId,
                   record->deviceId);
        if (entry.enclId != record->deviceId)
            continue;
        expanderCounters(run, record->deviceId, entry, tableStatus, reinterpret_cast<const std::uint8_t*>(table.get()));
    }
}

void ShowEncInfoCp::expanderCounters(Run& run, std::uint16_t enclId, const ExpanderMapEntry& entry, int tableStatus,
                                     const std::uint8_t* phyTable)
{
    const auto phys = static_cast<std::uint8_t>(entry.phyCount);
    const bool zoning = entry.zoning != 0;
    const bool smpPorts = static_cast<std::uint8_t>(run.adapter->doesControllerSupportPortNumInSmp()) != 0;
    debugPrint(3, "ShwEncCp::process - SASAddress:0x%llx NumPhys:%d ZoningEnabled:%d ControllerSupportsSMPPortNum:%d",
               static_cast<unsigned long long>(entry.sasAddress), phys, zoning ? 1 : 0, smpPorts ? 1 : 0);
    if (phys == 0) {
        failureRow(enclId, rowCode(tableStatus), fwTextOr(tableStatus, "Failed to get Enclosure Phy Information"));
        run.fail(tableStatus);
        return;
    }
    std::uint8_t ports[4] = {kNoPort, kNoPort, kNoPort, kNoPort};
    const bool byPort = zoning && smpPorts;
    if (byPort) {
        populatePortNumber(entry.sasAddress, ports, phyTable);
        for (int k = 0; k < 4; ++k)
            debugPrint(4, "ShwEncInfoCp::process - SASPortNumber[%d]:%d", k, ports[k]);
    }
    PhysicalDevice* pd = run.manager->getPd(enclId);
    if (pd == nullptr) {
        failureRow(enclId, rowCode(tableStatus),
                   fwTextOr(tableStatus, "Failed to get Enclosure Physical drive Information"));
        run.fail(tableStatus);
        return;
    }
    for (std::uint8_t p = 0; p < phys; ++p) {
        for (int k = 0; k < (byPort ? 4 : 1); ++k) {
            if (byPort) {
                debugPrint(4, "ShwEncInfoCp::process - PhyCnt:%d SASPortNumber:%d", p, ports[k]);
                if (ports[k] == kNoPort)
                    continue;
            }
            std::uint8_t* response = nullptr;
            const int code = pd->getPhyEnclErrorCounters(entry.sasAddress, p, &response, byPort ? ports[k] : 0,
                                                         byPort ? 1 : 0);
            std::unique_ptr<std::uint8_t[]> owned(response);
            if (code != 0) {
                run.fail(code);
                if (!byPort || k == 3)
                    failureRow(enclId, code, fwTextOr(code, "Failed to get Enclosure Phyerrorcounters Information"));
                continue;
            }
            if (response == nullptr || response[2] != 0)
                continue;
            if (byPort)
                debugPrint(4, "ShwEncInfoCp::process - Request successful for PhyCnt:%d with SASPortNumber:%d", p,
                           ports[k]);
            std::uint32_t counters[4];
            parsePhyErrorLog(response, counters);
            json::Object row;
            crtPhyErrCntrRow(enclId, p, counters, row);
            run.phyRows.Insert(json::UnknownElement(row));
            detailedOnSuccess = true;
            run.phyRowAdded = true;
            break;
        }
    }
    *responseArray = run.phyRows;
    if (!responseArray->Empty())
        (*responseData)["Detailed Status"] = json::UnknownElement(*responseArray);
}

} // namespace quovarn
