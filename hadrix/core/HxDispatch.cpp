#include "hadrix/core/HxDispatch.h"

#include <stdexcept>
#include <string>

#include "hadrix/core/HxArrayInfo.h"
#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDcmd.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/devices/HxPdList.h"
#include "hadrix/devices/HxPdInfo.h"
#include "hadrix/devices/HxSep.h"
#include "hadrix/devices/HxDriveMap.h"
#include "hadrix/devices/HxOsDisks.h"
#include "hadrix/raid/HxForeignConfig.h"
#include "hadrix/raid/HxLogicalDrives.h"
#include "hadrix/raid/HxRaidConfig.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxEventLog.h"
#include "hadrix/devices/HxPassthru.h"
#include "hadrix/devices/HxTopology.h"
#include "hadrix/enclosures/HxHealth.h"
#include "hadrix/firmware/HxFwTransfer.h"
#include "hadrix/raid/HxPdOps.h"
#include "hadrix/security/HxSecurity.h"

namespace quovarn::hadrix::HX_FLAVOUR {

HXDispatchTable::HXDispatchTable()
{
    for (const HxRequestInfo& r : kHxRequests)
        if ((r.flavours & kFlavourBit) != 0 && r.cmdType < kTypes)
            listed_[r.cmdType][r.cmd] = true;
}

HXRequestHandler HXDispatchTable::handler(std::uint8_t cmdType, std::uint8_t cmd) const
{
    return cmdType < kTypes ? handlers_[cmdType][cmd] : nullptr;
}

bool HXDispatchTable::listed(std::uint8_t cmdType, std::uint8_t cmd) const
{
    return cmdType < kTypes && listed_[cmdType][cmd];
}

HXRequestHandler HXDispatchTable::install(std::uint8_t cmdType, std::uint8_t cmd, HXRequestHandler handler)
{
    if (cmdType >= kTypes || !listed_[cmdType][cmd] || handler == nullptr)
        throw std::logic_error("no request " + std::to_string(cmdType) + "/" + std::to_string(cmd) +
                               " in this library flavour");
    HXRequestHandler previous = handlers_[cmdType][cmd];
    handlers_[cmdType][cmd] = handler;
    return previous;
}

HXDispatchTable& HXDispatch()
{
    static HXDispatchTable* table = [] {
        auto* t = new HXDispatchTable;
        RegisterRequestHandlers(*t);
        return t;
    }();
    return *table;
}

void RegisterRequestHandlers(HXDispatchTable& table)
{
    // Each part of the library that serves requests adds its registration
    // call here.
    RegisterInitHandlers(table);
    RegisterSystemRequestHandlers(table);
    RegisterDriverVersionHandlers(table);
    RegisterArrayInfoHandlers(table);
    RegisterLogicalDriveHandlers(table);
    RegisterRaidConfigHandlers(table);
    RegisterForeignConfigHandlers(table);
    RegisterCtrlRecordHandlers(table);
    RegisterDcmdHandlers(table);
    RegisterPdListHandlers(table);
    RegisterPdInfoHandlers(table);
    RegisterPdOpsHandlers(table);
    RegisterSepHandlers(table);
    RegisterOsDiskHandlers(table);
    RegisterDriveMapHandlers(table);
    RegisterEventLogHandlers(table);
    RegisterAenHandlers(table);
    RegisterPassthruHandlers(table);
    RegisterTopologyHandlers(table);
    RegisterEnclosureHandlers(table);
    RegisterFirmwareHandlers(table);
    RegisterSecurityHandlers(table);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
