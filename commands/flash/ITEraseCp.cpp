#include "commands/flash/ITEraseCp.h"

#include "commands/flash/FlashOptions.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"

#include <cstring>

namespace quovarn {
namespace {

// The region options in the order they are looked for, the library's
// erase option of each and its answer.
constexpr OptionChoice kEraseOptions[] = {
    {parser::TOKEN_NVSRAM, 1, "NVSRAM Erase Successful"},
    {parser::TOKEN_FWBACKUP, 2, "FWBACKUP Erase Successful"},
    {parser::TOKEN_PERCONFPAGE, 3,
     "PERCONFPAGE Erase Successful. Please reset the controller for the changes to take effect."},
    {parser::TOKEN_MPB, 4, "MPB Erase Successful. Please reset the controller for the changes to take effect."},
    {parser::TOKEN_BOOTSERVICES, 5,
     "CRITICAL!BOOTSERVICES Erase Successful. Please power cycle the system for the changes to take effect."},
    {parser::TOKEN_KRFW, 8,
     "CRITICAL!KR FW Erase Successful. Please power cycle the system for the changes to take effect."},
    {parser::TOKEN_ALL, 7,
     "CRITICAL!Complete Erase Successful. Please power cycle the system for the changes to take effect."},
    {parser::TOKEN_EXCLUDEMFG, 6,
     "CRITICAL!Erase of flash region except Manufacturing Area Successful. Please power cycle the system for the "
     "changes to take effect."},
};

// The 32-bit value the erase request carries at record offset 24.
constexpr std::uint32_t kEraseWord = 2;

} // namespace

CommandProcessor* ITEraseCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(1);
    return hba::createIfAccepted<ITEraseCp>(kind, accepted, {hba::kKindIt});
}

ArrayList<unsigned short>* ITEraseCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_CTRL_ERASE}); }

int ITEraseCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITEraseCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    HadrixItDp* dp = hba::flavourOf(hba.kind);
    if (dp == nullptr)
        return handleOuput(-1, "Failed to get HadrixLIB data provider");
    const parser::OptionQuery query(command->getOptionList());
    const OptionChoice* erase = firstGiven(query, kEraseOptions);
    if (erase == nullptr)
        return handleOuput(-1, "Unsupported erase option");
    debugPrint(4, "ITEraseCp::process - erase option %u", erase->value);
    consoleMessage("Erasing.Please wait...\n");
    HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_CLEAR_CTRL_FLASH, hba.ctrlId, nullptr, 0);
    r.cmdParam_1b[0] = erase->value;
    std::memcpy(r.cmdParam_1b + 8, &kEraseWord, sizeof kEraseWord); // record offset 24
    const int rc = hba::send(dp, r);
    debugPrint(3, "Exiting ITEraseCp::process library result 0x%x", rc);
    if (rc != 0) {
        handleOuput(rc, "Erase operation Failed");
        return -1;
    }
    return handleOuput(0, erase->text);
}

} // namespace quovarn
