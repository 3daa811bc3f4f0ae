#include "commands/vdset/ITSetVdCp.h"

#include "commands/pdstate/ITBiosPage2.h"
#include "commands/vdpd/ITVdCommon.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using hba::BiosPage2;
using hba::BiosPage2BootDevice;

bool namesVolume(const BiosPage2BootDevice& entry, std::uint64_t wwid)
{
    return entry.form == hba::kBootFormSasAddress && entry.addressOrLogicalId == wwid;
}

void clearEntry(BiosPage2BootDevice& entry) { std::memset(&entry, 0, sizeof entry); }

} // namespace

CommandProcessor* ITSetVdCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITSetVdCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITSetVdCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SET_VD_PROPERTY});
}

int ITSetVdCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITSetVdCp::process");
    const parser::OptionQuery query(command->getOptionList());
    const KeyValue* boot = query.getKeyValue(parser::TOKEN_BOOTDRIVE, 0);
    if (boot == nullptr || hba::namesJbod(command))
        return handleOuput(-1, hba::kUnsupportedCommandSmall);
    const bool off = parser::getKeyValueInt(boot) == parser::TOKEN_OFF;

    ArrayList<unsigned short> targets(4);
    const int selected = slExtractVDList(controller, command, &targets);
    if (selected != 0)
        return hba::answerVdSelection(*this, selected);
    int code = detailedStatus->Empty() ? 0 : -1;
    debugPrint(4, "ITSetVdCp::process - VD count:%d", targets.getCount());
    if (targets.getCount() > 1)
        return handleOuput(-1, "Only one VD can be set/unset as Boot Drive.");

    const hba::HbaIdentity hba = hba::identityOf(controller);
    auto info = std::make_unique<HX_LD_INFO>();
    for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
        const auto target = static_cast<std::uint8_t>(targets.get(i));
        if (const int read = hba::readVdInfo(hba, target, *info); read != 0) {
            code = read;
            continue;
        }
        const int result = selectBootVolume(hba, *info, off);
        const std::string name = hba::vdName(hba.ctrlNumber, target);
        if (result != 0) {
            code = result;
            crtDtldStatusForPd(name, "Set Boot VD failed", result);
        } else {
            crtDtldStatusForPd(name, "-", 0);
        }
    }
    debugPrint(3, "Exiting ITSetVdCp::process retCode=%d", code);
    return handleOuput(code, std::string());
}

int ITSetVdCp::selectBootVolume(const hba::HbaIdentity& hba, const HX_LD_INFO& info, bool off)
{
    BiosPage2 page;
    std::memset(&page, 0, sizeof page);
    if (const int read = hba::transferBiosPage2(hba, kPageActionReadCurrent, page); read != 0) {
        debugPrint(4, "ITSetVdCp::selectBootVolume BIOS page 2 read retCode=%d", read);
        return read;
    }
    // The BIOS names a volume by its WWID in a SAS address entry; a record
    // without one leaves nothing to write.
    std::uint64_t wwid = 0;
    if (!hba::volumeWwid(info, wwid)) {
        debugPrint(4, "ITSetVdCp::selectBootVolume targetId=%d: no WWID", info.head.targetId);
        return -1;
    }
    if (off) {
        if (!namesVolume(page.requested, wwid)) {
            debugPrint(4, "ITSetVdCp::selectBootVolume targetId=%d is not the requested boot device",
                       info.head.targetId);
            return -1;
        }
        clearEntry(page.requested);
        clearEntry(page.current);
    } else {
        if (namesVolume(page.alternate, wwid))
            clearEntry(page.alternate);
        clearEntry(page.requested);
        page.requested.form = hba::kBootFormSasAddress;
        page.requested.addressOrLogicalId = wwid;
    }
    const int written = hba::transferBiosPage2(hba, kPageActionWriteNvram, page);
    debugPrint(4, "ITSetVdCp::selectBootVolume BIOS page 2 write retCode=%d", written);
    return written;
}

} // namespace quovarn
