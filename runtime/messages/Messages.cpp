/*
 * Turns numeric codes into texts and sends them to the console printer or to an open file. A
 * message code is looked up in a constant table, and the text found serves as the printf format
 * for the caller's arguments. Resource works on templates instead: it replaces their placeholders
 * with words from one of two parallel lists and keeps the result in a buffer that the next call
 * overwrites. The remaining lookups split a code into group and entry and read tables that are
 * built on first use.
 */
#include "runtime/messages/Messages.h"

#include "runtime/messages/CtPrint.h"
#include "runtime/messages/MessageTables.h"
#include "runtime/os/FileIO.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr uint32_t kExitCodeMessage = 0x80002;

// Scans in table order, so the first record with the code wins; nullptr means an unknown code.
const char* lookupMessage(uint32_t code)
{
    for (const MessageRecord& r : kMessageTable) {
        if (r.code == code)
            return r.text;
    }
    return nullptr;
}

// The placeholders in the order the vocabularies hold their words.
const char* const kPlaceholders[Resource::kWordCount] = {
    "[STR_VD_OBJ]",  "[STR_VD_DET_OBJ]", "[STR_RECON_OBJ]", "[STR_DG_OBJ]", "[STR_DGS_OBJ]",
    "[STR_CTRL_OBJ]", "[STR_EPD_OBJ]",   "[STR_JBOD_OBJ]",  "[STR_PD_OBJ]", "[STR_OBJ_SPARE]",
    "[STR_OBJ_PI]",  "[STR_OBJ_BBU]",    "[STR_OBJ_MIGRATE]", "[STR_OBJ_SPARE2]",
};

// Runs parallel to kPlaceholders: index 3, "[STR_DG_OBJ]", becomes "Array" here and "Drive Group"
// in kStandardWords. Reordering one of the three lists alone would put wrong words into the
// templates.
const char* const kOemWords[Resource::kWordCount] = {
    "LD", "Logical Drive", "Transformation", "Array", "Arrays", "Adapter", "EPD",
    "JBOD", "Drive", "Spare", "Data Integrity", "Energy Pack", "Transformation", "Spare",
};

const char* const kStandardWords[Resource::kWordCount] = {
    "VD", "Virtual Drive", "Reconstruction", "Drive Group", "Drive Groups", "Controller", "EPD",
    "JBOD", "PD", "Hot Spare", "Data Protection", "BBU", "Migrate", "HotSpare",
};

// Eight groups of 32 texts keyed by (group << 8) | entry.
struct StringTable {
    struct Entry {
        uint16_t code;
        const char* text;
    };

    template <size_t N>
    explicit StringTable(const Entry (&entries)[N])
    {
        for (const Entry& e : entries) {
            // 0x0301 splits into group 3, entry 1. The codes listed in a table must keep to groups
            // 0 to 7 and entries 0 to 31, the bounds that get() applies.
            unsigned group = e.code >> 8, entry = e.code & 0xFF;
            // A group's 32 strings are allocated with its first entry; slots that no entry fills
            // stay empty texts.
            if (groups[group] == nullptr)
                groups[group] = new std::string[32];
            groups[group][entry] = e.text;
        }
    }

    const std::string& get(uint16_t code) const
    {
        // Static because a reference to it is returned and must outlive the call.
        static const std::string fallback;
        unsigned group = code >> 8, entry = code & 0xFF;
        // The ranges are tested before groups is indexed: 0x0800 gives group 8 and 0x0120 gives
        // entry 32, and both end at the fallback.
        if (group > 7 || entry > 31 || groups[group] == nullptr)
            return fallback;
        return groups[group][entry];
    }

    std::string* groups[8] = {};
};

} // namespace

// ---------------------------------------------------------------- CtMessage

CtMessage::CtMessage(uint32_t code) : code_(code), text_(new std::string()) {}

CtMessage::~CtMessage() { delete text_; }

// Looks the code up again on every call and assigns to the string the message owns, so the
// reference holds while the message lives.
const std::string& CtMessage::getText()
{
    const char* found = lookupMessage(code_);
    *text_ = found == nullptr ? "" : found;
    return *text_;
}

bool formatMessage(uint32_t code, va_list args, std::string& text)
{
    CtMessage message(code);
    const std::string& format = message.getText();
    // A code whose table text is empty is treated like an unknown one.
    if (format.empty())
        return false;
    char buffer[2048];
    // This uses up args: the caller may end the list afterwards but not read from it again.
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    text = buffer;
    return true;
}

void printMessage(uint32_t code, ...)
{
    std::string text;
    va_list args;
    va_start(args, code);
    // The result is kept so that va_end runs for an unknown code too.
    const bool known = formatMessage(code, args, text);
    va_end(args);
    if (known)
        CtPrint::getInstance()->print(text, code == kExitCodeMessage);
}

// An unknown code also returns 0, so 0 does not prove that anything was written.
int printMessageToFile(FileHandle* file, uint32_t code, ...)
{
    CtMessage message(code);
    const std::string& format = message.getText();
    if (format.empty())
        return 0;
    char text[1024];
    va_list args;
    va_start(args, code);
    std::vsnprintf(text, sizeof text, format.c_str(), args);
    va_end(args);
    // The finished text is data now, never a format.
    return FileIO::getInstance()->printf(file, "%s", text) == -1 ? -1 : 0;
}

// ---------------------------------------------------------------- Resource

Resource* Resource::getInstance()
{
    static Resource instance;
    return &instance;
}

// Keeps pointers into the constant lists, not copies. A text already returned by getMessage stays
// as it is; later calls use the new words.
void Resource::setPersonality(int32_t oemCode)
{
    code_ = oemCode;
    const char* const* words = oemCode == 3 ? kOemWords : kStandardWords;
    for (int i = 0; i < kWordCount; ++i)
        words_[i] = words[i];
}

const char* Resource::getMessage(int32_t id)
{
    std::memset(text_, 0, sizeof text_);
    if (id < 0 || id >= kTemplateCount)
        return text_;
    if (words_[0] == nullptr)
        setPersonality(0); // no vocabulary chosen yet: the standard words
    std::string text = kTemplateTable[id];
    for (int i = 0; i < kWordCount; ++i) {
        const std::string placeholder = kPlaceholders[i];
        size_t at;
        // Searching from the front again replaces repeated placeholders too. The loop ends because
        // no word contains its own placeholder, a rule new words must keep.
        while ((at = text.find(placeholder)) != std::string::npos)
            text.replace(at, placeholder.size(), words_[i]);
    }
    // Keeps at most 199 characters and the terminator.
    std::snprintf(text_, sizeof text_, "%s", text.c_str());
    return text_;
}

// ---------------------------------------------------------------- string tables

const std::string& CmdToolErrorStrings::getString(uint16_t code)
{
    static const StringTable::Entry entries[] = {
        {0x0001, "Fatal error - Command Tool invoked with wrong parameters"},
        {0x0101, "Error - Invalid option %s specified"},
    };
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid.
    static const StringTable table(entries);
    return table.get(code);
}

namespace {
// Codes have meaning within one table: 0x0300 is a start text here and a file error in
// kDebugEntries.
const StringTable::Entry kAppLogEntries[] = {
    {0x0300, "AdpAllInfo option execution started"},
    {0x0301, "AdpAllInfo option execution completed successfully"},
    {0x0302, "AdpAlarm option execution started"},
    {0x0303, "AdpAlarm option execution completed successfully"},
    {0x0304, "CfgDisplay option execution started"},
    {0x0305, "CfgDisplay option execution completed successfully"},
    {0x0306, "LdAdd option execution started"},
    {0x0307, "LdAdd option execution completed successfully"},
};
const StringTable::Entry kDebugEntries[] = {
    {0x0000, "Fatal error - cannot get CTM instance"},
    {0x0001, "CTM instance created successfully"},
    {0x0002, "Fatal error - cannot create a new tokenizer"},
    {0x0003, "Created a new tokenizer successfully"},
    {0x0004, "Parser has parsed token list successfully"},
    {0x0005, "Get Instance of CpCtMgmt successfull"},
    {0x0100, "tokenize() method called on Tokenizer "},
    {0x0200, "Fatal error - cannot get Parser Factory Instance"},
    {0x0201, "Parser Factory Instance get successfull"},
    {0x0300, "Fatal error - failed to open file %s"},
    {0x0301, "CVF opcode 0x%.8x returned with error code 0x%.8x"},
    {0x0302, "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d"},
};
} // namespace

const std::string& CtAppLogDebugStrings::getString(uint16_t code)
{
    static const StringTable table(kAppLogEntries);
    return table.get(code);
}

const std::string& CmdToolDebugStrings::getString(uint16_t code)
{
    static const StringTable table(kDebugEntries);
    return table.get(code);
}

} // namespace quovarn
