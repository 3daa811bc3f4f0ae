#include "commands/security/ScrtyCp.h"

#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/SecureWipe.h"

#include <cstring>
#include <strings.h>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 43;
constexpr std::uint32_t kModeCreate = 0, kModeRekey = 4, kModeEkms = 16;
constexpr std::uint8_t kBindingEkms = 4;
constexpr std::size_t kMaxKeyId = 256;
// The compare and rekey records hold a key and its terminator in 104 bytes.
constexpr std::size_t kMaxRecordKey = 103;
constexpr std::uint32_t kOemPassPhraseIsKey = 2;

constexpr const char* kInvalidKey = "Invalid Key";

json::TrivialType_T<std::string> text(const std::string& value) { return json::TrivialType_T<std::string>(value); }

} // namespace

ScrtyCp::Texts ScrtyCp::texts;

namespace {

// The four settings: the option that sets each and its key-file word.
const struct Setting {
    int token;
    const char* word;
    std::string ScrtyCp::Texts::*text;
} kSettings[] = {
    {parser::TOKEN_SECURITYKEY, "SECURITYKEY", &ScrtyCp::Texts::securityKey},
    {parser::TOKEN_OLDSECURITYKEY, "OLDSECURITYKEY", &ScrtyCp::Texts::oldSecurityKey},
    {parser::TOKEN_PASSPHRASE, "PASSPHRASE", &ScrtyCp::Texts::passPhrase},
    {parser::TOKEN_KEYID, "KEYID", &ScrtyCp::Texts::keyId},
};

} // namespace

std::string* ScrtyCp::textFor(int token)
{
    for (const Setting& s : kSettings)
        if (s.token == token)
            return &(texts.*s.text);
    return nullptr;
}

std::string* ScrtyCp::textFor(const char* word)
{
    for (const Setting& s : kSettings)
        if (std::strcmp(s.word, word) == 0)
            return &(texts.*s.text);
    return nullptr;
}

CommandProcessor* ScrtyCp::create(std::uint16_t kind) { return createForCorvane<ScrtyCp>(kind); }

ArrayList<unsigned short>* ScrtyCp::getTokenList()
{
    return cpidTokenList(kCpid);
}

void ScrtyCp::wipeTexts()
{
    secureWipe(texts.securityKey);
    secureWipe(texts.oldSecurityKey);
    secureWipe(texts.passPhrase);
    secureWipe(texts.keyId);
}

int ScrtyCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ScrtyCp::process");
    int result = 0;
    if (openAdapter(controller, command, &result) && readOptions(command, &result)) {
        if (verb_ == parser::TOKEN_SET)
            result = processSet(controller);
        else if (verb_ == parser::TOKEN_DELETE)
            result = processDelete();
        else if (verb_ == parser::TOKEN_COMPARE)
            result = processCompare();
        else
            result = handleOuput(-1, "");
    }
    // The keys end with the command that used them.
    wipeTexts();
    debugPrint(3, "Exiting ScrtyCp::process retCode=%d", result);
    return result;
}

bool ScrtyCp::openAdapter(CpController* controller, CmdObject* command, int* result)
{
    useEkms_ = 0;
    if (command == nullptr) {
        *result = handleOuput(-1, "");
        return false;
    }
    currentRaidManager = RaidManager::getInstance(controller->getController());
    if (currentRaidManager == nullptr) {
        *result = handleOuput(-1, "Memory Allocation Failed");
        return false;
    }
    currentRaidManager->refresh();
    adapter_ = nullptr;
    if (currentRaidManager->getAdapter(&adapter_) != 0 || adapter_ == nullptr) {
        *result = handleOuput(-1, "Memory Allocation Failed");
        return false;
    }
    volatileSupported_ = adapter_->isVolatileKeySupported() != 0 ? 1 : 0;
    verb_ = command->getVerb();
    oem_ = 0;
    if (adapter_->getOem(&oem_) != 0)
        oem_ = 0; // an unreadable value is no OEM rule
    return true;
}

bool ScrtyCp::readOptions(CmdObject* command, int* result)
{
    OptionQuery query(command->getOptionList());
    bool fileRead = false;
    for (std::uint32_t i = 0; i < query.getCount(); ++i) {
        parser::KeyValue* option = query.getKeyValueAt(static_cast<int>(i));
        if (option == nullptr)
            continue;
        const char* value = option->getValueCStr();
        if (std::string* setting = textFor(option->getKey()); setting != nullptr) {
            assignSecret(*setting, value);
            continue;
        }
        switch (option->getKey()) {
        case parser::TOKEN_FILEPATH: {
            if (fileRead)
                break; // the first file names the settings
            fileRead = true;
            if (value == nullptr || value[0] == '\0') {
                *result = handleOuput(-1, "key file name is missing");
                return false;
            }
            if (processTokenFile(value, verb_ == parser::TOKEN_COMPARE) != 0) {
                *result = -1;
                return false;
            }
            break;
        }
        case parser::TOKEN_USE_EKMS:
            useEkms_ = 1;
            break;
        case parser::TOKEN_VOLATILEKEY:
            if (volatileSupported_ == 0) {
                *result = handleOuput(-1, "VolatileKey is not supported");
                return false;
            }
            if (value != nullptr && strcasecmp(value, "ON") == 0)
                volatileKey_ = 1;
            break;
        default:
            break;
        }
    }
    if (query.getTokenCount(parser::TOKEN_USE_EKMS) > 0)
        useEkms_ = 1;
    return true;
}

// ---- rows and the response

void ScrtyCp::buildResultRow(std::uint8_t ctrl, const char* method, int code, const std::string& message,
                             json::Object* row)
{
    (*row)["Ctrl"] = json::TrivialType_T<long>(ctrl);
    (*row)["Method"] = text(method);
    (*row)["Result"] = text(code == 0 ? message : "-");
    if (code != 0) {
        (*row)["ErrMsg"] = text(message);
        (*row)["ErrCd"] = json::TrivialType_T<long>(code);
    }
}

void ScrtyCp::addFailure(const char* method, int code, const std::string& message)
{
    json::Object row;
    buildResultRow(getCurrentCtrlNumber(), method, code, message, &row);
    detailedStatus->Insert(json::UnknownElement(row));
    failed_ = true;
}

void ScrtyCp::addSuccess(const char* method, const std::string& message)
{
    json::Object row;
    buildResultRow(getCurrentCtrlNumber(), method, 0, message, &row);
    successRows_.Insert(json::UnknownElement(row));
}

int ScrtyCp::answer(int result, const std::string& description)
{
    if (!successRows_.Empty())
        (*responseData)["Controller Properties"] = successRows_;
    handleOuput(failed_ ? 1 : 0, description);
    return result;
}

std::string ScrtyCp::statusText(int status, const char* fallback)
{
    const std::string firmware = getfwerrordescription(status);
    return firmware.empty() && fallback != nullptr ? std::string(fallback) : firmware;
}

// ---- set

int ScrtyCp::processSet(CpController* controller)
{
    bool enabled = false;
    const int state = adapter_->isSecurityEnabled(&enabled);
    if (!enabled) {
        addFailure("Set Security", state, "Security Not Enabled");
        return answer(state, "");
    }
    bool assigned = false;
    adapter_->isLockKeyAssigned(&assigned);
    if (texts.oldSecurityKey.empty() && assigned && texts.keyId.empty()) {
        addFailure("Set Security", state, "FW Already Has Key");
        return answer(state, "");
    }
    if (useEkms_ != 0)
        return setSecurityKeyUsingEkms(controller);
    if (oem_ == kOemPassPhraseIsKey && !texts.passPhrase.empty())
        assignSecret(texts.securityKey, texts.passPhrase.c_str());
    if (texts.securityKey.empty() && !texts.keyId.empty()) {
        if (texts.keyId.size() > kMaxKeyId) {
            addFailure("set Keyid", state, "KeyId Wrong Length");
            return answer(state, "");
        }
        return setKeyIdOnly();
    }
    if (int checked = commonCrtChgSecurityKey(oem_); checked != 0) {
        addFailure("Set Security", checked, kInvalidKey);
        return answer(checked, kInvalidKey);
    }
    return texts.oldSecurityKey.empty() ? createKey() : changeKey(controller);
}

int ScrtyCp::setKeyIdOnly()
{
    const int status = adapter_->setKeyID(texts.keyId.c_str());
    if (status != 0)
        addFailure("set Keyid", status, getfwerrordescription(status));
    else
        addSuccess("set Keyid", "Success");
    return answer(status, "");
}

int ScrtyCp::createKey()
{
    const int status = adapter_->createLockKey(texts.securityKey.c_str(), texts.passPhrase.c_str(),
                                               texts.keyId.c_str(), volatileKey_, kModeCreate);
    if (status != 0)
        addFailure("set Key", status, "createLockKey failed");
    else
        addSuccess("set Key", "Success");
    return answer(status, "");
}

int ScrtyCp::changeKey(CpController* controller)
{
    const int status = handleChangeSecurityKey(controller);
    if (status != 0)
        addFailure("update Key", status, "rekeyLock failed");
    else
        addSuccess("update Key", "Success");
    return answer(status, "");
}

int ScrtyCp::commonCrtChgSecurityKey(std::uint32_t oem)
{
    if (texts.keyId.size() > kMaxKeyId)
        return -1;
    if (!validatePasswordStrength(texts.securityKey, "Security Key"))
        return -1;
    if (oem != kOemPassPhraseIsKey && !texts.passPhrase.empty() &&
        !validatePasswordStrength(texts.passPhrase, "Passphrase"))
        return -1;
    // The old key travels in a record of 104 bytes: a longer one would be
    // cut to another key, so it is refused before anything is sent.
    if (texts.oldSecurityKey.size() > kMaxRecordKey)
        return -1;
    return 0;
}

int ScrtyCp::handleChangeSecurityKey(CpController* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return -1;
    manager->refresh();
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    std::uint8_t binding = 0;
    if (adapter->getlockKeyBinding(&binding) != 0)
        binding = 0;
    int status = adapter->createLockKey(texts.securityKey.c_str(), texts.passPhrase.c_str(), texts.keyId.c_str(),
                                        volatileKey_, kModeRekey);
    if (status != 0)
        return status;
    status = binding == kBindingEkms ? adapter->RekeyLockKeyinEKMS() : adapter->rekeyLock(texts.oldSecurityKey.c_str());
    return status;
}

int ScrtyCp::setSecurityKeyUsingEkms(CpController*)
{
    const char* method = "Set Security using EKMS";
    bool supported = false;
    adapter_->isEKMSupported(&supported);
    if (!supported) {
        addFailure(method, -1, "External Key Management Server is not supported");
        answer(-1, "");
        return -1;
    }
    std::uint8_t ekm = 0;
    adapter_->getbiosEKMStatus(&ekm);
    if ((ekm & 0x11) == 0) {
        addFailure(method, -1, "Invalid BIOS EKM status");
        return answer(0, "");
    }
    const int status = adapter_->createLockKeyUseEKMS(kModeEkms);
    if (status != 0) {
        addFailure(method, status, statusText(status, "Failed"));
        return answer(status, "");
    }
    bool reboot = false;
    adapter_->islockKeyRebootRequired(&reboot);
    addSuccess(method, reboot ? "Please reboot the system for the changes to take effect" : "Success");
    return answer(0, "");
}

// ---- delete and compare

int ScrtyCp::processDelete()
{
    const char* method = "delete Key";
    bool enabled = false;
    adapter_->isSecurityEnabled(&enabled);
    if (!enabled) {
        addFailure(method, 0, "Security Not Enabled");
        answer(-1, "");
        return -1;
    }
    bool assigned = false;
    adapter_->isLockKeyAssigned(&assigned);
    if (!assigned) {
        addFailure(method, 0, "There is no Security key");
        return answer(0, "");
    }
    const int status = adapter_->destroyLockKey();
    if (status != 0)
        addFailure(method, status, statusText(status, "Delete security key failed"));
    else
        addSuccess(method, "Success");
    return answer(status, "");
}

int ScrtyCp::processCompare()
{
    const char* method = "compare Key";
    // A key that does not fit the record is refused, never cut.
    if (texts.securityKey.size() > kMaxRecordKey) {
        addFailure(method, -1, kInvalidKey);
        return answer(-1, kInvalidKey);
    }
    const int status = adapter_->verifyLockKey(texts.securityKey.c_str(), 0);
    if (status != 0)
        addFailure(method, status, getfwerrordescription(status));
    else
        addSuccess(method, "Success");
    return answer(status, "");
}

// ---- the strength rule

bool ScrtyCp::validatePasswordStrength(const std::string& value, const char* label)
{
    const std::size_t length = value.size();
    bool digit = false, lower = false, upper = false, special = false;
    for (unsigned char c : value) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                 (c >= 0x7B && c <= 0x7E) || (c >= 0x80 && c <= 0xFE))
            special = true;
    }
    const bool acceptable = length >= 8 && length <= 32 && digit && lower && upper && special;
    if (!acceptable)
        debugPrint(4, "ScrtyCp::validatePasswordStrength: the %s does not meet the strength rule", label);
    return acceptable;
}

} // namespace quovarn
