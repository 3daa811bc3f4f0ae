#include "commands/vdpd/ITShowVdInfoCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

// Forms of CPID 26 that other controllers serve and an HBA does not.
constexpr int kRefusedForms[] = {parser::TOKEN_EXPANSION, parser::TOKEN_UNMAP, parser::TOKEN_INIT,
                                 parser::TOKEN_INITIALIZATION, parser::TOKEN_CC, parser::TOKEN_ERASE,
                                 parser::TOKEN_MIGRATE, parser::TOKEN_BGI, parser::TOKEN_AUTOBGI,
                                 parser::TOKEN_BBMT};

bool refusedForm(const OptionQuery& query)
{
    for (int token : kRefusedForms)
        if (query.getKeyValue(token, 0) != nullptr)
            return true;
    return false;
}

} // namespace

CommandProcessor* ITShowVdInfoCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITShowVdInfoCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITShowVdInfoCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SHOW_VD_INFO});
}

int ITShowVdInfoCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITShowVdInfoCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const OptionQuery query(command->getOptionList());
    const bool showAll = query.getKeyValue(parser::TOKEN_ALL, 0) != nullptr;
    const KeyValue* firstVd = query.getKeyValue(parser::TOKEN_OBJ_VD, 0);
    const bool allVds = firstVd != nullptr && parser::getKeyValueInt(firstVd) == parser::TOKEN_OBJ_ALL;

    if (refusedForm(query))
        return handleOuput(-1, hba::kUnsupportedCommandPlain);
    if (const int refused = hba::refuseWithoutVirtualDrives(*this, hba); refused != 0)
        return refused;

    ArrayList<unsigned short> targets(4);
    const int selected = slExtractVDList(controller, command, &targets);
    if (selected != 0)
        return hba::answerVdSelection(*this, selected);
    int code = detailedStatus->Empty() ? 0 : -1;
    debugPrint(4, "ITShowVdInfoCp::process - VD count:%d", targets.getCount());

    json::Array rows;
    auto info = std::make_unique<HX_LD_INFO>();
    for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
        const auto target = static_cast<std::uint8_t>(targets.get(i));
        const int read = hba::readVdInfo(hba, target, *info);
        if (read != 0) {
            code = read;
            continue;
        }
        const std::string name = hba::vdName(hba.ctrlNumber, target);
        int shown = 0;
        if (showAll) {
            shown = ITUtils::hxLdInfoDetail(hba.kind, hba.ctrlId, name, *responseData, *info);
        } else {
            json::Object row;
            shown = ITUtils::hxGetLdInfo(hba.kind, hba.ctrlId, row, *info);
            rows.Insert(json::UnknownElement(row));
        }
        crtDtldStatusForPd(name, "-", shown);
        if (shown != 0)
            code = shown;
    }
    if (!rows.Empty()) {
        (*responseData)["Virtual Drives"] = json::UnknownElement(rows);
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getVdLegend());
    }
    if (targets.getCount() == 0)
        return handleOuput(allVds ? 0 : -1, "No VD found!");
    debugPrint(3, "Exiting ITShowVdInfoCp::process retCode=%d", code);
    return code;
}

} // namespace quovarn
