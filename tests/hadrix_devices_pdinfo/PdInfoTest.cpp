// Request 2/0 (the drive information record) and flavour IT's 2/20 (the
// allowed-operations word) through the flavour's entry.

#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/hadrix_devices_pdinfo/PdInfoFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Record offsets, as the record's layout gives them.
enum : std::size_t {
    // The offsets carry no width, so the reader has to supply it: single bytes are read as
    // r[offset], wider fields through at(r, offset, width). kSasAddr0 begins a run of 8-byte
    // addresses, so a second path's address sits at 208, and the enclosure's logical id at 216
    // leaves room for just two.
    kDeviceId = 0, kInquiry = 4, kVpd83 = 100, kScsiType = 165, kPortByte = 166, kDeviceSpeed = 167, kState = 184,
    kLinkSpeed = 187, kDriveType = 188, kPathCount = 192, kConnector0 = 194, kConnector1 = 195, kSasAddr0 = 200,
    kEnclLogicalId = 216, kRawSize = 232, kNonCoerced = 240, kCoerced = 248, kEnclDeviceId = 256, kEnclIndex = 258,
    kSlot = 259, kAllowed = 360, kPartner = 366, kSecurity = 368, kMedia = 370, kInterface = 401, kEmulated = 403,
    kBlockSize = 404, kWidths = 406, kProperties = 408, kOtherLink = 421, kPciVendor = 432, kPciDevice = 434,
    kPciSubVendor = 436, kPciSubsystem = 438, kPciRevision = 440, kPhysicalLink = 448,
};

// The case that tells the flavours apart is a null pointer with size 0: IT reports the pointer, so
// it tests that first, while the other flavour reports the size. A size of 511 is one byte short
// in both, and 512 gets as far as the device lookup, where id 0xFE matches nothing.
TEST_F(PdInfoTest, SizeAndPointerAreCheckedInEachFlavoursOrder)
{
    const std::uint16_t a = deviceIdOf(kDiskA);
    std::vector<std::uint8_t> buffer(512, 0);
    // Drops the commands traced during setup, so that the check for "mpi " lines below speaks for
    // these four refused requests alone.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_GET_PD_INFO, a, buffer.data(), 511), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(pdRequest(HX_GET_PD_INFO, a, nullptr, 0), kIsIT ? HX_ERR_NULL_POINTER : HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(pdRequest(HX_GET_PD_INFO, a, nullptr, 512), HX_ERR_NULL_POINTER);
    EXPECT_EQ(pdRequest(HX_GET_PD_INFO, 0x00FE, buffer.data(), 512), HX_ERR_DEVICE_NOT_FOUND);
    EXPECT_TRUE(traced("mpi ").empty());
    if (kIsIT) {
        EXPECT_TRUE(logged("GetPDInfo: dataSize (0x1ff) < KR_D_INFO (0x200)"));
        EXPECT_TRUE(logged("GetPDInfo: [pclp] OR [pData] is NULL"));
        EXPECT_TRUE(logged("GetPDInfoFunc: No PD found for deviceId 0xfe"));
    }
}

TEST_F(PdInfoTest, ASasDiskInAnSesEnclosure)
{
    const std::uint16_t a = deviceIdOf(kDiskA);
    const std::uint16_t sep = deviceIdOf(kSep);
    ASSERT_NE(a, 0xFFFF);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(a, r), HX_SUCCESS);
    // The capacity command returns the address of the last block, so a disk of 1953525168 blocks
    // is recorded as 1953525167. The raw, non-coerced and coerced sizes must all equal it: nothing
    // is rounded off.
    const std::uint64_t lastLba = 1953525168ull - 1;
    EXPECT_EQ(at(r, kDeviceId, 2), a);
    // Standard INQUIRY data holds the vendor in bytes 8 to 15 and the product from byte 16. The 16
    // characters compared are therefore the vendor padded to eight, "QVNSIM  ", and the first
    // eight of the product.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[kInquiry + 8]), 16), "QVNSIM  SIMSAS A");
    // Byte 1 of a VPD page is its page code, which shows that the page itself was stored from its
    // first byte.
    EXPECT_EQ(r[kVpd83 + 1], 0x83);
    EXPECT_EQ(r[kScsiType], 0);
    EXPECT_EQ(at(r, kSasAddr0, 8), kDiskA);
    EXPECT_EQ(r[kPathCount], 1);
    EXPECT_EQ(at(r, kEnclLogicalId, 8), kEnclosure1Id);
    // A disk names its enclosure by the device id of the enclosure's processor, so this must match
    // the id looked up for kSep.
    EXPECT_EQ(at(r, kEnclDeviceId, 2), sep);
    EXPECT_EQ(r[kEnclIndex], 1);
    EXPECT_EQ(r[kSlot], 0);
    EXPECT_EQ(at(r, kSecurity, 2), 0u);
    EXPECT_EQ(r[kMedia], 1); // rotation rate 1
    EXPECT_EQ(r[kInterface], 2);
    EXPECT_EQ(at(r, kBlockSize, 2), 512u);
    EXPECT_EQ(at(r, kRawSize, 8), lastLba);
    EXPECT_EQ(at(r, kNonCoerced, 8), lastLba);
    EXPECT_EQ(at(r, kCoerced, 8), lastLba);
    // The controller's PHY 0 reports 0xAB: 12 Gbit/s physical, 6 logical;
    // without end-device frame buffering the physical rate counts.
    EXPECT_EQ(r[kLinkSpeed], 4);
    EXPECT_EQ(r[kOtherLink], 4);
    if (kIsIT) {
        EXPECT_EQ(at(r, kState, 2), 0x40u);
        EXPECT_EQ(at(r, kDriveType, 2), 0x2000u);
        // Rates go into the record as small codes: 0xB, 12 Gbit/s, becomes 4 and 0xA, 6 Gbit/s,
        // becomes 3.
        EXPECT_EQ(r[kDeviceSpeed], 4); // the PHY mode page's hardware maximum 0xB
        EXPECT_EQ(r[kPhysicalLink], 4);
        // Bit 11 is the locate bit and depends on the enclosure; together with bit 13 the word is
        // 0x2800.
        EXPECT_EQ(at(r, kAllowed, 4), (1u << 13) | (1u << 11));
        EXPECT_EQ(at(r, kProperties, 4), 1u << 25);
        EXPECT_EQ(at(r, kPartner, 2), 0xFFFFu);
        EXPECT_EQ(r[kConnector0], 0);
        EXPECT_EQ(r[kConnector1], 0xFF);
        EXPECT_EQ(r[kPortByte], 0);
        // This is MODE SENSE(6) with block descriptors disabled, page 0x19, subpage 1, the source
        // of the device speed on IT. One request may send it only once.
        EXPECT_EQ(scsiTraced("1a081901").size(), 1u);
    } else {
        EXPECT_EQ(at(r, kState, 2), 0x00u);
        EXPECT_EQ(at(r, kDriveType, 2), 0x2000u);
        EXPECT_EQ(r[kDeviceSpeed], 0);
        EXPECT_EQ(r[kPhysicalLink], 0);
        EXPECT_EQ(at(r, kAllowed, 4), 1u << 11); // an integrated-RAID controller: no bit 13
        EXPECT_EQ(at(r, kProperties, 4), 0u);
        EXPECT_EQ(r[kConnector0], 0);
    }
    // 0x9E carries READ CAPACITY(16) and 0x25 is READ CAPACITY(10). Either will do, so the test
    // does not fix which one is used. The count has to be taken before the second pdInfo call,
    // after which IT must show neither.
    const std::size_t capacityReads = scsiTraced("9e").size() + scsiTraced("25").size();
    EXPECT_GE(capacityReads, 1u);
    // IT keeps the capacity until the next rebuild.
    ASSERT_EQ(pdInfo(a, r), HX_SUCCESS);
    EXPECT_EQ(at(r, kRawSize, 8), lastLba);
    if (kIsIT) {
        // On IT the repeated request must be answered from the kept capacity: no capacity command,
        // and no REPORT LUNS (0xA0) to find the units again. The other flavour only has to return
        // the same size.
        EXPECT_TRUE(scsiTraced("9e").empty());
        EXPECT_TRUE(scsiTraced("25").empty());
        EXPECT_TRUE(scsiTraced("a0").empty());
        EXPECT_TRUE(logged("GetPDInfoFunc: readCapDone 0x1"));
    }
}

TEST_F(PdInfoTest, SizesAndStatesOfDisks)
{
    // The state array is indexed by flavour, IT first. A usable disk is 0x40 on IT and 0x00 on
    // IR3, while a disk of size 0 is 0x01 on both.
    struct Case {
        const char* what;
        std::uint64_t address;
        std::uint64_t size;
        std::uint16_t state[2]; // IT, IR3
    };
    // READ CAPACITY reports the last LBA: blocks - 1.
    const Case cases[] = {
        {"three LUNs add up (IT reads each; IR3 LUN 0)", kDiskC, kIsIT ? 1000u + 2000 + 3000 : 1000u, {0x40, 0x00}},
        {"a size of 0 is unconfigured bad", kDiskZ, 0, {0x01, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> r;
        // The request succeeds even for the disk of size 0; only the state field tells the caller
        // that the drive is unusable.
        ASSERT_EQ(pdInfo(deviceIdOf(c.address), r), HX_SUCCESS);
        EXPECT_EQ(at(r, kRawSize, 8), c.size);
        EXPECT_EQ(at(r, kCoerced, 8), c.size);
        EXPECT_EQ(at(r, kState, 2), c.state[kIsIT ? 0 : 1]);
    }
    // The loop has already read disk C once, so this request must reuse the kept sum of 6000
    // instead of asking the three LUNs again.
    if (kIsIT) {
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(deviceIdOf(kDiskC), r), HX_SUCCESS);
        EXPECT_TRUE(scsiTraced("9e").empty());
    }
}

// Peripheral types 1 (tape) and 0x0D (enclosure services) still give a successful record. Only the
// fields that make sense for a disk are left out: sizes and block size read 0 for the tape, and IT
// gives media type 0xFF for both devices.
TEST_F(PdInfoTest, TapesAndEnclosureProcessorsHaveNoSizesAndNoMediaType)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kTapeT), r), HX_SUCCESS);
    EXPECT_EQ(r[kScsiType], 1);
    EXPECT_EQ(at(r, kRawSize, 8), 0u);
    EXPECT_EQ(at(r, kBlockSize, 2), 0u);
    if (kIsIT) {
        EXPECT_EQ(r[kMedia], 0xFF);
        EXPECT_EQ(at(r, kAllowed, 4), 1u << 13); // never the locate bit
        EXPECT_EQ(r[kConnector0], 0xFF);          // "C2.6" is not "C2.5"
        EXPECT_TRUE(scsiTraced("9e").empty());
        EXPECT_TRUE(logged("GetPDInfoFunc:  This is not a hard disk. Getting various sizes does not make sense"));
    }
    const std::uint16_t sep = deviceIdOf(kSep);
    ASSERT_EQ(pdInfo(sep, r), HX_SUCCESS);
    EXPECT_EQ(r[kScsiType], 0x0D);
    // The processor counts as a member of its own enclosure, so its record names itself.
    EXPECT_EQ(at(r, kEnclDeviceId, 2), sep);
    if (kIsIT) {
        EXPECT_EQ(r[kMedia], 0xFF);
        EXPECT_EQ(r[kConnector0], 0xFF); // a name beginning with a blank matches nothing
        EXPECT_TRUE(scsiTraced("1a").empty()); // the controller's own enclosure processor
    }
}

#if defined(QUOVARN_HX_IT)
// The command counted below is INQUIRY for VPD page 0x89, which carries the drive's IDENTIFY data.
// Bits 1, 2 and 3 of word 76 stand for 1.5, 3 and 6 Gbit/s. 0x0E sets all three and gives speed
// code 3; 0x0A sets bits 1 and 3 without bit 2, so the speed stays 0 rather than being taken from
// the highest bit.
TEST_F(PdInfoTest, SataSpeedsComeFromIdentifyWord76)
{
    struct Case {
        std::uint64_t address;
        std::uint8_t speed;
        std::uint8_t connector;
    };
    // 0x0E: up to 6 Gbit/s (the model's default word 0x0D0E); 0x0A is no known combination.
    const Case cases[] = {{kSataS, 3, 1}, {kSataS2, 0, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(deviceIdOf(c.address), r), HX_SUCCESS);
        EXPECT_EQ(r[kInterface], 3);
        // In these tests the top hex digit of the drive type repeats the interface code: 0x2000
        // with 2, 0x3000 with 3 and 0x5000 with 5.
        EXPECT_EQ(at(r, kDriveType, 2), 0x3000u);
        EXPECT_EQ(r[kDeviceSpeed], c.speed);
        EXPECT_EQ(r[kMedia], 1);
        EXPECT_EQ(r[kConnector0], c.connector);
        EXPECT_EQ(scsiTraced("120189").size(), 1u);
    }
    // The SGPIO enclosure's drive can be located.
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kSataS), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kAllowed, 4), (1u << 13) | (1u << 11));
    ASSERT_EQ(pdInfo(deviceIdOf(kDiskD), r), HX_SUCCESS);
    // Disk D keeps bit 13 but lacks the locate bit, so the word is 0x2000 and not the 0x2800 of
    // the drive above.
    EXPECT_EQ(at(r, kAllowed, 4), 1u << 13);
    // A descriptor the drive's page does not hold whole is not read: speed
    // unknown.
    EXPECT_EQ(r[kDeviceSpeed], 0);
    EXPECT_EQ(r[kInterface], 2);
    // The mode page is asked for once and not retried when its descriptor turns out to be cut
    // short.
    EXPECT_EQ(scsiTraced("1a081901").size(), 1u);
}

// Each path has its own PHY descriptor in the mode page, and the record has a single speed field,
// so the lower value wins. The log line prints the raw 0xa, the record the code 3.
TEST_F(PdInfoTest, ADriveOnTwoPathsHasTheSlowerPathsHardwareMaximum)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kDualM), r), HX_SUCCESS);
    EXPECT_EQ(r[kPathCount], 2);
    EXPECT_EQ(at(r, kSasAddr0, 8), kDualM);
    EXPECT_EQ(at(r, kSasAddr0 + 8, 8), kDualM2);
    EXPECT_EQ(r[kDeviceSpeed], 3); // 0xA of the second descriptor
    EXPECT_TRUE(logged("GetDeviceSpeed: Device is connected in multipath, devSpeed = 0xa"));
}

// PCIe rates use codes from 128 up, apart from the SAS codes: 131 for 16 GT/s and 130 for 8 GT/s.
// Device speed is what the drive can do, link speed what the lane runs at, so the two differ here.
TEST_F(PdInfoTest, AnNvmeDriveReportsItsPcieRatesWidthsAndIds)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kNvme), r), HX_SUCCESS);
    EXPECT_EQ(r[kInterface], 5);
    EXPECT_EQ(at(r, kDriveType, 2), 0x5000u);
    EXPECT_EQ(r[kDeviceSpeed], 131); // highest supported rate bit 3: 16 GT/s
    EXPECT_EQ(r[kLinkSpeed], 130);   // the lane's 8 GT/s
    EXPECT_EQ(r[kPhysicalLink], 130);
    // The low digit is the maximum width and the high digit the negotiated one, with 3 for x4 and
    // 2 for x2.
    EXPECT_EQ(r[kWidths], 0x23);     // x4 maximum, x2 negotiated
    EXPECT_EQ(at(r, kPciVendor, 2), 0x1AB1u);
    EXPECT_EQ(at(r, kPciDevice, 2), 0x2BC2u);
    EXPECT_EQ(at(r, kPciSubVendor, 2), 0x1AB3u);
    EXPECT_EQ(at(r, kPciSubsystem, 2), 0x0042u);
    EXPECT_EQ(r[kPciRevision], 3);
    EXPECT_EQ(at(r, kRawSize, 8), 1953525168ull - 1);
    // Size and inquiry data come by SCSI commands as for other drives, but neither MODE SENSE nor
    // REPORT LUNS may be sent to an NVMe drive.
    EXPECT_TRUE(scsiTraced("1a").empty());
    EXPECT_TRUE(scsiTraced("a0").empty());
}

TEST_F(PdInfoTest, AllowedOperationsOfADriveAndOfAnEnclosureProcessor)
{
    // Starting with all bits set shows that the word is really written: the drive's request must
    // replace it, and the refused one for the enclosure processor must clear it to 0.
    std::uint32_t word = 0xFFFFFFFF;
    EXPECT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, deviceIdOf(kDiskA), reinterpret_cast<std::uint8_t*>(&word), 4),
              HX_SUCCESS);
    EXPECT_EQ(word, (1u << 13) | (1u << 11));
    const std::uint16_t sep = deviceIdOf(kSep);
    word = 0xFFFFFFFF;
    EXPECT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, sep, reinterpret_cast<std::uint8_t*>(&word), 4),
              HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(word, 0u);
    EXPECT_TRUE(logged("GetPDAllowedOperation: Device is an Enclosure enclId 0x" + [&] {
        // The log prints the id in lower-case hex without padding. A 16-bit id needs four digits
        // and the terminator at most, so eight bytes are enough.
        char b[8];
        std::snprintf(b, sizeof b, "%x", sep);
        return std::string(b);
    }()));
    EXPECT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, sep, reinterpret_cast<std::uint8_t*>(&word), 3),
              HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(pdRequest(HX_GET_PD_ALLOWED_OPS, sep, nullptr, 4), HX_ERR_NULL_POINTER);
    EXPECT_TRUE(logged("GetPDAllowedOperation: [pclp] OR [pData] NULL"));
}

// With end-device frame buffering (manufacturing page 30 bit 0 clear) an
// expander-attached drive reports the logical rate as its link speed.
class PdInfoEdfbTest : public PdInfoTest {
protected:
    Json machine() const override
    {
        Json m = pdInfoMachine();
        // Only the first HBA's flag changes. It has to be in the machine description because the
        // setting belongs to the simulated controller, not to the request.
        m["hbas"][0]["edfbFlags"] = 0;
        return m;
    }
};

// In 0x9B the high digit 9 is the logical rate, code 2, and the low digit 0xB the physical rate,
// code 4. With buffering on, the link speed follows the high digit, whereas disk A's 0xAB gives 4
// in the test without it. The physical link field is the low digit either way.
TEST_F(PdInfoEdfbTest, TheLogicalRateIsTheLinkSpeed)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kDiskC), r), HX_SUCCESS);
    // Expander PHY 1 reports 0x9B: 3 Gbit/s logical, 12 physical.
    EXPECT_EQ(r[kLinkSpeed], 2);
    EXPECT_EQ(r[kPhysicalLink], 4);
    EXPECT_TRUE(logged("fillSasDeviceInfo: isEdfbEnabled is 0x1"));
}

// Unknown devices kept (0/0's first parameter byte): disk A refuses its
// first standard INQUIRY, the one of discovery.
class PdInfoUnknownTest : public PdInfoTest {
protected:
    Json machine() const override
    {
        Json m = pdInfoMachine();
        // The fault answers with ILLEGAL REQUEST, invalid field in CDB. Since "times" is 1 it is
        // used up by the first INQUIRY, and the next one gets the drive's normal data.
        m["hbas"][0]["sasDevices"][0]["drive"]["faults"] =
            Json::parse(R"([{"cdb": "0x12", "page": 0, "senseKey": 5, "asc": "0x24", "ascq": 0, "times": 1}])");
        return m;
    }
    void SetUp() override
    {
        // The grandparent's SetUp is called on purpose, passing over the one of PdInfoTest: the
        // library has to be initialised here with parameter byte 1, and that choice must be made
        // before discovery runs.
        HadrixOsTest::SetUp();
        configure(configuration());
        HX_CTRL_LIST list;
        std::memset(&list, 0, sizeof list);
        ASSERT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list,
                          {1}),
                  HX_SUCCESS);
        clearTrace();
        clearLog();
    }
    // Walks the drive list by hand: an 8-byte header, then entries 24 bytes apart, so entry 255
    // starts at byte 6128. Only an entry's first address is compared. 0xEE means that the address
    // is not listed, which no test can mistake for disk type 0.
    std::uint8_t listedType(std::uint64_t address)
    {
        std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
        EXPECT_EQ(request(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, kScsiCtrl, list.data(), HX_PD_LIST_BYTES), HX_SUCCESS);
        for (std::uint32_t i = 0; i < 256; ++i) {
            KR_DRIVE_LIST_ENTRY e;
            std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
            if (e.sasAddr[0] == address)
                return e.scsiDevType;
        }
        return 0xEE;
    }
};

TEST_F(PdInfoUnknownTest, AnUnknownDeviceIsCorrectedOnceItAnswersInquiry)
{
    // Discovery's firmware-revision list already asked it and corrected
    // the cache entry.
    EXPECT_EQ(listedType(kDiskA), 0);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(deviceIdOf(kDiskA), r), HX_SUCCESS);
    EXPECT_EQ(r[kScsiType], 0);
    EXPECT_EQ(at(r, kRawSize, 8), 1953525168ull - 1); // a disk now: its size is read
    EXPECT_EQ(listedType(kDiskA), 0);
}

// The bundled machine's IT HBA: SAS HDDs, SATA SSDs and the NVMe drive.
class PdInfoBundledTest : public PdInfoTest {
protected:
    Json machine() const override
    {
        // The path is built from the source directory, so the test does not depend on the
        // directory it is started in.
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
};

// Interface codes 2, 3 and 5 are SAS, SATA and NVMe; media is 0 for the spinning disks and 1 for
// solid state. The PCI ids are filled for NVMe alone, and the other drives must leave the vendor
// at 0 and name their enclosure instead.
TEST_F(PdInfoBundledTest, EachKindOfDriveReportsItsInterfaceAndMedia)
{
    struct Case {
        std::uint64_t address;
        std::uint8_t interface;
        std::uint8_t media;
    };
    const Case cases[] = {{0x5000c5a0aa000001ull, 2, 0}, {0x5000c5a0aa000031ull, 2, 0},
                          {0x5000c5a0bb000001ull, 3, 1}, {0x5000c5a0bb000011ull, 3, 1},
                          {0x0025385a71b00001ull, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(deviceIdOf(c.address), r), HX_SUCCESS);
        EXPECT_EQ(r[kInterface], c.interface);
        EXPECT_EQ(r[kMedia], c.media);
        EXPECT_EQ(at(r, kState, 2), 0x40u);
        EXPECT_EQ(at(r, kSasAddr0, 8), c.address);
        if (c.interface == 5) {
            EXPECT_EQ(at(r, kPciVendor, 2), 0x1E5Cu);
            EXPECT_EQ(at(r, kPciDevice, 2), 0x0100u);
            EXPECT_EQ(r[kLinkSpeed], 130);
            EXPECT_EQ(r[kDeviceSpeed], 131);
            // Both digits are 3: the drive can use x4 and has negotiated x4.
            EXPECT_EQ(r[kWidths], 0x33);
        } else {
            EXPECT_EQ(at(r, kEnclLogicalId, 8), 0x5fffff3000e0f0fdull);
            EXPECT_EQ(at(r, kPciVendor, 2), 0u);
        }
    }
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
