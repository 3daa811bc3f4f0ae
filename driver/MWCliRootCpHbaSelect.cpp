// The base processor's drive selection on an HBA: the enclosure and slot
// parts of an object path turned into library device ids over the
// library's drive and enclosure lists. Parts that name nothing become
// "Detailed Status" rows; a selection that finds nothing prints the
// document itself, and so does one whose lists could not be read (with
// the failed read's code: nothing is selected then).

#include "driver/MWCliRootCp.h"

#include "driver/CpController.h"
#include "driver/ITCpFrame.h"
#include "driver/SelectionIndex.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtils.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr int kAll = parser::TOKEN_OBJ_ALL;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr std::uint16_t kNoDevice = 0xFFFF;
constexpr std::uint32_t kEnclConfigBytes = 2048;

int optionValue(const OptionQuery& query, int token, int n)
{
    const KeyValue* option = query.getKeyValue(token, n);
    return option == nullptr ? 0 : parser::getKeyValueInt(option);
}

std::string named(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The answers of an enclosure's configuration page (request 8/0) that say
// the number names no enclosure: no such device, or a device that is none.
bool enclosureAbsent(int code)
{
    return code == static_cast<int>(hadrix::HX_ERR_DEVICE_NOT_FOUND) ||
           code == static_cast<int>(hadrix::HX_ERR_INVALID_CMD);
}

// A drive of enclosure e: not the enclosure's own device.
bool inEnclosure(const hba::HbaDriveRecord& r, std::uint16_t e)
{
    return r.deviceId != kNoDevice && r.pathEnclId == e && r.deviceId != r.pathEnclId;
}

} // namespace

int MWCliRootCp::sortDriveRecords(const ::HX_PD_LIST_BUFFER& list, std::vector<hba::HbaDriveRecord>& records)
{
    records = hba::createSortedPdData(list);
    return 0;
}

int MWCliRootCp::GetEnclConfigInfo(int kind, std::uint16_t enclDeviceId, std::uint32_t ctrlId)
{
    HadrixItDp* dp = hba::flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::vector<std::uint8_t> answer(kEnclConfigBytes, 0);
    hadrix::HX_LIB_REQUEST request =
        hba::libRequest(hadrix::HX_ENCL_CMD_TYPE, hadrix::HX_GET_ENCL_CONFIG, ctrlId, answer.data(), kEnclConfigBytes);
    request.deviceId = enclDeviceId;
    return hba::send(dp, request);
}

int MWCliRootCp::slExtractDriveList(CpController* controller, CmdObject* command, ArrayList<unsigned short>* deviceIds)
{
    debugPrint(3, "Entering MWCliRootCp::slExtractDriveList");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const int ctrl = hba.ctrlNumber;

    auto list = std::make_unique<::HX_PD_LIST_BUFFER>();
    std::memset(list.get(), 0, sizeof *list);
    const int listed = ITUtils::GetPdList(hba.kind, hba.ctrlId, list.get());
    debugPrint(4, "MWCliRootCp::slExtractDriveList GetPdList return with %d", listed);
    // A list that could not be read is no controller without drives.
    if (listed != 0)
        return reportListUnread(listed, kDrivesUnread);
    if (hba::pdListCount(*list) == 0)
        return -1;

    replacePdInfoList();

    OptionQuery query(command->getOptionList());
    const bool allSlots = optionValue(query, parser::TOKEN_OBJ_SLOT, 0) == kAll;
    const int firstEncl = optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, 0);
    const bool allEncl = firstEncl == kAll;
    const std::vector<std::uint8_t> slots = namedSlots(query);

    EnclRecord* rawEnclosures = nullptr;
    std::uint32_t enclCount = 0;
    const int enclResult = ITUtils::GetCLIEnclListFunc(hba.kind, hba.ctrlId, &rawEnclosures, &enclCount, 0);
    std::unique_ptr<EnclRecord[]> enclosures(rawEnclosures);
    // Nor is an enclosure list that could not be read one without enclosures.
    if (enclResult != 0)
        return reportEnclosuresUnread(enclResult);

    // Named enclosures: each one's configuration page answers, or says the
    // enclosure is not there; any other answer leaves unknown whether it
    // is, and the selection ends there with nothing selected.
    std::vector<int> checks;
    if (!allEncl && static_cast<std::uint16_t>(firstEncl) != kNoEnclosure) {
        const int enclOptions = query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE);
        for (int n = 0; n < enclOptions; ++n) {
            const auto e = static_cast<std::uint16_t>(optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, n));
            const int checked = GetEnclConfigInfo(hba.kind, e, hba.ctrlId);
            if (checked != 0 && !enclosureAbsent(checked))
                return reportEnclosuresUnread(checked);
            checks.push_back(checked);
        }
    }

    std::vector<hba::HbaDriveRecord> records;
    sortDriveRecords(*list, records);

    // A drive of enclosure e (kNoEnclosure: of none).
    auto matches = [](const hba::HbaDriveRecord& r, std::uint16_t e) {
        return e == kNoEnclosure ? r.pathEnclId == kNoEnclosure && r.deviceId != kNoDevice : inEnclosure(r, e);
    };
    DriveSlotIndex<std::uint16_t> bySlot;
    for (const hba::HbaDriveRecord& r : records)
        if (matches(r, r.pathEnclId))
            bySlot.add(r.pathEnclId, static_cast<std::uint8_t>(r.slot), r.deviceId);
    auto takeSlots = [&](std::uint16_t e) {
        if (allSlots) {
            for (const hba::HbaDriveRecord& r : records)
                if (matches(r, e))
                    deviceIds->add(r.deviceId);
            return;
        }
        for (const std::uint8_t slot : slots) {
            const std::vector<std::uint16_t>& found = bySlot.at(e, slot);
            for (const std::uint16_t deviceId : found)
                deviceIds->add(deviceId);
            if (found.empty())
                crtDtldStatusForPd(e == kNoEnclosure ? named("/c%d/s%d", ctrl, slot)
                                                     : named("/c%d/e%d/s%d", ctrl, e, slot),
                                   "Drive not found", -1);
        }
    };

    if (static_cast<std::uint16_t>(firstEncl) == kNoEnclosure) {
        takeSlots(kNoEnclosure);
        if (deviceIds->getCount() == 0)
            return reportNoDrive(allSlots ? named("/c%d/sall", ctrl) : std::string());
        return 0;
    }

    if (!allEncl) {
        int pending = 0;
        for (std::size_t n = 0; n < checks.size(); ++n) {
            const auto e =
                static_cast<std::uint16_t>(optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, static_cast<int>(n)));
            pending = checks[n];
            if (pending != 0) {
                enclNotFound = true;
                const std::string object =
                    allSlots ? named("/c%d/e%d/sall", ctrl, e)
                             : named("/c%d/e%d/s%d", ctrl, e, optionValue(query, parser::TOKEN_OBJ_SLOT, 0) & 0xFF);
                crtDtldStatusForPd(object, named("Enclosure %d not found", e), -1);
                continue;
            }
            takeSlots(e);
        }
        if (deviceIds->getCount() == 0) {
            handleOuput(-1, "No drive found!");
            return -1;
        }
        return pending;
    }

    if (enclCount == 0) {
        handleOuput(1, "No Enclosure found.");
        return -1;
    }
    for (std::uint32_t i = 0; i < enclCount; ++i)
        takeSlots(enclosures[i].deviceId);
    return 0;
}

int MWCliRootCp::slExtractVDList(CpController* controller, CmdObject* command, ArrayList<unsigned short>* targetIds)
{
    debugPrint(3, "Entering MWCliRootCp::slExtractVDList");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    auto list = std::make_unique<HX_LD_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    const int listed = ITUtils::GetLdList(hba.kind, hba.ctrlId, list.get());
    debugPrint(4, "MWCliRootCp::slExtractVDList GetldList return with %d", listed);
    if (listed != 0)
        return reportListUnread(listed, kVdsUnread);
    // Never more entries than the list holds, whatever count it states.
    const std::uint32_t stated = list->count;
    const std::uint32_t count = std::min<std::uint32_t>(stated, hadrix::KR_MAX_LDS);
    if (count == 0)
        return -1;

    OptionQuery query(command->getOptionList());
    if (optionValue(query, parser::TOKEN_OBJ_VD, 0) == kAll) {
        for (std::uint32_t i = 0; i < count; ++i)
            targetIds->add(list->ld[i].targetId);
        return 0;
    }
    const int vdOptions = query.getTokenCount(parser::TOKEN_OBJ_VD);
    for (int n = 0; n < vdOptions; ++n) {
        const auto number = static_cast<std::uint8_t>(optionValue(query, parser::TOKEN_OBJ_VD, n));
        bool found = false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (list->ld[i].targetId == number) {
                targetIds->add(list->ld[i].targetId);
                found = true;
            }
        if (!found)
            crtDtldStatusForVd(named("/c%d/v%d", hba.ctrlNumber, number), "VD not found", -1);
    }
    return 0;
}

} // namespace quovarn
