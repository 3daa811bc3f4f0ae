/*
 * Passes firmware requests to the first data provider that takes their kind, fetches PCI blocks,
 * and answers which controller type a device has. Detectors and the HBA provider lookup live in
 * file-level state shared by all controllers, so they must be registered before the calls that
 * rely on them. Constructors append type codes from general to specific, and matchType reads that
 * list backwards to find the closest match. The end of the file words OS failures and gathers the
 * doubts about a controller's number.
 */
#include "transport/controller/Controller.h"

#include <cstring>

#include "transport/linux/LinuxCddp.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/DataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace {

// Each class's own detector list, null until a detector is registered.
DetectListSlot g_controllerDetectors;
DetectListSlot g_qtxDetectors;
DetectListSlot g_qtxSasHwrDetectors;
DetectListSlot g_hxItDetectors;
// Separate from the list above although both classes use code 15: a detector registered for one
// class is not consulted for the other.
DetectListSlot g_itSasHwrDetectors;

// Subclass detectors answer for themselves when nothing is registered under them.
uint16_t detectOrOwn(const DetectListSlot& slot, CddpData* data, uint16_t own)
{
    // An empty list counts like a missing one. Once a detector is registered its list has the last
    // word: own is not used even if the list finds no match.
    ControllerDetectMethodList* list = slot.get();
    if (list != nullptr && list->getCount() != 0)
        return list->detect(data);
    return own;
}

// The vendor ids of the boards: the maker's own and the OEM firm's.
constexpr uint16_t kMakerVendorId = 0x1F5C;
constexpr uint16_t kOemVendorId = 0x1E91;

// Reads the list from the last code to the first and answers the first code
// the other list contains.
uint16_t matchFromLast(const ControllerTypeList& own, const ControllerTypeList& types)
{
    // The index is an int because an unsigned one could never drop below 0 to end the loop. For
    // example, own codes 0, 1, 4, 2, 5, 10, 11, 7 against a list of 0 and 5 answer 5, since 7, 11
    // and 10 are passed over first.
    for (int i = int(own.getCount()) - 1; i >= 0; --i) {
        uint16_t code = own.get(uint16_t(i));
        if (types.contains(code))
            return code;
    }
    return 255;
}

} // namespace

bool isSwrUnsupportedDcmd(uint32_t opcode)
{
    return opcode == 0x01090100 || opcode == 0x01090200 || opcode == 0x01140100 ||
           opcode == 0x01140200;
}

// Keeps the id as a plain pointer and does not delete it, so the id must outlive the controller.
// Code 0 goes in first, ahead of those the derived constructors add.
Controller::Controller(ControllerId* id) : typeList_(32), id_(id), providers_(4)
{
    addTypeCode(kTypeCode);
}

Controller::~Controller() = default;

int Controller::execute(DpParams* request)
{
    if (request == nullptr)
        return -1;
    const uint8_t kind = request->getKind();
    // Set before any decision, so even a request that is refused below carries this controller's
    // id.
    request->setCtrlId(getControllerId());
    if (kind == REQ_DCMD) {
        // The cast gives null when a request of this kind is of another class; it then goes to the
        // providers like the rest.
        auto* dcmd = dynamic_cast<DcmdCvfDpParams*>(request);
        ControllerId* id = getControllerId();
        if (dcmd != nullptr && id != nullptr && id->getType() == CTRL_ID_SWR_NODE &&
            isSwrUnsupportedDcmd(dcmd->getOpcode()))
            return kSwrUnsupportedResult;
    }
    // The order of addDataProvider decides: the first provider that can handle the kind gives the
    // final result, and later ones are not tried if it fails.
    for (uint16_t i = 0; i < providers_.getCount(); ++i) {
        DataProvider* provider = providers_.get(i);
        if (provider != nullptr && provider->canHandle(kind))
            return provider->execute(request);
    }
    return -1;
}

namespace {
Controller::HbaDetectorDataProviderFor g_hbaCddpFor = nullptr;
}

void Controller::setHbaDetectorDataProvider(HbaDetectorDataProviderFor providerFor) { g_hbaCddpFor = providerFor; }

// Fills the member block first and copies it out only on success, so the caller's buffer stays
// untouched on failure. The buffer must hold sizeof pciInfo_ bytes.
int Controller::getPciInfo(uint8_t* out112)
{
    if (out112 == nullptr)
        return -1;
    ControllerId* id = getControllerId();
    if (id != nullptr && (id->getType() == CTRL_ID_HX_IT || id->getType() == CTRL_ID_HX_IR3)) {
        // An HBA's id is not a Linux id: its block comes from the HBA road.
        ControllerDetectorDataProvider* hba = g_hbaCddpFor != nullptr ? g_hbaCddpFor(id) : nullptr;
        if (hba == nullptr)
            return -1;
        int rc = hba->getPciInfo(id, reinterpret_cast<uint8_t*>(&pciInfo_));
        // Only the low byte is passed on, so a provider's -1 comes back as 255, while -1 from this
        // method means that no provider was reached.
        if (rc != 0)
            return uint8_t(rc);
        std::memcpy(out112, &pciInfo_, sizeof pciInfo_);
        return 0;
    }
    LinuxCddp* cddp = LinuxCddp::getInstance();
    if (cddp == nullptr)
        return -1;
    int rc = cddp->getPciInfo(getControllerId(), reinterpret_cast<uint8_t*>(&pciInfo_));
    if (rc != 0)
        return uint8_t(rc);
    std::memcpy(out112, &pciInfo_, sizeof pciInfo_);
    return 0;
}

// Unlike the subclasses, the base has no code of its own to fall back on: without registered
// detectors it answers kNoControllerType.
uint16_t Controller::detectType(CddpData* data)
{
    ControllerDetectMethodList* list = g_controllerDetectors.get();
    return list != nullptr ? list->detect(data) : kNoControllerType;
}

void Controller::registerDetectMethod(const Detector& d) { g_controllerDetectors.registerDetector(d); }

uint16_t QtxController::detectType(CddpData* data)
{
    return detectOrOwn(g_qtxDetectors, data, kTypeCode);
}

void QtxController::registerDetectMethod(const Detector& d) { g_qtxDetectors.registerDetector(d); }

// Controller is a virtual base, so this class initialises it and the Controller(id) in the
// intermediate constructors is skipped. Code 0 is thus added once, and the list ends up as 0, 1,
// 4, 2, 5, 10, 11, 7.
QtxSasHwrController::QtxSasHwrController(ControllerId* id)
    : Controller(id), QtxController(id), SasController(id), HwrController(id)
{
    addTypeCode(kTypeCode);
}

const char* QtxSasHwrController::getName() const
{
    static const std::string name = "QTX Sas Controller";
    return name.c_str();
}

uint16_t QtxSasHwrController::matchType(const ControllerTypeList& types) const
{
    return matchFromLast(getTypeList(), types);
}

Controller* QtxSasHwrController::create(ControllerId* id) { return new QtxSasHwrController(id); }

// Each call builds a new list with new entries, which the caller takes over. Device 0x0411 appears
// under both vendor ids, giving 15 pairs.
ArrayList<CtVendorDeviceId*>* QtxSasHwrController::getVendorDeviceIds()
{
    static const uint16_t kDevices[14] = {0x0411, 0x0413, 0x0415, 0x0421, 0x0423, 0x0425, 0x0431,
                                          0x0433, 0x0435, 0x0441, 0x0443, 0x0445, 0x0451, 0x0453};
    auto* list = new ArrayList<CtVendorDeviceId*>(4);
    list->add(new CtVendorDeviceId(kOemVendorId, 0x0411));
    for (uint16_t device : kDevices)
        list->add(new CtVendorDeviceId(kMakerVendorId, device));
    return list;
}

uint16_t QtxSasHwrController::detectType(CddpData* data)
{
    return detectOrOwn(g_qtxSasHwrDetectors, data, kTypeCode);
}

void QtxSasHwrController::registerDetectMethod(const Detector& d)
{
    g_qtxSasHwrDetectors.registerDetector(d);
}

HxItController::HxItController(ControllerId* id) : Controller(id), OemController(id)
{
    addTypeCode(kTypeCode);
}

const char* HxItController::getName() const
{
    static const std::string name = "Hadrix IT Controller";
    return name.c_str();
}

Controller* HxItController::create(ControllerId* id) { return new HxItController(id); }

uint16_t HxItController::detectType(CddpData* data)
{
    return detectOrOwn(g_hxItDetectors, data, kTypeCode);
}

void HxItController::registerDetectMethod(const Detector& d) { g_hxItDetectors.registerDetector(d); }

// The list becomes 0, 1, 15, 2, 5, 10, 11, 15: the base and this class both add 15, and add does
// not drop duplicates.
ITSasHwrController::ITSasHwrController(ControllerId* id)
    : Controller(id), HxItController(id), SasController(id), HwrController(id)
{
    addTypeCode(kTypeCode);
}

const char* ITSasHwrController::getName() const
{
    static const std::string name = "Hadrix Sas Controller";
    return name.c_str();
}

uint16_t ITSasHwrController::matchType(const ControllerTypeList& types) const
{
    return matchFromLast(getTypeList(), types);
}

Controller* ITSasHwrController::create(ControllerId* id) { return new ITSasHwrController(id); }

ArrayList<CtVendorDeviceId*>* ITSasHwrController::getVendorDeviceIds()
{
    auto* list = new ArrayList<CtVendorDeviceId*>(4);
    list->add(new CtVendorDeviceId(kMakerVendorId, 0x00A1));
    list->add(new CtVendorDeviceId(kMakerVendorId, 0x00A2));
    return list;
}

uint16_t ITSasHwrController::detectType(CddpData* data)
{
    return detectOrOwn(g_itSasHwrDetectors, data, kTypeCode);
}

void ITSasHwrController::registerDetectMethod(const Detector& d)
{
    g_itSasHwrDetectors.registerDetector(d);
}

std::string osRequestFailure(const char* request, int osError)
{
    // Without an errno there is no OS text to quote. With one, on Linux, errno 5 for a request "X"
    // reads "the X request failed: Input/output error (errno 5)".
    if (osError == 0)
        return std::string("the ") + request + " request could not be sent";
    return std::string("the ") + request + " request failed: " + std::strerror(osError) + " (errno " +
           std::to_string(osError) + ")";
}

void ControllerId::addNumberDoubt(const std::string& subject, const std::string& reason, uint32_t mayName)
{
    // Merged before the early returns, so a repeated reason still widens the set of types the
    // number may name.
    mayName_ |= mayName;
    if (!isNumberInDoubt()) {
        doubtSubject_ = subject;
        doubtReason_ = reason;
        return;
    }
    // A reason already contained in the text adds neither itself nor its subject. Otherwise both
    // grow: "ioc 1"/"busy" followed by "ioc 2"/"reset" becomes "ioc 1 and ioc 2" and "busy;
    // reset".
    if (doubtReason_.find(reason) != std::string::npos)
        return;
    doubtSubject_ += " and " + subject;
    doubtReason_ += "; " + reason;
}
