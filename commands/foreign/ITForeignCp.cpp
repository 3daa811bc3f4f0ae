#include "commands/foreign/ITForeignCp.h"

#include "commands/foreign/ForeignCp.h"
#include "commands/vdpd/ITVdCommon.h"
#include "hadrix/core/HxRequestCodes.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstring>

namespace quovarn {
namespace {

constexpr const char* kSucceeded = "Operation on foreign configuration Succeeded";

// /fall. The library numbers the foreign configurations by their place in
// its last scan, which no table shown names, and every operation here
// walks all of them: a command on one configuration (/fN) would act on
// every one.
bool namesEveryConfiguration(const parser::OptionQuery& query)
{
    const KeyValue* first = query.getKeyValue(parser::TOKEN_OBJ_FOREIGN, 0);
    return first != nullptr && parser::getKeyValueInt(first) == parser::TOKEN_OBJ_ALL;
}

} // namespace

CommandProcessor* ITForeignCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITForeignCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITForeignCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_FOREIGN}); }

ITForeignCp::ITForeignCp() { std::memset(&scan_, 0, sizeof scan_); }

int ITForeignCp::recordOutcome(int code, const std::string& text)
{
    std::string description = text;
    if (code != 0)
        description = ITUtils::retrieveHXErrorString(code);
    else if (description.empty())
        description = kSucceeded;
    setError(code, description);
    return code;
}

int ITForeignCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITForeignCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const parser::OptionQuery query(command->getOptionList());
    if (const int refused = hba::refuseWithoutVirtualDrives(*this, hba); refused != 0)
        return refused;
    if (!namesEveryConfiguration(query))
        return handleOuput(-1, ForeignCp::kNotAll);

    const int scanned = ITUtils::getForeignCfgCount(hba.kind, hba.ctrlId, &foreignCount_, &scan_);
    debugPrint(4, "ITForeignCp::process scan retCode=%d count=%d", scanned, foreignCount_);
    if (scanned != 0)
        return recordOutcome(scanned, std::string());
    if (foreignCount_ == 0)
        return recordOutcome(0, "Couldn't find any foreign Configuration");
    showAll_ = query.getKeyValue(parser::TOKEN_ALL, 0) != nullptr;

    int code = 0;
    if (query.getKeyValue(parser::TOKEN_SHOW, 0) != nullptr)
        code = process_show(hba.kind, hba.ctrlId);
    else if (query.getKeyValue(parser::TOKEN_DEL, 0) != nullptr)
        code = process_del(hba.kind, hba.ctrlId);
    else if (query.getKeyValue(parser::TOKEN_PREVIEW, 0) != nullptr)
        code = process_importPreview(hba.kind, hba.ctrlId);
    else if (query.getKeyValue(parser::TOKEN_IMPORT, 0) != nullptr)
        code = process_import(hba.kind, hba.ctrlId);
    if (code != 0)
        return code;
    debugPrint(3, "Exiting ITForeignCp::process");
    return recordOutcome(0, std::string());
}

int ITForeignCp::process_show(int kind, std::uint32_t ctrlId)
{
    const int result =
        ITUtils::readForeignConfig(kind, ctrlId, *responseData, hadrix::HX_READ_FOREIGN_CONFIG, showAll_);
    return recordOutcome(result, std::string());
}

int ITForeignCp::process_importPreview(int kind, std::uint32_t ctrlId)
{
    const int result =
        ITUtils::readForeignConfig(kind, ctrlId, *responseData, hadrix::HX_READ_CONFIG_AFTER_IMPORT, false);
    return recordOutcome(result, std::string());
}

int ITForeignCp::process_del(int kind, std::uint32_t ctrlId)
{
    return forEachConfiguration(kind, ctrlId, &ITUtils::clearForeignCfg);
}

int ITForeignCp::process_import(int kind, std::uint32_t ctrlId)
{
    return forEachConfiguration(kind, ctrlId, &ITUtils::importForeignCfg);
}

int ITForeignCp::forEachConfiguration(int kind, std::uint32_t ctrlId, int (*request)(int, std::uint32_t, std::uint8_t))
{
    // The scan record names at most as many configurations as it has room
    // for, whatever count it states.
    const std::uint32_t stated = scan_.count;
    const std::uint32_t count = std::min<std::uint32_t>(stated, hadrix::KR_MAX_FOREIGN);
    for (std::uint32_t i = 0; i < count; ++i) {
        const int result = request(kind, ctrlId, static_cast<std::uint8_t>(i));
        debugPrint(4, "ITForeignCp index=%u retCode=%d", i, result);
        if (result != 0)
            return recordOutcome(result, std::string());
    }
    return recordOutcome(0, std::string());
}

} // namespace quovarn
