#pragma once
// The set-controller-properties processor (CPID 27) of Corvane controllers:
// /cN set <property>=<value> [<property>=<value> ...]. One run reads the
// controller's information and properties, opens a property update, hands
// every option to the case of its token id, collects one row per property
// set or refused, writes the changed properties back once and prints the
// response document.
//
// The cases live in family files (PropCases*.cpp); each family adds its
// cases to the table through one adder listed in StCtPrCp.cpp, so a new
// family is one file and one line there.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class Controller;

namespace quovarn {

class Adapter;
class RaidManager;
class CpController;
class StCtPrCp;

namespace parser {
class OptionQuery;
}

namespace ctrlset {

constexpr unsigned kCtrlInfoBytes = 2488;
constexpr unsigned kCtrlPropBytes = 64;

// The state of one run of the processor, handed to every case.
struct PropRun {
    CpController* cp = nullptr;
    CmdObject* command = nullptr;
    ::Controller* hw = nullptr;
    std::uint8_t ctrl = 0;
    std::uint8_t info[kCtrlInfoBytes] = {};
    std::uint8_t props[kCtrlPropBytes] = {};
    std::uint32_t oem = 0;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    const parser::OptionQuery* options = nullptr;

    int attrCount = 0;
    int index = 0;          // position of the option in hand; a case may consume the next one
    int code = 0;           // the current status
    bool failed = false;    // a row went to the failure list (or a case said so)
    bool handled = false;   // a case wrote its own firmware data (splFlagAlreadHandled)
    bool rejected = false;  // the command carries a keyword of another command: nothing is written
    bool stop = false;      // a case ended the run with its own document
    int stopCode = 0;
    std::string description;
    json::Array failures;
    json::Array successes;
    json::Object row;

    // The option in hand.
    std::uint16_t subTokenID = 0;
    std::string text;        // as typed
    std::string upper;       // upper-cased
    long long wide = 0;      // decimal value, not cut to 32 bits
    std::string label;       // keeps its last value from one option to the next

    bool on() const { return upper == "ON"; }
    bool infoBit(unsigned byte, unsigned bit) const { return ((info[byte] >> bit) & 1u) != 0; }
    std::uint16_t info16(unsigned byte) const
    {
        return static_cast<std::uint16_t>(info[byte] | (info[byte + 1] << 8));
    }
    // The first option of a token id in the command, or null.
    KeyValue* first(int tokenId) const;
    bool has(int tokenId) const { return first(tokenId) != nullptr; }
};

using PropCase = void (*)(StCtPrCp& cp, PropRun& run);
struct SwitchRow;
struct NumberRow;
struct CaseRow {
    std::uint16_t token;
    PropCase handler;
};

// The cases by token id: a function, or a row of one of the two templates.
// Ids marked as sub-options are read by the case of their main option and
// passed over by the walk.
class PropCaseTable {
public:
    static constexpr unsigned kFirst = 178;
    static constexpr unsigned kLast = 861;
    struct Entry {
        PropCase handler = nullptr;
        const SwitchRow* switchRow = nullptr;
        const NumberRow* numberRow = nullptr;
        bool passedOver = false;
    };
    void add(std::uint16_t tokenId, PropCase handler);
    template <std::size_t N>
    void add(const CaseRow (&rows)[N])
    {
        for (const CaseRow& r : rows)
            add(r.token, r.handler);
    }
    template <std::size_t N>
    void add(const SwitchRow (&rows)[N])
    {
        for (const SwitchRow& r : rows)
            slot(rowToken(r)).switchRow = &r;
    }
    template <std::size_t N>
    void add(const NumberRow (&rows)[N])
    {
        for (const NumberRow& r : rows)
            slot(rowToken(r)).numberRow = &r;
    }
    void passOver(std::uint16_t tokenId);
    void passOver(std::initializer_list<std::uint16_t> tokenIds)
    {
        for (std::uint16_t id : tokenIds)
            passOver(id);
    }
    // The entry of an id; ids outside the range are passed over.
    const Entry& find(std::uint16_t tokenId) const;

private:
    static std::uint16_t rowToken(const SwitchRow& row);
    static std::uint16_t rowToken(const NumberRow& row);
    Entry& slot(std::uint16_t tokenId);
    Entry entries_[kLast - kFirst + 1] = {};
    Entry outside_;
};

// The family adders, one per case file.
void addSwitchCases(PropCaseTable& table);
void addBiosCases(PropCaseTable& table);
void addModeCases(PropCaseTable& table);
void addPolicyCases(PropCaseTable& table);
void addDriveCases(PropCaseTable& table);
void addDebugCases(PropCaseTable& table);
void addPatrolCases(PropCaseTable& table);
void addCheckCases(PropCaseTable& table);
void addPersonalityCases(PropCaseTable& table);
void addTimeCases(PropCaseTable& table);
void addPowerCases(PropCaseTable& table);
void addLinkCases(PropCaseTable& table);

struct dsCmdFull;
struct ConnectorPair;

} // namespace ctrlset

class StCtPrCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (27); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    StCtPrCp() = default;
    ~StCtPrCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Fills row in the shape the status chooses; the caller clears it and
    // chooses the list.
    static void buildCtrlPropRow(std::uint8_t ctrl, int status, const std::string& label, const std::string& text,
                                 json::Object& row);
    // Level text to a 64-bit number in two halves; 1 when converted. On a
    // text that is too long or not hexadecimal it prints the document.
    int ConvertHex(const std::string& text, std::uint32_t* low, std::uint32_t* high);
    static std::uint8_t hexDigitValue(char c, int base);

    // Row helpers of the cases. addRow: status 0 a property row on the
    // success list, else a failure row (the failure flag is set); refuse:
    // the processor's own refusal (code -1).
    void addRow(ctrlset::PropRun& run, int status, const std::string& text);
    void refuse(ctrlset::PropRun& run, const std::string& text);
    // A setter's status: the failure text on failure, the shown value on success.
    void report(ctrlset::PropRun& run, int status, const std::string& failText, const std::string& shown);
    // The firmware's text of a status, or the fallback when it has none.
    std::string fwText(int status, const std::string& fallback = std::string());
    // Appends a prepared row object to the failure list.
    void addFailureObject(ctrlset::PropRun& run, const json::Object& row);
    // Ends the run with a document of its own.
    void endRun(ctrlset::PropRun& run, int code, const std::string& description);
    // Ends the run with the rows collected so far, without the final write.
    void endRunWithLists(ctrlset::PropRun& run, int code);

    // Makes an option the one in hand (cases that walk the list use it too).
    void prepareOption(ctrlset::PropRun& run, KeyValue* option);

    // Power saving: gathers the ds options of the command into one request
    // and runs it; the rows are its own. Non-zero when a row failed.
    int handleSetDSCommand(ctrlset::PropRun& run);
    int processSetDSCmd(ctrlset::PropRun& run, const ctrlset::dsCmdFull& cmd);

    // Link configuration: finds the crossbar group of the connectors and
    // asks for the configuration; 0, a firmware status or -1, with the
    // message text filled.
    int processLinkConfig(ctrlset::PropRun& run, bool logged, std::uint16_t configId,
                          const ctrlset::ConnectorPair& pair, std::uint8_t type, std::string* message);
    // Clears row and fills it in the shape the status chooses.
    static void buildLinkConfigRow(std::uint8_t ctrl, int status, long long configId, const std::string& connName,
                                   const std::string& message, json::Object& row);

private:
    int readController(ctrlset::PropRun& run);
    void walkOptions(ctrlset::PropRun& run);
    void finalWrite(ctrlset::PropRun& run);
    int result(ctrlset::PropRun& run);
};

} // namespace quovarn
