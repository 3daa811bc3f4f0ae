// The frame of the HBA processors (creators, id lists, the shared rows, the
// drive order, the chip names) and the section builders' bounds on the
// records they read, over a stand-in library entry.

#include "commands/vdpd/ITAddHSPCp.h"
#include "commands/ctrlshow/ITCpChips.h"
#include "commands/ctrlshow/ITSwCtAlCp.h"
#include "commands/ctrlshow/ITSwCtPrCp.h"
#include "commands/dg/ITCpDelVD.h"
#include "commands/foreign/ITForeignCp.h"
#include "commands/vdcreate/ITAddVdCp.h"
#include "commands/vdpd/ITDeleteHSPCp.h"
#include "commands/vdpd/ITShowVdInfoCp.h"
#include "commands/vdset/ITSetVdCp.h"
#include "commands/vdset/ITStartVdOpCp.h"
#include "commands/vdset/ITStopVdOpCp.h"
#include "driver/ITCpFrame.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/os/DiagnosticStream.h"
#include "transport/hadrix/HadrixItDp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// Comparing the result with a literal vector checks the order of the members as well as their
// presence, because the names come out in the object's own iteration order.
std::vector<std::string> names(const json::Object& o)
{
    std::vector<std::string> v;
    for (const auto& m : o)
        v.push_back(m.name);
    return v;
}
// The cast is unchecked, so the caller must know that the member holds a string. A number such as
// ErrCd has to go through numberOf.
std::string textOf(const json::Object& o, const char* name)
{
    return static_cast<const json::TrivialType_T<std::string>&>(o[name]).Value();
}
// Same precondition as textOf, for members stored as long. A signed result lets a code of -1 be
// compared as it is.
long numberOf(const json::Object& o, const char* name)
{
    return static_cast<const json::TrivialType_T<long>&>(o[name]).Value();
}

TEST(HbaFrame, CreatorsServeTheHbaKindsOnly)
{
    // Kinds 14 and 17 are the direct neighbours of the accepted 15 and 16, so a bound off by one
    // on either side shows here.
    for (auto create : {&ITSwCtPrCp::create, &ITSwCtAlCp::create}) {
        for (std::uint16_t kind : {0, 1, 7, 14, 17})
            EXPECT_EQ(create(kind), nullptr) << kind;
        // Many calls: the list keeps its two kinds.
        for (int round = 0; round < 3; ++round)
            for (std::uint16_t kind : {15, 16}) {
                // The creator hands over ownership. The unique_ptr frees the processor of each
                // round, six for each creator.
                std::unique_ptr<CommandProcessor> p(create(kind));
                EXPECT_NE(p, nullptr) << kind;
            }
    }
    // A non-null pointer only proves that some processor came back. The dynamic_cast proves that
    // each creator built its own class.
    std::unique_ptr<CommandProcessor> show(ITSwCtPrCp::create(15));
    EXPECT_NE(dynamic_cast<ITSwCtPrCp*>(show.get()), nullptr);
    std::unique_ptr<CommandProcessor> all(ITSwCtAlCp::create(16));
    EXPECT_NE(dynamic_cast<ITSwCtAlCp*>(all.get()), nullptr);

    // The returned list belongs to the caller as well. The reset below frees the first list when
    // it takes the second.
    std::unique_ptr<ArrayList<unsigned short>> ids(ITSwCtPrCp::getTokenList());
    ASSERT_EQ(ids->getCount(), 1);
    EXPECT_EQ(ids->get(0), 12);
    ids.reset(ITSwCtAlCp::getTokenList());
    ASSERT_EQ(ids->getCount(), 1);
    EXPECT_EQ(ids->get(0), 47);
}

TEST(HbaFrame, TheIntegratedRaidCreatorsAndIdLists)
{
    // One row ties a class's creator and id list to the command id expected in that list. Another
    // class with the same two static functions needs only a row here.
    const struct {
        CommandProcessor* (*create)(std::uint16_t);
        ArrayList<unsigned short>* (*tokenList)();
        unsigned short cpid;
    } classes[] = {
        {&ITShowVdInfoCp::create, &ITShowVdInfoCp::getTokenList, 26}, {&ITCpDelVD::create, &ITCpDelVD::getTokenList, 4},
        {&ITAddHSPCp::create, &ITAddHSPCp::getTokenList, 16},     {&ITDeleteHSPCp::create, &ITDeleteHSPCp::getTokenList, 17},
        {&ITForeignCp::create, &ITForeignCp::getTokenList, 32},   {&ITStartVdOpCp::create, &ITStartVdOpCp::getTokenList, 37},
        {&ITStopVdOpCp::create, &ITStopVdOpCp::getTokenList, 38}, {&ITSetVdCp::create, &ITSetVdCp::getTokenList, 35},
        {&ITAddVdCp::create, &ITAddVdCp::getTokenList, 2},
    };
    for (const auto& c : classes) {
        for (std::uint16_t kind : {0, 7, 14, 17})
            EXPECT_EQ(c.create(kind), nullptr) << c.cpid << " " << kind;
        // The second round would expose a creator whose answer depends on having been called
        // before.
        for (int round = 0; round < 2; ++round)
            for (std::uint16_t kind : {15, 16}) {
                std::unique_ptr<CommandProcessor> p(c.create(kind));
                EXPECT_NE(p, nullptr) << c.cpid << " " << kind;
            }
        std::unique_ptr<ArrayList<unsigned short>> ids(c.tokenList());
        ASSERT_EQ(ids->getCount(), 1) << c.cpid;
        EXPECT_EQ(ids->get(0), c.cpid);
    }
}

TEST(HbaFrame, StatusAndPropertyRows)
{
    // With code 0 the given message is dropped and "-" stands in its place. With any other code
    // tested here the message and the code reach the row unchanged.
    json::Object ok;
    hba::buildStatusRow(2, 0, "ignored", ok);
    EXPECT_EQ(names(ok), (std::vector<std::string>{"Ctrl", "Status", "ErrCd", "ErrMsg"}));
    EXPECT_EQ(numberOf(ok, "Ctrl"), 2);
    EXPECT_EQ(textOf(ok, "Status"), "Success");
    EXPECT_EQ(textOf(ok, "ErrMsg"), "-");
    json::Object failed;
    hba::buildStatusRow(3, 0x8017, "Command failed by OS", failed);
    EXPECT_EQ(textOf(failed, "Status"), "Failed");
    EXPECT_EQ(numberOf(failed, "ErrCd"), 0x8017);
    EXPECT_EQ(textOf(failed, "ErrMsg"), "Command failed by OS");

    // The fourth argument has two roles. With code 0 it is the property's value in a row of two
    // members; with -1 it becomes ErrMsg, Value turns into "-", and the row grows to six members.
    json::Object value;
    hba::buildPropRow(2, 0, "Board Name", "SIM", value);
    EXPECT_EQ(names(value), (std::vector<std::string>{"Ctrl_Prop", "Value"}));
    EXPECT_EQ(textOf(value, "Value"), "SIM");
    json::Object refused;
    hba::buildPropRow(2, -1, "Board Name", "no page", refused);
    EXPECT_EQ(names(refused), (std::vector<std::string>{"Ctrl", "Status", "Ctrl_Prop", "Value", "ErrMsg", "ErrCd"}));
    EXPECT_EQ(textOf(refused, "Value"), "-");
    EXPECT_EQ(textOf(refused, "ErrMsg"), "no page");
    EXPECT_EQ(numberOf(refused, "ErrCd"), -1);
}

TEST(HbaFrame, DrivesSortByEnclosureThenSlotWithoutEnclosureLast)
{
    auto list = std::make_unique<HX_PD_LIST_BUFFER>();
    // Only four fields of five entries are filled below, so everything else in the buffer has to
    // start at zero.
    std::memset(list.get(), 0, sizeof *list);
    // The enclosure is compared before the slot: enclosure 8 gives 12 (slot 0), then 11 and 14
    // (slot 1), then comes 10 in 252. Drive 13 has slot 0 but still comes last, because its
    // enclosure is 65535.
    const struct {
        std::uint16_t id, encl;
        std::uint8_t slot;
    } drives[] = {{10, 252, 3}, {11, 8, 1}, {12, 8, 0}, {13, 65535, 0}, {14, 8, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        list->entries[i].deviceId = drives[i].id;
        list->entries[i].enclDeviceId = drives[i].encl;
        list->entries[i].slotNumber = drives[i].slot;
        // The address carries the list index, so a sorted record can be traced to its source: id
        // 12 sits at index 2 and must come out first with an address ending in 2.
        list->entries[i].sasAddr[0] = 0x5000000000000000ull + i;
    }
    list->header.count = 5;
    std::vector<hba::HbaDriveRecord> sorted = hba::createSortedPdData(*list);
    std::vector<std::uint16_t> order;
    for (const auto& r : sorted)
        order.push_back(r.deviceId);
    // Equal keys (11 and 14) keep their list order.
    EXPECT_EQ(order, (std::vector<std::uint16_t>{12, 11, 14, 10, 13}));
    EXPECT_EQ(sorted[0].sasAddress, 0x5000000000000002ull);
    EXPECT_EQ(sorted[4].pathEnclId, 65535);

    // A count beyond the buffer's 256 entries reads no further.
    list->header.count = 100000;
    // The 251 entries never filled are zero and still count, so the size shows the limit itself
    // and not the number of real drives.
    EXPECT_EQ(hba::createSortedPdData(*list).size(), 256u);
}

TEST(HbaFrame, ChipNames)
{
    // The device id alone does not settle the name: 0x00E6 gives HX4116 with 0x10 as second
    // argument and HX4108 with 8.
    EXPECT_STREQ(hba::hbaChipName(0x00E6, 0x10), "HX4116");
    EXPECT_STREQ(hba::hbaChipName(0x00E6, 8), "HX4108");
    EXPECT_STREQ(hba::hbaChipName(0x0097, 8), "HX2224");
    EXPECT_STREQ(hba::hbaChipName(0x00C7, 8), "HX3616");
    EXPECT_STREQ(hba::hbaChipName(0x00C8, 8), "HX3616");
    // 0x008F and 0x00E7 lie just outside the range checked below, and 0x0098 lies inside it
    // without a name. An unlisted id yields a text, never null.
    for (std::uint16_t id : {0x0000, 0x008F, 0x0098, 0x00E7, 0x0A2B})
        EXPECT_STREQ(hba::hbaChipName(id, 0x10), "UNKNOWN") << id;
    // Every entry lies in the range the library knows.
    for (const auto& chip : hba::kHbaChips) {
        EXPECT_GE(chip.deviceId, 0x0090);
        EXPECT_LE(chip.deviceId, 0x00E6);
    }
}

// The stand-in library: the controller information record of the test,
// 0 for the PCI and driver requests, a failure for every page.
struct RecordLibrary {
    // The size must stay at least 2488, since recordEntry copies that many bytes whatever the
    // vector holds.
    std::vector<std::uint8_t> info = std::vector<std::uint8_t>(2488, 0);
    std::uint32_t pageResult = 0x8017;
    std::uint32_t pciResult = 0;
    std::uint32_t driverResult = 0;
};
// The entry is a plain function without a context argument, so it reaches the current test's
// record through this pointer. It is valid only between SetUp and TearDown.
RecordLibrary* g_records = nullptr;

// Requests are told apart by cmdType and cmd. Whatever matches no branch gets pageResult, which is
// why a test that needs the pages to succeed sets that to 0.
std::uint32_t recordEntry(hadrix::HX_LIB_REQUEST* r)
{
    if (r->cmdType == 0 && r->cmd == 0)
        return 0;
    if (r->cmdType == 1 && r->cmd == 0) {
        // The caller's buffer needs room for the full 2488 bytes.
        std::memcpy(r->pData, g_records->info.data(), 2488);
        return 0;
    }
    if (r->cmdType == 1 && r->cmd == 19) {
        // A failure returns before anything is written, so the caller's buffer keeps what it held.
        if (g_records->driverResult != 0)
            return g_records->driverResult;
        std::strcpy(reinterpret_cast<char*>(r->pData) + 40, "simdrv");
        std::strcpy(reinterpret_cast<char*>(r->pData) + 60, "1.2");
        return 0;
    }
    // No data is written even on success, so the section sees its own buffer unchanged.
    if (r->cmdType == 1 && r->cmd == 11)
        return g_records->pciResult;
    return g_records->pageResult;
}

// Each test fills the raw record at fixed byte offsets and then calls a section builder with kind
// 15 and controller 7, which reads the record through recordEntry.
class SectionBounds : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the entry is installed, because recordEntry dereferences it without a check.
        // TearDown clears it last for the same reason.
        g_records = &library;
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, &recordEntry);
    }
    void TearDown() override
    {
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, nullptr);
        g_records = nullptr;
    }
    // The value is stored in host byte order, and memcpy lets the offset be unaligned. Nothing
    // checks the bounds: at + 4 must not pass 2488.
    void put32(std::size_t at, std::uint32_t v) { std::memcpy(library.info.data() + at, &v, 4); }
    // Exactly n bytes are copied and no terminator is added, so a text can fill its field
    // completely or bring its own zero padding.
    void name(std::size_t at, const char* text, std::size_t n) { std::memcpy(library.info.data() + at, text, n); }
    // Image component i of the record's layout: name at 184 + 72 i, version 8 later.
    void component(std::size_t i, const char* n, const char* version)
    {
        // Component 1 has its name at 256 and its version at 264. A name longer than 8 bytes would
        // be overwritten by the version.
        name(184 + 72 * i, n, std::strlen(n));
        name(192 + 72 * i, version, std::strlen(version));
    }
    // googletest builds a new fixture for each test, so every test starts from a zeroed record and
    // the default results.
    RecordLibrary library;
};

TEST_F(SectionBounds, PendingImagesJoinWholeNamesWithinTheTextsRoom)
{
    // The record is still all zero, so the count at byte 760 is 0 and the placeholder text is
    // expected.
    ITSwCtAlCp cp;
    json::Object none;
    ASSERT_EQ(cp.getShowPendingImages(15, 7, none), 0);
    EXPECT_EQ(textOf(none, "Image name"), "No pending images");

    // Eight names of eight characters (no terminator in their fields): six
    // fit in 49 characters; a count beyond the record's 8 reads no further.
    put32(760, 0xFFFFFFFF);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::string n = "IMAGE00" + std::to_string(i);
        name(764 + 72 * i, n.c_str(), 8);
        name(764 + 72 * i + 8, "XX", 2); // past the name's field
    }
    json::Object pending;
    ASSERT_EQ(cp.getShowPendingImages(15, 7, pending), 0);
    // Six names take 48 characters and a seventh would need 56, so it is left out whole and not
    // cut. An XX here would mean that a name was read past its 8 bytes.
    EXPECT_EQ(textOf(pending, "Image name"), "IMAGE000IMAGE001IMAGE002IMAGE003IMAGE004IMAGE005");

    // Images 2 to 7 of the previous step are still in the record, so only the count keeps them
    // out. The zero padding ends each of the two short names.
    put32(760, 2);
    name(764, "APP\0\0\0\0\0", 8);
    name(764 + 72, "BIOS\0\0\0\0", 8);
    json::Object two;
    ASSERT_EQ(cp.getShowPendingImages(15, 7, two), 0);
    EXPECT_EQ(textOf(two, "Image name"), "APPBIOS");
}

TEST_F(SectionBounds, ImageComponentsBeyondTheRecordsEightAreNotRead)
{
    component(0, "APP ", "24.00.00.00");
    component(1, "BTBL", "01.00");
    component(2, "BOOT", "02.00");
    // Index 8 lies where the pending images begin.
    component(8, "APP ", "99.99.99.99");
    put32(180, 100);
    name(1600, "24.00.00.00-pkg", 15);
    ITSwCtAlCp all;
    json::Object version;
    ASSERT_EQ(all.getShowVersion(15, 7, version), 0);
    // The vector fixes the order of the rows too: the package build stands before the firmware
    // version.
    EXPECT_EQ(names(version), (std::vector<std::string>{"Firmware Package Build", "Firmware Version",
                                                         "Boot Block Version", "Bootloader Version", "Driver Name",
                                                         "Driver Version"}));
    EXPECT_EQ(textOf(version, "Firmware Version"), "24.00.00.00");
    EXPECT_EQ(textOf(version, "Firmware Package Build"), "24.00.00.00-pkg");
    EXPECT_EQ(textOf(version, "Driver Name"), "simdrv");

    // The summary's facts: texts end at their field, the code of the page
    // read that failed is returned with the members before it kept.
    std::memset(library.info.data() + 1344, 'P', 80);
    // The product name fills bytes 1344 to 1423 without a terminator and the serial number follows
    // directly. A reader that did not stop after 80 characters would append S1 to the name.
    name(1424, "S1", 2);
    ITSwCtPrCp show;
    json::Object basic;
    // The code is pageResult's default, returned by the first request that recordEntry does not
    // recognise. SubDevice Id is the last member added before that point.
    EXPECT_EQ(show.getBasicCtrlInfo(15, 7, basic), 0x8017);
    EXPECT_EQ(textOf(basic, "Product Name"), std::string(80, 'P'));
    EXPECT_EQ(textOf(basic, "Serial Number"), "S1");
    EXPECT_EQ(textOf(basic, "FW Version"), "24.00.00.00");
    EXPECT_EQ(names(basic).back(), "SubDevice Id");
}

TEST_F(SectionBounds, CapabilitiesAndHardwareFromTheirBits)
{
    // Each of these two bytes has a single bit set, and together they produce the list of two
    // drive types. Clearing both below must give NONE instead of an empty text.
    library.info[1520] = 0x02;
    library.info[2120] = 0x10;
    library.info[10] = 'B';
    library.info[11] = '1';
    library.info[1343] = 2;
    ITSwCtAlCp cp;
    json::Object caps;
    ASSERT_EQ(cp.getShowCapabilities(15, 7, caps), 0);
    EXPECT_EQ(textOf(caps, "Supported Drives"), "SATA, NVMe");
    EXPECT_EQ(textOf(caps, "Enable JBOD"), "Not Allowed");
    // The volume limits are the IR3 flavour's only.
    EXPECT_EQ(names(caps).back(), "Max Data Transfer Size");
    library.info[1520] = 0;
    library.info[2120] = 0;
    // A new object keeps the members of the first call out of the second check.
    json::Object none;
    ASSERT_EQ(cp.getShowCapabilities(15, 7, none), 0);
    EXPECT_EQ(textOf(none, "Supported Drives"), "NONE");
    json::Object hw;
    ASSERT_EQ(cp.getShowHwConfig(15, 7, hw), 0);
    // The two characters come from bytes 10 and 11, and the leading space is part of the expected
    // text.
    EXPECT_EQ(textOf(hw, "ChipRevision"), " B1");
    EXPECT_EQ(textOf(hw, "BatteryFRU"), "N/A");
}

TEST_F(SectionBounds, FailedSingleRequestsPrintAtOnce)
{
    // The driver request: its console lines, and the section goes on.
    library.driverResult = 0x8017;
    ITSwCtAlCp all;
    json::Object version;
    // The capture has to start before the call, since the error lines are written during it and
    // not when the result is shown.
    testing::internal::CaptureStdout();
    EXPECT_EQ(all.getShowVersion(15, 7, version), 0x8017);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nError executing command _GET_DRIVER_VER.\nReturn Code: 0x8017 \n");
    // The member is still present after the failure, with an empty text, because recordEntry wrote
    // no name.
    EXPECT_EQ(textOf(version, "Driver Name"), "");
    // With J the same lines go to standard error.
    setJsonOutputRequested(true);
    // Both streams are captured, to prove that standard output stays empty as well as that the
    // lines arrive on standard error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    json::Object again;
    EXPECT_EQ(all.getShowVersion(15, 7, again), 0x8017);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    setJsonOutputRequested(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "\nError executing command _GET_DRIVER_VER.\nReturn Code: 0x8017 \n");

    // The PCI request of the full report prints the document with its text
    // (on the console only: the test keeps no copy file).
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    // The pages now succeed, so the PCI request is the only source of the 0x800A expected below.
    library.pageResult = 0;
    library.pciResult = 0x800A;
    // Cleared first, so that finding it true afterwards proves that this call printed the
    // document. It is static, hence the second reset at the end for the tests that follow.
    MWCliRootCp::responsePrinted = false;
    json::Object basics;
    testing::internal::CaptureStdout();
    EXPECT_EQ(all.getShowBasic(15, 7, basics), 0x800A);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Status = Failure\nDescription = GetPciInfo Failed\n"), std::string::npos) << printed;
    EXPECT_TRUE(MWCliRootCp::responsePrinted);
    // The failed request does not remove the row: the address is shown with every part zero.
    EXPECT_EQ(textOf(basics, "PCI Address"), "00:00:00:00");
    MWCliRootCp::responsePrinted = false;
}

} // namespace
} // namespace quovarn
