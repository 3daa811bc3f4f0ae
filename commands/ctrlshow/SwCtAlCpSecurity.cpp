// The platform security of the full controller report: the security
// protocol, its slots and its measurement and certificate algorithms, from
// the manufacturing extended pages 49-52.

#include "commands/ctrlshow/SwCtAlCp.h"

#include "cvfdata/records/KrSecurityPages.h"
#include "hbadata/ITUtils.h"
#include "model/Adapter.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {
namespace {

template <typename Page>
int readPage(Adapter* adapter, Page& page, std::uint8_t number)
{
    page = Page{};
    return adapter->getMfgExtPage(reinterpret_cast<std::uint8_t*>(&page), number, static_cast<int>(sizeof page));
}

} // namespace

int SwCtAlCp::getPlatformSecurityDetails(json::Object& out)
{
    debugPrint(3, "Entering SwCtAlCp::getPlatformSecurityDetails");
    MfgExtPage49 protocol;
    MfgExtPage50 certificates;
    MfgExtPage51 measurements;
    int status = readPage(adapter_, protocol, kMfgExtPageProtocol);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-49 retCode=%d", status);
    if (status != 0)
        return status;
    status = readPage(adapter_, certificates, kMfgExtPageCertificates);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-50 retCode=%d", status);
    if (status != 0)
        return status;
    status = readPage(adapter_, measurements, kMfgExtPageMeasurements);
    debugPrint(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-51 retCode=%d", status);
    if (status != 0)
        return status;
    // The versions only lengthen the protocol text: without them it stands alone.
    MfgExtPage52 versions;
    const bool versionsRead = readPage(adapter_, versions, kMfgExtPageVersions) == 0;

    ITUtils::addPlatformSecurityRows(protocol, certificates, measurements, versionsRead ? &versions : nullptr, out);
    debugPrint(3, "Exiting SwCtAlCp::getPlatformSecurityDetails");
    return 0;
}

} // namespace quovarn
