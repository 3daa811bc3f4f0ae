#pragma once
// Snapdumps (CPID 112): /cN show snapdump, /cN set snapdump state= or
// savecount=, delayocr=, preboottrace=, /cN get snapdump [id=all | id=N
// file=name] [norttdump] and /cN delete snapdump [force]. A snapdump is the
// controller's own image of its internal state, kept in its storage until
// deleted; get copies the stored ones into files.

#include "cvfdata/records/KrEvents.h"
#include "driver/MWCliRootCp.h"
#include "runtime/os/List.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class CpController;
class ReplacementFile;

// One chunk of snapdump data (DCMD 0x01200300, mailbox byte 0 = 2).
#pragma pack(push, 1)
struct SnapDumpChunk {
    std::uint8_t reserved0[8];  // 0
    std::uint32_t count;        // 8: sent: room for data; returned: data bytes in this chunk
    std::uint8_t data[32756];   // 12
};
#pragma pack(pop)
static_assert(sizeof(SnapDumpChunk) == 32768);
static_assert(offsetof(SnapDumpChunk, count) == 8);
static_assert(offsetof(SnapDumpChunk, data) == 12);

class SnapdumpCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (112); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SnapdumpCp() = default;
    ~SnapdumpCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    int handleShowSnapdump(CpController* controller);
    int handleSetSnapdump(CpController* controller, CmdObject* command);
    int handleGetSnapdump(CpController* controller, CmdObject* command);
    // The firmware status of the delete (0x01200400) and of the on-demand
    // capture (0x01200600).
    int handleClearSnapdump(CpController* controller);
    int handleTriggerSnapdump(CpController* controller);

    void crtDtldStatus(std::uint8_t ctrl, int code, const std::string& name, const std::string& text,
                       json::Object& row);

private:
    // What the get road was asked for.
    struct GetRequest {
        std::string operation;
        bool all = false;
        bool idGiven = false;
        long long id = 0;
        std::string file;
    };
    // How the copies of the get road went: the last failure, "-" when none.
    struct GetOutcome {
        int status = 0;
        std::string message = "-";
    };

    Adapter* findAdapter(CpController* controller);
    // A row (code, name, text) appended to the "Detailed Status" array.
    void addRow(int code, const std::string& name, const std::string& text);
    void addProperty(json::Array& properties, const std::string& name, const json::UnknownElement& value);
    int runDelete(CpController* controller, CmdObject* command, Adapter* adapter);

    // show
    void showProperties(Adapter* adapter, json::Array& properties);
    int showDetails(Adapter* adapter, json::Array& properties, json::Array& details);

    // set
    int setState(Adapter* adapter, const std::string& value, json::Array& properties);
    int setProperties(Adapter* adapter, CmdObject* command, json::Array& properties);
    bool checkDelay(Adapter* adapter, int delay);

    // get
    int readGetOptions(CmdObject* command, GetRequest& request);
    int checkGetAdapter(CpController* controller, const GetRequest& request, Adapter*& adapter);
    int readHeaderList(Adapter* adapter, const std::string& name, std::vector<std::uint8_t>& list, bool& none,
                       bool all);
    int copySnapdumps(Adapter* adapter, const GetRequest& request, const std::vector<std::uint8_t>& list,
                      GetOutcome& outcome);
    std::string autoFileName(const KrSnapDumpHdrEntry& entry) const;
    void copyOne(Adapter* adapter, const KrSnapDumpHdrEntry& entry, ReplacementFile& file, SnapDumpChunk& chunk,
                 GetOutcome& outcome);

    std::string description_;
    std::uint8_t ctrl_ = 0;
};

// The entries of a header list that lie within the bytes read: at most
// the count at its start.
std::vector<KrSnapDumpHdrEntry> snapdumpEntries(const std::vector<std::uint8_t>& list);

} // namespace quovarn
