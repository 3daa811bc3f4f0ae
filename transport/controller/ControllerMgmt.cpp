#include "transport/controller/ControllerMgmt.h"

#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"
#include "transport/linux/LinuxCddp.h"
#include "transport/linux/LinuxControllerExplorer.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/LinuxCvfDataProvider.h"

#include <iterator>
#include <utility>
#include <vector>

namespace {

ArrayList<ControllerMgmt*>* g_managers = nullptr;
ArrayList<CtVendorDeviceId*>* g_vendorDeviceIds = nullptr;
bool g_classesRegistered = false;
NumberingDoubts g_numberingDoubts;

} // namespace

ControllerMgmt::ControllerMgmt()
{
    if (!g_classesRegistered) {
        g_classesRegistered = true;
        registerControllerClasses();
    }
}

ControllerMgmt::~ControllerMgmt() { releaseVendorDeviceIds(); }

ControllerMgmt* ControllerMgmt::getInstance()
{
    static ControllerMgmt instance;
    return &instance;
}

void ControllerMgmt::addControllerMgmt(ControllerMgmt* mgmt)
{
    if (g_managers == nullptr)
        g_managers = new ArrayList<ControllerMgmt*>(5);
    g_managers->add(mgmt);
}

uint16_t ControllerMgmt::getControllerMgmtCount()
{
    return g_managers != nullptr ? g_managers->getCount() : 0;
}

ControllerMgmt* ControllerMgmt::getControllerMgmtAt(uint16_t index)
{
    return g_managers != nullptr && index < g_managers->getCount() ? g_managers->get(index) : nullptr;
}

void ControllerMgmt::forgetControllerMgmtsForTest()
{
    delete g_managers;
    g_managers = nullptr;
}

void ControllerMgmt::addVendorDeviceIds(ArrayList<CtVendorDeviceId*>* ids)
{
    if (ids == nullptr)
        return;
    if (g_vendorDeviceIds == nullptr)
        g_vendorDeviceIds = new ArrayList<CtVendorDeviceId*>(4);
    for (uint16_t i = 0; i < ids->getCount(); ++i)
        g_vendorDeviceIds->add(ids->get(i));
}

void ControllerMgmt::releaseVendorDeviceIds()
{
    if (g_vendorDeviceIds == nullptr)
        return;
    for (uint16_t i = 0; i < g_vendorDeviceIds->getCount(); ++i)
        delete g_vendorDeviceIds->get(i);
    delete g_vendorDeviceIds;
    g_vendorDeviceIds = nullptr;
}

ArrayList<CtVendorDeviceId*>* ControllerMgmt::getVendorDeviceIds() { return g_vendorDeviceIds; }

ControllerMgmt* ControllerMgmt::getControllerMgmtFor(uint8_t idType)
{
    if (idType == 15 || idType == 16)
        return HxItControllerMgmt::getInstance(0);
    return LinuxControllerMgmt::getInstance();
}

ArrayList<ControllerId*>* ControllerMgmt::detect()
{
    auto* result = new ArrayList<ControllerId*>(4);
    g_numberingDoubts.clear();
    if (g_managers != nullptr) {
        ArrayList<ControllerMgmt*> empty(4);
        // Every manager's devices, side by side in the numbering: a device
        // one manager could not settle may move the numbers of another's.
        std::vector<NumberingDevice> listed;
        std::vector<NumberingDevice> unlisted;
        for (uint16_t m = 0; m < g_managers->getCount(); ++m) {
            ControllerMgmt* mgmt = g_managers->get(m);
            ArrayList<ControllerId*>* ids = mgmt->detect();
            for (uint16_t i = 0; ids != nullptr && i < ids->getCount(); ++i)
                result->add(ids->get(i));
            for (NumberingDevice& d : mgmt->takeNumberingDevices(ids))
                (d.id != nullptr && !d.countUnknown ? listed : unlisted).push_back(std::move(d));
            if (ids == nullptr) {
                empty.add(mgmt);
                continue;
            }
            delete ids;
        }
        listed.insert(listed.end(), std::make_move_iterator(unlisted.begin()), std::make_move_iterator(unlisted.end()));
        g_numberingDoubts.compute(listed);
        // Later passes ask only the managers that found controllers.
        for (uint16_t e = 0; e < empty.getCount(); ++e)
            for (uint16_t m = 0; m < g_managers->getCount(); ++m)
                if (g_managers->get(m) == empty.get(e)) {
                    g_managers->remove(m);
                    break;
                }
    }
    if (result->getCount() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}

std::vector<NumberingDevice> ControllerMgmt::takeNumberingDevices(ArrayList<ControllerId*>* ids)
{
    std::vector<NumberingDevice> out;
    for (uint16_t i = 0; ids != nullptr && i < ids->getCount(); ++i) {
        NumberingDevice d;
        d.id = ids->get(i);
        // Without a record of its own the list's order is the numbering's.
        d.chosen = NumberingPlace::at(NumberingPlace::HbaIr3, i);
        out.push_back(std::move(d));
    }
    return out;
}

const NumberingDoubts& ControllerMgmt::getNumberingDoubts() { return g_numberingDoubts; }

ArrayList<Controller*>* ControllerMgmt::createControllers(ArrayList<ControllerId*>* ids)
{
    if (ids == nullptr || ids->getCount() == 0)
        return nullptr;
    auto* controllers = new ArrayList<Controller*>(ids->getCount());
    for (uint16_t i = 0; i < ids->getCount(); ++i)
        if (Controller* c = create(ids->get(i)))
            controllers->add(c);
    return controllers;
}

Controller* ControllerMgmt::create(ControllerId* id)
{
    if (id == nullptr)
        return nullptr;
    ControllerMgmt* mgmt = getControllerMgmtFor(uint8_t(id->getType()));
    if (mgmt == nullptr || mgmt == this)
        return nullptr;
    return mgmt->create(id);
}

namespace {

// An answer that misleads for a while (a few reads) must not pass for the
// truth: each is read this many times more, and every reading must agree
// with discovery.
constexpr int kReadings = 3;

// Reads both roads' answers kReadings times, each reading through the
// road's confirm: the first difference, or empty.
template <class LinuxConfirm, class HbaConfirm>
std::string readEachTime(const ControllerId& id, std::string& subject, LinuxConfirm linuxConfirm, HbaConfirm hbaConfirm)
{
    subject.clear();
    std::string differs;
    for (int pass = 0; pass < kReadings && differs.empty(); ++pass) {
        differs = (LinuxControllerExplorer::getInstance()->*linuxConfirm)(id, subject);
        if (differs.empty() && isHxItCtrlId(&id))
            differs = (HxItControllerExplorer::getInstance()->*hbaConfirm)(id, subject);
    }
    return differs;
}

} // namespace

std::string ControllerMgmt::confirmNumbering(const ControllerId& id, std::string& subject)
{
    return readEachTime(id, subject, &LinuxControllerExplorer::confirmNumbering,
                        &HxItControllerExplorer::confirmNumbering);
}

std::string ControllerMgmt::confirmIdentity(const ControllerId& id, std::string& subject)
{
    return readEachTime(id, subject, &LinuxControllerExplorer::confirmIdentity,
                        &HxItControllerExplorer::confirmIdentity);
}

std::string ControllerMgmt::confirmPastTheLast(std::string& subject)
{
    subject.clear();
    // Every Corvane host comes before a number past the last controller,
    // as it does before any HBA.
    HxItCtrlId past(0, 0, 0, 0, 0, HX_ADAPTER_GOOD, kCtrlNotNumbered);
    past.setType(CTRL_ID_HX_IR3);
    std::string differs;
    for (int pass = 0; pass < kReadings && differs.empty(); ++pass) {
        differs = LinuxControllerExplorer::getInstance()->confirmNumbering(past, subject);
        if (differs.empty())
            differs = HxItControllerExplorer::getInstance()->confirmEveryIoc(subject);
    }
    return differs;
}

std::vector<NumberingDevice> LinuxControllerMgmt::takeNumberingDevices(ArrayList<ControllerId*>*)
{
    return LinuxControllerExplorer::getInstance()->takeNumberingDevices();
}

LinuxControllerMgmt* LinuxControllerMgmt::getInstance()
{
    static LinuxControllerMgmt instance;
    return &instance;
}

ArrayList<ControllerId*>* LinuxControllerMgmt::detect()
{
    ArrayList<CtVendorDeviceId*>* supported = getVendorDeviceIds();
    if (supported == nullptr)
        return nullptr;
    LinuxControllerExplorer* explorer = LinuxControllerExplorer::getInstance();
    if (explorer == nullptr)
        return nullptr;
    return explorer->explore(supported);
}

Controller* LinuxControllerMgmt::create(ControllerId* id)
{
    LinuxCddp* cddp = LinuxCddp::getInstance();
    if (cddp == nullptr || id == nullptr)
        return nullptr;
    // A controller the driver lists keeps its place whatever its
    // controller information answers: one that cannot be read (or whose
    // node cannot be used) still gets its controller, failed with the
    // status, so that the controllers after it keep their numbers; nothing
    // is sent to it again. No detector reads the identity, so none is
    // needed to build it.
    CddpData* data = nullptr;
    if (id->getInitFailure() == 0) {
        int status = 0;
        int osError = 0;
        data = cddp->getCddpData(id, status, &osError);
        // A busy controller makes the whole run busy: nothing runs, and it
        // gets no controller.
        if (data == nullptr && status == 250)
            return nullptr;
        if (data == nullptr) {
            debugPrint(1, "LinuxControllerMgmt::create controller information failed, status=%d", status);
            id->setInitFailure(status > 0 ? static_cast<uint32_t>(status) : 0xFFFFu);
            // No firmware status stands behind a request the OS failed.
            if (status == 0 || isOsFailureStatus(status))
                id->setInitFailureReason(osRequestFailure("controller information", osError));
        }
    }
    if (data == nullptr)
        data = new CddpData(0, 0, 0, 0);
    uint16_t code = Controller::detectType(data);
    delete data;
    if (code == kNoControllerType)
        return nullptr;
    ControllerFactory* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return nullptr;
    Controller* controller = factory->create(code, id);
    if (controller != nullptr)
        controller->addDataProvider(LinuxCvfDataProvider::getInstance());
    return controller;
}

ControllerFactory* ControllerFactory::getInstance()
{
    static ControllerFactory instance;
    return &instance;
}

void ControllerFactory::registerCreator(uint16_t typeCode, const ControllerCreator& creator)
{
    if (typeCode < kSlots)
        creators_[typeCode] = creator;
}

Controller* ControllerFactory::create(uint16_t typeCode, ControllerId* id)
{
    if (typeCode >= kSlots || !creators_[typeCode].isSet())
        return nullptr;
    return creators_[typeCode](id);
}

void registerControllerClasses()
{
    OemControllerRegistration<QtxController, Controller> r1;
    OemProtocolRaidBaseControllerRegistration<QtxSasHwrController, QtxController> r2;
    OemProtocolRaidBaseControllerRegistration<ITSasHwrController, HxItController> r3;
    OemControllerRegistration<HxItController, Controller> r4;
}

// The managers in the order discovery asks them: the Corvane driver's,
// then the in-house library's (its IR3 flavour, then its IT flavour).
void registerControllerMgmts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ControllerMgmtRegistration<LinuxControllerMgmt> linuxMgmt;
    ControllerMgmtRegistration<HxItControllerMgmt> hbaMgmt;
}
