// NVMe drives that failed initialisation, end to end through quovarn-sim:
// the failed-device table (its order, columns, texts and legend), and the
// repair forms with their status rows, the rows that are never sent, the
// status-query answers and the requests in the trace.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

constexpr const char* kList = "0x0C050000";
constexpr const char* kRepair = "0x0C060000";
constexpr const char* kZeroMailbox = "000000000000000000000000";
constexpr const char* kStartMailbox = "010000000000000000000000";
constexpr const char* kStatusMailbox = "020000000000000000000000";
constexpr const char* kStopMailbox = "030000000000000000000000";
constexpr const char* kLegend = "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| RepInProg=Repair in progress";
const Lines kStatusColumns = {"Drive", "Status", "Description"};
constexpr const char* kForceText =
    "This is a destructive command and might cause data loss or corruption, Please use 'force' option.";

struct Failed {
    int enclosure;
    int slot;
    int reason = 3;
    bool correctable = true;
    bool repairing = false;
    int connector = 0;
};

std::string entries(const std::vector<Failed>& list)
{
    std::string s = "\"nvmeInitErrors\": [";
    for (size_t i = 0; i < list.size(); ++i) {
        const Failed& f = list[i];
        s += (i ? ", " : "") + std::string("{\"enclosure\": ") + std::to_string(f.enclosure) +
             ", \"slot\": " + std::to_string(f.slot) + ", \"reason\": " + std::to_string(f.reason) +
             ", \"correctable\": " + (f.correctable ? "true" : "false") +
             ", \"repairing\": " + (f.repairing ? "true" : "false") + ", \"connector\": " +
             std::to_string(f.connector) + "}";
    }
    return s + "]";
}

class NvmeRepair : public test::MaintRun {
protected:
    // A controller that handles failed NVMe devices, with the list and further members.
    RunResult on(const std::vector<Failed>& list, std::vector<std::string> args, const std::string& extra = "",
                 const std::string& info = "")
    {
        const std::string members = "\"info\": {\"adpOp5NvmeRepair\": 1" + (info.empty() ? "" : ", " + info) + "}, " +
                                    entries(list) + (extra.empty() ? "" : ", " + extra);
        return once(members, std::move(args));
    }
    static Json data(const RunResult& r) { return document(r)["Response Data"]; }
    static Lines column(const Json& table, const std::string& name)
    {
        Lines v;
        for (const Json& row : table)
            v.push_back(row.at(name).get<std::string>());
        return v;
    }
    static Lines keys(const Json& object)
    {
        Lines v;
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    // The lines of the requests with the opcode, from the opcode on.
    Lines requests(const std::string& opcode) const
    {
        Lines v;
        for (const std::string& line : cvfLines())
            if (size_t at = line.find(" opcode=" + opcode + " "); at != std::string::npos)
                v.push_back(line.substr(at + 1));
        return v;
    }
    static std::string request(const std::string& opcode, const std::string& mailbox, int length,
                               const std::string& direction, int status)
    {
        char st[8];
        std::snprintf(st, sizeof st, "0x%02X", status);
        return "opcode=" + opcode + " mbox=" + mailbox + " len=" + std::to_string(length) + " dir=" + direction +
               " status=" + st;
    }
    // A text table under its title: every row as the cells under the
    // columns of the names; header gets the header line cut the same way.
    static std::vector<Lines> textTable(const std::string& out, const std::string& title, const Lines& names,
                                        Lines* header)
    {
        const Lines all = test::splitLines(out);
        size_t at = 0;
        while (at < all.size() && all[at] != title + " :")
            ++at;
        std::vector<Lines> rows;
        // The title, its underline, a blank line, then the header between two rules.
        if (at + 5 >= all.size())
            return rows;
        const std::string& head = all[at + 4];
        std::vector<size_t> starts;
        for (const std::string& name : names) {
            const size_t from = starts.empty() ? 0 : starts.back() + 1;
            const size_t pos = head.find(name, from);
            starts.push_back(pos == std::string::npos ? head.size() : pos);
        }
        auto cells = [&starts](const std::string& line) {
            Lines v;
            for (size_t c = 0; c < starts.size(); ++c) {
                const size_t end = c + 1 < starts.size() ? starts[c + 1] : line.size();
                std::string cell = starts[c] < line.size() ? line.substr(starts[c], end - starts[c]) : "";
                while (!cell.empty() && cell.back() == ' ')
                    cell.pop_back();
                v.push_back(cell);
            }
            return v;
        };
        *header = cells(head);
        for (size_t i = at + 6; i < all.size() && all[i].rfind("---", 0) != 0; ++i)
            rows.push_back(cells(all[i]));
        return rows;
    }
    static bool hasLine(const std::string& out, const std::string& line)
    {
        for (const std::string& l : test::splitLines(out))
            if (l == line)
                return true;
        return false;
    }
};

// ---- the failed-device table

TEST_F(NvmeRepair, ListIsReadTwiceAndShownByEnclosureThenSlot)
{
    const struct {
        const char* name;
        std::vector<Failed> list;
        Lines places;
    } cases[] = {
        {"enclosure first", {{252, 5}, {251, 7}, {252, 1}}, {"251:7", "252:1", "252:5"}},
        {"already in order", {{251, 7}, {252, 1}, {252, 5}}, {"251:7", "252:1", "252:5"}},
        {"whole 16-bit numbers", {{1000, 3}, {300, 9}, {300, 260}, {300, 4}}, {"300:4", "300:9", "300:260", "1000:3"}},
        {"outside enclosures last", {{65535, 0}, {8, 2}}, {"8:2", "65535:0"}},
        {"one drive", {{252, 3}}, {"252:3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = on(c.list, {"/c0", "show", "failedNvmeDevices", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(status(r)["Status"], "Success");
        EXPECT_EQ(status(r)["Description"], "None");
        EXPECT_EQ(column(data(r)["Failed NVMe Devices"], "EID:Slt"), c.places);
        // The size first, then the whole list; nothing else of the repair family.
        const int whole = 16 + 16 * static_cast<int>(c.list.size());
        EXPECT_EQ(requests(kList), (Lines{request(kList, kZeroMailbox, 32, "read", 0),
                                          request(kList, kZeroMailbox, whole, "read", 0)}));
        EXPECT_TRUE(requests(kRepair).empty());
    }
}

TEST_F(NvmeRepair, EqualDrivesKeepTheFirmwareOrder)
{
    RunResult r = on({{252, 4, 1}, {251, 0, 2}, {252, 4, 16}, {252, 4, 5}}, {"/c0", "show", "failedNvmeDevices", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json table = data(r)["Failed NVMe Devices"];
    EXPECT_EQ(column(table, "EID:Slt"), (Lines{"251:0", "252:4", "252:4", "252:4"}));
    EXPECT_EQ(column(table, "Error"), (Lines{"DOORBELL stride too large", "INIT retries exhausted", "Not enough power",
                                             "Namespace count invalid"}));
}

TEST_F(NvmeRepair, TextTableHasItsColumnsRowsAndLegend)
{
    RunResult r = on({{252, 5, 16, false, false}, {251, 7, 3, true, true}, {252, 1, 9, true, false}},
                     {"/c0", "show", "failedNvmeDevices"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(hasLine(r.out, "Status = Success")) << r.out;
    Lines header;
    const Lines names = {"EID:Slt", "Correctable", "RepInProg", "Error"};
    const std::vector<Lines> rows = textTable(r.out, "Failed NVMe Devices", names, &header);
    EXPECT_EQ(header, names) << r.out;
    EXPECT_EQ(rows, (std::vector<Lines>{{"251:7", "Yes", "Yes", "Bad minimum page size"},
                                        {"252:1", "Yes", "No", "No Namespace with NSID 1"},
                                        {"252:5", "No", "No", "Not enough power"}}))
        << r.out;
    EXPECT_TRUE(hasLine(r.out, kLegend)) << r.out;
}

TEST_F(NvmeRepair, EveryReasonHasItsText)
{
    const Lines texts = {"NA",
                         "INIT retries exhausted",
                         "DOORBELL stride too large",
                         "Bad minimum page size",
                         "Memory page size not supported",
                         "Namespace count invalid",
                         "Sector size supported by the namespace is invalid",
                         "EEDP Enabled",
                         "Metadata Enabled",
                         "No Namespace with NSID 1",
                         "MSIx interrupts not supported",
                         "Unable to allocate sufficient address space",
                         "Completion time limit in use, is not supported",
                         "NVMe BAR Invalid",
                         "Namespace ID descriptor is too large",
                         "Duplicate namespace ID descriptor",
                         "Not enough power",
                         "Capacity of namespace with ID 1 is less than the capacity of the NVMe device",
                         "Unknown",
                         "Unknown"};
    std::vector<Failed> list;
    for (int reason = 0; reason < 19; ++reason)
        list.push_back({252, reason, reason, reason % 2 == 0, reason % 3 == 0});
    list.push_back({252, 19, 255});
    RunResult r = on(list, {"/c0", "show", "failedNvmeDevices", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json table = data(r)["Failed NVMe Devices"];
    EXPECT_EQ(column(table, "Error"), texts);
    for (int slot = 0; slot < 19; ++slot) {
        EXPECT_EQ(table[slot]["Correctable"], slot % 2 == 0 ? "Yes" : "No") << slot;
        EXPECT_EQ(table[slot]["RepInProg"], slot % 3 == 0 ? "Yes" : "No") << slot;
    }
    EXPECT_EQ(keys(table[0]), (Lines{"EID:Slt", "Correctable", "RepInProg", "Error"}));
}

TEST_F(NvmeRepair, PortNumberOnlyUnderTheOemVocabulary)
{
    // The second connector's name fills its 16-byte field without a terminator.
    const std::string connectors = "\"connectors\": [{\"name\": \"C0.0\", \"location\": 0}, "
                                   "{\"name\": \"FRONT-BAY-NVME-B\", \"location\": 1}, "
                                   "{\"name\": \"C0.2\", \"location\": 0}]";
    const std::vector<Failed> list = {{252, 2, 3, true, false, 1}, {252, 1, 3, true, false, 0}};
    const struct {
        const char* name;
        std::string extra;
        std::string info;
        Lines ports; // empty: no column
    } cases[] = {
        {"maker's vocabulary", connectors, "\"adpOp5NvmeInitErrConnIndex\": 1", {}},
        {"OEM, connector names", "\"oem\": 3, " + connectors, "\"adpOp5NvmeInitErrConnIndex\": 1", {"C0.0", "FRONT-BAY-NVME-B"}},
        {"OEM, no connector indexes", "\"oem\": 3, " + connectors, "", {"N/A", "N/A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = on(list, {"/c0", "show", "failedNvmeDevices", "J"}, c.extra, c.info);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json table = data(r)["Failed NVMe Devices"];
        if (c.ports.empty()) {
            EXPECT_EQ(keys(table[0]), (Lines{"EID:Slt", "Correctable", "RepInProg", "Error"}));
        } else {
            EXPECT_EQ(keys(table[0]), (Lines{"EID:Slt", "Port Number", "Correctable", "RepInProg", "Error"}));
            EXPECT_EQ(column(table, "Port Number"), c.ports);
        }
    }
    // In text, the OEM table's second column.
    RunResult r = on(list, {"/c0", "show", "failedNvmeDevices"}, "\"oem\": 3, " + connectors,
                     "\"adpOp5NvmeInitErrConnIndex\": 1");
    Lines header;
    const Lines names = {"EID:Slt", "Port Number", "Correctable", "RepInProg", "Error"};
    const std::vector<Lines> rows = textTable(r.out, "Failed NVMe Devices", names, &header);
    EXPECT_EQ(header, names) << r.out;
    EXPECT_EQ(rows, (std::vector<Lines>{{"252:1", "C0.0", "Yes", "No", "Bad minimum page size"},
                                        {"252:2", "FRONT-BAY-NVME-B", "Yes", "No", "Bad minimum page size"}}))
        << r.out;
}

TEST_F(NvmeRepair, ConnectorIndexOutsideTheTableEndsTheTable)
{
    RunResult r = on({{252, 1, 3, true, false, 9}}, {"/c0", "show", "failedNvmeDevices", "J"}, "\"oem\": 3",
                     "\"adpOp5NvmeInitErrConnIndex\": 1");
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_FALSE(document(r).contains("Response Data") && data(r).contains("Failed NVMe Devices")) << r.out;
}

TEST_F(NvmeRepair, EmptyListAnswersEveryForm)
{
    const struct {
        Lines args;
        int exit;
        const char* status;
    } cases[] = {
        {{"/c0", "show", "failedNvmeDevices"}, 0, "Success"},
        {{"/c0/e252/s1", "show", "repair"}, 255, "Failure"},
        {{"/c0/e252/s1", "start", "repair", "force"}, 255, "Failure"},
        {{"/c0/eall/sall", "stop", "repair"}, 255, "Failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Lines args = c.args;
        RunResult text = on({}, args);
        EXPECT_EQ(text.exitStatus, c.exit);
        EXPECT_TRUE(hasLine(text.out, std::string("Status = ") + c.status)) << text.out;
        EXPECT_TRUE(hasLine(text.out, "Description = Failed NVMe device list is empty")) << text.out;
        args.push_back("J");
        RunResult j = on({}, args);
        EXPECT_EQ(j.exitStatus, c.exit);
        EXPECT_EQ(status(j)["Status"], c.status);
        EXPECT_EQ(status(j)["Description"], "Failed NVMe device list is empty");
        EXPECT_FALSE(document(j).contains("Response Data") && !data(j).empty()) << j.out;
        EXPECT_TRUE(requests(kRepair).empty());
    }
}

TEST_F(NvmeRepair, UnsupportedControllerAndFailedListRead)
{
    RunResult r = once(entries({{252, 1}}), {"/c0", "show", "failedNvmeDevices", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Failed NVMe device handling feature is not supported");
    EXPECT_TRUE(requests(kList).empty());

    // The first read fails: the firmware's text of the status, and its code.
    r = on({{252, 1}}, {"/c0/e252/s1", "show", "repair", "J"}, faults(fault(kList, 0x0C)));
    EXPECT_EQ(r.exitStatus, 0x0C);
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "device does not exist");
    EXPECT_EQ(requests(kList).size(), 1u);
    EXPECT_TRUE(requests(kRepair).empty());
}

// ---- oversized counts

TEST_F(NvmeRepair, CountBeyondTheListSizeShowsOnlyTheEntriesItHolds)
{
    // Both reads say 40 devices; the list holds two.
    const std::string patched =
        faults("{\"opcode\": \"0x0C050000\", \"patch\": [{\"offset\": 2, \"width\": 2, \"value\": 40}]}");
    RunResult r = on({{252, 5}, {251, 7}}, {"/c0", "show", "failedNvmeDevices", "J"}, patched);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(column(data(r)["Failed NVMe Devices"], "EID:Slt"), (Lines{"251:7", "252:5"}));
    EXPECT_EQ(requests(kList).back(), request(kList, kZeroMailbox, 48, "read", 0) + " fault");

    // The repair forms reach only those entries too.
    r = on({{252, 5}, {251, 7}}, {"/c0/eall/sall", "show", "repair", "J"}, patched);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(column(data(r)["NVMe Drive Repair Operation Status"], "Drive"), (Lines{"/c0/e251/s7", "/c0/e252/s5"}));
    EXPECT_EQ(requests(kRepair).size(), 2u);

    // A size below the list's head is an empty list, read once.
    r = on({{252, 5}}, {"/c0", "show", "failedNvmeDevices", "J"},
           faults("{\"opcode\": \"0x0C050000\", \"patch\": [{\"offset\": 0, \"width\": 2, \"value\": 8}]}"));
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(status(r)["Description"], "Failed NVMe device list is empty");
    EXPECT_EQ(requests(kList).size(), 1u);
}

// ---- repairs

TEST_F(NvmeRepair, StartWithoutForceSendsNothing)
{
    for (bool json : {false, true}) {
        Lines args = {"/c0/e252/s1", "start", "repair"};
        if (json)
            args.push_back("J");
        RunResult r = on({{252, 1}}, args);
        EXPECT_EQ(r.exitStatus, 255);
        if (json) {
            EXPECT_EQ(status(r)["Status"], "Failure");
            EXPECT_EQ(status(r)["Description"], kForceText);
            EXPECT_FALSE(document(r).contains("Response Data") && !data(r).empty()) << r.out;
        } else {
            EXPECT_TRUE(hasLine(r.out, std::string("Description = ") + kForceText)) << r.out;
        }
        EXPECT_TRUE(requests(kRepair).empty());
    }
    // Nothing started: the drive is not under repair.
    RunResult r = again({"/c0", "show", "failedNvmeDevices", "J"});
    EXPECT_EQ(column(data(r)["Failed NVMe Devices"], "RepInProg"), (Lines{"No"}));
}

TEST_F(NvmeRepair, RowsThatNeverReachTheFirmware)
{
    // Slot 1 cannot be repaired, slot 2 is under repair, slot 3 is not in
    // the list; slot 4 is repairable and the only one sent.
    const std::vector<Failed> list = {{252, 4}, {252, 2, 3, true, true}, {252, 1, 3, false, false}};
    RunResult r = on(list, {"/c0/e252/s1-4", "start", "repair", "force", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(data(r)["NVMe Drive Repair Operation Status"], Json::parse(R"([
        {"Drive": "/c0/e252/s1", "Status": "Failed", "Description": "Not repairable"},
        {"Drive": "/c0/e252/s2", "Status": "Failed", "Description": "Repair in progress"},
        {"Drive": "/c0/e252/s3", "Status": "Failed", "Description": "Drive not found"},
        {"Drive": "/c0/e252/s4", "Status": "Success", "Description": "Status ok"}])"));
    EXPECT_EQ(requests(kRepair), (Lines{request(kRepair, kStartMailbox, 16, "write", 0)}));

    // The same in text.
    r = on(list, {"/c0/e252/s1-4", "start", "repair", "force"});
    EXPECT_EQ(r.exitStatus, 255);
    Lines header;
    EXPECT_EQ(textTable(r.out, "NVMe Drive Repair Operation Status", kStatusColumns, &header),
              (std::vector<Lines>{{"/c0/e252/s1", "Failed", "Not repairable"},
                                  {"/c0/e252/s2", "Failed", "Repair in progress"},
                                  {"/c0/e252/s3", "Failed", "Drive not found"},
                                  {"/c0/e252/s4", "Success", "Status ok"}}))
        << r.out;
    EXPECT_EQ(header, kStatusColumns);
    EXPECT_TRUE(hasLine(r.out, "Status = Failure"));
}

TEST_F(NvmeRepair, DriveNotInTheListIsNotFoundAndNotSent)
{
    for (const char* verb : {"stop", "show"}) {
        SCOPED_TRACE(verb);
        RunResult r = on({{252, 1}, {251, 9}}, {"/c0/e252/s9", verb, "repair", "J"});
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(data(r)["NVMe Drive Repair Operation Status"],
                  Json::parse(R"([{"Drive": "/c0/e252/s9", "Status": "Failed", "Description": "Drive not found"}])"));
        EXPECT_TRUE(requests(kRepair).empty());
    }
}

TEST_F(NvmeRepair, StatusQueryAnswersAreSuccessOnlyForTheQuery)
{
    const struct {
        const char* verb;
        bool repairing;
        const char* mailbox;
        int firmware;
        const char* rowStatus;
        const char* description;
        int exit;
    } cases[] = {
        {"show", true, kStatusMailbox, 0xA2, "Success", "NVMe repair is in progress", 0},
        {"show", false, kStatusMailbox, 0xA3, "Success", "NVMe repair is not in progress", 0},
        {"stop", false, kStopMailbox, 0xA3, "Failed", "NVMe repair is not in progress", 255},
        {"stop", true, kStopMailbox, 0, "Success", "Status ok", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + (c.repairing ? " repairing" : " idle"));
        RunResult r = on({{252, 3, 3, true, c.repairing}}, {"/c0/e252/s3", c.verb, "repair", "J"});
        EXPECT_EQ(r.exitStatus, c.exit) << r.out;
        EXPECT_EQ(status(r)["Status"], c.exit == 0 ? "Success" : "Failure");
        const Json row = data(r)["NVMe Drive Repair Operation Status"].at(0);
        EXPECT_EQ(row["Drive"], "/c0/e252/s3");
        EXPECT_EQ(row["Status"], c.rowStatus);
        EXPECT_EQ(row["Description"], c.description);
        EXPECT_EQ(requests(kRepair), (Lines{request(kRepair, c.mailbox, 16, "write", c.firmware)}));
    }
    // A start that the firmware answers 0xA2 is a failure.
    RunResult r = on({{252, 3}}, {"/c0/e252/s3", "start", "repair", "force", "J"},
                     faults("{\"opcode\": \"0x0C060000\", \"status\": 162}"));
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(data(r)["NVMe Drive Repair Operation Status"].at(0)["Status"], "Failed");
    EXPECT_EQ(data(r)["NVMe Drive Repair Operation Status"].at(0)["Description"], "NVMe repair is in progress");
}

TEST_F(NvmeRepair, RepairStartedInOneRunIsInProgressInTheNext)
{
    RunResult r = on({{252, 3}, {252, 1, 4, false}}, {"/c0/e252/s3", "start", "repair", "force"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(hasLine(r.out, "Status = Success")) << r.out;
    EXPECT_EQ(requests(kRepair), (Lines{request(kRepair, kStartMailbox, 16, "write", 0)}));

    r = again({"/c0", "show", "failedNvmeDevices", "J"});
    EXPECT_EQ(column(data(r)["Failed NVMe Devices"], "RepInProg"), (Lines{"No", "Yes"}));
    r = again({"/c0/e252/s3", "show", "repair"});
    EXPECT_EQ(r.exitStatus, 0);
    Lines header;
    EXPECT_EQ(textTable(r.out, "NVMe Drive Repair Operation Status", kStatusColumns, &header),
              (std::vector<Lines>{{"/c0/e252/s3", "Success", "NVMe repair is in progress"}}))
        << r.out;
    // A second start is refused before it is sent.
    r = again({"/c0/e252/s3", "start", "repair", "force", "J"});
    EXPECT_EQ(data(r)["NVMe Drive Repair Operation Status"].at(0)["Description"], "Repair in progress");
    EXPECT_TRUE(requests(kRepair).empty());

    r = again({"/c0/e252/s3", "stop", "repair", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(requests(kRepair), (Lines{request(kRepair, kStopMailbox, 16, "write", 0)}));
    r = again({"/c0", "show", "failedNvmeDevices", "J"});
    EXPECT_EQ(column(data(r)["Failed NVMe Devices"], "RepInProg"), (Lines{"No", "No"}));
}

TEST_F(NvmeRepair, AllFormsReachEveryMatchingEntry)
{
    const std::vector<Failed> list = {{252, 5, 3, true, true}, {251, 3}, {252, 3}, {65535, 3}, {251, 7}};
    const struct {
        Lines object;
        Lines drives;
    } cases[] = {
        {{"/c0/eall/sall"}, {"/c0/e251/s3", "/c0/e251/s7", "/c0/e252/s3", "/c0/e252/s5", "/c0/e65535/s3"}},
        {{"/c0/e252/sall"}, {"/c0/e252/s3", "/c0/e252/s5"}},
        {{"/c0/eall/s3"}, {"/c0/e251/s3", "/c0/e252/s3", "/c0/e65535/s3"}},
        {{"/c0/s3"}, {"/c0/e65535/s3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object[0]);
        RunResult r = on(list, {c.object[0], "show", "repair", "J"});
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        const Json rows = data(r)["NVMe Drive Repair Operation Status"];
        EXPECT_EQ(column(rows, "Drive"), c.drives);
        EXPECT_EQ(requests(kRepair).size(), c.drives.size());
        for (const std::string& line : requests(kRepair))
            EXPECT_NE(line.find(std::string("mbox=") + kStatusMailbox + " len=16 dir=write"), std::string::npos) << line;
    }
    // /c0/eall/sall stop repair: one request per listed drive; only the
    // drive under repair stops.
    RunResult r = on(list, {"/c0/eall/sall", "stop", "repair", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(requests(kRepair).size(), 5u);
    EXPECT_EQ(column(data(r)["NVMe Drive Repair Operation Status"], "Status"),
              (Lines{"Failed", "Failed", "Failed", "Success", "Failed"}));
}

} // namespace
} // namespace quovarn

#endif
