#include "commands/pdstate/SetDrvStateCp.h"

#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 33;
constexpr std::uint32_t kOpTaskManagement = 0x0200E100;

constexpr std::uint16_t kStateGood = 0, kStateOffline = 16, kStateOnline = 24, kStateJbod = 64;
// Not a firmware state: the drive is to become an EPD.
constexpr std::uint16_t kRequestEpd = 65;

constexpr int kMsgSetJbod = 63, kMsgJbodWithOs = 64, kMsgJbodForce = 65, kMsgNotJbod = 66;

constexpr const char* kNotAllowed = "Operation not allowed.";
constexpr const char* kEpdHasOs = "JBOD has OS/FS, Use 'force' option.";

} // namespace

CommandProcessor* SetDrvStateCp::create(std::uint16_t kind) { return createForCorvane<SetDrvStateCp>(kind); }

ArrayList<unsigned short>* SetDrvStateCp::getTokenList() { return cpidTokenList(kCpid); }

int SetDrvStateCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetDrvStateCp::process");
    int result = 0;
    if (!openAdapter(controller, command, &result))
        return result;
    ArrayList<PhysicalDevice*> drives(4);
    if (int found = extractDriveList(controller, command, &drives, nullptr); found != 0) {
        handleOuput(-1, "No drive found!");
        return found;
    }
    code_ = detailedStatus->Empty() ? 0 : -1;
    if (has(parser::TOKEN_BOOTDRIVE) && has(parser::TOKEN_ON) && drives.getCount() > 1)
        return handleOuput(-1, "Only one drive can be set as Boot Drive.");
    for (std::uint16_t i = 0; i < drives.getCount(); ++i)
        runDrive(drives.get(i));
    debugPrint(3, "Exiting SetDrvStateCp::process code=%d", code_);
    return handleOuput(code_, "");
}

bool SetDrvStateCp::openAdapter(CpController* controller, CmdObject* command, int* result)
{
    cp_ = controller;
    command_ = command;
    if (command == nullptr) {
        *result = handleOuput(-1, "");
        return false;
    }
    const std::uint32_t idType = controller->getController()->getControllerId()->getType();
    if (idType == CTRL_ID_HX_IT || idType == CTRL_ID_HX_IR3) {
        *result = handleOuput(-1, "Unsupported command for IT controller");
        return false;
    }
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    currentRaidManager = RaidManager::getInstance(controller->getController());
    if (currentRaidManager == nullptr || currentRaidManager->getAdapter(&adapter_) != 0 || adapter_ == nullptr) {
        *result = handleOuput(-1, "Memory Allocation Failed");
        return false;
    }
    // An unreadable mode is kept with its status: a JBOD request is then refused.
    jbodMode_ = 0;
    jbodStatus_ = adapter_->getJBODState(&jbodMode_);
    return true;
}

bool SetDrvStateCp::has(int token) const
{
    OptionQuery query(command_->getOptionList());
    return vdpd::has(query, token);
}

SetDrvStateCp::Sub SetDrvStateCp::chooseSubCommand() const
{
    static const struct {
        int token;
        Sub sub;
    } kOrder[] = {{parser::TOKEN_BOOTDRIVE, Sub::BootDrive}, {parser::TOKEN_ONLINE, Sub::Online},
                  {parser::TOKEN_OFFLINE, Sub::Offline},     {parser::TOKEN_JBOD, Sub::Jbod},
                  {parser::TOKEN_GOOD, Sub::Good},           {parser::TOKEN_TASKMGMT, Sub::TaskMgmt},
                  {parser::TOKEN_MISSING, Sub::Missing},     {parser::TOKEN_SECURITY, Sub::Security},
                  {parser::TOKEN_DELETE, Sub::DeleteJbod}};
    for (const auto& entry : kOrder)
        if (has(entry.token))
            return entry.sub;
    return Sub::None;
}

std::string SetDrvStateCp::message(int id)
{
    std::snprintf(messageBuffer, sizeof messageBuffer, "%s", Resource::getInstance()->getMessage(id));
    return messageBuffer;
}

void SetDrvStateCp::fail(DriveRun& run, int code, const std::string& text)
{
    crtDtldStatusForPd(run.name, text, code);
    noteFirstFailure(code_, code);
    run.done = true;
}

void SetDrvStateCp::runDrive(PhysicalDevice* pd)
{
    DriveRun run;
    run.pd = pd;
    std::uint16_t enclosure = 0xFFFF;
    std::uint8_t slot = 0;
    bool epd = false;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    pd->getFwState(&run.state);
    pd->isPdEpd(&epd);
    run.epd = epd;
    run.name = vdpd::driveName(getCurrentCtrlNumber(), enclosure, slot);

    const Sub sub = chooseSubCommand();
    if (!prepare(sub, run))
        return;
    if (!run.valid) {
        fail(run, -1, kNotAllowed);
        return;
    }
    if (run.state == run.requested) {
        fail(run, -1, "Already in requested state.");
        return;
    }
    act(sub, run);
    if (run.done)
        return; // the action refused the drive with a row of its own
    noteFirstFailure(code_, run.status);
    resultRow(run.name, run.status, nullptr);
}

bool SetDrvStateCp::prepare(Sub sub, DriveRun& run)
{
    // A question that cannot be answered is no permission.
    std::uint8_t answer = 0;
    auto ask = [&run, &answer](int status) { run.valid = status == 0 && answer != 0; };
    switch (sub) {
    case Sub::BootDrive:
        *operationNameText = has(parser::TOKEN_ON) ? "Set Drive Boot Drive" : "Unset Drive Boot Drive";
        if (run.state != kStateJbod && !run.epd) {
            fail(run, -1, message(kMsgNotJbod));
            return false;
        }
        return true;
    case Sub::Online:
        *operationNameText = "Set Drive Online";
        ask(run.pd->isPdValidToMakeOnLine(&answer));
        run.requested = kStateOnline;
        return true;
    case Sub::Offline:
        *operationNameText = "Set Drive Offline";
        ask(run.pd->isPdValidToMakeOffLine(&answer));
        run.requested = kStateOffline;
        return true;
    case Sub::Jbod:
        *operationNameText = message(kMsgSetJbod);
        if (jbodStatus_ != 0) {
            char text[256] = {};
            getFWErrorMsg(jbodStatus_, text);
            fail(run, jbodStatus_, text);
            return false;
        }
        if (jbodMode_ != 0) {
            ask(run.pd->isMakesystemAllowed(&answer));
            run.requested = kStateJbod;
        } else {
            run.requested = kRequestEpd;
        }
        return true;
    case Sub::Good:
        *operationNameText = "Set Drive Good";
        ask(run.pd->isPdValidToMakeUnConigured(&answer));
        run.requested = kStateGood;
        if (run.state == kStateJbod && !has(parser::TOKEN_FORCE)) {
            fail(run, -1, message(run.pd->scanPdPartitions() != 0 ? kMsgJbodWithOs : kMsgJbodForce));
            return false;
        }
        if (run.epd)
            run.valid = true;
        return true;
    case Sub::TaskMgmt: {
        *operationNameText = "Drive Task MGMT";
        const std::uint8_t type = has(parser::TOKEN_STOP) ? 1 : has(parser::TOKEN_RESET) ? 2 : 3;
        run.status = sendTaskManagement(run.pd, type);
        return true;
    }
    case Sub::Missing:
        ask(run.pd->isPdValidToMarkMising(&answer));
        return true;
    case Sub::Security:
        ask(run.pd->isenableSecurityOnJBODAllowed(&answer));
        if (run.epd)
            run.valid = true;
        return true;
    case Sub::DeleteJbod:
        *operationNameText = "Delete JBOD Drive";
        run.valid = run.epd || run.state == kStateJbod;
        return true;
    case Sub::None:
        break;
    }
    run.valid = false;
    return true;
}

void SetDrvStateCp::act(Sub sub, DriveRun& run)
{
    switch (sub) {
    case Sub::BootDrive:
        run.status = bootDrive(run);
        return;
    case Sub::Missing:
        *operationNameText = "Set Drive Missing";
        run.status = run.pd->markMissing();
        return;
    case Sub::TaskMgmt:
        return;
    case Sub::Security:
        *operationNameText = "Set JBOD Security On";
        run.status = jbodSecurity(run);
        return;
    case Sub::DeleteJbod:
    case Sub::Good:
        run.status = leaveJbod(run);
        return;
    default:
        break;
    }
    run.status = run.requested == kRequestEpd ? run.pd->makeDriveAsEPD()
                                              : run.pd->setState(static_cast<std::uint8_t>(run.requested));
}

VirtualDisk* SetDrvStateCp::epdVolume(DriveRun& run)
{
    VirtualDisk* vd = nullptr;
    if (run.pd->getPdVdConfig(&vd) != 0 || vd == nullptr) {
        fail(run, -1, kNotAllowed);
        return nullptr;
    }
    return vd;
}

int SetDrvStateCp::bootDrive(DriveRun& run)
{
    int status = adapter_->beginBIOSDataUpdate();
    if (status != 0)
        return status;
    if (has(parser::TOKEN_ON)) {
        if (run.epd) {
            VirtualDisk* vd = epdVolume(run);
            if (vd == nullptr)
                return -1;
            status = adapter_->setBootVd(vd);
        } else {
            status = adapter_->setBootVd(run.pd);
        }
    } else {
        status = adapter_->unsetBootVd();
    }
    // The BIOS data go back only after every step before succeeded.
    return status != 0 ? status : adapter_->endBIOSDataUpdate();
}

int SetDrvStateCp::jbodSecurity(DriveRun& run)
{
    if (!run.epd)
        return run.pd->setJBODSecure();
    VirtualDisk* vd = epdVolume(run);
    return vd == nullptr ? -1 : vd->makeSecure();
}

int SetDrvStateCp::leaveJbod(DriveRun& run)
{
    const bool force = has(parser::TOKEN_FORCE);
    if (run.epd) {
        VirtualDisk* vd = epdVolume(run);
        if (vd == nullptr)
            return -1;
        if (!force && vd->hasOS() != 0) {
            fail(run, -1, kEpdHasOs);
            return -1;
        }
        auto* id = dynamic_cast<VdId*>(vd->getId());
        return id == nullptr ? -1 : currentRaidManager->deleteVd(id, 0, 0, 0);
    }
    // Only the deletion gets here without force on a JBOD: good refused it earlier.
    if (!force && run.pd->scanPdPartitions() != 0) {
        fail(run, -1, message(kMsgJbodWithOs));
        return -1;
    }
    return run.pd->setState(kStateGood);
}

int SetDrvStateCp::sendTaskManagement(PhysicalDevice* pd, std::uint8_t type)
{
    std::uint16_t deviceId = 0;
    if (int status = pd->getDeviceId(&deviceId); status != 0)
        return status;
    DcmdMbox mbox;
    mbox.b[0] = static_cast<std::uint8_t>(deviceId);
    mbox.b[1] = static_cast<std::uint8_t>(deviceId >> 8);
    mbox.b[3] = type;
    DcmdCvfDpPrvParams request(kOpTaskManagement, mbox, nullptr, 0, 0, 0);
    return cp_->getController()->execute(&request);
}

} // namespace quovarn
