// The HBA lane show in process on a small simulated machine, where a
// stand-in library entry gives what the library never answers: the
// extended lane format of the controller information, lane ids, speed
// masks and counts of the controller family's record, a device page that
// cannot be read; the refusal of the keyword all; the collection's lane
// report; the row builder and the speed texts.

#include "tests/hba_utils/UtilsFixture.h"

#include "commands/ctrlset/ITCtLaneCp.h"
#include "commands/diag/SystemGetCp.h"
#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>

namespace quovarn::hbatest {
namespace lane_lib_test {

using Ordered = nlohmann::ordered_json;

// Request 6/3 carrying a DCMD of the opcode; its data record.
std::uint8_t* dcmdData(HX_LIB_REQUEST* r, std::uint32_t opcode)
{
    if (r->cmdType != 6 || r->cmd != 3 || r->pData == nullptr)
        return nullptr;
    auto* in = reinterpret_cast<hadrix::HX_DCMD_INPUT_S*>(r->pData);
    return in->opcode == opcode ? in->pData : nullptr;
}
// A configuration-page request (opcode 0x07040000) of the extended type.
bool extendedPageRequest(HX_LIB_REQUEST* r, std::uint8_t extType)
{
    const std::uint8_t* head = dcmdData(r, 0x07040000);
    return head != nullptr && head[23] == 0x0F && head[6] == extType;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> keysOf(const Ordered& o)
{
    std::vector<std::string> v;
    for (auto it = o.begin(); it != o.end(); ++it)
        v.push_back(it.key());
    return v;
}

// Empties the response document all processors share, as the root
// processor does before each command of a run.
struct SharedDocument : MWCliRootCp {
    void empty()
    {
        detailedStatus->Clear();
        responseData->Clear();
        responseArray->Clear();
        descriptionText->clear();
        MWCliRootCp::responsePrinted = false;
    }
};

class LaneLib : public HbaUtilsTest {
protected:
    // Lane 0 an NVMe drive, lane 1 a disabled lane with an NVMe drive,
    // lane 2 a switch, lane 3 nothing.
    Json machine() const override
    {
        Json m = utilsMachine();
        Json& h = m["hbas"][0];
        h["lanes"] = 4;
        h["pcieLanes"] = Json::parse(R"([{"attached": "0x00000000000000b1"},
                                         {"attached": "0x00000000000000b2", "phyFlags": 8},
                                         {"attached": "0x00000000000000b3"}, {}])");
        h["pcieDevices"] = Json::parse(R"([{"wwid": "0x00000000000000b1", "deviceType": 3, "handle": 64},
                                           {"wwid": "0x00000000000000b2", "deviceType": 3, "handle": 65},
                                           {"wwid": "0x00000000000000b3", "deviceType": 1, "handle": 66,
                                            "fields": {"AccessStatus": 7, "PhysicalPort": 9}}])");
        return m;
    }
    void TearDown() override
    {
        setOutputMode(OUTPUT_TEXT);
        HbaUtilsTest::TearDown();
    }

    struct Shown {
        int code = 0;
        Ordered doc;
    };
    // One lane show (or another verb) through the processor, its document in J.
    Shown show(std::vector<std::string> lanes, int verb = parser::TOKEN_SHOW, bool all = false)
    {
        std::vector<std::unique_ptr<parser::KeyValue>> options;
        parser::CmdObject command;
        command.setVerb(verb);
        command.setCpid(parser::TOKEN_CPID_CTRL_LANEINFO);
        for (const std::string& lane : lanes)
            options.push_back(std::make_unique<parser::KeyValue>(parser::TOKEN_OBJ_LANE, lane));
        if (all)
            options.push_back(std::make_unique<parser::KeyValue>(parser::TOKEN_ALL, ""));
        for (auto& o : options)
            command.getOptionList()->append(o.get());
        CpController controller(it_, nullptr);
        ITCtLaneCp processor;
        setOutputMode(OUTPUT_JSON);
        CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
        SharedDocument().empty();
        testing::internal::CaptureStdout();
        Shown s;
        s.code = processor.process(&controller, &command);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::size_t at = out.find('{');
        if (at != std::string::npos)
            s.doc = Ordered::parse(out.substr(at));
        if (s.doc.contains("Controllers"))
            s.doc = s.doc["Controllers"].at(0);
        return s;
    }
    static Ordered rows(const Shown& s)
    {
        if (!s.doc.contains("Response Data") || !s.doc["Response Data"].contains("LaneInformation")) {
            ADD_FAILURE() << "no lane rows in " << s.doc.dump();
            return Ordered::array();
        }
        return s.doc["Response Data"]["LaneInformation"];
    }
};

// The library's answers with the extended format bit and a lane record of
// the controller family's own values.
std::uint32_t extendedAnswers(const char*, HX_LIB_REQUEST* r)
{
    if (r->cmdType == 1 && r->cmd == 0) {
        const std::uint32_t result = hadrix::ProcessLibCommandIT(r);
        r->pData[2123] |= 0x02;
        return result;
    }
    if (std::uint8_t* lanes = dcmdData(r, 0x0C010000)) {
        const std::uint32_t result = hadrix::ProcessLibCommandIT(r);
        std::uint8_t* e = lanes + 8;
        e[8] = 0x34;           // lane id 0x1234
        e[9] = 0x12;
        e[10] = (3 << 2) | 2;  // NVMe, SRIS
        e[12] = 0x07;          // 2.5, 5 and 8 GT/s
        e[14] = 0x0C;          // maximum 8 and 16
        e[15] = 0x02;          // current 5
        e[13] &= 0x7F;         // no valid link number
        lanes[8 + 16 + 10] = (3 << 2) | 3; // lane 1: SRNS
        lanes[8 + 16 + 15] = 0;            // lane 1: no current speed
        lanes[8 + 32 + 10] = (1 << 2) | 0; // lane 2: clocking unknown
        return result;
    }
    return 0xFFFFFFFF;
}

TEST_F(LaneLib, ExtendedFormatShowsMaximumSpeedAndClockModeAndTakesTheCurrentSpeedFromByte15)
{
    g_standIn = [](const char* f, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        const std::uint32_t answer = extendedAnswers(f, r);
        return answer == 0xFFFFFFFF ? std::nullopt : std::optional<std::uint32_t>(answer);
    };
    const Shown s = show({"500"});
    ASSERT_EQ(s.code, 0) << s.doc.dump();
    const Ordered all = rows(s);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(keysOf(all[0]),
              (std::vector<std::string>{"LaneNo", "LaneId", "Enbl", "Conn", "Link", "CurrSpeed", "Wwid", "SupSpeed",
                                        "MaxSpeed", "ClockMode", "Device_Type", "Attach_PhyID", "Attach_DevHndl",
                                        "Port", "DIRAD", "DTYPE", "ABS", "Access"}));
    EXPECT_EQ(all[0]["LaneId"], 0x1234);
    EXPECT_EQ(all[0]["Link"], "--");
    EXPECT_EQ(all[0]["SupSpeed"], "2.5,5,8");
    EXPECT_EQ(all[0]["CurrSpeed"], "5GT/s");
    EXPECT_EQ(all[0]["MaxSpeed"], "8,16GT/s");
    EXPECT_EQ(all[0]["ClockMode"], "SRIS");
    EXPECT_EQ(all[1]["ClockMode"], "SRNS");
    EXPECT_EQ(all[1]["CurrSpeed"], "NA");
    EXPECT_EQ(all[2]["ClockMode"], "Unknown");
    EXPECT_EQ(all[2]["Device_Type"], "Switch");
    // The disabled lane keeps the library's marks, its WWID never shown.
    EXPECT_EQ(all[1]["Enbl"], "No");
    EXPECT_EQ(all[1]["Wwid"], "");
    EXPECT_EQ(all[3]["ClockMode"], "Common Clocking");
}

TEST_F(LaneLib, ARecordOfMoreThan24LanesIsReadToItsRoomOnly)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        std::uint8_t* lanes = dcmdData(r, 0x0C010000);
        if (lanes == nullptr)
            return std::nullopt;
        std::memset(lanes, 0, 392);
        lanes[0] = 30;
        for (int i = 0; i < 24; ++i)
            lanes[8 + 16 * i + 8] = static_cast<std::uint8_t>(i + 100);
        // An NVMe drive on a lane PCIe IO unit page 0 (four lanes) does not hold.
        lanes[8 + 16 * 10 + 10] = 3 << 2;
        return 0u;
    };
    Shown s = show({"500"});
    EXPECT_EQ(s.code, 0);
    ASSERT_EQ(rows(s).size(), 24u);
    EXPECT_EQ(rows(s)[23]["LaneId"], 123);
    EXPECT_EQ(rows(s)[10]["Device_Type"], "NVMe End Device");
    EXPECT_EQ(rows(s)[10]["Attach_DevHndl"], "-");
    // Lane 24 lies beyond the record's entries whatever its count says.
    s = show({"23", "24"});
    EXPECT_EQ(s.code, 1);
    ASSERT_EQ(rows(s).size(), 1u);
    ASSERT_EQ(s.doc["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(s.doc["Command Status"]["Detailed Status"][0]["Lane No"], 24);
}

TEST_F(LaneLib, AnUnreadableDevicePageShowsNoAttachedValues)
{
    // The tool's read of lane 0's NVMe drive (handle 64) fails after its
    // header; the switch's page, read just before, is not taken for it.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (!extendedPageRequest(r, 0x1D))
            return std::nullopt;
        const std::uint8_t* head = dcmdData(r, 0x07040000);
        std::uint32_t address = 0;
        std::memcpy(&address, head + 24, 4);
        if (head[0] == 1 && address == 0x20000040)
            return 0x8017u;
        return std::nullopt;
    };
    const Shown s = show({"2", "0"});
    ASSERT_EQ(s.code, 0) << s.doc.dump();
    const Ordered all = rows(s);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["Device_Type"], "Switch");
    EXPECT_EQ(all[0]["Attach_DevHndl"], "0042");
    EXPECT_EQ(all[0]["Attach_PhyID"], "9");
    EXPECT_EQ(all[0]["Access"], "7");
    EXPECT_EQ(all[1]["LaneNo"], 0);
    EXPECT_EQ(all[1]["Device_Type"], "NVMe End Device");
    for (const char* c : {"Attach_PhyID", "Attach_DevHndl", "Port", "DIRAD", "DTYPE", "ABS", "Access"})
        EXPECT_EQ(all[1][c], "-") << c;
}

TEST_F(LaneLib, TheKeywordAllNoLaneOtherVerbsAndAnUnreadableControllerAreRefused)
{
    g_seen.clear();
    Shown s = show({"0"}, parser::TOKEN_SHOW, true);
    EXPECT_EQ(s.code, -1);
    EXPECT_EQ(s.doc["Command Status"]["Description"], "Un-supported command");
    EXPECT_TRUE(g_seen.empty());
    // Without a lane option the command names nothing.
    s = show({});
    EXPECT_EQ(s.code, -1);
    EXPECT_EQ(s.doc["Command Status"]["Description"], "Un-supported command");
    // Any verb but show and set.
    s = show({"0"}, parser::TOKEN_DELETE);
    EXPECT_EQ(s.code, -1);
    EXPECT_EQ(s.doc["Command Status"]["Description"], "Invalid token");
    // The controller information cannot be read.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        return r->cmdType == 1 && r->cmd == 0 ? std::optional<std::uint32_t>(0x8017u) : std::nullopt;
    };
    s = show({"0"});
    EXPECT_EQ(s.code, 0x8017);
    EXPECT_EQ(s.doc["Command Status"]["Description"], "Failed to get controller information.");
}

TEST_F(LaneLib, TheCollectionsLaneReport)
{
    SharedDocument().empty();
    outputToFile = true;
    CpController controller(it_, nullptr);
    SystemGetCp collection;
    collection.setHbaFolder(dir.path());
    EXPECT_EQ(collection.processLaneInfo(&controller), 0);
    outputToFile = false;
    outputFileName = "";
    const std::string text = dir.read("lane_info.txt");
    EXPECT_NE(text.find("LaneInformation :"), std::string::npos) << text;
    EXPECT_NE(text.find("DIRAD-Device Info Direct Attached|DTYPE-Device Type|ABS-Access Status Device Blocked\n"),
              std::string::npos);
    EXPECT_NE(text.find(" DTYPE ABS \n"), std::string::npos) << text;
    EXPECT_EQ(countOf(text, "ABS-Access Status Device Blocked\n"), 1u);
    EXPECT_EQ(text.find("ABS Access"), std::string::npos);
    EXPECT_NE(text.find("0x00000000000000b1"), std::string::npos);
    EXPECT_EQ(text.find("0x00000000000000b2"), std::string::npos); // the disabled lane's
    // The disabled lane's row has no "Wwid" member: the text table lays a
    // row's cells out in order, so its supported speeds take the place of
    // the WWID and every later value stands one column to the left.
    const std::size_t header = text.find("LaneNo LaneId");
    ASSERT_NE(header, std::string::npos);
    const std::size_t disabled = text.find("     1  65535 No ");
    ASSERT_NE(disabled, std::string::npos) << text;
    const std::size_t lineStart = text.rfind('\n', header) + 1;
    EXPECT_EQ(text.compare(disabled + (text.find("Wwid", header) - lineStart), 10, "2.5,5,8,16"), 0) << text;
    EXPECT_EQ(text.compare(disabled + (text.find("SupSpeed", header) - lineStart), 15, "NVMe End Device"), 0)
        << text;
    const std::size_t enabled = text.find("     2  65535 Yes ");
    ASSERT_NE(enabled, std::string::npos) << text;
    EXPECT_EQ(text.compare(enabled + (text.find("SupSpeed", header) - lineStart), 10, "2.5,5,8,16"), 0) << text;

    // An HBA without PCIe devices writes no lane table.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType != 1 || r->cmd != 0)
            return std::nullopt;
        const std::uint32_t result = hadrix::ProcessLibCommandIT(r);
        r->pData[2120] &= static_cast<std::uint8_t>(~0x10);
        return result;
    };
    std::remove(dir.file("lane_info.txt").c_str());
    outputToFile = true;
    EXPECT_EQ(collection.processLaneInfo(&controller), 0);
    outputToFile = false;
    outputFileName = "";
    EXPECT_FALSE(std::ifstream(dir.file("lane_info.txt")).good());
}

TEST(LaneRow, TheCollectionsRowOfADisabledLaneHasNoWwidAndNoRowHasAccess)
{
    KR_PCIE_LANE_CONNECTION e{};
    e.wwid = 0x1122334455667788ull;
    e.port = 0x01; // disabled
    e.typeAndClocking = 4 << 2;
    json::Object row;
    auto names = [&row]() {
        std::vector<std::string> v;
        for (const auto& m : row)
            v.push_back(m.name);
        return v;
    };
    ITCtLaneCp::buildLaneRow(row, 5, e, false, ITCtLaneCp::AttachedDevice{}, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"LaneNo", "LaneId", "Enbl", "Conn", "Link", "CurrSpeed", "SupSpeed",
                                                 "Device_Type", "Attach_PhyID", "Attach_DevHndl", "Port", "DIRAD",
                                                 "DTYPE", "ABS"}));
    EXPECT_EQ(static_cast<const json::String&>(row["Device_Type"]).Value(), "SCSI Device");
    // An enabled lane of the report keeps its WWID.
    e.port = 0x00;
    ITCtLaneCp::buildLaneRow(row, 5, e, false, ITCtLaneCp::AttachedDevice{}, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"LaneNo", "LaneId", "Enbl", "Conn", "Link", "CurrSpeed", "Wwid",
                                                 "SupSpeed", "Device_Type", "Attach_PhyID", "Attach_DevHndl", "Port",
                                                 "DIRAD", "DTYPE", "ABS"}));
    EXPECT_EQ(static_cast<const json::String&>(row["Wwid"]).Value(), "0x1122334455667788");
    // The show's row of the disabled lane: an empty WWID text and "Access".
    e.port = 0x01;
    ITCtLaneCp::buildLaneRow(row, 5, e, false, ITCtLaneCp::AttachedDevice{}, false);
    EXPECT_EQ(static_cast<const json::String&>(row["Wwid"]).Value(), "");
    EXPECT_EQ(static_cast<const json::String&>(row["Access"]).Value(), "-");
}

TEST(LaneRow, SpeedTexts)
{
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x0F, "2.5,5,8,16"}, {0x0C, "8,16"}, {0x07, "2.5,5,8"}, {0x01, "2.5"}, {0x08, "16"}, {0, ""}, {0xF0, ""},
        {0xFA, "5,16"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ITCtLaneCp::mapSpeed(c.first), c.second) << int(c.first);
        EXPECT_EQ(SystemGetCp::mapSpeed(c.first), c.second) << int(c.first);
    }
}

} // namespace lane_lib_test
} // namespace quovarn::hbatest
