#include "commands/maint/TrmLgCP.h"

#include "commands/maint/MaintCommon.h"
#include "driver/CpController.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpTtyRead = 0x01090200;
constexpr std::uint32_t kOpTtyClear = 0x01090100;
constexpr std::uint32_t kOpHistoryRead = 0x010A0100;
constexpr std::uint32_t kOpHistoryOff = 0x010A0200;
constexpr std::uint32_t kOpHistoryOn = 0x010A0300;
constexpr std::uint32_t kOpHistoryOffThisBoot = 0x010A0400;
constexpr int kStatusRebootRequired = 116;
constexpr std::uint32_t kFullChunk = sizeof(TtyLogChunk::text);
constexpr std::uint32_t kMsgText = 0x1;
constexpr std::uint32_t kMsgNewLine = 0x2;
constexpr std::uint32_t kMsgReadError = 0x36006;
constexpr std::uint32_t kMsgHeader = 0x36007;
// The history setting byte when the read did not fill it.
constexpr std::uint8_t kHistoryNotRead = 0xFF;

std::string upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

const char* historyText(std::uint8_t value)
{
    switch (value) {
    case 0: return "OFF";
    case 1: return "ON";
    case 2: return "temporarily off for this boot";
    default: return "Unknown";
    }
}

const char* setText(const std::string& termlog)
{
    if (termlog == "ON")
        return "Battery, set to ON for TTY history";
    if (termlog == "OFF")
        return "Battery, set to OFF for TTY history";
    return "Battery, Set to temporarily off for this boot";
}

} // namespace

CommandProcessor* TrmLgCP::create(std::uint16_t kind) { return createForCorvane<TrmLgCP>(kind); }
ArrayList<unsigned short>* TrmLgCP::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_TRMLOG); }

int TrmLgCP::readTtyLog(std::uint16_t length, std::uint32_t offset, void* buffer, CpController* controller)
{
    debugPrint(3, "Entering TrmLgCP::process DCMD req-KR_DCMD_CTRL_TTY_READ");
    DcmdCvfDpParams request(kOpTtyRead, offset, 0, 0, buffer, length, 0, 0);
    return controller->getController()->execute(&request);
}

void TrmLgCP::debugOption(int tokenId, std::uint32_t index, std::uint32_t count)
{
    static_cast<void>(index);
    static_cast<void>(count);
    debugPrint(4, "TrmLgCP::process subTokenId=%d", tokenId);
}

// The options are read in process(); the frame's option action is not used.
int TrmLgCP::act(Adapter* adapter, Rows& rows)
{
    static_cast<void>(adapter);
    static_cast<void>(rows);
    return 0;
}

int TrmLgCP::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering TrmLgCP::process");
    const std::uint8_t ctrl = controller->getController()->getControllerId()->getCtrlNum();
    if (RaidManager* manager = RaidManager::getInstance(controller->getController()))
        manager->refresh();

    std::string type = "CONFIG";
    std::string termlog = "OFF";
    parser::OptionQuery options(command->getOptionList());
    for (std::uint32_t i = 0; i < options.getCount(); ++i) {
        const parser::KeyValue* option = options.getKeyValueAt(static_cast<int>(i));
        debugOption(option->getKey(), i, options.getCount());
        if (option->getKey() == parser::TOKEN_RAID_TYPE)
            type = upper(option->getValue());
        else if (option->getKey() == parser::TOKEN_TERMLOG)
            termlog = upper(option->getValue());
    }
    const std::uint16_t verb = command->getVerb();
    debugPrint(4, "TrmLgCP::process op=%d type=%s termlog=%s", verb, type.c_str(), termlog.c_str());
    if (verb == parser::TOKEN_SHOW && type == "CONTENTS")
        return dumpContents(controller, ctrl);

    Rows rows;
    rows.ctrl = ctrl;
    const int status = runSetting(controller, rows, verb, type, termlog);
    finishRows(rows);
    return status;
}

int TrmLgCP::runSetting(CpController* controller, Rows& rows, std::uint16_t verb, const std::string& type,
                        const std::string& termlog)
{
    static_cast<void>(type);
    std::string method = "Show";
    std::uint32_t opcode = kOpHistoryRead;
    if (verb == parser::TOKEN_DELETE) {
        method = "Delete";
        opcode = kOpTtyClear;
    } else if (verb == parser::TOKEN_SET) {
        method = "Set";
        opcode = termlog == "ON" ? kOpHistoryOn : termlog == "OFFTHISBOOT" ? kOpHistoryOffThisBoot : kOpHistoryOff;
    }
    std::uint8_t history = kHistoryNotRead;
    const bool read = opcode == kOpHistoryRead;
    DcmdCvfDpParams request(opcode, 0, 0, 0, read ? &history : nullptr, read ? 1 : 0, 0, 0);
    const int status = controller->getController()->execute(&request);
    debugPrint(4, "TrmLgCP::process fwCmd=0x%x retCode=%d", opcode, status);

    if (status != 0 && status != kStatusRebootRequired) {
        addRow(rows, status, method, getfwerrordescription(status), true);
        return status;
    }
    std::string text;
    if (verb == parser::TOKEN_DELETE) {
        text = "Termlog deleted";
    } else if (verb == parser::TOKEN_SET) {
        text = setText(termlog);
        if (status == kStatusRebootRequired)
            text += ", Reboot required";
    } else {
        // A read answered 116 copies no byte: the setting is not known.
        text = historyText(status == 0 ? history : kHistoryNotRead);
        method = "Show Config";
    }
    addRow(rows, status, method, text, false);
    return status;
}

int TrmLgCP::dumpContents(CpController* controller, std::uint8_t ctrl)
{
    printMessage(kMsgHeader, static_cast<int>(ctrl));
    // Four bytes more than the read, so the text always ends in a zero byte.
    auto* buffer = new std::uint8_t[sizeof(TtyLogChunk) + 4];
    std::uint64_t offset = 0;
    int status = 0;
    for (;;) {
        std::memset(buffer, 0, sizeof(TtyLogChunk) + 4);
        status = readTtyLog(sizeof(TtyLogChunk), static_cast<std::uint32_t>(offset), buffer, controller);
        if (status != 0) {
            printMessage(kMsgReadError);
            break;
        }
        std::uint32_t count = 0;
        std::memcpy(&count, buffer + offsetof(TtyLogChunk, count), sizeof count);
        // A chunk cannot hold more text than it has room for.
        if (count > kFullChunk) {
            printMessage(kMsgReadError);
            break;
        }
        printMessage(kMsgText, reinterpret_cast<const char*>(buffer + offsetof(TtyLogChunk, text)));
        if (count < kFullChunk)
            break;
        offset += count;
        // A log that never ends is cut at the cap, and the offset stays within 32 bits.
        if (offset >= kMaxLogBytes)
            break;
    }
    printMessage(kMsgNewLine);
    delete[] buffer;
    return status;
}

} // namespace quovarn
