#include "transport/linux/LinuxCddp.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinuxControllerExplorer.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/wire/CtrlInfoIdentity.h"
#include "transport/wire/PciInfoBlock.h"

LinuxCddp* LinuxCddp::getInstance()
{
    static LinuxCddp instance;
    return &instance;
}

CddpData* LinuxCddp::getCddpData(ControllerId* id)
{
    int status = 0;
    return getCddpData(id, status);
}

CddpData* LinuxCddp::getCddpData(ControllerId* id, int& status, int* osError)
{
    status = -1;
    if (osError != nullptr)
        *osError = 0;
    if (id == nullptr)
        return nullptr;
    LinuxCvfDataProvider* provider = LinuxCvfDataProvider::getInstance();
    if (provider == nullptr)
        return nullptr;
    std::vector<uint8_t> info(cvfwire::kCtrlInfoSize, 0);
    int rc;
    {
        DcmdCvfDpParams request(KR_DCMD_CTRL_GET_INFO, 0, 0, 0, info.data(),
                                uint32_t(info.size()), 0, 0);
        request.setCtrlId(id);
        errno = 0;
        rc = provider->execute(&request);
        if (isOsFailureStatus(rc) && osError != nullptr)
            *osError = errno;
    }
    status = rc;
    if (rc != 0) {
        if (rc == 250)
            quovarn::busyFlag = true;
        return nullptr;
    }
    cvfwire::CtrlInfoPciIdentity ident;
    std::memcpy(&ident, info.data(), sizeof ident);
    return new CddpData(ident.deviceId, ident.subDeviceId, ident.vendorId, ident.subVendorId);
}

int LinuxCddp::getPciInfo(ControllerId* id, uint8_t* pciInfo112)
{
    auto* linuxId = dynamic_cast<LinuxCtrlId*>(id);
    if (linuxId == nullptr || pciInfo112 == nullptr)
        return -1;
    LinuxControllerExplorer* explorer = LinuxControllerExplorer::getInstance();
    if (explorer == nullptr)
        return -1;
    AdapterMapEntry map[kMaxAdapters];
    int rc = explorer->getHostMap(map);
    if (rc != 0)
        return rc;
    auto isEnd = [](const AdapterMapEntry& e) {
        return e.domain == 0 && e.bus == 0 && e.slot == 0 && e.func == 0;
    };
    if (isEnd(map[0]))
        return -1;
    cvfwire::PciInfoBlock block;
    std::memcpy(&block, pciInfo112, sizeof block);
    for (int i = 0; i < kMaxAdapters && !isEnd(map[i]); ++i) {
        if (map[i].host_no != linuxId->getHostNo())
            continue;
        block.bus = map[i].bus;
        block.device = map[i].slot;
        block.function = map[i].func;
        block.domain = map[i].domain;
    }
    std::memcpy(pciInfo112, &block, sizeof block);
    return 0;
}
