#include "transport/hadrix/HxItDiscovery.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/wire/PciInfoBlock.h"

namespace {

namespace hx = quovarn::hadrix;

constexpr uint32_t kCtrlInfoBytes = 2488;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool repairAllowed() { return quovarn::downloadFlag || quovarn::eraseFlag || quovarn::setGetFlag; }

uint32_t send(HadrixItDp* dp, uint8_t type, uint8_t code, uint32_t ctrlId, void* data, uint32_t bytes)
{
    std::memset(data, 0, bytes);
    HX_LIB_REQUEST request{};
    request.cmdType = type;
    request.cmd = code;
    request.ctrlId = ctrlId;
    request.dataSize = bytes;
    request.pData = static_cast<uint8_t*>(data);
    return dp->processLibCommand(&request);
}

// The flavour's controller list; a failed request leaves the count 0. The
// count is bounded by the ids the record holds.
uint16_t readCtrlList(HadrixItDp* dp, hx::HX_CTRL_LIST& list, uint32_t* result = nullptr)
{
    const uint32_t rc = send(dp, hx::HX_SYSTEM_CMD_TYPE, hx::HX_GET_CTRL_LIST, 0, &list, sizeof list);
    if (result != nullptr)
        *result = rc;
    if (list.count > hx::HX_MAX_CTRLS) {
        debugPrint(2, "HxItControllerExplorer::explore - controller count %d taken as %d", list.count,
                   static_cast<int>(hx::HX_MAX_CTRLS));
        list.count = hx::HX_MAX_CTRLS;
    }
    return list.count;
}

uint32_t readPciInfo(HadrixItDp* dp, uint32_t ctrlId, cvfwire::PciInfoBlock& block)
{
    return send(dp, hx::HX_CTRL_CMD_TYPE, hx::HX_GET_PCI_INFO, ctrlId, &block, sizeof block);
}

uint32_t readCtrlInfo(HadrixItDp* dp, uint32_t ctrlId, uint8_t* info)
{
    return send(dp, hx::HX_CTRL_CMD_TYPE, hx::HX_GET_CTRL_INFO, ctrlId, info, kCtrlInfoBytes);
}

HxItCtrlId* newId(uint32_t ctrlId, const cvfwire::PciInfoBlock* pci, uint32_t state, uint8_t idType,
                  uint32_t failure = 0)
{
    auto* id = pci != nullptr ? new HxItCtrlId(ctrlId, pci->bus, pci->device, pci->function,
                                               static_cast<uint16_t>(pci->domain), state, kCtrlNotNumbered)
                              : new HxItCtrlId(ctrlId, 0, 0, 0, 0, state, kCtrlNotNumbered);
    id->setType(idType);
    id->setInitFailure(failure);
    return id;
}

void discard(ArrayList<ControllerId*>* list)
{
    if (list == nullptr)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

// The IR3 pass: every listed controller is first asked for its information,
// then for its PCI identity. A listed controller that answers neither keeps
// an id, failed with the library's code, so that the HBAs after it keep
// their numbers.
ArrayList<ControllerId*>* exploreIr3(HadrixItDp* dp, uint16_t& count)
{
    hx::HX_CTRL_LIST list{};
    count = readCtrlList(dp, list);
    dp->setCtrlId(list.ctrlId[0]);
    auto* ids = new ArrayList<ControllerId*>(std::max<uint16_t>(count, 1));
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    uint32_t infoResult[hx::HX_MAX_CTRLS] = {};
    for (uint16_t i = 0; i < count; ++i)
        infoResult[i] = readCtrlInfo(dp, list.ctrlId[i], info.get());
    for (uint16_t i = 0; i < count; ++i) {
        cvfwire::PciInfoBlock pci{};
        const uint32_t rc = readPciInfo(dp, list.ctrlId[i], pci);
        HxItCtrlId* id = nullptr;
        if (rc == 0 && infoResult[i] == 0)
            id = newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3);
        else if (rc == HX_ADAPTER_RECOVERABLE && !repairAllowed())
            id = newId(list.ctrlId[i], nullptr, HX_ADAPTER_RECOVERABLE, CTRL_ID_HX_IR3);
        else if (rc == HX_ADAPTER_RECOVERABLE)
            id = newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3);
        else
            id = newId(list.ctrlId[i], nullptr, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3, rc != 0 ? rc : infoResult[i]);
        if (id->getInitFailure() != 0)
            debugPrint(1, "HxItControllerExplorer::explore - IR3 controller 0x%x could not be initialised: 0x%x",
                       list.ctrlId[i], id->getInitFailure());
        ids->add(id);
    }
    return ids;
}

// The IT pass: per controller its PCI identity, then its information, whose
// answer gives the adapter state.
ArrayList<ControllerId*>* exploreIt(HadrixItDp* dp, uint16_t& count)
{
    const char* f = "HxItControllerExplorer::explore";
    hx::HX_CTRL_LIST list{};
    uint32_t rc = 0;
    debugPrint(3, "%s - Issuing HX_GET_CTRL_LIST to HXIT", f);
    count = readCtrlList(dp, list, &rc);
    debugPrint(3, "%s - Issuing HX_GET_CTRL_LIST to HXIT - retCode:0x%x", f, rc);
    dp->setCtrlId(list.ctrlId[0]);
    debugPrint(3, "%s - Controller count:%d", f, count);
    if (count == 0)
        return nullptr;
    auto* ids = new ArrayList<ControllerId*>(count);
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    for (uint16_t i = 0; i < count; ++i) {
        debugPrint(3, "%s - Controller count index:%d", f, i);
        cvfwire::PciInfoBlock pci{};
        debugPrint(3, "%s - Issuing HX_GET_PCI_INFO to HXIT", f);
        rc = readPciInfo(dp, list.ctrlId[i], pci);
        debugPrint(3, "%s - Issuing HX_GET_PCI_INFO to HXIT - retCode:0x%x", f, rc);
        if (rc == 0)
            debugPrint(3, "%s - Domain:%d Bus:%d device:%d Function:%d", f, static_cast<int>(pci.domain),
                       static_cast<int>(pci.bus), pci.device, pci.function);
        else
            pci = cvfwire::PciInfoBlock{};

        debugPrint(3, "%s - Issuing HX_GET_CTRL_INFO to HXIT", f);
        rc = readCtrlInfo(dp, list.ctrlId[i], info.get());
        debugPrint(3, "%s - Issuing HX_GET_CTRL_INFO to HXIT - retCode:0x%x", f, rc);
        uint32_t state = 0;
        if (rc == 0) {
            debugPrint(3, "%s - Adapter is good", f);
            state = HX_ADAPTER_GOOD;
        } else if (rc == HX_ADAPTER_RECOVERABLE) {
            debugPrint(3, "%s - Adapter is in invalid state but can be recovered", f);
            state = repairAllowed() ? HX_ADAPTER_GOOD : HX_ADAPTER_RECOVERABLE;
        } else if (rc == HX_ADAPTER_TAMPERED) {
            debugPrint(3, "%s - Adapter is in invalid/tampered state but cannot be recovered", f);
            state = HX_ADAPTER_TAMPERED;
        } else {
            // It keeps an id, failed with the library's code, so that the
            // HBAs after it keep their numbers.
            debugPrint(1, "%s - IT controller 0x%x could not be initialised: 0x%x", f, list.ctrlId[i], rc);
            ids->add(newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IT, rc));
            continue;
        }
        ids->add(newId(list.ctrlId[i], &pci, state, CTRL_ID_HX_IT));
    }
    return ids;
}

// The HBAs a flavour had listed before its initialisation failed: each
// keeps an id, failed with the initialisation's answer, so that it and the
// HBAs after it keep their numbers; nothing is sent through the flavour.
// Null when the flavour failed before listing any.
ArrayList<ControllerId*>* failedFlavourIds(uint8_t idType, uint16_t& count)
{
    const HadrixItDp::FailedInit* failed = HadrixItDp::getFailedInit(idType);
    if (failed == nullptr)
        return nullptr;
    count = failed->list.count;
    debugPrint(1, "HxItControllerExplorer::explore - %s flavour could not be initialized: InitLib answered 0x%x; "
                  "its %d controllers answer that",
               idType == CTRL_ID_HX_IT ? "IT" : "IR3", failed->code, static_cast<int>(count));
    auto* ids = new ArrayList<ControllerId*>(std::max<uint16_t>(count, 1));
    for (uint16_t i = 0; i < count; ++i)
        ids->add(newId(failed->list.ctrlId[i], nullptr, HX_ADAPTER_GOOD, idType, failed->code));
    return ids;
}

ControllerDetectorDataProvider* hbaPciProvider(ControllerId* id)
{
    return isHxItCtrlId(id) ? HxItCddp::getInstance() : nullptr;
}

} // namespace

bool isHxItCtrlId(const ControllerId* id)
{
    return id != nullptr && (id->getType() == CTRL_ID_HX_IT || id->getType() == CTRL_ID_HX_IR3) &&
           dynamic_cast<const HxItCtrlId*>(id) != nullptr;
}

uint32_t hxCtrlIdOf(const ControllerId* id)
{
    return isHxItCtrlId(id) ? static_cast<const HxItCtrlId*>(id)->getHxCtrlId() : 0;
}

uint32_t hxInitFailureOf(const ControllerId* id)
{
    return isHxItCtrlId(id) ? static_cast<const HxItCtrlId*>(id)->getInitFailure() : 0;
}

HxItControllerExplorer* HxItControllerExplorer::getInstance()
{
    static HxItControllerExplorer instance;
    return &instance;
}

ArrayList<ControllerId*>* HxItControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*)
{
    debugPrint(3, "HxItControllerExplorer::explore - Entering");
    HadrixItDp* ir3 = HadrixItDp::getInstance(CTRL_ID_HX_IR3);
    uint16_t ir3Count = 0;
    ArrayList<ControllerId*>* ir3Ids =
        ir3 != nullptr ? exploreIr3(ir3, ir3Count) : failedFlavourIds(CTRL_ID_HX_IR3, ir3Count);
    if (ir3Ids == nullptr)
        return nullptr;

    debugPrint(3, "HxItControllerExplorer::explore - Getting the HadrixLIBIT instance");
    HadrixItDp* it = HadrixItDp::getInstance(CTRL_ID_HX_IT);
    uint16_t itCount = 0;
    ArrayList<ControllerId*>* itIds = nullptr;
    if (it != nullptr) {
        itIds = exploreIt(it, itCount);
    } else if ((itIds = failedFlavourIds(CTRL_ID_HX_IT, itCount)) == nullptr) {
        debugPrint(1, "HxItControllerExplorer::explore - Could not get HadrixLIBIT instance.Returning NULL");
        discard(ir3Ids);
        return nullptr;
    }

    const uint32_t total = static_cast<uint32_t>(itCount) + ir3Count;
    if (total == 0) {
        discard(itIds);
        discard(ir3Ids);
        return nullptr;
    }
    ArrayList<ControllerId*>* result = itIds != nullptr ? itIds : new ArrayList<ControllerId*>(uint16_t(total));
    for (uint16_t i = 0; i < ir3Ids->getCount(); ++i)
        result->add(ir3Ids->get(i));
    delete ir3Ids;
    return result;
}

HxItCddp* HxItCddp::getInstance()
{
    static HxItCddp instance;
    return &instance;
}

CddpData* HxItCddp::getCddpData(ControllerId* id)
{
    if (!isHxItCtrlId(id))
        return nullptr;
    HadrixItDp* dp = HadrixItDp::getInstance(id->getType() & 0xFF);
    if (dp == nullptr)
        return nullptr;
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    const uint32_t rc = readCtrlInfo(dp, hxCtrlIdOf(id), info.get());
    const uint8_t* p = info.get();
    if (rc == 0 || (rc == HX_ADAPTER_RECOVERABLE && repairAllowed()))
        return new CddpData(le16(p + 2), le16(p + 6), le16(p), le16(p + 4));
    if (rc == hx::HX_ERR_INVALID_CTRL)
        debugPrint(1, "Invalid controller\n");
    else if (rc != HX_ADAPTER_RECOVERABLE)
        debugPrint(1, "GetCtrlInfo : ProcessLibCommand failed; retCode = 0x%X\n", rc);
    return nullptr;
}

int HxItCddp::getPciInfo(ControllerId*, uint8_t*) { return 0; }

HxItControllerMgmt* HxItControllerMgmt::getInstance(uint8_t off)
{
    static HxItControllerMgmt instance(off);
    return &instance;
}

HxItControllerMgmt::HxItControllerMgmt(uint8_t off) : off_(off)
{
    ControllerFactory::getInstance()->registerCreator(HxItController::kTypeCode,
                                                      ControllerCreator::bindFunction(&HxItController::create));
    Controller::setHbaDetectorDataProvider(&hbaPciProvider);
}

ArrayList<ControllerId*>* HxItControllerMgmt::detect()
{
    if (off_ != 0)
        return nullptr;
    return HxItControllerExplorer::getInstance()->explore(ControllerMgmt::getVendorDeviceIds());
}

ArrayList<Controller*>* HxItControllerMgmt::createControllers(ArrayList<ControllerId*>* ids)
{
    return ControllerMgmt::createControllers(ids);
}

Controller* HxItControllerMgmt::create(ControllerId* id)
{
    if (off_ != 0 || id == nullptr)
        return nullptr;
    // An HBA that could not be brought up still gets its controller, so
    // that it keeps its number and answers that failure; its identity is
    // not read (no detector looks at it). One of a flavour that failed its
    // initialisation has no provider.
    const bool failed = hxInitFailureOf(id) != 0;
    CddpData* data = failed ? new CddpData(0, 0, 0, 0) : HxItCddp::getInstance()->getCddpData(id);
    if (data == nullptr)
        return nullptr;
    const uint16_t code = HxItController::detectType(data);
    delete data;
    if (code == kNoControllerType)
        return nullptr;
    ControllerFactory* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return nullptr;
    Controller* controller = factory->create(code, id);
    if (controller == nullptr)
        return nullptr;
    if (HadrixItDp* dp = HadrixItDp::getInstance(id->getType() & 0xFF); dp != nullptr)
        controller->addDataProvider(dp);
    return controller;
}

