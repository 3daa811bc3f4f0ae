// The controller report sections of AdapterDataCvf against the simulated
// firmware: controller-information bytes to members and their order, the
// vocabulary keys, the local-time rule and the requests each section sends.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"
#include "runtime/support/RunFlags.h"
#include "tests/cvfdata/JsonObjects.h"
#include "tests/cvfdata/DcmdSpy.h"
#include "tests/cvfdata/TimeZone.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;

// Patches of the controller information: one byte, one field, or every
// byte of a range; `patched` joins them into the one fault that applies them.
Json infoByte(size_t offset, unsigned value)
{
    // A fault's patch is a list of such entries, so even a single byte comes back as an array of
    // one; that lets patched() join the results of all three helpers alike.
    return Json::array({{{"offset", offset}, {"width", 1}, {"value", value}}});
}
Json infoWord(size_t offset, unsigned width, unsigned long long value)
{
    return Json::array({{{"offset", offset}, {"width", width}, {"value", value}}});
}
Json infoBytes(size_t from, size_t to, unsigned value)
{
    Json patch = Json::array();
    // Both ends are included: infoBytes(1504, 1507, 0) patches four bytes.
    for (size_t i = from; i <= to; ++i)
        patch.push_back({{"offset", i}, {"width", 1}, {"value", value}});
    return patch;
}
Json patched(const std::vector<Json>& patches)
{
    // The entries are flattened in the order given. That order matters when two patches touch the
    // same byte, as a cleared range followed by one byte set inside it.
    Json all = Json::array();
    for (const Json& p : patches)
        for (const Json& e : p)
            all.push_back(e);
    return Json::array({{{"opcode", "0x01010000"}, {"patch", all}}});
}

// Names in the order the object iterates them, which lets the tests check row order and row count
// as well as content.
std::vector<std::string> keys(const json::Object& o)
{
    std::vector<std::string> k;
    for (auto it = o.Begin(); it != o.End(); ++it)
        k.push_back(it->name);
    return k;
}

// Text of one row, or "<absent>" when the key is missing. The key is looked up by iteration first,
// so a missing row is never indexed, and an empty text stays distinct from a row that is not
// there. Keys are compared exactly, trailing spaces included.
std::string value(json::Object& o, const std::string& key)
{
    bool found = false;
    for (auto it = o.Begin(); it != o.End(); ++it)
        found = found || it->name == key;
    if (!found)
        return "<absent>";
    json::UnknownElement::const_toStringVisitor v;
    o[key].Accept(v);
    return v.text;
}

// Two lowercase digits per byte, the form in which the simulated controller takes its records and
// properties.
std::string hex(const std::vector<uint8_t>& bytes)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// Board data: date 0x3065, serial of 16 characters followed by a rework
// date, revision of 8 characters.
std::vector<uint8_t> boardData()
{
    std::vector<uint8_t> b(32, 0);
    // Dates are 16-bit little-endian words with the day in bits 0-4, the month in bits 5-8 and the
    // years since 2000 above them. 0x3065 gives day 5, month 3, year 24, shown as 03/05/24; 0x0045
    // below gives 02/05/00.
    b[0] = 0x65;
    b[1] = 0x30;
    // The serial fills its 16 bytes with no terminator and the rework date follows at once, so a
    // reader must stop by length and not by a zero byte.
    const std::string serial = "SV12345678901234";
    for (size_t i = 0; i < 16; ++i)
        b[2 + i] = static_cast<uint8_t>(serial[i]);
    b[18] = 0x45; // 02/05/00
    b[19] = 0x00;
    const std::string rev = "REV-0042";
    for (size_t i = 0; i < 8; ++i)
        b[20 + i] = static_cast<uint8_t>(rev[i]);
    // A non-zero byte directly behind the eight characters of the revision. If the reader ran past
    // the field, the X would show up in "Revision No".
    b[28] = 'X';
    return b;
}

Json withShowData(Json extra = Json::object())
{
    std::vector<uint8_t> mfc(80, 0);
    mfc[0] = 0xDE; // SAS address 0xABCDE
    mfc[1] = 0xBC;
    mfc[2] = 0x0A;
    Json c = {{"records", {{"0x010E0301", hex(boardData())}, {"0x010E0201", hex(mfc)}}},
              {"info", {{"productName", "Corvane RC-9560"}, {"currentFwTime", 0}}}};
    // A key in extra replaces the whole default value under that key; nothing is merged. Passing
    // "info" with just currentFwTime therefore also drops the product name set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return machineWith(c);
}

// Pins the complete row list of the section and the formatting of its values, then calls it a
// second time to separate what the adapter keeps from what it reads again.
TEST(AdapterShow, BasicsRowsInOrderWithTheBoardDataReadOnEveryCall)
{
    // The section prints local times, so the zone is fixed first; otherwise the expected texts
    // would depend on the machine that runs the test.
    Zone utc("UTC");
    SimController sim(withShowData());
    A a(sim.ctrl(), nullptr);
    json::Object s;
    // The in-process fixture has no PCI host map: the query's status comes
    // back and the address reads "NA", every other row present.
    EXPECT_EQ(a.getShowBasic(&s), 255);
    EXPECT_EQ(value(s, "PCI Address"), "NA");
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Model", "Serial Number", "Current Controller Date/Time",
                                                 "Current System Date/time", "SAS Address", "PCI Address", "Mfg Date",
                                                 "Rework Date", "Revision No"}));
    EXPECT_EQ(value(s, "Model"), "Corvane RC-9560");
    EXPECT_EQ(value(s, "Serial Number"), "SV12345678901234");
    EXPECT_EQ(value(s, "Current Controller Date/Time"), "01/01/2000, 00:00:00");
    EXPECT_EQ(value(s, "SAS Address"), "abcde");
    EXPECT_EQ(value(s, "Mfg Date"), "03/05/24");
    EXPECT_EQ(value(s, "Rework Date"), "02/05/00");
    EXPECT_EQ(value(s, "Revision No"), "REV-0042");
    // The second call asks for the board data again, which makes two requests, but finds the
    // controller information already held, so that stays at one.
    json::Object again;
    a.getShowBasic(&again);
    EXPECT_EQ(sim.count("0x010E0301"), 2u);
    EXPECT_EQ(sim.count("0x01010000"), 1u);
}

TEST(AdapterShow, ControllerClockInSummerTimeShowsOneHourEarlier)
{
    // 2000-07-01 12:00:00 counted from 2000-01-01 00:00:00 standard time.
    const unsigned julyNoon = (182u * 86400u) + 12u * 3600u;
    // A zone one hour ahead of UTC with summer time from the end of March to the end of October.
    // The 182 days are January to June of the leap year 2000 (31+29+31+30+31+30), so the moment
    // lies in summer, where a plain conversion would add an hour.
    Zone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    SimController sim(withShowData({{"info", {{"currentFwTime", julyNoon}}}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getShowBasic(&s);
    EXPECT_EQ(value(s, "Current Controller Date/Time"), "07/01/2000, 12:00:00");
}

TEST(AdapterShow, SummaryBlockThenTheBusRows)
{
    Zone utc("UTC");
    SimController sim(withShowData({{"oem", 2}, {"personality", {{"current", 9}}},
                                    {"faults", patched({infoByte(2024, 0x01), infoWord(0, 2, 0x1000)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getBasicCtrlInfo(&s);
    const std::vector<std::string> k = keys(s);
    // Stops the test before the slice of six names below could run past the end of a short list.
    ASSERT_GE(k.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 6),
              (std::vector<std::string>{"Product Name", "Serial Number", "SAS Address", "PCI Address", "System Time",
                                        "Mfg. Date"}));
    // This section puts a blank before the address, which the basics section does not; both texts
    // are fixed as they are.
    EXPECT_EQ(value(s, "SAS Address"), " abcde");
    EXPECT_EQ(value(s, "Mfg. Date"), "03/05/24");
    // Value 9 shows as two modes in one text. The status section spells the last word eHBA-MODE,
    // so the two strings are not interchangeable.
    EXPECT_EQ(value(s, "Current Personality"), "RAID-Mode eHBA-Mode");
    EXPECT_EQ(value(s, "Vendor Id"), "0x1000"); // the bus rows follow in the same object
    EXPECT_NE(value(s, "Host Interface"), "<absent>");
}

// Patches for the controller information, and the one row they decide. Other rows of the section
// are not looked at.
struct BusCase {
    const char* name;
    std::vector<Json> faults;
    const char* key;
    const char* expected;
};

// Fixes which test comes first when several bits are set. With both low bits of byte 32 on, the
// host interface reads PCI-X, yet the link rate row still appears, because it depends on bit 1 of
// that byte and bit 2 of byte 1510, not on the interface text.
TEST(AdapterShow, BusTexts)
{
    const std::vector<BusCase> cases = {
        {"PCI-X before PCI-E", {infoByte(32, 0x03), infoByte(1510, 0x04)}, "Host Interface", "PCI-X"},
        {"link rate gated by bit 1 alone", {infoByte(32, 0x03), infoByte(34, 3), infoByte(1510, 0x04)}, "PCIe Link Rate", "0x03 (8GT/s)"},
        {"unknown link rate", {infoByte(32, 0x02), infoByte(34, 7), infoByte(1510, 0x04)}, "PCIe Link Rate", "0x07 (Unrecognized Link Rate)"},
        {"no link rate without 1510 bit 2", {infoByte(32, 0x02), infoByte(34, 3), infoByte(1510, 0)}, "PCIe Link Rate", "<absent>"},
        {"SAS-12G tested before SAS-6G", {infoByte(106, 0), infoByte(104, 0x30)}, "Device Interface", "SAS-12G"},
        {"link speed code 9", {infoByte(106, 9), infoByte(104, 0x30)}, "Device Interface", "UNKNOWN"},
        {"no interface bits", {infoByte(106, 0), infoByte(104, 0)}, "Device Interface", "<absent>"},
        {"no host bits", {infoByte(32, 0)}, "Host Interface", "UNKNOWN"},
    };
    // For the device interface a speed code in byte 106 comes before the bits in byte 104: code 9
    // gives UNKNOWN even though 0x30 is set, while code 0 falls back to the bits, where SAS-12G is
    // tested first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"faults", patched(c.faults)}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        a.getShowBus(&s);
        EXPECT_EQ(value(s, c.key), c.expected);
    }
}

TEST(AdapterShow, SupportedAdapterOperationsAllClearAndAllSet)
{
    std::vector<Json> zero, ones;
    // Inclusive byte ranges of the controller information. The same ranges are filled with 0x00
    // and with 0xFF, so the two runs differ in these bytes and in the OEM setting.
    for (auto range : std::vector<std::pair<size_t, size_t>>{{1456, 1456}, {1504, 1507}, {1956, 1959}, {2024, 2027},
                                                             {2044, 2045}, {2121, 2127}, {2480, 2481}}) {
        zero.push_back(infoBytes(range.first, range.second, 0));
        ones.push_back(infoBytes(range.first, range.second, 0xFF));
    }
    {
        SimController sim(machineWith({{"faults", patched(zero)}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowSupportedAdpOperations(&s), 0);
        EXPECT_EQ(keys(s).size(), 105u);
        EXPECT_EQ(value(s, "BBU"), "NA");
        // This row is inverted: a clear bit reads Yes here, and the run with the bits set reads
        // No.
        EXPECT_EQ(value(s, "Support Least Latency Mode"), "Yes");
        // The trailing blank belongs to the key. Without it value() would answer "<absent>".
        EXPECT_EQ(value(s, "BGI Rate "), "No");
        EXPECT_EQ(value(s, "Support Uneven span "), "No");
        EXPECT_EQ(value(s, "Reconstruct Rate"), "No");
        EXPECT_EQ(value(s, "Support JBOD"), "No");
        EXPECT_EQ(value(s, "Support Target ID Reuse"), "<absent>");
    }
    {
        SimController sim(machineWith({{"faults", patched(ones)}, {"oem", 2}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowSupportedAdpOperations(&s), 0);
        // Nine rows more than with the bits clear, so some rows appear on a capability and are not
        // merely shown as No. "Support Target ID Reuse" is one that is left out in the clear run.
        EXPECT_EQ(keys(s).size(), 114u);
        EXPECT_EQ(value(s, "BBU"), "Yes");
        // With OEM 2 the JBOD wording gives way to SystemPD.
        EXPECT_EQ(value(s, "Support SystemPD"), "Yes");
        EXPECT_EQ(value(s, "Support Least Latency Mode"), "No");
        EXPECT_EQ(value(s, "Support FW Triggered Snapdump"), "No");
        EXPECT_EQ(value(s, "Support Drive FW Download Mode-7"), "No");
        // The size is taken from a whole byte, so 0xFF shows as 255 KB.
        EXPECT_EQ(value(s, "Supported Drive FW Download Chunk Size"), "255 KB");
        EXPECT_EQ(value(s, "Dedicated HotSpares Limited"), "Yes");
        EXPECT_EQ(sim.count("0x010E8481"), 1u);
    }
}

TEST(AdapterShow, SupportedDriveAndVdOperationsRowCounts)
{
    // Byte 1518 is patched twice, first to 0 with its range and then to 0x08. The Yes for "Support
    // Sanitize" depends on the later patch winning.
    SimController sim(machineWith({{"faults", patched({infoBytes(1508, 1519, 0), infoByte(1518, 0x08), infoByte(2026, 0)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object pd, vd;
    a.getShowSupportedPDOperations(&pd);
    a.getShowSupportedVDOperations(&vd);
    EXPECT_EQ(keys(pd).size(), 22u);
    EXPECT_EQ(keys(vd).size(), 21u);
    EXPECT_EQ(value(pd, "Support Sanitize"), "Yes");
    EXPECT_EQ(value(pd, "Support SSD Wear Gauge"), "No");
    // The index pins the position of a row as well as its name; a row inserted earlier in the
    // section would shift it and fail here.
    EXPECT_EQ(keys(pd)[17], "Support SSD Wear Gauge");
    EXPECT_EQ(keys(vd)[5], "Reconstruction");
    EXPECT_EQ(keys(vd)[20], "Support VD Scsi Unmap");
}

TEST(AdapterShow, HardwareConfigurationQueriesTheFlashNeverErasesIt)
{
    // The spy is set up before the controller and the adapter, so it also sees flash requests made
    // while they are being built.
    DcmdSpy flash(0x010F0600);
    SimController sim(machineWith({{"eraseForbidden", true}, {"cacheFlash", {{"sizeKiB", 4096}, {"badBlocks", 0}}},
                                   {"info", {{"hwBbuPresent", 1}, {"hwAlarmPresent", 1}}},
                                   {"faults", patched({infoByte(1504, 0x00), infoByte(1457, 0x0C)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowHwConfig(&s), 0);
    // An empty list would let the loop below pass without checking anything, so at least one flash
    // request is required first.
    ASSERT_FALSE(flash.mailboxes.empty());
    for (const auto& m : flash.mailboxes)
        EXPECT_EQ(m[0], 1) << "an erase was sent during a show";
    // Counts the erases the model refused. It is a second check beside the mailboxes, and the loop
    // over the trace, which compares the full mailbox, is a third.
    EXPECT_EQ(sim.model().fields.value("forbiddenErases", 0), 0);
    for (const auto& line : sim.requests("0x010F0600"))
        EXPECT_EQ(SimController::mbox(line), "010000000000000000000000");
    // The flash record gives its size in KiB: 4096 KiB shows as 4 MB.
    EXPECT_EQ(value(s, "Holdcell Flash Size"), "4.000 MB");
    // Bit 7 of byte 1504 is clear here, so the FRU row shows N/A and its record, 0x010E0302, is
    // not requested at all.
    EXPECT_EQ(value(s, "BatteryFRU"), "N/A");
    EXPECT_EQ(sim.count("0x010E0302"), 0u);
    const std::vector<std::string> k = keys(s);
    EXPECT_EQ(k[4], "BBU");
    EXPECT_EQ(k.back(), "Ctrl temperature(Degree Celsius)");
    EXPECT_EQ(k.size(), 21u);
}

// Counterpart to the test above: a real erase must be refused and must raise the counter to 1.
// Without this proof a count of 0 after a show would mean little.
TEST(AdapterShow, TheSimulatedFirmwareRefusesAnEraseWhereAShowRuns)
{
    SimController sim(machineWith({{"eraseForbidden", true}}));
    A a(sim.ctrl(), nullptr);
    uint64_t bad = 0, size = 0;
    EXPECT_NE(a.adpFlashErase(&bad, true, &size), 0);
    EXPECT_EQ(sim.model().fields.value("forbiddenErases", 0), 1);
}

// A controller configuration and the single row it decides. The configuration is passed to
// machineWith as it stands, so a case can set records, faults or plain fields.
struct HwCase {
    const char* name;
    Json controller;
    const char* key;
    const char* expected;
};

TEST(AdapterShow, HardwareConfigurationValues)
{
    std::vector<uint8_t> fru(32, 0);
    // Twelve characters, of which the row may show the first eight, FRU12345. The record is read
    // because that case sets bit 7 of byte 1504.
    const std::string text = "FRU12345MORE";
    for (size_t i = 0; i < text.size(); ++i)
        fru[i] = static_cast<uint8_t>(text[i]);
    const std::vector<HwCase> cases = {
        {"chip revision", {{"faults", patched({infoByte(10, 'B'), infoByte(11, '0')})}}, "ChipRevision", " B0"},
        {"empty chip revision", {{"faults", patched({infoByte(10, 0)})}}, "ChipRevision", " "},
        {"FRU of eight characters", {{"records", {{"0x010E0302", hex(fru)}}}, {"faults", patched({infoByte(1504, 0x80)})}}, "BatteryFRU", "FRU12345"},
        {"no pack: holdcell NA though the query answers", {{"info", {{"hwBbuPresent", 0}}}}, "Holdcell Flash Size", "NA"},
        {"alarm absent answers Absent", {{"info", {{"hwAlarmPresent", 1}}}, {"alarmState", 2}}, "Alarm", "Silent"},
        {"Lumatier size in blocks", {{"lumatierSize", 2097152}}, "Current Size of Lumatier (GB)", "1.000 GB"},
    };
    // The Lumatier size is in 512-byte blocks: 2097152 * 512 is 1073741824 bytes, shown as 1.000
    // GB. The chip revision always starts with a blank, which is all that remains when byte 10 is
    // 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith(c.controller));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowHwConfig(&s), 0);
        EXPECT_EQ(value(s, c.key), c.expected);
    }
}

TEST(AdapterShow, VersionRowsComponentsAndDriver)
{
    // BIOS is listed twice and the later version, 7.2, is the one shown, in a single row. XYZW is
    // no known component and gets no row. The rows follow the section's own order, not that of the
    // image list.
    Json images = Json::array({{{"name", "BIOS"}, {"version", "7.1"}}, {{"name", "APP"}, {"version", "5.300.02"}},
                               {{"name", "BIOS"}, {"version", "7.2"}}, {{"name", "XYZW"}, {"version", "9"}}});
    SimController sim(machineWith({{"images", images}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowVersion(&s), 0);
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Firmware Package Build", "Firmware Version", "Bios Version",
                                                 "Driver Name", "Driver Version"}));
    EXPECT_EQ(value(s, "Firmware Version"), "5.300.02");
    EXPECT_EQ(value(s, "Bios Version"), "7.2");
    EXPECT_EQ(value(s, "Driver Name"), "corvane_sas");
}

TEST(AdapterShow, SoftwareRaidPathShowsNaAndTakesTheDriverTextsFromTheDriver)
{
    Zone utc("UTC");
    // A controller of the software-RAID driver, reached through its node.
    Json m = withShowData({{"driver", "corvane_swr"}});
    m["host"]["driverVersion"] = "01.02.03";
    m["drivers"] = {{"corvane_swr_ioctl", 251}};
    // The major number of the device node must equal the one listed for the driver's ioctl device,
    // 251 in both places, for the node to lead to this driver.
    m["devNodes"][0]["major"] = 251;
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    // Marks the controller as one of the software-RAID driver. It has to happen before the
    // sections are built, since they choose between the firmware path and the NA texts by this
    // type.
    a.getControllerId()->setType(1);
    json::Object basic, version, hw, summary;
    a.getShowBasic(&basic);
    a.getShowVersion(&version);
    a.getShowHwConfig(&hw);
    a.getBasicCtrlInfo(&summary);
    // The board data from withShowData is still configured, so NA shows that the software-RAID
    // path does not use it.
    EXPECT_EQ(value(basic, "Serial Number"), "NA");
    EXPECT_EQ(value(basic, "Revision No"), "NA");
    EXPECT_EQ(value(version, "Firmware Package Build"), "NA");
    EXPECT_EQ(value(hw, "ChipRevision"), "NA");
    EXPECT_EQ(value(summary, "FW Package Build"), "NA");
    EXPECT_EQ(value(version, "Driver Name"), "corvane_swr");
    EXPECT_EQ(value(version, "Driver Version"), "01.02.03");
    EXPECT_EQ(value(summary, "Driver Version"), "01.02.03");
    // Four sections were built, but the driver was asked twice: the version section and the
    // summary are the two that show driver texts.
    EXPECT_EQ(sim.linesWith("drvcmd=0xF0010100").size(), 2u);
}

TEST(AdapterShow, PendingImagesKeepOnlyRecognisedComponents)
{
    {
        // With nothing pending the section holds one row with a plain message and no "Details"
        // array, so code that reads the array must look for it first.
        SimController sim(machineWith({}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        a.getShowPendingImages(&s);
        EXPECT_EQ(keys(s), std::vector<std::string>{"Image name"});
        EXPECT_EQ(value(s, "Image name"), "No pending images");
    }
    // One known component and one unknown. QQQQ is dropped from the array without any trace of it
    // in the section.
    SimController sim(machineWith({{"pendingImages", Json::array({{{"name", "BIOS"}, {"version", "7.9"}},
                                                                  {{"name", "QQQQ"}, {"version", "1"}}})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getShowPendingImages(&s);
    json::Array& details = s["Details"];
    EXPECT_EQ(objects(details), "{Name=Bios Version;Version=7.9;}");
}

TEST(AdapterShow, KeyManagementWithoutTheCapabilityReadsNoBiosData)
{
    // Clears the capability bit, 0x20 of byte 1507. The section then ends after its first row, and
    // the BIOS data that feeds the other two is not requested.
    SimController sim(machineWith({{"faults", patched({infoByte(1507, 0x00)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    EXPECT_EQ(a.getSecureEKMSDetails(&s), 0);
    EXPECT_EQ(keys(s), std::vector<std::string>{"Capability"});
    EXPECT_EQ(value(s, "Capability"), "Not Supported");
    EXPECT_EQ(sim.count("0x010C0100"), 0u);
}

TEST(AdapterShow, SecureBootBits)
{
    // 0x05 sets two of the flag bits and leaves the others clear, which matches two rows with Yes
    // and two with No. The number of remaining slots is a byte of its own, 2382.
    SimController sim(machineWith({{"faults", patched({infoByte(2383, 0x05), infoByte(2382, 3)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getSecureBootDetails(&s);
    EXPECT_EQ(value(s, "Secure Boot Enabled"), "Yes");
    EXPECT_EQ(value(s, "Controller in Soft Secure Mode"), "Yes");
    EXPECT_EQ(value(s, "Controller in Hard Secure Mode"), "No");
    EXPECT_EQ(value(s, "Key Update Pending"), "No");
    EXPECT_EQ(value(s, "Remaining Secure Boot Key Slots"), "3");
}

TEST(AdapterShow, CapabilitiesReadTheOemRecordAfreshAndShowTheTransferSizeUnsigned)
{
    // The highest bit of the 32-bit size is set. Treated as signed, the value would print as
    // -2147483648.
    SimController sim(machineWith({{"faults", patched({infoWord(1468, 4, 0x80000000ull)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s, t;
    ASSERT_EQ(a.getShowCapabilities(&s), 0);
    a.getShowCapabilities(&t);
    EXPECT_EQ(value(s, "Max Data Transfer Size"), "2147483648 sectors");
    // Two calls give two requests: unlike the controller information, the OEM record is not kept
    // between calls of this section.
    EXPECT_EQ(sim.count("0x010E8481"), 2u);
    EXPECT_EQ(keys(s).size(), 23u);
    EXPECT_EQ(keys(s).back(), "FDE Drive Mix Support");
}

TEST(AdapterShow, CapabilitiesSupportedDrivesRaidLevelsAndTheJbodSwitch)
{
    // Most numeric members carry in their name the byte offset they are written to: drives1520
    // goes to byte 1520 of the controller information, mfc50 to byte 50 of the manufacturing data.
    struct Case {
        const char* name;
        int oem;
        unsigned drives1520, nvme2120, levels1500, levels1501, mfc50, jbod1569;
        const char *drives, *levels, *switchKey, *switchValue;
    } cases[] = {
        {"nothing", 0, 0x00, 0x00, 0x00, 0x02, 0, 0x00, "NONE", "", "Enable JBOD", "No"},
        {"RAID 00 unless marked unsupported", 0, 0x00, 0x10, 0x00, 0x00, 0, 0x00, "NVMe", "RAID00", "Enable JBOD", "No"},
        {"SAS and NVMe", 1, 0x01, 0x10, 0x01, 0x02, 0, 0x20, "SAS, NVMe", "RAID0", "Enable JBOD", "Yes"},
        {"every level with its notes", 2, 0x03, 0x10, 0xFF, 0x0C, 0, 0x20, "SAS, SATA, NVMe",
         "RAID0, RAID1(2 or more drives), RAID5, RAID1E, RAID6, RAID00, RAID10(2 or more drives per span), RAID50, RAID60",
         "Enable SystemPD", "Yes"},
        {"the RAID 1 note needs manufacturing byte 50 clear", 2, 0x02, 0x00, 0x22, 0x06, 1, 0x00, "SATA", "RAID1, RAID10",
         "Enable SystemPD", "No"},
    };
    // RAID 00 works the other way round from the other levels: bit 1 of byte 1501 marks it as
    // unsupported. So 0x00 lists RAID00 although no level bit is set, and 0x02 leaves it out. The
    // OEM decides whether the switch row is called "Enable JBOD" or "Enable SystemPD".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> mfc(80, 0);
        mfc[50] = static_cast<uint8_t>(c.mfc50);
        SimController sim(machineWith({{"oem", c.oem},
                                       {"records", {{"0x010E0201", hex(mfc)}}},
                                       {"faults", patched({infoByte(1520, c.drives1520), infoByte(2120, c.nvme2120),
                                                           infoByte(1500, c.levels1500), infoByte(1501, c.levels1501),
                                                           infoByte(1569, c.jbod1569)})}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowCapabilities(&s), 0);
        const std::vector<std::string> k = keys(s);
        // Needed before the first three names are copied out. They are compared as a group, so the
        // switch must come directly after the two support rows.
        ASSERT_GE(k.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 3),
                  (std::vector<std::string>{"Supported Drives", "RAID Level Supported", c.switchKey}));
        EXPECT_EQ(value(s, "Supported Drives"), c.drives);
        EXPECT_EQ(value(s, "RAID Level Supported"), c.levels);
        EXPECT_EQ(value(s, c.switchKey), c.switchValue);
    }
}

// Byte 9 of the BIOS data carries the boot agent in two places: 0x01 or 0x10 is enough for
// Available, while 0x22 sets neither. Configured is a comparison and not a bit test: 4 gives Yes,
// and 5, which contains the same bit, gives No.
TEST(AdapterShow, KeyManagementBootAgentAndConfigured)
{
    struct Case {
        unsigned biosByte9, binding1930;
        const char *agent, *configured;
    } cases[] = {{0x00, 4, "Not Available", "Yes"}, {0x01, 0, "Available", "No"},  {0x10, 3, "Available", "No"},
                 {0x22, 5, "Not Available", "No"},  {0x11, 4, "Available", "Yes"}};
    for (const Case& c : cases) {
        // Joins both inputs into one number for the failure message: byte 0x10 with binding 3
        // shows as 16003.
        SCOPED_TRACE(c.biosByte9 * 1000 + c.binding1930);
        std::vector<uint8_t> bios(64, 0);
        bios[9] = static_cast<uint8_t>(c.biosByte9);
        SimController sim(machineWith({{"records", {{"0x010C0100", hex(bios)}}},
                                       {"faults", patched({infoByte(1507, 0x20), infoByte(1930, c.binding1930)})}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getSecureEKMSDetails(&s), 0);
        EXPECT_EQ(keys(s), (std::vector<std::string>{"Capability", "Boot Agent", "Configured"}));
        EXPECT_EQ(value(s, "Capability"), "Supported");
        EXPECT_EQ(value(s, "Boot Agent"), c.agent);
        EXPECT_EQ(value(s, "Configured"), c.configured);
    }
}

TEST(AdapterShow, PciSlotNumberAndControllerTime)
{
    // The slot record's byte 0 is the slot; the time record as stored:
    // year (16 bits), month, day, hour, minute, second.
    Json withSlot = withShowData();
    Json& c = withSlot["controllers"][0];
    // The record is 64 bytes long, two digits for the slot and 126 zeros. 0x2a is 42 in decimal,
    // which is how the row shows it.
    c["records"]["0x010C0700"] = "2a" + std::string(126, '0');
    const Json time = Json::array({{{"offset", 0}, {"width", 2}, {"value", 2031}}, {{"offset", 2}, {"width", 1}, {"value", 12}},
                                   {{"offset", 3}, {"width", 1}, {"value", 9}},    {{"offset", 4}, {"width", 1}, {"value", 7}},
                                   {{"offset", 5}, {"width", 1}, {"value", 5}},    {{"offset", 6}, {"width", 1}, {"value", 3}}});
    c["faults"] = patched({infoByte(2045, 0x04)});
    // A second fault beside the patch of the controller information, this one for the time record.
    // It is added and not assigned, so that the slot bit set in the line before stays in force.
    c["faults"].push_back({{"opcode", "0x01080101"}, {"patch", time}});
    // The configuration has to be complete here, because the simulated controller is built from
    // it.
    SimController sim(withSlot);
    A a(sim.ctrl(), nullptr);
    json::Object basic, summary;
    a.getShowBasic(&basic);
    a.getBasicCtrlInfo(&summary);
    EXPECT_EQ(value(basic, "PCI Slot Number"), "42");
    EXPECT_EQ(value(summary, "PCI Slot Number"), "42");
    // In the summary the slot row comes third, between the serial number and the SAS address, and
    // moves the later rows down by one.
    EXPECT_EQ(keys(summary).at(2), "PCI Slot Number");
    EXPECT_EQ(value(summary, "Controller Time"), "12/09/2031 07:05:03");

    // Without the slot bit there is no slot row and no slot request; a
    // failed time read leaves its row out and the build goes on.
    Json noSlot = patched({infoByte(2045, 0x00)});
    noSlot.push_back({{"opcode", "0x01080101"}, {"status", 3}});
    SimController plain(withShowData({{"faults", noSlot}}));
    A b(plain.ctrl(), nullptr);
    json::Object other;
    b.getBasicCtrlInfo(&other);
    EXPECT_EQ(value(other, "PCI Slot Number"), "<absent>");
    EXPECT_EQ(value(other, "Controller Time"), "<absent>");
    EXPECT_NE(value(other, "Mfg. Date"), "<absent>");
    EXPECT_EQ(plain.count("0x010C0700"), 0u);
}

TEST(AdapterShow, ClusterDomainIdAndReasons)
{
    // Bytes 2004 to 2019 form the domain id, printed as hex. The 0xFF in byte 2007 leaves no
    // digits in the expected text, so the 16 bytes give 30 digits: 0123ab and 24 zeros.
    std::vector<Json> f = {infoByte(1496, 2), infoByte(2000, 0x0F), infoByte(2001, 0x01), infoByte(2004, 0x01),
                           infoByte(2005, 0x23), infoByte(2006, 0xAB), infoByte(2007, 0xFF)};
    for (size_t i = 2008; i < 2020; ++i)
        f.push_back(infoByte(i, 0));
    SimController sim(machineWith({{"faults", patched(f)}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getShowClusterInfo(&s);
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Topology Type", "Domain Id", "Peer Controller Status",
                                                 "Maximum Controller Nodes", "Incompatible Details"}));
    EXPECT_EQ(value(s, "Domain Id"), "0123ab" + std::string(24, '0'));
    EXPECT_EQ(value(s, "Peer Controller Status"), "Incompatible");
}

TEST(AdapterShow, StatusRowsAndPersonality)
{
    // Each of the two Yes rows below has a bit set for it in these patches, while "Lock Key
    // Assigned" has none and reads No.
    SimController sim(machineWith({{"oem", 2}, {"personality", {{"current", 9}}},
                                   {"faults", patched({infoByte(1528, 0x21), infoByte(2024, 0x02)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    EXPECT_EQ(a.getShowStatus(&s), 0);
    EXPECT_EQ(keys(s).size(), 19u);
    EXPECT_EQ(value(s, "Any Offline VD Cache Preserved"), "Yes");
    EXPECT_EQ(value(s, "PD Firmware Download in progress"), "Yes");
    EXPECT_EQ(value(s, "Lock Key Assigned"), "No");
    EXPECT_EQ(value(s, "Current Personality"), "RAID-Mode eHBA-MODE");
}

TEST(AdapterShow, ScheduledTasksOemIdentity)
{
    // An OEM number, the identity text expected for it, and whether the section has a row for the
    // next battery learn. OEM 2 is the case without that row.
    struct Case {
        int oem;
        const char* id;
        bool learnRow;
    };
    // 0 and 11 stand for numbers without an identity of their own. They show "Unknown" and keep
    // the learn row, so leaving it out is tied to OEM 2 and not to a missing name.
    for (const Case& c : {Case{1, "Corvane", true}, Case{2, "Altamira Systems", false}, Case{0, "Unknown", true},
                          Case{11, "Unknown", true}}) {
        SCOPED_TRACE(c.oem);
        Zone utc("UTC");
        SimController sim(machineWith({{"oem", c.oem}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowNextSchdTask(&s), 0);
        EXPECT_EQ(value(s, "OEMID"), c.id);
        EXPECT_EQ(value(s, "Next Battery Learn") != "<absent>", c.learnRow);
    }
}

TEST(AdapterShow, EveryBuilderReturnsTheControllerInformationFailure)
{
    // Makes the controller information fail with status 3. The sections below need that record
    // first, so each must hand this same status back to its caller.
    SimController sim(machineWith({{"faults", Json::array({{{"opcode", "0x01010000"}, {"status", 3}}})}}));
    A a(sim.ctrl(), nullptr);
    using B = int (A::*)(json::Object*);
    // The builders share one signature, which allows a list of member pointers. A new section that
    // depends on the controller information can be added to this list.
    for (B b : {&A::getShowBasic, &A::getShowVersion, &A::getShowBus, &A::getShowPendingImages, &A::getShowStatus,
                &A::getShowSupportedAdpOperations, &A::getShowSupportedPDOperations, &A::getSecureEKMSDetails,
                &A::getShowSupportedVDOperations, &A::getShowHwConfig, &A::getShowPolicies, &A::getShowBoot,
                &A::getShowClusterInfo, &A::getShowDefaults, &A::getShowCapabilities, &A::getBasicCtrlInfo,
                &A::getSecureBootDetails}) {
        json::Object s;
        EXPECT_EQ((a.*b)(&s), 3);
        // A failed section must leave the object empty, so a caller never prints a half-built
        // report. Each round uses a new object; a shared one could hide which builder wrote to it.
        EXPECT_TRUE(s.Empty());
    }
}

// The alternative vocabulary of an OEM 3 controller for one test.
class AlternateWords {
public:
    // The vocabulary is global state, shared by every test in the process. Holding it in an object
    // restores it even when an ASSERT leaves the test early. The destructor sets fixed values and
    // not the earlier ones, so two of these must not be nested.
    AlternateWords()
    {
        Resource::getInstance()->setPersonality(3);
        oemWording = true;
    }
    ~AlternateWords()
    {
        Resource::getInstance()->setPersonality(0);
        oemWording = false;
    }
};

// Builds the 64 property bytes from pairs of offset and value. Bytes not named are 0, a repeated
// offset takes the last value, and offsets must stay below 64.
std::string propertiesHex(const std::vector<std::pair<size_t, uint8_t>>& bytes)
{
    std::vector<uint8_t> p(64, 0);
    for (const auto& b : bytes)
        p[b.first] = b.second;
    return hex(p);
}

// Bytes 2 and 3 form the little-endian word 0x012C, which is 300 and shows as "300 sec". The rates
// in bytes 8 to 12 are 30 to 34, all different, so that two swapped rows would be noticed.
const std::vector<std::pair<size_t, uint8_t>> kPolicyBytes = {
    {2, 0x2C}, {3, 0x01}, {4, 16}, {6, 50}, {8, 30}, {9, 31}, {10, 32}, {11, 33}, {12, 34}, {13, 4},
    {17, 3},   {19, 0},   {20, 1}, {21, 7}, {22, 119}, {24, 1}, {26, 1}, {29, 1}, {30, 4}, {33, 0x84}};

TEST(AdapterShow, PoliciesTableAndSwitches)
{
    // With the capability bits of byte 1504 clear, the rate rows are left out although the
    // properties do hold rates. That is why the table below has four rows.
    SimController sim(machineWith({{"properties", propertiesHex(kPolicyBytes)},
                                   {"faults", patched({infoByte(1504, 0), infoByte(2124, 0), infoByte(2127, 0)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowPolicies(&s), 0);
    json::Array& table = s["Policies Table"];
    EXPECT_EQ(objects(table), "{Policy=Predictive Fail Poll Interval;Current=300 sec;Default=;}"
                              "{Policy=Interrupt Throttle Active Count;Current=16;Default=;}"
                              "{Policy=Interrupt Throttle Completion;Current=50 us;Default=;}"
                              "{Policy=Cache Flush Interval;Current=4s;Default=;}");
    const std::vector<std::string> k = keys(s);
    EXPECT_EQ(k.size(), 16u);
    EXPECT_EQ(value(s, "Drive Coercion Mode"), "none");
    EXPECT_EQ(value(s, "Battery Warning"), "Off");
    EXPECT_EQ(value(s, "ECC Bucket Leak Rate (hrs)"), "1");
    EXPECT_EQ(value(s, "Restore Hot Spare on Insertion"), "On");
    EXPECT_EQ(value(s, "Maintain PD Fail History"), "On");
    EXPECT_EQ(value(s, "Auto detect BackPlane"), "SGPIO/i2c SEP");
    EXPECT_EQ(value(s, "Load Balance Mode"), "None");
    EXPECT_EQ(value(s, "Disable Online Controller Reset"), "On");
    EXPECT_EQ(value(s, "Use drive activity for locate"), "On");
    EXPECT_EQ(value(s, "Inactivity Print"), "<absent>");
}

TEST(AdapterShow, PoliciesRateRowsInOrderWithTheAlternativeWords)
{
    // Declared before the controller and the adapter, so the wording is in place while they are
    // built and outlives them at the end.
    AlternateWords oem3;
    SimController sim(machineWith({{"oem", 3}, {"properties", propertiesHex(kPolicyBytes)},
                                   {"faults", patched({infoByte(1504, 0x1F), infoByte(2124, 0), infoByte(2127, 0)})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowPolicies(&s), 0);
    json::Array& table = s["Policies Table"];
    const std::string rows = objects(table);
    // One search text covers five rows, so it proves that they are adjacent and in this order. It
    // does not fix where in the table the block stands.
    EXPECT_NE(rows.find("{Policy=Rebuild Rate;Current=30 %;Default=30%;}{Policy=PR Rate;Current=31 %;Default=30%;}"
                        "{Policy=BGI Rate;Current=32 %;Default=30%;}{Policy=Check Consistency Rate;Current=33 %;Default=30%;}"
                        "{Policy=Transformation Rate;Current=34 %;Default=30%;}"),
              std::string::npos)
        << rows;
    EXPECT_EQ(value(s, "Restore Spare on Insertion"), "On");
    EXPECT_EQ(value(s, "Maintain Drive Fail History"), "On");
}

TEST(AdapterShow, SupportedOperationKeysOfOemThree)
{
    AlternateWords oem3;
    SimController sim(machineWith({{"oem", 3}}));
    A a(sim.ctrl(), nullptr);
    json::Object s, vd;
    ASSERT_EQ(a.getShowSupportedAdpOperations(&s), 0);
    a.getShowSupportedVDOperations(&vd);
    // Only the presence of these names is checked, since their values depend on the default
    // controller. A name still in the usual wording would come back as "<absent>".
    for (const char* key : {"Transformation Rate", "Energy Pack", "Dedicated Spare", "Revertible Spares", "Global Spares",
                            "Dedicated Spares Limited", "Support JBOD"})
        EXPECT_NE(value(s, key), "<absent>") << key;
    // The same position holds "Reconstruction" in the usual wording: the vocabulary changes the
    // name and not the place of the row.
    EXPECT_EQ(keys(vd)[5], "Transformation");
    json::Object st;
    a.getShowStatus(&st);
    EXPECT_NE(value(st, "Energy Pack Status"), "<absent>");
    EXPECT_NE(value(st, "Support Drive Firmware Download"), "<absent>");
}

TEST(AdapterShow, BootMembersAndTheirFailures)
{
    std::vector<uint8_t> mfc(80, 0), bios(64, 0);
    mfc[32] = 2;
    mfc[46] = 5;
    mfc[22] = 2;
    mfc[28] = 1;
    mfc[29] = 1;
    bios[3] = 1;
    // The section draws on three sources: manufacturing data, BIOS data and properties. The
    // spin-up count of 4, for example, comes from property byte 14.
    SimController sim(machineWith({{"records", {{"0x010E0201", hex(mfc)}, {"0x010C0100", hex(bios)}}},
                                   {"properties", propertiesHex({{14, 4}, {15, 6}, {33, 0x08}})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowBoot(&s), 0);
    EXPECT_EQ(keys(s).size(), 12u);
    EXPECT_EQ(value(s, "BIOS Enumerate VDs"), "2");
    EXPECT_EQ(value(s, "Stop BIOS on Error"), "Off");
    EXPECT_EQ(value(s, "Spin Down Mode"), "external only");
    EXPECT_EQ(value(s, "Enable Ctrl-R"), "No");
    EXPECT_EQ(value(s, "Enable Tambrel"), "Yes");
    EXPECT_EQ(value(s, "Enable BIOS"), "Yes");
    EXPECT_EQ(value(s, "Max Drives to Spinup at One Time"), "4");
    EXPECT_EQ(value(s, "Allow Boot with Preserved Cache"), "On");

    // Here the BIOS data fails with status 3. The section returns that status and keeps the row it
    // had already written, so the first row must not depend on the BIOS data and the rest come
    // after that read.
    SimController failing(machineWith({{"faults", Json::array({{{"opcode", "0x010C0100"}, {"status", 3}}})}}));
    A b(failing.ctrl(), nullptr);
    json::Object t;
    EXPECT_EQ(b.getShowBoot(&t), 3);
    EXPECT_EQ(keys(t), std::vector<std::string>{"BIOS Enumerate VDs"});
}

// Inputs for one row of the defaults. The bytes in mfc are offset and value in the manufacturing
// data, info holds patches of the controller information, and powerSave goes to property byte 40.
struct DefaultCase {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> mfc;
    std::vector<Json> info;
    uint8_t powerSave;
    const char* key;
    const char* expected;
};

TEST(AdapterShow, DefaultsValues)
{
    const std::vector<DefaultCase> cases = {
        {"strip code 0", {{10, 0}}, {}, 0, "Strip Size", "512Bytes"},
        {"strip code 8", {{10, 8}}, {}, 0, "Strip Size", "128 KB"},
        {"write policy 3", {{12, 3}}, {}, 0, "Write Policy", "WB"},
        {"read policy 2", {{13, 2}}, {}, 0, "Read Policy", "Adaptive"},
        {"power save 5", {}, {}, 5, "VD PowerSave Policy", "Automatic"},
        {"power save 6 with bit", {}, {infoByte(1509, 0x20)}, 6, "VD PowerSave Policy", "Maximum without caching"},
        {"power save 3", {}, {}, 3, "VD PowerSave Policy", "Controller Defined"},
        {"power save 255", {}, {}, 255, "VD PowerSave Policy", "None"},
        {"ZCR 15", {{19, 15}}, {}, 0, "ZCR Config", "Unknown"},
        {"ZCR 31", {{19, 31}}, {}, 0, "ZCR Config", "IDSEL"},
        {"Yes/No byte 2", {{31, 2}}, {}, 0, "Direct PD Mapping", "No"},
        {"Yes/No byte 1", {{31, 1}}, {}, 0, "Direct PD Mapping", "Yes"},
        {"break mirror without the info bit", {{64, 0x04}}, {infoByte(1509, 0)}, 0, "BreakMirror RAID Support", "No"},
        {"break mirror field 1", {{64, 0x04}}, {infoByte(1509, 0x40)}, 0, "BreakMirror RAID Support", "single span R1"},
        {"CME 0", {{68, 0}}, {}, 0, "Time taken to detect CME", "60 sec"},
        {"CME 30", {{68, 30}}, {}, 0, "Time taken to detect CME", "30 sec"},
    };
    // The strip code is a power of two over 512 bytes: code 0 gives 512Bytes, code 8 gives 512 *
    // 256 = 131072, shown as 128 KB. The break mirror value 0x04 is field value 1, two bits up,
    // and counts only if bit 0x40 of byte 1509 is set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> mfc(80, 0);
        for (const auto& b : c.mfc)
            mfc[b.first] = b.second;
        Json m = machineWith({{"records", {{"0x010E0201", hex(mfc)}}},
                              {"properties", propertiesHex({{40, c.powerSave}})},
                              {"faults", c.info.empty() ? Json::array() : patched(c.info)}});
        SimController sim(m);
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowDefaults(&s), 0);
        // The number of rows is the same for every case. Unknown or unset codes change the text of
        // a row but never remove it.
        EXPECT_EQ(keys(s).size(), 35u);
        EXPECT_EQ(value(s, c.key), c.expected);
    }
}

TEST(AdapterShow, AFailedHealthReadShowsUnknownNeverOptimal)
{
    // The first controller-information read serves the section; every
    // later one, the health summary's among them, fails.
    SimController sim(machineWith({{"faults", Json::array({{{"opcode", "0x01010000"}, {"skip", 1}, {"status", 3}}})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    a.getShowStatus(&s);
    // The section itself could be built from the first read, so its rows exist. Only the health
    // stays undecided, and an unread state must not be shown as a good one.
    EXPECT_EQ(value(s, "Controller Status"), "Unknown");
}

TEST(AdapterShow, ScheduledTasksUnderUtcAndASummerTimeZone)
{
    const unsigned julyNoon = (182u * 86400u) + 12u * 3600u;
    // The same expected texts are used for both zones, which is the point of the loop: the zone
    // must not change what is shown.
    for (const char* zone : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        SCOPED_TRACE(zone);
        Zone z(zone);
        // Intervals are given in seconds: 604800 / 3600 is 168 hrs. The value 0xFFFFFFFF is not
        // converted but shown as "Continuous".
        SimController sim(machineWith({{"patrolRead", {{"nextStart", julyNoon}, {"execDelay", 604800}}},
                                       {"ccSchedule", {{"mode", 1}, {"nextStart", 0}, {"execDelay", 0xFFFFFFFFu}}}}));
        A a(sim.ctrl(), nullptr);
        json::Object s;
        ASSERT_EQ(a.getShowNextSchdTask(&s), 0);
        EXPECT_EQ(value(s, "Consistency Check Reoccurrence"), "Continuous");
        EXPECT_EQ(value(s, "Next Consistency check launch"), "01/01/2000, 00:00:00");
        EXPECT_EQ(value(s, "Patrol Read Reoccurrence"), "168 hrs");
        // Plain local time would say 13:00 in summer; the firmware counts standard time.
        EXPECT_EQ(value(s, "Next Patrol Read launch"), "07/01/2000, 12:00:00");
        EXPECT_EQ(keys(s).back(), "OEMID");
    }
}

TEST(AdapterShow, ScheduledTasksWithoutACheckModeOrAnEnergyPack)
{
    Zone z("UTC");
    // Three special cases in one run. A patrol delay of 0 reads "Unknown", a check mode of 0 gives
    // no launch time though its 86400 seconds still show as 24 hrs, and the failed energy pack
    // request turns both battery rows into NA without failing the section.
    SimController sim(machineWith({{"patrolRead", {{"execDelay", 0}}},
                                   {"ccSchedule", {{"mode", 0}, {"execDelay", 86400}}},
                                   {"faults", Json::array({{{"opcode", "0x05050100"}, {"status", 3}}})}}));
    A a(sim.ctrl(), nullptr);
    json::Object s;
    ASSERT_EQ(a.getShowNextSchdTask(&s), 0);
    EXPECT_EQ(value(s, "Consistency Check Reoccurrence"), "24 hrs");
    EXPECT_EQ(value(s, "Next Consistency check launch"), "NA");
    EXPECT_EQ(value(s, "Patrol Read Reoccurrence"), "Unknown");
    EXPECT_EQ(value(s, "Battery learn Reoccurrence"), "NA");
    EXPECT_EQ(value(s, "Next Battery Learn"), "NA");
}

TEST(AdapterShow, ZeroSasAddressShowsNotApplicable)
{
    // 160 zero digits make the 80 bytes of manufacturing data, so the SAS address is 0. It then
    // reads "N/A", a different text from the "NA" used for an unknown PCI address.
    SimController sim(machineWith({{"records", {{"0x010E0201", std::string(160, '0')}}}}));
    A a(sim.ctrl(), nullptr);
    json::Object basic, summary;
    a.getShowBasic(&basic);
    a.getBasicCtrlInfo(&summary);
    EXPECT_EQ(value(basic, "SAS Address"), "N/A");
    EXPECT_EQ(value(summary, "SAS Address"), "N/A");
    // The manufacturing data is read once for both.
    EXPECT_EQ(sim.count("0x010E0201"), 1u);
}

} // namespace
} // namespace quovarn::testing
