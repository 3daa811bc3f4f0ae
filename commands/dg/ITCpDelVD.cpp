#include "commands/dg/ITCpDelVD.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

// Whether a partition record holds a bootable partition; never more
// entries than the record has room for, whatever count it states.
bool holdsBootablePartition(const std::uint8_t* record)
{
    HX_PARTITION_HEAD head;
    std::memcpy(&head, record, sizeof head);
    const std::uint32_t stated = head.partitionCount;
    const std::uint32_t count = std::min<std::uint32_t>(stated, HX_PARTITION_ENTRIES);
    for (std::uint32_t i = 0; i < count; ++i) {
        HX_PARTITION_RECORD_ENTRY entry;
        std::memcpy(&entry, record + sizeof head + i * sizeof entry, sizeof entry);
        if (entry.bootable == 1)
            return true;
    }
    return false;
}

} // namespace

CommandProcessor* ITCpDelVD::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITCpDelVD>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITCpDelVD::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_DEL_VD}); }

ITCpDelVD::BootScan ITCpDelVD::scanForBootable(const hba::HbaIdentity& hba, const HX_LD_OS_DRIVE_LIST& map,
                                               bool everyEntry, std::uint8_t targetId)
{
    BootScan scan;
    const std::uint32_t stated = map.count;
    const std::uint32_t entries = std::min<std::uint32_t>(stated, hadrix::HX_LD_OS_MAP_ENTRIES);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const hadrix::HX_LD_OS_MAP_ENTRY& entry = map.entries[i];
        if (!everyEntry && entry.ldTargetId != targetId)
            continue;
        std::uint8_t* raw = nullptr;
        scan.result = ITUtils::getLdPartitionInfo(hba.kind, hba.ctrlId, &raw, entry.osDeviceNumber, entry.ldTargetId);
        const std::unique_ptr<std::uint8_t[]> record(raw);
        debugPrint(4, "ITCpDelVD: targetId=%u osDrive=%u partition retCode=%d", entry.ldTargetId,
                   entry.osDeviceNumber, scan.result);
        if (scan.result != 0)
            return scan;
        if (record != nullptr && holdsBootablePartition(record.get())) {
            scan.bootable = true;
            return scan;
        }
    }
    return scan;
}

int ITCpDelVD::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITCpDelVD::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const parser::OptionQuery query(command->getOptionList());
    if (hba::namesJbod(command))
        return handleOuput(-1, hba::kUnsupportedCommandPlain);
    if (const int refused = hba::refuseWithoutVirtualDrives(*this, hba); refused != 0)
        return refused;
    force_ = query.getKeyValue(parser::TOKEN_FORCE, 0) != nullptr;
    if (query.getKeyValue(parser::TOKEN_CONFIG, 0) != nullptr)
        return process_vall(controller);

    ArrayList<unsigned short> targets(4);
    const int selected = slExtractVDList(controller, command, &targets);
    if (selected != 0)
        return hba::answerVdSelection(*this, selected);
    // Every volume is tried; the first failure (a named volume not found
    // among them) is the command's, whatever the volumes after it answer.
    int code = detailedStatus->Empty() ? 0 : -1;

    auto map = std::make_unique<HX_LD_OS_DRIVE_LIST>();
    auto info = std::make_unique<HX_LD_INFO>();
    for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
        const auto target = static_cast<std::uint8_t>(targets.get(i));
        const std::string name = hba::vdName(hba.ctrlNumber, target);
        if (!force_) {
            std::memset(map.get(), 0, sizeof *map);
            const int mapped = ITUtils::getLdDistributionList(hba.kind, hba.ctrlId, map.get(), 1, target);
            if (mapped != 0) {
                hba::noteFirstFailure(code, mapped);
                crtDtldStatusForPd(name, "Failed to get VD boot information", -1);
                continue;
            }
            const BootScan scan = scanForBootable(hba, *map, false, target);
            if (scan.result != 0) {
                hba::noteFirstFailure(code, scan.result);
                return handleOuput(code, "getting partition infor failed");
            }
            if (scan.bootable) {
                crtDtldStatusForPd(name, "VD has OS/FS, use 'force' option", -1);
                hba::noteFirstFailure(code, -1);
                continue;
            }
        }
        const int read = hba::readVdInfo(hba, target, *info);
        if (read != 0) {
            hba::noteFirstFailure(code, read);
            crtDtldStatusForPd(name, "Failed to get VD information", read);
            continue;
        }
        const int deleted = ITUtils::deleteLD(hba.kind, hba.ctrlId, target, info->head.seqNum);
        if (deleted != 0) {
            hba::noteFirstFailure(code, deleted);
            crtDtldStatusForPd(name, "Failed to Delete VD", deleted);
        } else {
            crtDtldStatusForPd(name, "-", 0);
        }
    }
    debugPrint(3, "Exiting ITCpDelVD::process retCode=%d", code);
    return handleOuput(code, code == 0 ? "VD Delete successful" : "");
}

int ITCpDelVD::process_vall(CpController* controller)
{
    debugPrint(3, "Entering ITCpDelVD::process_vall force=%d", force_ ? 1 : 0);
    const hba::HbaIdentity hba = hba::identityOf(controller);
    auto list = std::make_unique<HX_LD_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    const int listed = ITUtils::GetLdList(hba.kind, hba.ctrlId, list.get());
    if (listed != 0)
        return handleOuput(listed, "Configuration clear failed");
    if (list->count == 0)
        return handleOuput(0, "No VD is Configured");

    if (!force_) {
        auto map = std::make_unique<HX_LD_OS_DRIVE_LIST>();
        std::memset(map.get(), 0, sizeof *map);
        const int mapped = ITUtils::getLdDistributionList(hba.kind, hba.ctrlId, map.get(), 0, 0);
        if (mapped != 0)
            return handleOuput(mapped, "Getting VD Distribution failed");
        const BootScan scan = scanForBootable(hba, *map, true, 0);
        if (scan.result != 0)
            return handleOuput(scan.result, "getting partition infor failed");
        if (scan.bootable)
            return handleOuput(-1, "Some of the VD's has OS/FS, use 'force' option");
    }
    const int cleared = ITUtils::clearConfiguration(hba.kind, hba.ctrlId);
    debugPrint(3, "Exiting ITCpDelVD::process_vall retCode=%d", cleared);
    if (cleared != 0)
        return answerPartialClear(hba, *list, cleared);
    return handleOuput(0, "Configuration cleared successfully");
}

int ITCpDelVD::answerPartialClear(const hba::HbaIdentity& hba, const HX_LD_LIST& before, int cleared)
{
    // The clear deletes volume after volume: a failure after the first
    // says which of them are gone, so the administrator knows the state.
    auto after = std::make_unique<HX_LD_LIST>();
    std::memset(after.get(), 0, sizeof *after);
    const int listed = ITUtils::GetLdList(hba.kind, hba.ctrlId, after.get());
    const std::uint32_t was = std::min<std::uint32_t>(before.count, hadrix::KR_MAX_LDS);
    const std::uint32_t is = std::min<std::uint32_t>(after->count, hadrix::KR_MAX_LDS);
    for (std::uint32_t i = 0; i < was; ++i) {
        const std::uint8_t target = before.ld[i].targetId;
        const std::string name = hba::vdName(hba.ctrlNumber, target);
        if (listed != 0) {
            crtDtldStatusForVd(name, "Not known whether deleted: VDs could not be read after the failure", listed);
            continue;
        }
        bool remains = false;
        for (std::uint32_t j = 0; j < is && !remains; ++j)
            remains = after->ld[j].targetId == target;
        if (remains)
            crtDtldStatusForVd(name, "Not deleted", cleared);
        else
            crtDtldStatusForVd(name, "Deleted", 0);
    }
    // An answer that came short is the command's whichever read it was.
    const int code = ITUtils::answerCameShort(listed) ? listed : cleared;
    return handleOuput(code, ITUtils::retrieveHXErrorString(cleared));
}

} // namespace quovarn
