#pragma once
// What the controller maintenance processors share: the registration
// pattern, the adapter lookup and the row shapes they print.

#include "driver/CommandProcessor.h"
#include "driver/CorvaneCreator.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;

namespace maint {

constexpr std::uint16_t kCorvaneKind = 7;

// The adapter of the command's controller. noManager tells a controller
// without a RAID manager from a failed lookup (status then non-zero).
struct AdapterLookup {
    Adapter* adapter = nullptr;
    int status = 0;
    bool noManager = false;
};
AdapterLookup findAdapter(CpController* controller, bool refresh);

// The text of the command's first option with the token id, "" without one.
std::string optionText(CmdObject* command, int tokenId);

// The controller's own word in message 61 ("Failed to communicate with the ...").
std::string communicationFailureText();

// {"Ctrl", "Method", "Result"} for status 0, else {"Ctrl", "Method",
// "Result": mark, "ErrMsg", "ErrCd"}.
void buildMethodResultRow(std::uint8_t ctrl, std::int32_t status, const std::string& method,
                          const std::string& message, const char* failureMark, json::Object& row);
// {"Ctrl", "Status": "Failed", "Ctrl_Oper", "ErrCd"}; a status of 0 leaves
// the row untouched.
void buildCtrlOperRow(std::uint8_t ctrl, std::int32_t status, const std::string& operation, json::Object& row);
// {"Ctrl", "Property", "Value"} with a plain unsigned number.
void buildCtrlOperResultRow(std::uint8_t ctrl, const std::string& label, std::uint64_t value, json::Object& row);
// {"Ctrl", "Status": "Failed"/"Success", "Ctrl_Oper"} and "ErrCd" for a non-zero status.
void buildCtrlOperStatusRow(std::uint8_t ctrl, std::int32_t status, const std::string& operation,
                            json::Object& row);

} // namespace maint
} // namespace quovarn
