// The HBA row and the library version texts of the system summary, built
// over the real bridge with a stand-in request entry in place of both
// library flavours, and the name=value lookup of environment blocks.

#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/hadrix/HxItDiscovery.h"
#include "commands/sysshow/ShowSystemCp.h"
#include "driver/CpController.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// The 7 is the library's own id for the controller, which the recorded requests must carry as
// ctrlId. The type selects which of the two library flavours serves it.
class HbaId : public HxItCtrlId {
public:
    HbaId() : HxItCtrlId(7, 0x41, 0, 1, 2, HX_ADAPTER_GOOD, 2) { setType(CTRL_ID_HX_IT); }
};

class Hba : public ::Controller {
public:
    explicit Hba(::ControllerId* id) : Controller(id) {}
    const char* getName() const override { return "hba"; }
    std::uint8_t getCtrlNumOffset() const override { return 0; }
    std::string getVendor() const override { return "QVN"; }
};

// Stores the low byte first whatever the host's order: 0x1F3A becomes 3A 1F.
void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = v & 0xFF;
    p[1] = v >> 8;
}

// The stand-in library: answers from its settings and records every request
// but the initialisation.
struct FakeLibrary {
    // This id stands for two chips; the byte from manufacturing page 5 below decides which name is
    // shown.
    std::uint16_t deviceId = 0x00E6;
    // Any value but zero fails every recorded request before data is filled in.
    std::uint32_t result = 0;
    std::uint8_t page5Byte4 = 0;
    // Copies of the request structures. Their pData still points at the caller's buffer, which may
    // be gone after the call, so tests look at the plain fields and page details are taken out
    // inside fakeEntry.
    std::vector<HX_LIB_REQUEST> requests;
    // Of each page request: opcode, record length, action, page type and
    // number.
    std::vector<std::vector<std::uint32_t>> pageRequests;
};
// The entry is a plain function without a context argument, so the fixture hands over its library
// through this pointer. It must be set before any request that gets recorded.
FakeLibrary* g_library = nullptr;

std::uint32_t fakeEntry(HX_LIB_REQUEST* r)
{
    // The initialisation and the ioc walk read right after it.
    if (r->cmdType == 0 && (r->cmd == 0 || r->cmd == 13))
        return 0;
    FakeLibrary& library = *g_library;
    // Recorded before the result is looked at, so failed requests are in the list too.
    library.requests.push_back(*r);
    std::uint8_t* data = r->pData;
    if (library.result != 0)
        return library.result;
    // Seven fields of four bytes, 28 in all, filled without their terminating zeros. Joined in
    // order they give "01.2345.6789.0123".
    if (r->cmdType == 0 && r->cmd == 12) {
        const char* fields[7] = {"01.", "23", "45.", "67", "89.", "01", "23"};
        for (int i = 0; i < 7; ++i)
            std::memcpy(data + 4 * i, fields[i], std::strlen(fields[i]));
    } else if (r->cmdType == 0 && r->cmd == 4) {
        // The build text comes first in the buffer and the version second, at offset 7, while the
        // finished text puts them the other way round: "04.11.000012".
        std::memcpy(data, "000012", 7);
        std::memcpy(data + 7, "04.11", 6);
    } else if (r->cmdType == 1 && r->cmd == 0) {
        put16(data, 0x1F3A);
        put16(data + 2, library.deviceId);
        put16(data + 4, 0x1F3B);
        put16(data + 6, 0x0042);
        data[10] = 'B';
        data[11] = '1';
        std::strcpy(reinterpret_cast<char*>(data + 1344), "Hadrix HBA 9x16 Sim");
    } else if (r->cmdType == 6 && r->cmd == 3) {
        // Page requests are nested: the data buffer holds a DCMD input whose pData points at the
        // page record. In that record byte 0 is the action, byte 23 the page type and byte 22 the
        // page number.
        const auto* input = reinterpret_cast<const hadrix::HX_DCMD_INPUT_S*>(data);
        std::uint8_t* record = input->pData;
        library.pageRequests.push_back(
            {input->opcode, input->dataTransferLength, record[0], record[23], record[22]});
        // Action 0x00 asks for the header and succeeds with the record unchanged; action 0x06
        // reads the page, whose bytes start at offset 31 of the record.
        if (record[0] == 0x06) {
            record[31 + 3] = 0x09; // the page's own header
            record[31 + 4] = library.page5Byte4;
        }
    } else if (r->cmdType == 1 && r->cmd == 11) {
        // The four values of the PCI address are scattered over the answer; the row puts byte 80
        // first, giving 02:41:00:01.
        data[0] = 0x41;
        data[4] = 0x00;
        data[5] = 0x01;
        data[80] = 0x02;
    }
    return 0;
}

std::string text(const json::Object& row, const char* name)
{
    // The cast is not checked at run time, so the name must belong to a text member; number() and
    // format() need an integer member in the same way.
    return static_cast<const json::TrivialType_T<std::string>&>(row[name]).Value();
}
long number(const json::Object& row, const char* name)
{
    return static_cast<const json::TrivialType_T<long>&>(row[name]).Value();
}
std::int32_t format(const json::Object& row, const char* name)
{
    return static_cast<const json::TrivialType_T<long>&>(row[name]).Format();
}
std::vector<std::string> names(const json::Object& row)
{
    std::vector<std::string> v;
    for (const auto& m : row)
        v.push_back(m.name);
    return v;
}

class HbaRows : public testing::Test {
protected:
    // Instances kept from an earlier test are dropped first, so that the next use opens the
    // library through the fake entry. Both flavours are replaced because the version texts ask
    // both.
    void SetUp() override
    {
        g_library = &library;
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IT, &fakeEntry);
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IR3, &fakeEntry);
    }
    void TearDown() override
    {
        // Undoes everything global: a krOnlyFlag left set would change later tests, and g_library
        // would point into a fixture that is about to be destroyed.
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IT, nullptr);
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IR3, nullptr);
        krOnlyFlag = false;
        g_library = nullptr;
    }
    json::Object row()
    {
        json::Object r;
        // A function that returns a value cannot use ASSERT_EQ, so a failure is noted and the row
        // is returned anyway.
        EXPECT_EQ(cp.GetITCtrlInfo(CTRL_ID_HX_IT, &controller, r), 0);
        return r;
    }
    FakeLibrary library;
    ShowSystemCp cp;
    // The order of declaration matters: hba takes the address of id, and controller that of hba,
    // so each must be constructed after the one it points to.
    HbaId id;
    Hba hba{&id};
    ITCpController controller{&hba, nullptr};
};

TEST_F(HbaRows, RowColumnsComeFromTheLibraryRecords)
{
    json::Object r = row();
    EXPECT_EQ(names(r), (std::vector<std::string>{"Ctl", "Model", "AdapterType", "VendId", "DevId", "SubVendId",
                                                   "SubDevId", "PCI Address"}));
    EXPECT_EQ(number(r, "Ctl"), 2);
    EXPECT_EQ(text(r, "Model"), "Hadrix HBA 9x16 Sim"); // blanks kept
    EXPECT_EQ(text(r, "AdapterType"), "  HX4108(B1)");
    EXPECT_EQ(number(r, "VendId"), 0x1F3A);
    EXPECT_EQ(format(r, "VendId"), json::FORMAT_HEX);
    EXPECT_EQ(number(r, "DevId"), 0x00E6);
    EXPECT_EQ(number(r, "SubVendId"), 0x1F3B);
    EXPECT_EQ(number(r, "SubDevId"), 0x42);
    EXPECT_EQ(format(r, "SubDevId"), json::FORMAT_HEX);
    EXPECT_EQ(text(r, "PCI Address"), "02:41:00:01");

    // The controller-information request, manufacturing page 5 through the
    // utility layer (header, then the NVRAM copy) and the PCI request, each
    // with the library's id.
    ASSERT_EQ(library.requests.size(), 4u);
    EXPECT_EQ(library.requests[0].cmdType, 1);
    EXPECT_EQ(library.requests[0].cmd, 0);
    EXPECT_EQ(library.requests[0].dataSize, 2488u);
    for (int i : {1, 2}) {
        EXPECT_EQ(library.requests[i].cmdType, 6);
        EXPECT_EQ(library.requests[i].cmd, 3);
        EXPECT_EQ(library.requests[i].cmdParam_1b[0], 1);
        EXPECT_EQ(library.requests[i].dataSize, 36u);
        EXPECT_EQ(library.requests[i].ctrlId, 7u);
    }
    using Page = std::vector<std::uint32_t>;
    // The header must be asked for before the page itself. Both calls pass a record of 63 bytes
    // and differ in the action alone.
    EXPECT_EQ(library.pageRequests, (std::vector<Page>{{0x07040000u, 63, 0x00, 0x09, 5},
                                                       {0x07040000u, 63, 0x06, 0x09, 5}}));
    EXPECT_EQ(library.requests[3].cmd, 11);
    EXPECT_EQ(library.requests[3].ctrlId, 7u);
    EXPECT_EQ(library.requests[3].dataSize, 112u);
}

TEST_F(HbaRows, ChipNameByDeviceId)
{
    // Two ids are told apart by the 16 PHYs of manufacturing page 5.
    EXPECT_EQ(text(row(), "AdapterType"), "  HX4108(B1)");
    // 0x10 is 16 PHYs. The new name in the very next row shows that the page is read again for
    // each row.
    library.page5Byte4 = 0x10;
    EXPECT_EQ(text(row(), "AdapterType"), "  HX4116(B1)");
    library.page5Byte4 = 0;
    // Two ids share one name.
    library.deviceId = 0x00C7;
    EXPECT_EQ(text(row(), "AdapterType"), "  HX3616(B1)");
    library.deviceId = 0x00C8;
    EXPECT_EQ(text(row(), "AdapterType"), "  HX3616(B1)");
    // 0x00E7 lies right after a known id, so the lookup must match exact ids and not a range.
    for (std::uint16_t id : {0x1234, 0x0A2B, 0x00E7}) {
        library.deviceId = id;
        EXPECT_EQ(text(row(), "AdapterType"), "  UNKNOWN(B1)") << id;
    }
}

TEST_F(HbaRows, UnreadableLibraryRecordsLeaveZeroFields)
{
    // With all requests failing, row() still expects a return of 0. The summary keeps a line for
    // the controller, with empty brackets where the revision would be.
    library.result = 0x800A;
    json::Object r = row();
    EXPECT_EQ(text(r, "Model"), "");
    EXPECT_EQ(text(r, "AdapterType"), "  UNKNOWN()");
    EXPECT_EQ(number(r, "DevId"), 0);
    // HbaId carries 0x41 and 2 as well, so the zeros show that the address comes from the
    // library's answer and not from the id.
    EXPECT_EQ(text(r, "PCI Address"), "00:00:00:00");
}

TEST_F(HbaRows, LibraryVersionTexts)
{
    char it[256] = {};
    ASSERT_EQ(cp.getHXITVersion(it), 0);
    EXPECT_STREQ(it, "01.2345.6789.0123");
    EXPECT_EQ(library.requests.back().cmd, 12);
    // The size is that of the seven four-byte fields.
    EXPECT_EQ(library.requests.back().dataSize, 28u);
    char ir3[256] = {};
    ASSERT_EQ(cp.getHXIR3Version(ir3), 0);
    EXPECT_STREQ(ir3, "04.11.000012");
    EXPECT_EQ(library.requests.back().cmd, 4);
    EXPECT_EQ(library.requests.back().dataSize, 15u);

    // Without the library ("KRONLY") neither text is there.
    krOnlyFlag = true;
    EXPECT_EQ(cp.getHXITVersion(it), -1);
    EXPECT_EQ(cp.getHXIR3Version(ir3), -1);
}

TEST(FindKeyValue, FirstEntryOfExactlyThatName)
{
    // Behind four zero bytes the first entry takes offsets 4 to 18 and the second starts at 19.
    // FlashRegionX must not match FlashRegion, although it begins with it, and comes first to
    // prove that.
    const char block[] = "\0\0\0\0FlashRegionX=1\0FlashRegion=2\0\0";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
    const char* value = ShowSystemCp::findKeyValue("FlashRegion", bytes, sizeof block);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "2");
    EXPECT_EQ(ShowSystemCp::findKeyValue("Flash", bytes, sizeof block), nullptr);
    // An entry whose end lies outside the bytes given is not read.
    EXPECT_EQ(ShowSystemCp::findKeyValue("FlashRegion", bytes, 24), nullptr);
}

} // namespace
} // namespace quovarn
