#include "commands/dg/CpDelVD.h"

#include "commands/dg/DgCommon.h"
#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 4;
// deleteVd's answer when the volume holds an OS or file system and no
// force was given: nothing was sent.
constexpr int kHasOs = 3333;
constexpr int kSnapshotBusy = 250;
constexpr int kClearCachedData = 102;
constexpr int kClearOsBusy = 12;
// deleteVd and clearConfiguration: the firmware acted, the OS devices stayed.
constexpr int kOsDetachFailed = -2;

constexpr int kMsgDeleteVdDone = 7, kMsgDeleteJbodDone = 9;
constexpr int kMsgDeleteVdFailed = 20, kMsgDeleteJbodFailed = 22;
constexpr int kMsgNotLumatier = 52, kMsgNoDiscardCache = 53;
constexpr int kMsgVdHasOs = 55, kMsgJbodHasOs = 57;
constexpr int kMsgInvalidVd = 90, kMsgInvalidJbod = 92;

std::string message(int id) { return Resource::getInstance()->getMessage(id); }
bool alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }

std::uint16_t targetIdOf(VirtualDisk* vd)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    return id != nullptr ? id->getFullTargetId() : 0xFFFF;
}

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

} // namespace

struct CpDelVD::Run {
    const OptionQuery* query = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    bool vdKind = false;
    bool all = false;
    bool several = false; // two or more numbers, or every VD
    bool force = false;
    bool lumatier = false;
    bool discard = false;
    bool failed = false;
    bool stop = false;
    json::Object row;

    std::string kindKey() const { return vdKind ? "VD" : "JBOD"; }
};

CommandProcessor* CpDelVD::create(std::uint16_t kind) { return createForCorvane<CpDelVD>(kind); }

ArrayList<unsigned short>* CpDelVD::getTokenList() { return cpidTokenList(kCpid); }

std::string CpDelVD::getLegend() { return "VD=Virtual Drive/Logical Drive\n "; }

int CpDelVD::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CpDelVD::process");
    OptionQuery query(command->getOptionList());
    Run run;
    run.query = &query;
    run.manager = RaidManager::getInstance(controller->getController());
    if (run.manager == nullptr)
        return -1;
    run.manager->refresh();
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr)
        return -1;
    if (vdpd::has(query, parser::TOKEN_CONFIG))
        return process_vall(query);
    if (const int list = validateVDorEPDList(controller, query, "Delete", &run.vdKind, &run.all); list != 0)
        return list == kNothingConfigured ? 0 : -1;
    if (run.manager->getVdList(&run.vds) != 0 || run.vds == nullptr)
        return reportResult(-1, "", run.vdKind);
    run.manager->sortVdList(run.vds);
    run.force = vdpd::has(query, parser::TOKEN_FORCE);
    run.lumatier = vdpd::has(query, parser::TOKEN_LUMATIER);
    run.discard = vdpd::has(query, parser::TOKEN_DISCARDCACHE);
    const int token = run.vdKind ? parser::TOKEN_OBJ_VD : parser::TOKEN_OBJ_EPD;
    const int count = run.all ? run.vds->getCount() : query.getTokenCount(token);
    run.several = run.all || count >= 2;

    std::vector<std::uint32_t> handled;
    for (int i = 0; i < count && !run.stop; ++i) {
        run.row.Clear();
        std::uint16_t number = 0;
        if (run.all) {
            number = targetIdOf(run.vds->get(static_cast<std::uint16_t>(i)));
        } else {
            number = static_cast<std::uint16_t>(vdpd::value(query, token, i));
            bool repeated = false;
            for (std::uint32_t seen : handled)
                repeated = repeated || seen == number;
            if (repeated)
                continue;
        }
        handled.push_back(number);
        if (int result = 0; !deleteOne(run, number, &result))
            return result;
    }
    if (run.failed && oemWording)
        (*responseData)["Legacy Message"] = value<std::string>(getLegend());
    return reportResult(run.failed ? -1 : 0, "", run.vdKind);
}

bool CpDelVD::deleteOne(Run& run, std::uint16_t number, int* result)
{
    VirtualDisk* vd = nullptr;
    if (run.all || run.manager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(number), 0) == 1)
        for (std::uint16_t v = 0; v < run.vds->getCount() && vd == nullptr; ++v)
            if (targetIdOf(run.vds->get(v)) == number)
                vd = run.vds->get(v);
    if (vd == nullptr) {
        crtDtldStatusForLdOp(static_cast<std::uint8_t>(number), "Delete", -1,
                             message(run.vdKind ? kMsgInvalidVd : kMsgInvalidJbod), run.row, run.vdKind, false);
        detailedStatus->Insert(json::UnknownElement(run.row));
        run.failed = true;
        return true;
    }
    if (validateIsVDorEPD(vd, run.vdKind, "Delete", run.all, number, false) != 0) {
        run.failed = run.failed || !run.all;
        return true;
    }
    run.row[run.kindKey()] = value<long>(number);
    run.row["Operation"] = value<std::string>("Delete");
    run.row["Status"] = value<std::string>("Failed");
    run.row["ErrCd"] = value<long>(0);
    run.row["ErrMsg"] = value<std::string>("-");

    if (const int snapshot = vd->isSnapshotEnabled(); snapshot != 0) {
        std::string text = snapshot == 1 ? "Snapshot is Enabled"
                           : snapshot == kSnapshotBusy ? "Command failed by OS"
                                                       : getfwerrordescription(snapshot);
        run.row["ErrCd"] = value<long>(snapshot == 1 || snapshot == kSnapshotBusy ? -1 : snapshot);
        run.row["ErrMsg"] = value<std::string>(text);
        detailedStatus->Insert(json::UnknownElement(run.row));
        run.failed = true;
        run.stop = snapshot == kSnapshotBusy;
        return true;
    }
    bool sscd = false, discard = false;
    if (!checkCacheRules(run, vd, number, &sscd, &discard, result))
        return *result == 1;

    VdIdCvf id(0, number, 0xFFFF);
    int status = 0;
    if (run.force)
        status = run.manager->deleteVd(&id, sscd ? 1 : 0, 1, discard ? 1 : 0);
    else if (vd->hasOS() != 0)
        status = kHasOs;
    else
        status = run.manager->deleteVd(&id, sscd ? 1 : 0, 0, discard ? 1 : 0);
    outcomeRow(run, status, sscd);
    return true;
}

bool CpDelVD::checkCacheRules(Run& run, VirtualDisk* vd, std::uint16_t number, bool* sscd, bool* discard,
                              int* result)
{
    *sscd = vd->isVdSSCD() != 0;
    bool supported = false;
    run.adapter->isSSCSupported(&supported);
    // A rule the VD breaks: a row and the next object when several were
    // named, otherwise the end of the command.
    auto refuse = [&](const std::string& text) {
        if (!run.several) {
            *result = reportResult(-1, text, run.vdKind);
            return false;
        }
        run.row["ErrCd"] = value<long>(-1);
        run.row["ErrMsg"] = value<std::string>(text);
        detailedStatus->Insert(json::UnknownElement(run.row));
        run.failed = true;
        *result = 1;
        return false;
    };
    if (run.lumatier) {
        std::uint8_t* ids = nullptr;
        const int status = run.adapter->getSscdTargetIds(&ids, static_cast<std::uint8_t>(number));
        delete[] ids;
        if (status != 0) {
            *result = reportResult(1, "", run.vdKind);
            return false;
        }
        if (!supported) {
            *result = reportResult(-1, "Lumatier is not supported", run.vdKind);
            return false;
        }
        if (!*sscd)
            return refuse(message(kMsgNotLumatier));
    } else if (supported && *sscd) {
        return refuse("option cc|lumatier missing");
    }
    *discard = run.discard;
    if (*discard) {
        bool discardSupported = false;
        if (run.adapter->isDiscardcacheSupported(&discardSupported) != 0 || !discardSupported) {
            *result = reportResult(-1, message(kMsgNoDiscardCache), run.vdKind);
            return false;
        }
    }
    return true;
}

void CpDelVD::outcomeRow(Run& run, int status, bool sscd)
{
    std::string text = "-";
    if (status == 0 && sscd) {
        text = alternativeWords() ? "Disassociation may take some time and LMLD will be deleted Later."
                                  : "Disassociation may take some time and LMVD will be deleted Later.";
    } else if (status == 0) {
        run.row["Status"] = value<std::string>("Success");
    } else if (status == kHasOs) {
        text = message(run.vdKind ? kMsgVdHasOs : kMsgJbodHasOs);
        status = -1;
    } else if (std::string fw = getfwerrordescription(status); !fw.empty()) {
        text = fw;
    } else if (status == kOsDetachFailed) {
        text = std::string("Failed disassociating ") + (alternativeWords() ? "LD" : "VD") + " from OS";
    } else {
        text = message(kMsgDeleteVdFailed);
    }
    run.row["ErrCd"] = value<long>(status);
    run.row["ErrMsg"] = value<std::string>(text);
    detailedStatus->Insert(json::UnknownElement(run.row));
    if (status != 0)
        run.failed = true;
}

int CpDelVD::process_vall(const OptionQuery& query)
{
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    const bool force = vdpd::has(query, parser::TOKEN_FORCE);
    std::uint8_t count = 0;
    if (currentRaidManager == nullptr || currentRaidManager->getVdCount(&count) != 0)
        return reportResult(-1, "", true);
    if (count != 0) {
        const int os = currentRaidManager->isAnyVDhasOS(nullptr);
        if (os == kClearOsBusy)
            return reportResult(kClearOsBusy, message(kMsgDeleteVdFailed), true);
        if (os != 0 && !force)
            return reportResult(-1, message(kMsgVdHasOs), true);
    }
    const int status = currentRaidManager->clearConfiguration(force ? 1 : 0);
    if (status == kOsDetachFailed)
        // The configuration is gone but its OS devices are not: no success.
        return reportResult(-1, std::string("Failed disassociating ") + (alternativeWords() ? "LD" : "VD") + " from OS",
                            true);
    if (status == kClearCachedData) {
        (*responseData)["Legacy Message"] = value<std::string>("Please use 'force' option");
        return reportResult(kClearCachedData, "", true);
    }
    return reportResult(status, status == 0 ? "Configuration cleared successfully" : message(kMsgDeleteVdFailed),
                        true);
}

int CpDelVD::reportResult(int code, std::string description, bool vdKind)
{
    description = dg::completeDescription(*this, code, description,
                                          message(vdKind ? kMsgDeleteVdDone : kMsgDeleteJbodDone),
                                          message(vdKind ? kMsgDeleteVdFailed : kMsgDeleteJbodFailed));
    setError(code, description);
    handleOuput(code, description);
    return code;
}

} // namespace quovarn
