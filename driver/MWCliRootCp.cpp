#include "driver/MWCliRootCp.h"

#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "driver/FirmwareStatus.h"
#include "driver/ITCpFrame.h"
#include "hadrix/core/HxResultCodes.h"
#include "transport/hadrix/HadrixItDp.h"
#include "runtime/support/RunFlags.h"
#include "parser/TokenIds.h"
#include "driver/Version.h"
#include "cvfdata/records/KrPdInfo.h"
#include "runtime/messages/Console.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CmdObject.h"
#include "transport/controller/Controller.h"
#include "transport/request/DpParams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quovarn {

std::uint8_t MWCliRootCp::currentCtrlNumber = 0;
bool MWCliRootCp::noController = false;
RaidManager* MWCliRootCp::currentRaidManager = nullptr;
CpController* MWCliRootCp::currentCpController = nullptr;
bool MWCliRootCp::responsePrinted = false;
int MWCliRootCp::shortAnswerPrinted = 0;
bool MWCliRootCp::answersHeld = false;
int MWCliRootCp::processorCode = 0;
bool MWCliRootCp::detailedOnSuccess = false;
ArrayList<::KrPdInfo>* MWCliRootCp::pdInfoList = nullptr;

CommandProcessor* MWCliRootCp::create(std::uint16_t kind)
{
    static const ArrayList<unsigned short> kinds = [] {
        ArrayList<unsigned short> list(2);
        list.add(0);
        return list;
    }();
    for (std::uint16_t i = 0; i < kinds.getCount(); ++i)
        if (const_cast<ArrayList<unsigned short>&>(kinds).get(i) == kind)
            return new MWCliRootCp();
    return nullptr;
}

ArrayList<unsigned short>* MWCliRootCp::getTokenList()
{
    using namespace parser;
    // The root processor serves every verb of the syntax; 154 has no
    // keyword or rule of its own but keeps its place in the list.
    static const unsigned short verbs[] = {
        TOKEN_SHOW,    TOKEN_ADD,      TOKEN_SET,      TOKEN_GET,       TOKEN_DEL,       TOKEN_DELETE,   TOKEN_START,     TOKEN_STOP,
        TOKEN_PAUSE,   TOKEN_RESUME,   TOKEN_IMPORT,   TOKEN_SUSPEND,   TOKEN_COMPARE,   TOKEN_INSERT,   TOKEN_HELP_MWCLI, TOKEN_DOWNLOAD,
        TOKEN_FLUSH,   TOKEN_FLASHERASE, TOKEN_TRANSFORM, TOKEN_VERIFY, TOKEN_RESTART,   TOKEN_SHUTDOWN, TOKEN_APPLY,     TOKEN_UNLOCK,
        TOKEN_SPLIT,   TOKEN_RESET,    TOKEN_ERASE,    TOKEN_CLEAR,     TOKEN_EXPORT,    TOKEN_DB,
    };
    auto* list = new ArrayList<unsigned short>(4);
    for (unsigned short verb : verbs)
        list->add(verb);
    return list;
}

MWCliRootCp::MWCliRootCp()
{
    const SharedResponseParts& shared = sharedResponseParts();
    detailedStatus = shared.detailedStatus;
    responseArray = shared.responseArray;
    responseData = shared.responseData;
    descriptionText = shared.description;
    operationNameText = shared.operationName;
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    // Every processor starts with an empty drive-information list.
    replacePdInfoList();
}

MWCliRootCp::~MWCliRootCp() = default;

void MWCliRootCp::replacePdInfoList()
{
    delete pdInfoList;
    pdInfoList = new ArrayList<::KrPdInfo>(4);
}

void MWCliRootCp::setCurrentCtrl(CpController* controller)
{
    if (controller == nullptr || controller->getController() == nullptr) {
        noController = true;
        return;
    }
    currentCtrlNumber = controller->getController()->getControllerId()->getCtrlNum();
}

void MWCliRootCp::setError(int code, const std::string& text)
{
    processorCode = code;
    *descriptionText = text;
}

int MWCliRootCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering MWCliRootCp::process CLI Version %s (%d)", kCliVersionText, kCliReleaseYear);
    unsigned cpid = command->getCpid();
    CpSubRegistry* registry = CpSubRegistry::getInstance();

    currentCtrlNumber = 0;
    noController = false;
    currentRaidManager = nullptr;
    currentCpController = nullptr;
    responsePrinted = false;
    clearShortAnswerNotes();
    processorCode = 0;
    descriptionText->clear();
    detailedOnSuccess = false;
    detailedStatus->Clear();
    responseData->Clear();
    responseArray->Clear();

    setCurrentCtrl(controller);
    if (!noController && controller->getController() != nullptr) {
        currentRaidManager = RaidManager::getInstance(controller->getController());
        currentCpController = controller;
    }

    CommandProcessor* processor = registry->create(controller, command);
    if (processor == nullptr) {
        debugPrint(2, "MWCliRootCp::process Un-supported command");
        *descriptionText = "Un-supported command";
        handleOuput(-1, *descriptionText);
        return 255;
    }
    processorCode = processor->process(controller, command);
    delete processor;
    debugPrint(2, "MWCliRootCp::process processed for subtokenID=%d errorCode=%d", static_cast<int>(cpid),
               processorCode);
    int code = handleOuput(processorCode, *descriptionText);
    return code < 0 ? 255 : code;
}

void MWCliRootCp::startControllerDocument(std::uint8_t ctrlNumber)
{
    currentCtrlNumber = ctrlNumber;
    noController = false;
    responsePrinted = false;
    clearShortAnswerNotes();
    detailedOnSuccess = false;
    detailedStatus->Clear();
    responseData->Clear();
    responseArray->Clear();
    operationNameText->clear();
}

void MWCliRootCp::clearShortAnswerNotes()
{
    HadrixItDp::clearShortAnswerNote();
    ::clearShortAnswerNote();
    shortAnswerPrinted = 0;
}

void MWCliRootCp::answerShortAnswer(int& code, std::string& description)
{
    // An answer came short while the command ran, and its processor went on
    // without it: nothing it built is shown, and the document is that
    // failure. An HBA's answer is a row of the library's code; a Corvane
    // controller's the tool's own status, as a read that failed at once,
    // where the processor answered success (a failure it answered is its
    // own document, the short answer's row among its rows).
    const int hbaShort = static_cast<int>(hadrix::HX_ERR_SHORT_ANSWER);
    const bool fromHba = HadrixItDp::shortAnswerNoted();
    if (fromHba && code == hbaShort)
        return; // the library's own answer already says so
    if (!fromHba && (!::shortAnswerNoted() || code != 0))
        return;
    code = fromHba ? hbaShort : kShortAnswer;
    description = fromHba ? ITUtils::retrieveHXErrorString(hbaShort) : shortAnswerText(oemWording);
    detailedStatus->Clear();
    responseData->Clear();
    responseArray->Clear();
    if (fromHba) {
        json::Object row;
        hba::buildStatusRow(currentCtrlNumber, code, description, row);
        detailedStatus->Insert(row);
    }
}

void MWCliRootCp::printControllerFailure(std::uint8_t ctrlNumber, int code)
{
    MWCliRootCp root;
    std::string text = root.getfwerrordescription(code);
    if (text.empty())
        text = "Incomplete configuration data received";
    root.startControllerDocument(ctrlNumber);
    root.handleOuput(code, text);
}

// The one-row failure document of a controller that ran no command.
void MWCliRootCp::printControllerRefusal(std::uint8_t ctrlNumber, long code, const std::string& reason,
                                         const char* description)
{
    MWCliRootCp root;
    root.startControllerDocument(ctrlNumber);
    json::Object row;
    row["Ctrl"] = json::TrivialType_T<long>(ctrlNumber);
    row["Status"] = json::TrivialType_T<std::string>("Failure");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(reason);
    root.detailedStatus->Insert(json::UnknownElement(row));
    // Any non-zero code makes the document a failure.
    root.handleOuput(code != 0 ? 1 : 0, description);
}

void MWCliRootCp::printInitFailure(std::uint8_t ctrlNumber, std::uint32_t code, const std::string& reason)
{
    printControllerRefusal(ctrlNumber, static_cast<long>(code), reason, "Controller could not be initialized");
}

void MWCliRootCp::printNumberDoubt(std::uint8_t ctrlNumber)
{
    const std::string why = "/c" + std::to_string(ctrlNumber) +
                            " may name another controller than in a run in which nothing fails";
    printControllerRefusal(ctrlNumber, 255, why, "Command not sent: the controller number is uncertain");
}

int MWCliRootCp::handleOuput(int code, std::string description)
{
    debugPrint(3, "Entering MWCliRootCp::handleOuput retCode=%d, DriveFull=%d", code,
               DriveFull ? 1 : 0);
    if (answersHeld) {
        if (!description.empty()) {
            std::string line = "    " + description;
            if (line.back() != '\n')
                line.push_back('\n');
            consoleMessage(line.c_str());
        }
        return code;
    }
    CtPrint::getInstance()->print("", true);

    json::Object status;
    status["CLI Version"] = json::TrivialType_T<std::string>(kCliVersionText);
    status["Operating system"] = json::TrivialType_T<std::string>(operatingSystemText());
    if (responsePrinted)
        return shortAnswerPrinted != 0 ? shortAnswerPrinted : code;
    if (!noController)
        status["Controller"] = json::TrivialType_T<long>(currentCtrlNumber);
    answerShortAnswer(code, description);
    shortAnswerPrinted = code == static_cast<int>(hadrix::HX_ERR_SHORT_ANSWER) || code == kShortAnswer ? code : 0;

    json::Object document;
    if (DriveFull) {
        DriveFull = false;
        outputToFile = false;
        OutputLost = true;
        status["Status"] = json::TrivialType_T<std::string>("Failure");
        status["Description"] = json::TrivialType_T<std::string>("Destination does not have enough space");
        document["Command Status"] = status;
    } else if (LogFileFailed) {
        LogFileFailed = false;
        outputToFile = false;
        OutputLost = true;
        status["Status"] = json::TrivialType_T<std::string>("Failure");
        status["Description"] = json::TrivialType_T<std::string>("Could not generate log file");
        document["Command Status"] = status;
    } else {
        status["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failure");
        std::string text;
        if (!description.empty())
            text = description;
        else if (!operationNameText->empty())
            text = *operationNameText + (code != 0 ? " Failed." : " Succeeded.");
        else
            text = "None";
        status["Description"] = json::TrivialType_T<std::string>(text);
        if (!detailedStatus->Empty() && (code != 0 || detailedOnSuccess))
            status["Detailed Status"] = *detailedStatus;
        document["Command Status"] = status;
        if (!responseData->Empty())
            document["Response Data"] = *responseData;
        else if (!responseArray->Empty())
            document["Response Data"] = *responseArray;
    }
    printOutput(document);

    // The document itself could not be written: say so on standard output.
    if (DriveFull) {
        DriveFull = false;
        outputToFile = false;
        OutputLost = true;
        printOutputFailure("Destination does not have enough space");
    }
    if (LogFileFailed) {
        LogFileFailed = false;
        outputToFile = false;
        OutputLost = true;
        printOutputFailure("Destination Path given is worng");
    }
    responsePrinted = true;
    return code;
}

void MWCliRootCp::printOutputFailure(const char* text)
{
    json::Object status;
    if (!noController)
        status["Controller"] = json::TrivialType_T<long>(currentCtrlNumber);
    status["Status"] = json::TrivialType_T<std::string>("Failure");
    status["Description"] = json::TrivialType_T<std::string>(text);
    json::Object document;
    document["Command Status"] = status;
    printStandaloneDocument(document);
    closeOutputFile();
}

void MWCliRootCp::printOutput(const json::Object& document)
{
    printResponse(document);
    closeOutputFile();
}

void MWCliRootCp::printCmdStatusResponse(const json::Object& status, const json::Object& data)
{
    json::Object document;
    document["Command Status"] = status;
    if (!data.Empty())
        document["Response Data"] = data;
    printOutput(document);
}

void MWCliRootCp::printResponseData()
{
    printOutput(*responseData);
    responseData->Clear();
    outputFileName = "";
}

void MWCliRootCp::crtDtldStatusForPd(const std::string& drive, const std::string& message, int code)
{
    json::Object row;
    row["Drive"] = json::TrivialType_T<std::string>(drive);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failure");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(message);
    detailedStatus->Insert(json::UnknownElement(row));
}

void MWCliRootCp::crtDtldStatusForVd(const std::string& vd, const std::string& message, int code)
{
    json::Object row;
    row["VD"] = json::TrivialType_T<std::string>(vd);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failure");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(message);
    detailedStatus->Insert(json::UnknownElement(row));
}

void MWCliRootCp::crtDtldStatusForLdOp(std::uint8_t number, const std::string& operation, int code,
                                       const std::string& message, json::Object& row, bool isVd, bool isEpd)
{
    const char* key = isVd ? "VD" : (isEpd ? "EPD" : "JBOD");
    row[key] = json::TrivialType_T<long>(number);
    row["Operation"] = json::TrivialType_T<std::string>(operation.empty() ? std::string("-") : operation);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failed");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code != 0 ? message : std::string("-"));
}

int MWCliRootCp::printError(std::uint8_t code, std::uint8_t ctrlNumber, const char* text)
{
    char buffer[100];
    if (text != nullptr)
        std::snprintf(buffer, sizeof buffer, "%s", text);
    else
        std::snprintf(buffer, sizeof buffer, "On Controller %d, Operation failed!", static_cast<int>(ctrlNumber));
    printErrorStatus(code, buffer);
    return -1;
}

void MWCliRootCp::getFWErrorMsg(int statusCode, char* buffer)
{
    debugPrint(3, "Entering MWCliRootCp::getFWErrorMsg statCode=%d", statusCode);
    if (buffer == nullptr)
        return;
    if (statusCode == kShortAnswer) {
        std::snprintf(buffer, 256, "%s", shortAnswerText(oemWording));
        return;
    }
    if (statusCode == 0 || static_cast<unsigned>(statusCode) > 254) {
        std::strcpy(buffer, "-");
        return;
    }
    if (const char* text = firmwareStatusText(statusCode, oemWording)) {
        std::strncpy(buffer, text, 255);
        buffer[255] = '\0';
    }
}

std::string MWCliRootCp::getfwerrordescription(int statusCode)
{
    if (!oemWording)
        debugPrint(3, "Entering MWCliRootCp::getfwerrordescription error=%d", statusCode);
    if (statusCode == kShortAnswer)
        return shortAnswerText(oemWording);
    const char* text = firmwareStatusText(statusCode, oemWording);
    return text == nullptr ? std::string() : std::string(text);
}


} // namespace quovarn
