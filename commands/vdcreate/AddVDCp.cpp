#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/UnConfiguredVd.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>

namespace quovarn {

using namespace vdcreate;
using parser::getKeyValueLong;
using parser::KeyValue;
using parser::OptionQuery;

namespace {

constexpr std::uint16_t kCorvaneKind = 7;
constexpr std::uint16_t kBlock = 512;

} // namespace

CommandProcessor* AddVDCp::create(std::uint16_t kind)
{
    static const unsigned short kinds[] = {kCorvaneKind};
    for (unsigned short k : kinds)
        if (k == kind)
            return new AddVDCp();
    return nullptr;
}

ArrayList<unsigned short>* AddVDCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_ADD_VD);
}

AddVDCp::AddVDCp()
    : userPdListListPtr_(nullptr), allSSDs(0), anySSD(0), raidLevel(0), stripSize(0), writePolicy(0),
      readPolicy(0), diskCachePolicy(0), wrCacheBadBbu(0), powerSavePolicy(0), ioPolicy(0), cbSize(0), cbMode(0),
      stripErrCode(0), spareStartIndex(0), totalDrives(0), dg_cnt(0), pd_perarray(0), nameIndex(0),
      exclusiveAccess(0), isSscd(0), oemValue(0), spareCount(0), sparePdList(nullptr), freeSpaceVd(nullptr),
      freshPdVd(nullptr)
{
}

AddVDCp::~AddVDCp()
{
    if (userPdListListPtr_ != nullptr) {
        for (std::uint16_t i = 0; i < userPdListListPtr_->getCount(); ++i)
            delete userPdListListPtr_->get(i);
        delete userPdListListPtr_;
    }
    delete freeSpaceVd;
    releaseFreshVd();
}

int AddVDCp::deleteSpaceInfoList(ArrayList<ArraySpaceInfo*>* list)
{
    for (std::uint16_t i = 0; list != nullptr && i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
    return 0;
}

int AddVDCp::reportResult(int code, const std::string& message, bool isVd, bool isEpd)
{
    std::string description = message;
    if (code == 0) {
        if (description.empty())
            description = templateText(isVd ? 4 : (isEpd ? 5 : 6));
    } else if (description.empty()) {
        if (processorCode != 0 && !descriptionText->empty())
            description = *descriptionText;
        else
            description = getfwerrordescription(code);
        if (description.empty())
            description = templateText(isVd ? 16 : (isEpd ? 18 : 19));
    } else {
        const std::string firmware = getfwerrordescription(code);
        if (!firmware.empty())
            description = firmware + ", " + description;
    }
    setError(code, description);
    return code;
}

int AddVDCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::process");
    cp_ = controller;
    ::Controller* hw = controller->getController();
    const std::uint32_t idType = hw->getControllerId()->getType();
    if (idType == CTRL_ID_HX_IT || idType == CTRL_ID_HX_IR3)
        return reportResult(-1, "Unsupported command for IT controller", true, false);
    manager_ = RaidManager::getInstance(hw);
    if (manager_ == nullptr)
        return reportResult(-1, "", true, false);
    const OptionQuery q = options(command);
    if (!GivenPdsValid(q))
        return reportResult(-1, "Invalid PDs specified", true, false);
    manager_->refresh();
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    std::uint32_t oem = 0;
    adapter->getOem(&oem);
    oemValue = static_cast<std::int32_t>(oem);
    const int code = getPropertiesFromKeyval(command, controller);
    if (code != 0)
        return code;
    if (given(q, parser::TOKEN_OBJ_EPD))
        return processEPDEach(controller, command);
    return runCreation(controller, command);
}

int AddVDCp::runCreation(CpController* controller, CmdObject* command)
{
    const OptionQuery q = options(command);
    const bool each = given(q, parser::TOKEN_EACH);
    int code = 0;
    if (!each && (code = createUserPdList(controller, command)) != 0)
        return reportResult(code, "", true, false);
    if (!given(q, parser::TOKEN_STRPSZ) && allSSDs != 0 && oemWording)
        stripSize = 7;
    if (given(q, parser::TOKEN_LUMATIER))
        return processcc(controller, command);
    std::uint8_t vdCount = 0;
    if (manager_->getVdCount(&vdCount) != 0)
        return reportResult(-1, "", true, false);
    bool r1e = false;
    if ((code = checkController(command, &r1e)) != 0)
        return code;
    if (each)
        return processR0each(controller, command);
    if ((code = checkStripAgainstController()) != 0)
        return code;
    DiskGroup* dg = nullptr;
    if ((code = validateSpans(&dg, r1e)) != 0)
        return code;

    const int sizes = q.getTokenCount(parser::TOKEN_SIZE);
    bool remaining = false;
    std::uint64_t size = 0;
    if (sizes > 0 && (code = sizeAt(command, dg, 0, &remaining, &size)) != 0)
        return code;
    const std::uint8_t afterVd =
        given(q, parser::TOKEN_AFTERLD) ? static_cast<std::uint8_t>(intOption(q, parser::TOKEN_AFTERLD)) : kNotGiven;

    VdIdCvf* newId = nullptr;
    std::uint8_t start = 0;
    if (dg == nullptr) {
        if ((code = freshPdsAllowed()) != 0)
            return code;
        code = cfgOnNewArray(controller, &newId, command);
        if (sizes > 0)
            addSizeRow(command, 0, code, false);
        if (code != 0 && code != -2 && code != -3) {
            delete newId;
            return reportResult(code, "", true, false);
        }
        if (code == -3)
            code = -1;
        start = 1;
    }
    return loopOverSizes(controller, command, start, newId, dg, afterVd, r1e, remaining, code);
}

int AddVDCp::freshPdsAllowed()
{
    bool allowed = false, notPiEligible = false;
    const int code = manager_->canCreateVdOnFreshPds(&allowed, &notPiEligible);
    if (code != 0)
        return reportResult(code, "", true, false);
    return allowed ? 0 : reportResult(11, "Configuration not allowed", true, false);
}

int AddVDCp::loopOverSizes(CpController* controller, CmdObject* command, std::uint8_t start, VdIdCvf* previous,
                           DiskGroup* group, std::uint8_t afterVd, bool r1e, bool remaining, int code)
{
    const OptionQuery q = options(command);
    const int sizes = q.getTokenCount(parser::TOKEN_SIZE);
    const std::uint8_t count = static_cast<std::uint8_t>(sizes == 0 ? 1 : sizes);
    for (std::uint8_t index = start; index < count; ++index) {
        if (index >= 1) {
            manager_->refresh();
            if (previous != nullptr && afterVd != kNotGiven)
                afterVd = previous->getTargetId();
            group = nullptr;
            if ((code = createUserPdList(controller, command)) != 0) {
                delete previous;
                return reportResult(code, "", true, false);
            }
            if ((code = validateSpans(&group, r1e)) != 0) {
                delete previous;
                return code;
            }
            if ((code = sizeAt(command, group, index, &remaining, nullptr)) != 0) {
                addInvalidSizeRow(command, index, code);
                delete previous;
                return reportResult(-1, "", true, false);
            }
        }
        bool can = false;
        code = group != nullptr ? manager_->canCreateVdOnFreeSpace(group, &can) : -1;
        if (code == -1) {
            std::memset(messageBuffer, 0, sizeof messageBuffer);
            std::snprintf(messageBuffer, sizeof messageBuffer, "No free space left on %s", dgWord());
            delete previous;
            return reportResult(-1, messageBuffer, true, false);
        }
        if (code != 0) {
            json::Object row;
            row[vdWord()] = json::TrivialType_T<std::string>(sizeText(command, index));
            row["ErrCd"] = json::TrivialType_T<long>(code);
            row["Status"] = json::TrivialType_T<std::string>("Failed");
            row["Description"] = json::TrivialType_T<std::string>(getfwerrordescription(code));
            detailedStatus->Insert(json::UnknownElement(row));
            delete previous;
            return reportResult(code, "", true, false);
        }
        delete previous;
        previous = nullptr;
        code = cfgOnFreeSpace(controller, group, &previous, index, afterVd, command);
        if (sizes > 0)
            addSizeRow(command, index, code, true);
        if (code != 0 && code != -2 && code != -3) {
            delete previous;
            return reportResult(code, "", true, false);
        }
        if (code == -3)
            code = -1;
    }
    delete previous;
    return reportResult(code, "", true, false);
}

int AddVDCp::checkController(CmdObject* command, bool* r1e)
{
    const OptionQuery q = options(command);
    Adapter* adapter = nullptr;
    int code = manager_->getAdapter(&adapter);
    if (code != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    if ((code = adapter->isEnhancedRaid1Esupported(r1e)) != 0)
        return reportResult(code, "", true, false);
    bool pi = false;
    if ((code = adapter->isPISupported(&pi)) != 0)
        return reportResult(code, "", true, false);
    if (given(q, parser::TOKEN_PI) && !pi) {
        std::memset(messageBuffer, 0, sizeof messageBuffer);
        std::snprintf(messageBuffer, sizeof messageBuffer, "Controller does not support %s.", protectionWord());
        return reportResult(-1, messageBuffer, true, false);
    }
    KeyValue* type = q.getKeyValue(parser::TOKEN_RAID_TYPE, 0);
    const bool enhancedTen = *r1e && type != nullptr && type->getValue() == "10" && totalDrives >= 4;
    if (raidLevel >= 10 && raidLevel != kNotGiven && dg_cnt < 2 && !enhancedTen)
        return reportResult(30, "Cannot create configuration with 1 span", true, false);
    if (given(q, parser::TOKEN_SIZE) && dg_cnt >= 2) {
        bool slicing = false;
        adapter->isSlicingSupportedWithSpanning(&slicing);
        if (!slicing)
            return reportResult(3, "Slicing not allowed", true, false);
    }
    if (allSSDs != 0 && (powerSavePolicy == 2 || powerSavePolicy == 6))
        return reportResult(-1, "Invalid power savings level input", true, false);
    bool manual = false, supported = false, full = false;
    adapter->isManualSSCAssociation(&manual);
    adapter->checkSSCSize(&supported, &full);
    if (given(q, parser::TOKEN_CACHEVD)) {
        if (!supported)
            return reportResult(-1, "Controller has no Lumatier support", true, false);
        if (!manual)
            return reportResult(-1, "Controller doesn't support manual Lumatier Association", true, false);
    }
    return 0;
}

int AddVDCp::checkStripAgainstController()
{
    Adapter* adapter = nullptr;
    ArrayList<std::uint8_t>* valid = nullptr;
    bool found = false;
    if (manager_->getAdapter(&adapter) == 0 && adapter != nullptr && adapter->getValidStrpSzLst(&valid) == 0)
        for (std::uint16_t i = 0; valid != nullptr && i < valid->getCount(); ++i)
            found = found || valid->get(i) == stripSize;
    delete valid;
    if (found)
        return 0;
    stripErrCode = 3;
    return reportResult(-1, "Controller Doesn't support the given Strip size\n", true, false);
}

int AddVDCp::validateSpans(DiskGroup** dg, bool r1e)
{
    const bool relaxed = r1e && (raidLevel == kRaid1 || raidLevel == kRaid10) && pd_perarray >= 3;
    const int r = manager_->validatePdLists(userPdListListPtr_, dg, relaxed ? 1 : 0);
    return r == 0 ? 0 : reportResult(mapPdListResult(r), "", true, false);
}

int AddVDCp::sizeAt(CmdObject* command, DiskGroup* dg, std::uint8_t index, bool* remaining, std::uint64_t* blocks)
{
    const OptionQuery q = options(command);
    KeyValue* option = q.getKeyValue(parser::TOKEN_SIZE, index);
    std::uint64_t size = 0;
    if (option != nullptr && option->getValue() == "REMAINING") {
        if (dg == nullptr)
            return reportResult(-1, templateText(17), true, false);
        *remaining = true;
        if (userPdListListPtr_ == nullptr || userPdListListPtr_->getCount() == 0 ||
            userPdListListPtr_->get(0)->getCount() == 0)
            return reportResult(-1, "", true, false);
        std::uint16_t bs = 0;
        userPdListListPtr_->get(0)->get(0)->getBlockSize(&bs);
        size = dg->getFreeSpace();
        if (bs != 0)
            size *= bs / kBlock;
    } else {
        size = static_cast<std::uint64_t>(getKeyValueLong(option));
    }
    if (blocks != nullptr)
        *blocks = size;
    const int drives = q.getTokenCount(parser::TOKEN_OBJ_PD);
    if (validateUserGivenSize(cp_, command, size, static_cast<std::uint16_t>(drives), *remaining) != 0)
        return -1;
    return 0;
}

std::string AddVDCp::sizeText(CmdObject* command, std::uint8_t index)
{
    const OptionQuery q = options(command);
    const std::uint64_t blocks = static_cast<std::uint64_t>(getKeyValueLong(q.getKeyValue(parser::TOKEN_SIZE, index)));
    char text[kSizeTextBytes] = {};
    if (oemWording)
        formatSizeIec(blocks / 2, text);
    else
        formatSize(blocks / 2, text);
    return text;
}

void AddVDCp::addSizeRow(CmdObject* command, std::uint8_t index, int code, bool freeSpace)
{
    json::Object row;
    row[vdWord()] = json::TrivialType_T<std::string>(sizeText(command, index));
    row["ErrCd"] = json::TrivialType_T<long>(code);
    std::string description = "None";
    if (code != 0) {
        description = getfwerrordescription(code);
        if (description.empty() && code == -2)
            description = freeSpace ? "Failed exposing to OS" : "Failed while adding the configuration to OS";
        if (description.empty())
            description = templateText(16);
    }
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failed");
    row["Description"] = json::TrivialType_T<std::string>(description);
    detailedStatus->Insert(json::UnknownElement(row));
}

void AddVDCp::addInvalidSizeRow(CmdObject* command, std::uint8_t index, int code)
{
    json::Object row;
    row[vdWord()] = json::TrivialType_T<std::string>(sizeText(command, index));
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["Status"] = json::TrivialType_T<std::string>("Failed due to invalid size");
    detailedStatus->Insert(json::UnknownElement(row));
}

} // namespace quovarn
