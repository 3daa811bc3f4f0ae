#include "commands/maint/DeqLgCp.h"

#include "commands/maint/MaintCommon.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/ReplaceFile.h"
#include "driver/CpController.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstring>
#include <new>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpTtyRead = 0x01090200;
constexpr std::uint32_t kModeHeader = 1;
constexpr std::uint32_t kModeData = 2;
const char* const kReadError = "Error reading firmware term log data.\n";

} // namespace

CommandProcessor* DeqLgCp::create(std::uint16_t kind) { return createForCorvane<DeqLgCp>(kind); }
ArrayList<unsigned short>* DeqLgCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_DQLOG); }

int DeqLgCp::sendTTYLogCmd(std::uint32_t length, std::uint32_t mbox0, std::uint32_t mbox1, void* buffer,
                           CpController* controller)
{
    debugPrint(3, "Entering DeqLgCp::sendTTYLogCmd");
    DcmdCvfDpParams request(kOpTtyRead, mbox0, mbox1, 0, buffer, length, 0, 0);
    return controller->getController()->execute(&request);
}

std::uint64_t DeqLgCp::dataLength(const DequeueLogHeader& header)
{
    return static_cast<std::uint64_t>(header.baseLength) +
           static_cast<std::uint64_t>(header.unitLength) * header.unitCount;
}

// A support query that fails counts as no support.
bool DeqLgCp::supported(Adapter* adapter)
{
    std::uint32_t flag = 0;
    return adapter->isDeqLogSupported(&flag) == 0 && flag == 1;
}

int DeqLgCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering DeqLgCp::process");
    maint::AdapterLookup found = maint::findAdapter(controller, true);
    if (found.status != 0)
        return handleOuput(found.status, maint::communicationFailureText());
    if (!supported(found.adapter))
        return handleOuput(-1, "This feature is not supported");
    const std::string path = maint::optionText(command, parser::TOKEN_FILEPATH);
    if (command->getVerb() != parser::TOKEN_SHOW)
        return handleOuput(0, "");

    DequeueLogHeader header {};
    debugPrint(4, "DeqLgCp::process - Issuing sendTTYLogCmd");
    int status = sendTTYLogCmd(sizeof header, 0, kModeHeader, &header, controller);
    debugPrint(4, "DeqLgCp::process - sendTTYLogCmd - retCode:%d", status);
    if (status != 0) {
        handleOuput(1, kReadError);
        debugPrint(3, "Exiting DeqLgCp::process - retCode:%d", status);
        return status;
    }
    // Both parts are read before the file is touched, so a failed read
    // leaves whatever the path held.
    std::vector<std::uint8_t> data;
    status = readData(controller, header, data);
    if (status != 0)
        return status;
    return writeFile(path, header, data);
}

int DeqLgCp::readData(CpController* controller, const DequeueLogHeader& header, std::vector<std::uint8_t>& data)
{
    const std::uint64_t length = dataLength(header);
    debugPrint(4, "DeqLgCp::process - data length:%llu", static_cast<unsigned long long>(length));
    if (length > kMaxDataLength)
        return handleOuput(-1, "Invalid dequeue log length");
    // An empty block is not read: a zero length would ask for the opcode's
    // default transfer.
    if (length == 0)
        return 0;
    try {
        data.assign(static_cast<std::size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return handleOuput(-1, "Invalid dequeue log length");
    }
    const int status = sendTTYLogCmd(static_cast<std::uint32_t>(length), 0, kModeData, data.data(), controller);
    debugPrint(4, "DeqLgCp::process - sendTTYLogCmd - retCode:%d", status);
    if (status != 0) {
        handleOuput(1, kReadError);
        debugPrint(3, "Exiting DeqLgCp::process - retCode:%d", status);
    }
    return status;
}

int DeqLgCp::writeFile(const std::string& path, const DequeueLogHeader& header, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    bytes.insert(bytes.end(), data.begin(), data.end());
    switch (replaceFileContents(path, bytes.data(), bytes.size())) {
    case ReplaceFileResult::Written:
        return 0;
    case ReplaceFileResult::OpenFailed:
        return -1;
    case ReplaceFileResult::WriteFailed:
        break;
    }
    return handleOuput(-1, "File write failed.");
}

} // namespace quovarn
