// Controller records, the drive list and records with their cache, and the
// SCSI and NVMe pass-through queries against the simulated IT and IR3 HBAs.

#include "tests/hba_utils/UtilsFixture.h"

#include "driver/CpController.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/output/Output.h"

namespace quovarn::hbatest {
namespace {

// These tests call the static ITUtils queries for two simulated HBAs, IT as controller 15 and IR3
// as 16, and compare the return code, the bytes left in the caller's buffer and the requests sent
// on the way. seen() and g_seen hold the library requests, while mpiWith() picks the adapter
// messages that contain all the given fragments, with mark() called before a step whose messages
// are counted. A function in g_standIn meets a request first: a returned status takes the place of
// the library's answer, and nullopt lets the library go on. Kept records, the output mode and the
// current command are shared state, so the order of calls within a test matters.
std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

TEST_F(HbaUtilsTest, ControllerPropertiesAreKeptPerController)
{
    hadrix::KR_CTLR_PROP itProp{}, ir3Prop{}, again{};
    ASSERT_EQ(ITUtils::getHxCtrlProp(15, itId, &itProp), 0);
    ASSERT_EQ(ITUtils::getHxCtrlProp(16, ir3Id, &ir3Prop), 0);
    // The two records must differ, or a store that mixed up the controllers would still pass the
    // comparison further down.
    EXPECT_NE(std::memcmp(&itProp, &ir3Prop, sizeof itProp), 0);
    const std::size_t ioUnit11 = mpiWith({"ioc=0 ", "type=0x00 number=11 "}).size();
    // At least one such message has to exist, because an unchanged count of zero would prove
    // nothing at the end.
    EXPECT_GE(ioUnit11, 1u);
    const std::size_t requests = seen().size();

    // The 0xEE fill means that a match with itProp can only come from the call writing the whole
    // record.
    std::memset(&again, 0xEE, sizeof again);
    // The IR3 record was read in between, so a store with room for just the latest controller
    // would have to ask again here.
    ASSERT_EQ(ITUtils::getHxCtrlProp(15, itId, &again), 0);
    EXPECT_EQ(std::memcmp(&again, &itProp, sizeof again), 0);
    EXPECT_EQ(seen().size(), requests);
    EXPECT_EQ(mpiWith({"ioc=0 ", "type=0x00 number=11 "}).size(), ioUnit11);
}

TEST_F(HbaUtilsTest, AFailedPropertiesReadIsNotKept)
{
    int failures = 1;
    g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // The counter drops only for a properties request, since && stops at the first false term.
        // The first one sees 1 > 0 and fails, the next sees 0 > 0 and goes to the library.
        if (r->cmdType == 1 && r->cmd == 1 && failures-- > 0)
            return 0x800Cu;
        return std::nullopt;
    };
    hadrix::KR_CTLR_PROP prop;
    std::memset(&prop, 0xEE, sizeof prop);
    EXPECT_EQ(ITUtils::getHxCtrlProp(15, itId, &prop), 0x800C);
    const hadrix::KR_CTLR_PROP zero{};
    EXPECT_EQ(std::memcmp(&prop, &zero, sizeof prop), 0); // the zeroed buffer is copied out
    EXPECT_EQ(ITUtils::getHxCtrlProp(15, itId, &prop), 0);
    // Two equal requests show that the second call asked again. Had the failed answer been kept,
    // there would be one request and a zeroed record.
    EXPECT_EQ(seen(), (std::vector<Seen>{req("IT", 1, 1), req("IT", 1, 1)}));
}

TEST_F(HbaUtilsTest, ControllerInformationIsCopiedAlsoOnFailure)
{
    hadrix::KR_CTRL_INFO info;
    std::memset(&info, 0xEE, sizeof info);
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 0) {
            // One byte is written before the failure is returned. Finding 0x12 followed by 0x00,
            // not 0xEE, in the caller's record shows that the buffer was zeroed before the request
            // and copied out whole despite the error.
            r->pData[0] = 0x12;
            return 0x800Au;
        }
        return std::nullopt;
    };
    EXPECT_EQ(ITUtils::getHxCtrlInfo(15, itId, &info), 0x800A);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&info)[0], 0x12);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&info)[1], 0x00);
    g_standIn = nullptr;
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &info), 0);
    EXPECT_EQ(seen().back().dataSize, 2488u);
    hadrix::HX_PCI_INFO pci{};
    EXPECT_EQ(ITUtils::getCtrlPciIds(15, itId, &pci), 0);
    EXPECT_EQ(seen().back().type, 1);
    EXPECT_EQ(seen().back().code, 11);
    EXPECT_EQ(seen().back().dataSize, 112u);
}

TEST_F(HbaUtilsTest, EveryCallReadsTheControllerInformationAfresh)
{
    hadrix::KR_CTRL_INFO first{}, again{}, other{};
    // Clearing the record lets the whole sequence be compared at the end, not just its growth.
    g_seen.clear();
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &first), 0);
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &again), 0);
    EXPECT_EQ(std::memcmp(&again, &first, sizeof again), 0);
    ASSERT_EQ(ITUtils::getHxCtrlInfo(16, ir3Id, &other), 0);
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &again), 0);
    // Four calls give four requests in call order, unlike the controller properties, where a
    // repeated call sends nothing.
    EXPECT_EQ(g_seen, (std::vector<Seen>{req("IT", 1, 0), req("IT", 1, 0), req("IR3", 1, 0), req("IT", 1, 0)}));

    // Nothing of an earlier answer serves a later call: each fills a
    // zeroed buffer, so an answer that changed is seen at once.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 0) {
            // This check runs while the request is under way, the only moment at which the buffer
            // can be seen before an answer is in it.
            EXPECT_EQ(r->pData[0], 0x00);
            r->pData[1] = 0x34;
            return 0u;
        }
        return std::nullopt;
    };
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &again), 0);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&again)[0], 0x00);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&again)[1], 0x34);
    g_standIn = nullptr;
    ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &again), 0);
    EXPECT_EQ(std::memcmp(&again, &first, sizeof again), 0);
    EXPECT_EQ(g_seen.size(), 6u);
}

TEST_F(HbaUtilsTest, DriveListWithoutDrivesAndItsBounds)
{
    // The 0xAB fill marks what the call leaves alone: an untouched 16-bit deviceId reads 0xABAB.
    HX_PD_LIST_BUFFER list;
    std::memset(&list, 0xAB, sizeof list);
    ASSERT_EQ(ITUtils::GetPdList(16, ir3Id, &list), 0);
    EXPECT_EQ(list.header.count, 0u);
    const hadrix::KR_DRIVE_LIST_ENTRY zero{};
    // Even with a count of 0 the first entry is overwritten with zeros, so a caller that looks at
    // it finds no stale device.
    EXPECT_EQ(std::memcmp(&list.entries[0], &zero, sizeof zero), 0);
    EXPECT_EQ(list.entries[1].deviceId, 0xABAB); // nothing past the first entry
    EXPECT_EQ(ITUtils::GetPdList(16, ir3Id, nullptr), -1);

    // A count beyond the buffer and the answer's own size is cut to both.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 4) {
            // The answer gives its size as 80 bytes and its count as 1000. After the 8-byte
            // header, 72 bytes remain, which is room for 3 entries of 24 bytes, so the count
            // becomes 3 and entries[3] must keep its fill.
            const std::uint32_t head[2] = {8 + 3 * 24, 1000};
            std::memcpy(r->pData, head, sizeof head);
            return 0u;
        }
        return std::nullopt;
    };
    std::memset(&list, 0xAB, sizeof list);
    ASSERT_EQ(ITUtils::GetPdList(15, itId, &list), 0);
    EXPECT_EQ(list.header.count, 3u);
    EXPECT_EQ(list.entries[3].deviceId, 0xABAB);
}

// A drive list that lacks devices the adapter names (the library's answer
// flag) is said once per controller and run, naming the command's
// controller: on standard output in text, on standard error with J.
TEST_F(HbaUtilsTest, ADriveListLackingDevicesIsSaidOncePerController)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 4)
            r->answerFlags = hadrix::HX_ANSWER_DEVICES_LEFT_OUT;
        return std::nullopt; // the library answers the list itself
    };
    const auto line = [](const Controller* c) {
        return "Controller " + std::to_string(c->getControllerId()->getCtrlNum()) +
               ": not every device could be listed (the adapter names more than 256)\n";
    };
    HX_PD_LIST_BUFFER list{};
    CpController itCommand(it_, nullptr);
    // The notice takes its controller from this static pointer, so it has to be set before the
    // list is read.
    MWCliRootCp::currentCpController = &itCommand;
    testing::internal::CaptureStdout();
    // Three reads, all with the flag raised, must print a single line.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ITUtils::GetPdList(15, itId, &list), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line(it_));
    EXPECT_EQ(list.header.count, 5u) << "the list itself as the library answered it";

    // OutputMode is global, so its value is saved here and put back below for the tests that
    // follow.
    const std::int32_t mode = OutputMode;
    OutputMode = OUTPUT_JSON;
    // The IT controller's line has been used up above, so the JSON case needs the other controller
    // to get a line at all.
    CpController ir3Command(ir3_, nullptr);
    MWCliRootCp::currentCpController = &ir3Command;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Of these four calls only the first one prints. The captured standard error must therefore
    // equal one IR3 line exactly.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ITUtils::GetPdList(16, ir3Id, &list), 0);
        ASSERT_EQ(ITUtils::GetPdList(15, itId, &list), 0); // said already
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(err, line(ir3_));
    OutputMode = mode;
    // Both commands are locals of this test, and the static pointer must not outlive them.
    MWCliRootCp::currentCpController = nullptr;
}

TEST_F(HbaUtilsTest, DrivesOfAnEnclosureAreCounted)
{
    HX_PD_LIST_BUFFER list{};
    ASSERT_EQ(ITUtils::GetPdList(15, itId, &list), 0);
    ASSERT_EQ(list.header.count, 5u);
    // The enclosure's device id is taken from the list entry of the SAS disk, not written down as
    // a constant.
    std::uint16_t enclosure = 0xFFFF;
    for (std::uint32_t i = 0; i < list.header.count; ++i)
        if (list.entries[i].sasAddr[0] == kSasDisk)
            enclosure = list.entries[i].enclDeviceId;
    // The call adds to the counter and does not set it: 5 plus the two drives gives 7. A caller
    // who wants a plain count must start from 0.
    std::uint64_t counter = 5;
    ASSERT_EQ(ITUtils::getEnclPdCount(15, itId, enclosure, &counter), 0);
    // The SAS disk and the SATA SSD; the device whose LUN 0 is no disk and
    // the enclosure devices are not drives.
    EXPECT_EQ(counter, 7u);
}

TEST_F(HbaUtilsTest, DriveRecordCacheKeepsTheFirstRecord)
{
    const std::uint16_t disk = deviceOf(kSasDisk);
    KrPdInfo first{}, second{}, cached{};
    // With a last argument of 1 the record is read from the device even if one is kept; with 0 a
    // kept record is enough.
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, disk, &first, 1), 0);
    EXPECT_EQ(first.deviceId, disk);
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 2 && r->cmd == 0) {
            std::memset(r->pData, 0, 512);
            // The made-up record carries the right device id, so it is a full rival to the first
            // one in the list. The 0x77 in byte 2 lands in the low byte of seqNum and tells the
            // two apart.
            std::memcpy(r->pData, &r->deviceId, 2);
            r->pData[2] = 0x77;
            return 0u;
        }
        return std::nullopt;
    };
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, disk, &second, 1), 0);
    EXPECT_EQ(second.seqNum & 0xFF, 0x77);
    const std::size_t requests = seen().size();
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, disk, &cached, 0), 0);
    EXPECT_EQ(seen().size(), requests);
    // The lookup returns the first record, although a newer one for the same device has been read
    // since.
    EXPECT_EQ(std::memcmp(&cached, &first, sizeof cached), 0);
    // The second read added a record and did not replace the first, which is why the earlier one
    // is found first.
    EXPECT_EQ(MWCliRootCp::pdInfoList->getCount(), 2);

    // A new command starts with an empty list.
    delete processor_;
    processor_ = new MWCliRootCp();
    g_standIn = nullptr;
    // The same call that was served from the list above now has to send one request.
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, disk, &cached, 0), 0);
    EXPECT_EQ(seen().size(), requests + 1);
    EXPECT_EQ(ITUtils::getPdInfo(15, itId, 0x1234, &cached, 0), 0x820C);
    // The failed read of device 0x1234 added nothing, so only the disk's record is in the list.
    EXPECT_EQ(MWCliRootCp::pdInfoList->getCount(), 1);
}

TEST_F(HbaUtilsTest, FiredDriveRecordPrintsItsFailure)
{
    KrPdInfo pd;
    std::memset(&pd, 0xEE, sizeof pd);
    testing::internal::CaptureStdout();
    // The order of arguments differs from getPdInfo: the record comes second and the controller id
    // last.
    EXPECT_EQ(ITUtils::FirePDInfo(15, &pd, 0x1234, itId), 0x820C);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Device ID not found\n");
    // The 0xEE fill is gone, so a failed read leaves a zeroed record and not the caller's old
    // bytes.
    EXPECT_EQ(pd.deviceId, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ITUtils::FirePDInfo(15, &pd, 0, 0x0599), 0x800A);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid controller ID\n");

    // With J both lines leave standard output to the document.
    quovarn::setJsonOutputRequested(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ITUtils::FirePDInfo(15, &pd, 0x1234, itId), 0x820C);
    EXPECT_EQ(ITUtils::FirePDInfo(15, &pd, 0, 0x0599), 0x800A);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The switch is global, so it goes back before the checks.
    quovarn::setJsonOutputRequested(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Device ID not found\nInvalid controller ID\n");
}

TEST_F(HbaUtilsTest, InquiryTextsOfADriveRecord)
{
    KrPdInfo pd{};
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, deviceOf(kSasDisk), &pd, 1), 0);
    HX_INQUIRY_STRINGS s{};
    // No controller is passed: the texts come from the record that was read before.
    ASSERT_EQ(ITUtils::GetInquiryData(&pd, &s), 0);
    // text() stops at the first zero or at 20 characters, so padding spaces left at the end of a
    // field would fail these comparisons.
    EXPECT_EQ(text(s.vendor, 20), "QVNSIM");
    EXPECT_EQ(text(s.product, 20), "SIMSAS HDD");
    EXPECT_EQ(text(s.revision, 20), "0002");
    EXPECT_EQ(text(s.vendorSpecific, 20), "QVS00001");
}

TEST_F(HbaUtilsTest, SataDriveIdentityThroughAtaPassThrough)
{
    const std::uint16_t ssd = deviceOf(kSataSsd);
    mark();
    HX_ATA_IDENTIFY_STRINGS s{};
    ASSERT_EQ(ITUtils::getAtaIdentifyStrings(15, itId, 3, ssd, &s), 0);
    // These fields have a fixed width and keep their padding, so they are compared over 20, 40 and
    // 8 characters and must not be read as terminated strings.
    EXPECT_EQ(std::string(s.serialNumber, 20), "QVA00001            ");
    EXPECT_EQ(std::string(s.modelNumber, 40), "SIMSATA SSD                             ");
    EXPECT_EQ(std::string(s.firmwareRevision, 8), "0101    ");
    const std::vector<std::string> lines = mpiWith({"name=SCSI_IO"});
    ASSERT_EQ(lines.size(), 1u);
    // This is ATA PASS-THROUGH (12), 0xa1, carrying IDENTIFY DEVICE, 0xec. Of the 512 bytes of
    // identify data 128 are enough, since the last text, the model number, ends at byte 93.
    EXPECT_NE(lines[0].find("lun=0 cdb=a1080b000000000000ec0000 length=128 dir=read iocstatus=0x0000"),
              std::string::npos)
        << lines[0];

    // The WWN of a SATA drive is its record's identifier.
    KrPdInfo pd{};
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, ssd, &pd, 1), 0);
    char wwn[32];
    // The fill leaves no zero in the buffer, so EXPECT_STREQ passes only if the call writes the
    // terminator itself.
    std::memset(wwn, 'x', sizeof wwn);
    ASSERT_EQ(ITUtils::getWWN(it_, wwn, sizeof wwn, 0, &pd), 0);
    EXPECT_STREQ(wwn, "5000C500000000C2");
}

TEST_F(HbaUtilsTest, SasWwnIsTheNameStringWithoutItsPrefix)
{
    KrPdInfo pd{};
    ASSERT_EQ(ITUtils::getPdInfo(15, itId, deviceOf(kSasDisk), &pd, 1), 0);
    mark();
    char wwn[32] = {};
    ASSERT_EQ(ITUtils::getWWN(it_, wwn, sizeof wwn, 0, &pd), 0);
    EXPECT_STREQ(wwn, "5000C500000000C1");
    // The SAS case has to ask the drive: an INQUIRY for page 0x83 with 128 bytes, sent once.
    const std::vector<std::string> lines = mpiWith({"name=SCSI_IO", "cdb=120183008000 "});
    ASSERT_EQ(lines.size(), 1u);
    // A buffer that is too short cuts the text: 5 bytes hold 4 digits and the terminator, and the
    // call still returns 0.
    char small[5];
    ASSERT_EQ(ITUtils::getWWN(it_, small, sizeof small, 0, &pd), 0);
    EXPECT_STREQ(small, "5000");

    // Another interface leaves the text as it was.
    KrPdInfo other = pd;
    other.interfaceType = 4;
    char untouched[8] = "keep";
    // The result is 0 although nothing was written, so a caller must put a defined text into the
    // buffer beforehand.
    ASSERT_EQ(ITUtils::getWWN(it_, untouched, sizeof untouched, 0, &other), 0);
    EXPECT_STREQ(untouched, "keep");
}

TEST_F(HbaUtilsTest, FirstDiskLunAfterALunThatIsNoDisk)
{
    const std::uint16_t device = deviceOf(kLunDevice);
    mark();
    std::uint8_t lun = 0xEE;
    ASSERT_EQ(ITUtils::GetPDLunInfo(15, itId, 2, device, &lun), 0);
    EXPECT_EQ(lun, 1);
    const std::vector<std::string> lines = mpiWith({"name=SCSI_IO"});
    // REPORT LUNS goes out twice, with 16 bytes for its 8-byte header and one LUN, then with 32
    // bytes for the header and three. INQUIRY then follows LUN by LUN and ends at LUN 1, the first
    // disk.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("lun=0 cdb=a00000000000000000100000 length=16 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("lun=0 cdb=a00000000000000000200000 length=32 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("lun=0 cdb=120000008000 length=128 "), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("lun=1 cdb=120000008000 length=128 "), std::string::npos) << lines[3];
}

TEST_F(HbaUtilsTest, EnclosureSerialNumberAndBoardVersion)
{
    const std::uint16_t bare = deviceOf(kBareEnclosure);
    const std::uint16_t withSerial = deviceOf(kSerialEnclosure);
    mark();
    std::uint8_t serial[256] = {};
    // The controller id comes before the controller number here, the reverse of getPdInfo. Both
    // are integers, so a swap would still compile.
    EXPECT_EQ(ITUtils::getEnclSerialNum(itId, 15, bare, serial), -1);
    // The page list alone decides this case: after it no second command is sent and the serial
    // buffer stays empty.
    EXPECT_EQ(mpiWith({"name=SCSI_IO"}).size(), 1u);
    EXPECT_EQ(serial[0], 0);

    mark();
    ASSERT_EQ(ITUtils::getEnclSerialNum(itId, 15, withSerial, serial), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(serial), "ENCL0042");
    const std::vector<std::string> lines = mpiWith({"name=SCSI_IO"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cdb=120100002000 length=32 "), std::string::npos) << lines[0];
    // Page 0x80 is asked for only after the page list. The CDB allows 252 bytes (0xfc), while the
    // transfer is set up for 256.
    EXPECT_NE(lines[1].find("cdb=12018000fc00 length=256 "), std::string::npos) << lines[1];

    mark();
    std::uint8_t version[16];
    std::memset(version, 0xEE, sizeof version);
    // The device id is passed as 8 bits, so it must be below 256 to name the same device.
    ASSERT_EQ(ITUtils::getExpanderPsocVersion(itId, 15, static_cast<std::uint8_t>(bare), version), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(version[i], i + 1);
    // READ BUFFER, 0x3c, with mode 1 and buffer 5, asks for 0x10 bytes, which fills the 16 bytes
    // of version exactly.
    const std::vector<std::string> buffer = mpiWith({"name=SCSI_IO", "cdb=3c010500000000001000 length=16 "});
    EXPECT_EQ(buffer.size(), 1u);
    // A device without the buffer fails and leaves zeros.
    EXPECT_NE(ITUtils::getExpanderPsocVersion(itId, 15, static_cast<std::uint8_t>(withSerial), version), 0);
    // version still held 1 to 16 from the call before, so a zero here shows that the failed call
    // cleared it.
    EXPECT_EQ(version[0], 0);
}

TEST_F(HbaUtilsTest, ScsiPassThroughChecksItsCdb)
{
    const std::uint16_t disk = deviceOf(kSasDisk);
    const std::size_t requests = seen().size();
    std::uint8_t cdb[17] = {0x12};
    std::uint8_t data[96] = {};
    // A CDB may have at most 16 bytes. 17 is refused with -1 before a request is built, as the
    // unchanged request count shows.
    EXPECT_EQ(ITUtils::SendScsiPassThrough(15, itId, disk, data, 96, cdb, 17, 1, 2), -1);
    EXPECT_EQ(seen().size(), requests);
    // Byte 4 is the allocation length of a 6-byte INQUIRY and has to agree with the 96 bytes of
    // data.
    cdb[4] = 96;
    ASSERT_EQ(ITUtils::SendScsiPassThrough(15, itId, disk, data, 96, cdb, 6, 1, 2), 0);
    // The request is 65 bytes longer than its data: 65 + 96 = 161.
    EXPECT_EQ(seen().back().dataSize, 65u + 96u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 8, 6), "QVNSIM");
    std::uint8_t inquiry[128] = {};
    EXPECT_EQ(ITUtils::readInquiryData(15, itId, 4, disk, inquiry, 0), -1); // no identity command for FC
    // The latest request is still the one of 161 bytes, a sign that the refused call sent none of
    // its own.
    EXPECT_EQ(seen().back().dataSize, 65u + 96u);
}

TEST_F(HbaUtilsTest, NvmeIdentifyOnTheIr3FlavourIsNoCommand)
{
    std::uint8_t data[4096] = {};
    EXPECT_EQ(ITUtils::getNVMEIdentify(16, ir3Id, 0, data), 0x800E);
    ASSERT_FALSE(seen().empty());
    // The request did reach the library, so the refusal is its answer and not an early return in
    // the utility.
    EXPECT_EQ(seen().back(), req("IR3", 6, 4));
    // The 4096 bytes of identify data travel with 228 bytes in front or behind, 4324 in all.
    EXPECT_EQ(seen().back().dataSize, 4324u);
}

} // namespace
} // namespace quovarn::hbatest

namespace quovarn::hbatest {
namespace {

// The IT HBA with an NVMe drive on its ninth lane as well.
class NvmeUtils : public HbaUtilsTest {
protected:
    Json machine() const override
    {
        Json m = utilsMachine();
        Json& h = m["hbas"][0];
        // The drive sits at lane index 8, so the HBA needs more than eight lanes.
        h["lanes"] = 16;
        // The position in this array is the lane number: eight empty objects stand for lanes 0 to
        // 7, and the ninth names the attached device.
        h["pcieLanes"] = Json::array({Json::object(), Json::object(), Json::object(), Json::object(), Json::object(),
                                      Json::object(), Json::object(), Json::object(),
                                      {{"attached", "0x0025385a71b00042"}}});
        // The wwid must be the same string as in "attached" above, since that is what ties the
        // lane to this device.
        h["pcieDevices"] = Json::array(
            {{{"wwid", "0x0025385a71b00042"}, {"deviceType", 3}, {"enclosure", 1}, {"slot", 6},
              {"drive", {{"vendor", "NVMe"}, {"product", "SIMNVME 800G"}, {"revision", "0004"}, {"serial", "QVN00042"},
                         {"rawBlocks", 1562824368}, {"media", "SSD"}, {"interface", "NVMe"}}}}});
        return m;
    }
};

TEST_F(NvmeUtils, IdentifyControllerThroughTheEncapsulatedRequest)
{
    HX_PD_LIST_BUFFER list{};
    ASSERT_EQ(ITUtils::GetPdList(15, itId, &list), 0);
    std::uint16_t nvme = 0xFFFF;
    // The drive's wwid appears as the first address of its list entry, which is how its device id
    // is found.
    for (std::uint32_t i = 0; i < list.header.count; ++i)
        if (list.entries[i].sasAddr[0] == 0x0025385a71b00042ull)
            nvme = list.entries[i].deviceId;
    // 0xFFFF means that no entry matched; going on would send Identify to a device that is not
    // there.
    ASSERT_NE(nvme, 0xFFFF);
    mark();
    std::vector<std::uint8_t> data(4096, 0xEE);
    ASSERT_EQ(ITUtils::getNVMEIdentify(15, itId, nvme, data.data()), 0);
    EXPECT_EQ(seen().back().dataSize, 4324u);
    // Identify Controller: the serial number at 4, the model at 24.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()) + 4, 8), "QVN00042");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()) + 24, 12), "SIMNVME 800G");
    // NVMe admin opcode 0x06 is Identify, and the value 1 in cdw10 selects the controller
    // structure. It is fetched in one piece of 4096 bytes.
    const std::vector<std::string> lines = mpiWith({"opcode=0x06 cdw10=0x00000001 length=4096"});
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace quovarn::hbatest
