// The drive data's library-path readers on an HBA controller made by the
// HBA road of discovery: the unit serial page through the SCSI
// pass-through request and a SATA command through the STP request, on the
// real library and the simulated HBA.

#include "tests/transport_hadrix/HbaFixture.h"

#include <cstring>
#include <memory>

#include "cvfdata/PdDataCvf.h"
#include "model/RaidElement.h"
#include "transport/controller/ControllerMgmt.h"

namespace quovarn::hbatest {
namespace {

// The IT HBA with a SAS disk (device id 0) and a SATA SSD (device id 1) on
// PHYs 0 and 1.
Json readerHbaMachine()
{
    // The disk and the SSD hang on PHYs 0 and 1 by address: each "attached" value has to equal the
    // "sasAddress" of its entry in "sasDevices". The serial "QVSER 123" is what the first test
    // reads back, embedded space included.
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    h["sasPhys"] = Json::array({{{"attached", "0x5000c500000000c1"}, {"attachedPhy", 0}},
                                {{"attached", "0x5000c500000000c2"}, {"attachedPhy", 0}}});
    h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c500000000cf"}, {"numSlots", 4}}});
    h["sasDevices"] = Json::array(
        {{{"sasAddress", "0x5000c500000000c1"}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 0},
          {"drive", {{"vendor", "QVNSIM"}, {"serial", "QVSER 123"}, {"rawBlocks", 1000000}}}},
         {{"sasAddress", "0x5000c500000000c2"}, {"deviceInfo", "0x81"}, {"enclosure", 1}, {"slot", 1}}});
    return m;
}

class LibraryReaders : public HbaTest {
protected:
    Json machine() const override { return readerHbaMachine(); }

    void SetUp() override
    {
        // The base comes first: it installs the simulated machine and the recording entries that
        // detection then runs against.
        HbaTest::SetUp();
        ids_ = HxItControllerMgmt::getInstance(0)->detect();
        ASSERT_NE(ids_, nullptr);
        controllers_ = ControllerMgmt::getInstance()->createControllers(ids_);
        ASSERT_NE(controllers_, nullptr);
        ASSERT_GE(controllers_->getCount(), 1);
        // HxItController and ITSasHwrController share type code 15, so this holds for either
        // class.
        ASSERT_EQ(controllers_->get(0)->getTypeCode(), 15);
        // Detection has sent requests of its own; dropping them lets a test compare seen() with
        // just what it caused.
        g_seen.clear();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, so both lists may be null. Controllers go
        // before the ids because each keeps a plain pointer to its id, and the base goes last
        // because it shuts the library down.
        for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i)
            controllers_->get(i)->release();
        delete controllers_;
        release(ids_);
        HbaTest::TearDown();
    }
    Controller* it() const { return controllers_->get(0); }

    ArrayList<ControllerId*>* ids_ = nullptr;
    ArrayList<Controller*>* controllers_ = nullptr;
};

TEST_F(LibraryReaders, UnitSerialPageThroughTheScsiPassThrough)
{
    std::vector<std::uint8_t> cdb;
    std::uint32_t recordDevice = 0xFFFF;
    g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 6 && r->cmd == 0 && r->pData != nullptr && r->dataSize >= 64) {
            // The command's length is in byte 11 of the record and its bytes start at 12; the
            // device id is the little-endian pair in bytes 0 and 1.
            cdb.assign(r->pData + 12, r->pData + 12 + r->pData[11]);
            recordDevice = r->pData[0] | r->pData[1] << 8;
        }
        return std::nullopt;
    };
    PdDataCvf pd(it(), new PdIdCvf(1, 0, 0, 0xFFFF));
    char serial[255];
    // Filled without a terminator, so the text comparison also proves that the reader ends its
    // string.
    std::memset(serial, 'x', sizeof serial);
    ASSERT_EQ(pd.hxReadUnitSerialPage(serial, 0), 0);
    EXPECT_STREQ(serial, "QVSER 123");
    ASSERT_EQ(seen(), (std::vector<Seen>{req("IT", 6, 0)}));
    // Seen compares flavour, type and code only, so the size needs its own check: 64 bytes ahead
    // of the page plus 255 for the page make 319.
    EXPECT_EQ(g_seen[0].dataSize, 319u);
    // A SCSI INQUIRY with the EVPD bit set, page 0x80 and an allocation length of 0x00FF, which is
    // 255.
    EXPECT_EQ(cdb, (std::vector<std::uint8_t>{0x12, 0x01, 0x80, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(recordDevice, 0u);

    // Another page code is "N/A"; the library's failure its code, an empty text.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 6 && r->cmd == 0) {
            std::memset(r->pData + 64, 0, 8);
            r->pData[64 + 1] = 0x83;
            return 0;
        }
        return std::nullopt;
    };
    // A page of another kind still counts as success: the result is 0 and only the text tells.
    ASSERT_EQ(pd.hxReadUnitSerialPage(serial, 0), 0);
    EXPECT_STREQ(serial, "N/A");
    PdDataCvf gone(it(), new PdIdCvf(1, 9, 9, 0xFFFF));
    g_standIn = nullptr;
    EXPECT_EQ(gone.hxReadUnitSerialPage(serial, 0), 0x820C);
    EXPECT_STREQ(serial, "");
}

TEST_F(LibraryReaders, UnitSerialPageNeverReadsPastTheReturnedBytes)
{
    // A page that claims 200 bytes of serial number but returns 10.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 6 && r->cmd == 0) {
            // The whole page area is filled with 'Z', so reading too far would show up as extra
            // letters.
            std::memset(r->pData + 64, 'Z', 255);
            r->pData[64] = 0;
            r->pData[65] = 0x80;
            r->pData[66] = 0;
            r->pData[67] = 200;
            // Bytes 60 to 63 hold the returned length, low byte first. Of the 10 bytes returned, 4
            // are the page header, which leaves the 6 letters expected below although byte 67
            // claims 200.
            r->pData[60] = 10;
            r->pData[61] = r->pData[62] = r->pData[63] = 0;
            return 0;
        }
        return std::nullopt;
    };
    PdDataCvf pd(it(), new PdIdCvf(1, 0, 0, 0xFFFF));
    char serial[255];
    ASSERT_EQ(pd.hxReadUnitSerialPage(serial, 0), 0);
    EXPECT_STREQ(serial, "ZZZZZZ");
}

TEST_F(LibraryReaders, SataIdentifyThroughTheStpRequest)
{
    PdDataCvf pd(it(), new PdIdCvf(1, 1, 1, 0xFFFF));
    // A host-to-device register FIS (0x27) with the command bit set (0x80), carrying IDENTIFY
    // DEVICE (0xEC).
    std::uint8_t fis[20] = {0x27, 0x80, 0xEC};
    std::uint8_t response[20] = {};
    std::uint8_t data[512] = {};
    // The test owns the request. The answer arrives in response and data, so both buffers must
    // outlive the execute call.
    std::unique_ptr<DpParams> request(pd.createStpRequest(1, 0, fis, 20, response, 512, data, 2, 0x11, nullptr));
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(it()->execute(request.get()), 0);
    EXPECT_EQ(seen(), (std::vector<Seen>{req("IT", 6, 2)}));
    EXPECT_EQ(g_seen[0].dataSize, 20u + 512 + 42);
    // 0x34 marks a device-to-host register FIS, and 0xA5 at byte 510 is the signature that ATA
    // defines for the last word of identify data.
    EXPECT_EQ(response[0], 0x34);
    EXPECT_EQ(data[510], 0xA5);
}

} // namespace
} // namespace quovarn::hbatest
