// SCSI commands to the devices of a simulated HBA: the request frame, the
// result rules of each flavour, the busy repeats on the simulated clock,
// and the builders.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxScsiCmd.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Each HBA of the bundled machine's HBA side with two SAS drives of 8e9
// blocks, handles 0x20 and 0x21. The first answers the commands of the
// table below with faults keyed by operation code (and INQUIRY page); the
// second (three LUNs of 4096-byte blocks, LUN 1 of 5000 blocks) refuses
// READ CAPACITY (16) and has a standard INQUIRY of 36 bytes (its
// additional length 31).
Json scsiMachine()
{
    // Both HBAs get the same drives and faults, because the flavour under test picks its HBA
    // through kScsiCtrl and the tests use the same handles in either flavour. Only the addresses
    // and serials carry the HBA's index.
    Json m = sim::testing::hbaMachine();
    // "page" is matched against CDB byte 2, also for operation code 0x00, so TEST UNIT READY can
    // pick one of four scripts through a byte it does not otherwise use. "times" is how many
    // commands get the fault before the drive answers normally; an entry without it keeps
    // answering. Scripts that run out need a key of their own, or one case would use up the
    // answers another case counts on.
    const Json faults = Json::parse(R"([
      {"cdb": "0x00", "page": 0, "senseKey": 2, "asc": 4, "ascq": 1, "times": 3},
      {"cdb": "0x12", "page": "0x80", "senseKey": 2, "asc": 4, "ascq": 1, "times": 3},
      {"cdb": "0x4D", "senseKey": 5, "asc": "0x24", "ascq": 0},
      {"cdb": "0x1B", "scsiStatus": 2, "sense": "00000000000000000000000000000000"},
      {"cdb": "0x5E", "scsiStatus": 2, "autosense": false},
      {"cdb": "0x28", "scsiStatus": 0, "iocStatus": "0x45", "transferCount": 0},
      {"cdb": "0x2F", "scsiStatus": 0, "iocStatus": "0x43"},
      {"cdb": "0x35", "scsiStatus": 8},
      {"cdb": "0x1E", "scsiStatus": 0, "iocStatus": "0x4B"},
      {"cdb": "0x00", "page": 1, "senseFormat": "descriptor", "senseKey": 2, "asc": 4, "ascq": 1, "times": 1},
      {"cdb": "0x00", "page": 2, "senseKey": 6, "asc": "0x2A", "ascq": "0x10", "times": 2},
      {"cdb": "0x00", "page": 3, "senseKey": 2, "asc": 4, "ascq": "0x1C", "times": 1},
      {"cdb": "0xA0", "truncate": 8}
    ])");
    const char* prefix[] = {"0x5000c50000000a0", "0x5000c50000000b0"};
    // The prefix lacks its last digit: with "1" added the first HBA's first drive is
    // 0x5000c50000000a01. The same string goes into the phy's "attached" and the drive's
    // "sasAddress", and the two have to stay equal for the drive to belong to that phy.
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string a = std::string(prefix[i]) + "1", b = std::string(prefix[i]) + "2";
        h["sasPhys"] = Json::array({{{"attached", a}, {"attachedPhy", 0}}, {{"attached", b}, {"attachedPhy", 0}}});
        h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", std::string(prefix[i]) + "0"}, {"numSlots", 4}}});
        // In the second drive's faults the entry for LUN 2 stands before the general 0x9E entry,
        // and the order matters: LUN 2 must get the CHECK CONDITION without autosense, the other
        // LUNs the one with sense. The patched additional length 31 plus the 5 bytes up to it
        // gives 36, so the INQUIRY cut to 36 bytes agrees with its own length and is not taken for
        // a short answer.
        h["sasDevices"] = Json::array(
            {{{"sasAddress", a}, {"handle", "0x20"}, {"deviceInfo", "0x00000401"}, {"enclosure", 1}, {"slot", 0},
              {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS TEST"}, {"serial", "QVT0000" + std::to_string(i)},
                         {"rawBlocks", 8000000000ull}, {"faults", faults}}}},
             {{"sasAddress", b}, {"handle", "0x21"}, {"deviceInfo", "0x00000401"}, {"enclosure", 1}, {"slot", 1},
              {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS CAP"}, {"serial", "QVC0000" + std::to_string(i)},
                         {"rawBlocks", 8000000000ull}, {"blockSize", 4096}, {"luns", 3},
                         {"lunBlocks", Json::array({8000000000ull, 5000})},
                         {"faults", Json::parse(R"([{"cdb": "0x9E", "lun": 2, "scsiStatus": 2, "autosense": false},
                                                   {"cdb": "0x9E", "senseKey": 5, "asc": "0x20", "ascq": 0},
                                                   {"cdb": "0x12", "page": 0, "truncate": 36,
                                                    "patch": [{"offset": 4, "width": 1, "value": 31}]}])")}}}}});
    }
    return m;
}

class ScsiCmdTest : public ScsiTest {
protected:
    Json machine() const override { return scsiMachine(); }

    // Hides the difference between the flavours' entry points: IT takes the controller id and
    // finds the device in the record, IR3 takes an address. Copying devHandle into targetId keeps
    // both aimed at the same device, so a test sets the handle once, in the record.
    std::uint32_t fire(HX_SCSI_CMD* cmd)
    {
#if defined(QUOVARN_HX_IT)
        return FireScsiCmd(kScsiCtrl, cmd);
#else
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = kScsiCtrl;
        address.targetId = cmd->devHandle;
        return FireScsiCmd(&address, cmd, false);
#endif
    }
    // Builds a record that passes the checks before sending; tests then spoil or change single
    // fields. dataSize is both the size allocated and the length asked for, and the CDB has to fit
    // the record's array, as the copy below does not check it. The longest one passed here has 12
    // bytes.
    static HxScsiCmdPtr command(std::uint16_t handle, const std::vector<std::uint8_t>& cdb, std::uint8_t direction,
                                std::uint32_t dataSize)
    {
        HxScsiCmdPtr cmd = AllocScsiCmd(dataSize);
        cmd->devHandle = handle;
        cmd->readFlag = 1;
        cmd->direction = direction;
        cmd->timeout = 10;
        cmd->cdbLength = static_cast<std::uint8_t>(cdb.size());
        std::copy(cdb.begin(), cdb.end(), cmd->cdb);
        return cmd;
    }
    // Returns the traced SCSI frames since the last clearTrace(), oldest first, so a test that
    // counts frames must clear the trace or include the earlier ones. The search for RAID_SCSI_IO
    // also finds RAID_SCSI_IO_PASSTHROUGH, since it matches the beginning of the name.
    std::vector<std::string> scsiFrames() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_IO") != std::string::npos || l.find("name=RAID_SCSI_IO") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(ScsiCmdTest, RecordsThatCannotBeSentAreRefusedBeforeAnythingIsSent)
{
    HxScsiCmdPtr cmd = command(0x20, {0x12, 0, 0, 0, 36, 0}, HX_SCSI_DIR_INVALID, 36);
    EXPECT_EQ(fire(cmd.get()), HX_ERR_INVALID_DIRECTION);
    EXPECT_TRUE(logged("FireScsiCmd: Invalid direction. Must be either read or write. dir 3"));
    cmd->direction = HX_SCSI_DIR_READ;
    // Only the length changes, to one more than the 16 bytes of a READ CAPACITY (16) CDB; the
    // bytes stay as they were. The direction is put right first, so that this call gets past the
    // direction check and fails on the length.
    cmd->cdbLength = 17;
    EXPECT_EQ(fire(cmd.get()), HX_ERR_INCORRECT_DATA_SIZE);
    // The trace is not cleared between the two calls, so this covers both.
    EXPECT_TRUE(scsiFrames().empty());
}

TEST_F(ScsiCmdTest, ResultsRepeatsAndPausesFollowTheAnswers)
{
    struct Case {
        const char* what;
        std::uint16_t handle;
        std::vector<std::uint8_t> cdb;
        std::uint8_t direction;
        std::uint32_t dataSize;
        std::size_t frames[2]; // IT, IR3
        // Seconds the simulated clock moves during the call, that is, the pauses between attempts.
        int seconds[2];
        // For most failures this is 0x4000 plus the IOC status: 0x45 gives 0x4045 and 0x4B gives
        // 0x404B. A CHECK CONDITION with sense data gives 0x404C, and BUSY with IOC status 0 gives
        // the bare 0x4000.
        std::uint32_t result[2];
        std::uint8_t scsiStatus[2];
        // The call writes dataSize back: 512 asked and 36 transferred leaves 36. The rows failing
        // with 0x404C or 0x4045 keep the size that was asked for.
        std::uint32_t dataSizeAfter[2];
    };
    const std::uint8_t none = HX_SCSI_DIR_NONE, read = HX_SCSI_DIR_READ;
    // Frames count the first attempt too: three NOT READY answers and a GOOD one make 4 frames,
    // with one second of pause after each busy sense. IT's default for INQUIRY allows no repeat,
    // yet the pause is still taken, hence 1 frame and 1 second. BUSY and IOC terminated are
    // repeated by IT alone and without a pause: 1 + 3 and 1 + 20 frames.
    const Case cases[] = {
        // A CHECK CONDITION with sense data is never a success, whatever
        // the IOC's status, in both flavours; a busy sense is asked again
        // (IR3: by the SCSI retry count alone).
        {"NOT READY 04/01 three times, then GOOD", 0x20, {0x00, 0, 0, 0, 0, 0}, none, 0,
         {4, 4}, {3, 3}, {0, 0}, {0, 0}, {0, 0}},
        {"the same for an INQUIRY", 0x20, {0x12, 1, 0x80, 0, 96, 0}, read, 96,
         {1, 4}, {1, 3}, {0x404C, 0}, {2, 0}, {96, 12}},
        {"ILLEGAL REQUEST 24/00", 0x20, {0x4D, 0, 0x40, 0, 0, 0, 0, 0, 64, 0}, read, 64,
         {1, 1}, {0, 0}, {0x404C, 0x404C}, {2, 2}, {64, 64}},
        {"sense of response code 0", 0x20, {0x1B, 0, 0, 0, 1, 0}, none, 0,
         {1, 1}, {0, 0}, {0x404C, 0x404C}, {2, 2}, {0, 0}},
        // Without valid autosense there is no sense, and IOC status 0
        // leaves the result 0; the status stays CHECK CONDITION.
        {"CHECK CONDITION without autosense", 0x20, {0x5E, 0, 0, 0, 0, 0, 0, 0, 24, 0}, read, 24,
         {1, 1}, {0, 0}, {0, 0}, {2, 2}, {24, 24}},
        {"a 512-byte read transferring 36", 0x21, {0x12, 0, 0, 0x02, 0x00, 0}, read, 512,
         {1, 1}, {0, 0}, {0, 0}, {0, 0}, {36, 36}},
        // Data that says it holds more than came (a LUN list of one LUN,
        // its head alone transferred) is a short answer, not a short read.
        {"a LUN list cut short of its own length", 0x20, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, read, 32,
         {1, 1}, {0, 0}, {HX_ERR_SHORT_ANSWER, HX_ERR_SHORT_ANSWER}, {0, 0}, {8, 8}},
        {"an underrun with nothing transferred", 0x20, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, read, 512,
         {1, 1}, {0, 0}, {0x4045, 0x4045}, {0, 0}, {512, 512}},
        {"device not there", 0x20, {0x2F, 0, 0, 0, 0, 0, 0, 0, 1, 0}, none, 0,
         {1, 1}, {0, 0}, {0x820C, 0x4043}, {0, 0}, {0, 0}},
        {"BUSY on every attempt", 0x20, {0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}, none, 0,
         {4, 1}, {0, 0}, {0x4000, 0x4000}, {8, 8}, {0, 0}},
        {"IOC terminated on every attempt", 0x20, {0x1E, 0, 0, 0, 1, 0}, none, 0,
         {21, 1}, {0, 0}, {0x404B, 0x404B}, {0, 0}, {0, 0}},
        {"descriptor sense NOT READY once", 0x20, {0x00, 0, 1, 0, 0, 0}, none, 0,
         {2, 2}, {1, 1}, {0, 0}, {0, 0}, {0, 0}},
        {"UNIT ATTENTION 2A/10 twice", 0x20, {0x00, 0, 2, 0, 0, 0}, none, 0,
         {3, 3}, {2, 2}, {0, 0}, {0, 0}, {0, 0}},
        {"NOT READY 04/1C once", 0x20, {0x00, 0, 3, 0, 0, 0}, none, 0,
         {2, 1}, {1, 0}, {0, 0x404C}, {0, 2}, {0, 0}},
    };
    const int f = kIsIT ? 0 : 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame count below takes in the whole trace, so frames of the previous case would be
        // added to this one.
        clearTrace();
        clearLog();
        HxScsiCmdPtr cmd = command(c.handle, c.cdb, c.direction, c.dataSize);
        // The difference is compared as an exact number of seconds, which holds because sending a
        // command does not itself move the simulated clock.
        const double start = simSeconds();
        EXPECT_EQ(fire(cmd.get()), c.result[f]);
        EXPECT_EQ(scsiFrames().size(), c.frames[f]);
        EXPECT_DOUBLE_EQ(simSeconds() - start, c.seconds[f]);
        EXPECT_EQ(cmd->scsiStatus, c.scsiStatus[f]);
        EXPECT_EQ(cmd->dataSize, c.dataSizeAfter[f]);
    }
}

TEST_F(ScsiCmdTest, SenseIsKeptAndDecodedInBothFormats)
{
    const std::uint32_t checkCondition = 0x404Cu;
    HxScsiCmdPtr cmd = command(0x20, {0x4D, 0, 0x40, 0, 0, 0, 0, 0, 64, 0}, HX_SCSI_DIR_READ, 64);
    EXPECT_EQ(fire(cmd.get()), checkCondition);
    // Fixed format sense: byte 0 is the response code 0x70, byte 2 the sense key and byte 12 the
    // ASC, here the 5 and 0x24 of the fault for 0x4D.
    EXPECT_EQ(cmd->senseData[0], 0x70);
    EXPECT_EQ(cmd->senseData[2], 0x05);
    EXPECT_EQ(cmd->senseData[12], 0x24);

    // The fault for 0x1B returns sixteen zero bytes, so there is no response code to decode. The
    // library puts ILLEGAL REQUEST 20/00 in their place, which is not a busy sense, and the
    // command fails without a repeat.
    cmd = command(0x20, {0x1B, 0, 0, 0, 1, 0}, HX_SCSI_DIR_NONE, 0);
    EXPECT_EQ(fire(cmd.get()), checkCondition);
    EXPECT_TRUE(logged(kIsIT ? "FireScsiCmd: Sense data does not have valid response format, SenseData[0]:x0 set to "
                               "0x05/0x20/0x00"
                             : "FireScsiCmd: Sense data does not have valid response format, SenseData[0]:x0 set to "
                               "0x05/0x20/0x00"));
    clearLog();
    cmd = command(0x20, {0x00, 0, 2, 0, 0, 0}, HX_SCSI_DIR_NONE, 0);
    EXPECT_EQ(fire(cmd.get()), HX_SUCCESS);
    // The retry number in the log starts at 0: the two busy answers log 0 and 1, and the third
    // attempt succeeds.
    EXPECT_TRUE(logged("FireScsiCmd: SenseFormat:0x70 SenseKey:0x6 ASC:0x2a ASCQ:0x10, Retry:0 set busy_state"));
    EXPECT_TRUE(logged("FireScsiCmd: SenseFormat:0x70 SenseKey:0x6 ASC:0x2a ASCQ:0x10, Retry:1 set busy_state"));
    clearLog();
    cmd = command(0x20, {0x00, 0, 1, 0, 0, 0}, HX_SCSI_DIR_NONE, 0);
    EXPECT_EQ(fire(cmd.get()), HX_SUCCESS);
    // For descriptor sense the busy line names only the retry, without key, ASC or ASCQ. The
    // success above shows that the sense was still decoded as busy, since the first answer was NOT
    // READY.
    EXPECT_TRUE(logged("FireScsiCmd: Retry:0x0 set busy_state"));
}

// Retry counts of the configuration file: five INQUIRY repeats, one of
// any other command.
class ScsiRetryTest : public ScsiCmdTest {
protected:
    // This replaces the fixture's whole text, so the debug lines are repeated here. It takes
    // effect because SetUp writes the configuration before it initialises the library.
    std::string configuration() const override
    {
        return "DEBUGLEVEL=2\nDEBUGDIR=/var/log\nSCSI_INQ_COMMAND_RETRY_COUNT=5\nSCSI_COMMAND_RETRY_COUNT=1\n";
    }
};

TEST_F(ScsiRetryTest, TheRetryCountsComeFromTheConfiguration)
{
    HxScsiCmdPtr inquiry = command(0x20, {0x12, 1, 0x80, 0, 96, 0}, HX_SCSI_DIR_READ, 96);
    HxScsiCmdPtr tur = command(0x20, {0x00, 0, 0, 0, 0, 0}, HX_SCSI_DIR_NONE, 0);
    // The drive is busy three times. IT's five INQUIRY repeats outlast that, and the fourth frame
    // succeeds; IR3 has one repeat, so its second frame is still busy and the sense becomes the
    // result.
    if (kIsIT) {
        EXPECT_EQ(fire(inquiry.get()), HX_SUCCESS);
        EXPECT_EQ(scsiFrames().size(), 4u);
    } else {
        // IR3 repeats every command by the SCSI retry count alone.
        EXPECT_EQ(fire(inquiry.get()), 0x404Cu);
        EXPECT_EQ(scsiFrames().size(), 2u);
    }
    // Without this the INQUIRY frames would be counted with those of the TEST UNIT READY, which
    // has one repeat in both flavours and gives up after two of its three busy answers.
    clearTrace();
    EXPECT_EQ(fire(tur.get()), 0x404Cu);
    EXPECT_EQ(scsiFrames().size(), 2u);
}

TEST_F(ScsiCmdTest, TheFrameCarriesTheRecord)
{
    HxScsiCmdPtr cmd = command(0x20, {0x12, 0, 0, 0, 36, 0}, HX_SCSI_DIR_READ, 36);
    cmd->lun = 0;
    ASSERT_EQ(fire(cmd.get()), HX_SUCCESS);
    // Bytes 8 to 15 of standard INQUIRY data are the vendor, padded with spaces to eight
    // characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd->data()) + 8, 8), "QVNSIM  ");
    const std::string ioc = kIsIT ? "0" : "1";
    // The whole trace line is compared, so any change to a frame field shows up here. It has
    // timeout=180 although command() sets 10: the record's timeout does not reach the frame
    // unchanged. The length 36 appears as 0x24 in the CDB.
    EXPECT_EQ(scsiFrames(), std::vector<std::string>{
                                "mpi ioc=" + ioc + " function=0x00 name=SCSI_IO frame=96 timeout=180 in=36 out=0 "
                                "reply=256 sense=256 handle=0x0020 lun=0 cdb=120000002400 length=36 dir=read "
                                "iocstatus=0x0000 scsistatus=0x00 scsistate=0x00 transfer=36"});
    // A read with a readFlag above 1 is sent without the READ bit.
    clearTrace();
    cmd = command(0x20, {0x12, 0, 0, 0, 36, 0}, HX_SCSI_DIR_READ, 36);
    cmd->readFlag = 2;
    fire(cmd.get());
    ASSERT_EQ(scsiFrames().size(), 1u);
    EXPECT_NE(scsiFrames()[0].find("length=36 dir=none"), std::string::npos);
}

TEST_F(ScsiCmdTest, InquiryBuilderAsksThePageItIsGiven)
{
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = kScsiCtrl;
    address.targetId = 0x20;
    address.devHandle = 0x20;
    address.physDiskNum = 0xFF;
    std::uint8_t buffer[96];
    // The pattern makes bytes the call did not write stand out from bytes it set to zero.
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(FireSCSIInquiry(&address, 36, buffer, 0), HX_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + 16, 11), "SIMSAS TEST");
    EXPECT_EQ(buffer[36], 0xEE); // only length bytes touched
    // The constant is not the same as passing 0: 0 sends a standard INQUIRY (CDB 12 00 00), the
    // constant asks for VPD page 0x00 with the EVPD bit set (CDB 12 01 00). Byte 20 held the "A"
    // of the product name after the first call, so the 0 found there now was written by this one.
    ASSERT_EQ(FireSCSIInquiry(&address, 96, buffer, HX_INQ_SUPPORTED_VPD_PAGES), HX_SUCCESS);
    EXPECT_EQ(buffer[1], 0x00);
    EXPECT_EQ(buffer[20], 0); // the short answer, zero beyond
    ASSERT_EQ(FireSCSIInquiry(&address, 96, buffer, 0x83), HX_SUCCESS);
    EXPECT_EQ(buffer[1], 0x83);
    const auto frames = scsiFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0].find("cdb=120000002400 length=36"), std::string::npos);
    EXPECT_NE(frames[1].find("cdb=120100006000 length=96"), std::string::npos);
    EXPECT_NE(frames[2].find("cdb=120183006000 length=96"), std::string::npos);
    // A failure is logged and returned.
    clearLog();
    // No device has handle 0x99. Each flavour reports that in its own way, as in the table's
    // "device not there" case.
    address.targetId = 0x99;
    EXPECT_EQ(FireSCSIInquiry(&address, 36, buffer, 0), kIsIT ? HX_ERR_DEVICE_NOT_FOUND : 0x4043u);
    EXPECT_TRUE(logged(kIsIT ? "FireSCSIInquiry: FireSCSIInquiry failed!! retVal 0x820C"
                             : "FireSCSIInquiry: FireSCSIInquiry failed!! retVal 0x4043"));
    if (!kIsIT) {
        // Through RAID pass-through the frame names the address's handle.
        clearTrace();
        // targetId stays at the missing device on purpose: the call can only succeed if
        // pass-through goes by devHandle, and the product name proves that the second drive
        // answered.
        address.targetId = 0x99;
        address.devHandle = 0x21;
        address.physDiskNum = 3;
        ASSERT_EQ(FireSCSIInquiry(&address, 36, buffer, 0, true), HX_SUCCESS);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + 16, 10), "SIMSAS CAP");
        ASSERT_EQ(scsiFrames().size(), 1u);
        EXPECT_NE(scsiFrames()[0].find("function=0x16 name=RAID_SCSI_IO_PASSTHROUGH"), std::string::npos);
        EXPECT_NE(scsiFrames()[0].find("handle=0x0021"), std::string::npos);
    }
}

TEST_F(ScsiCmdTest, ReadCapacityTriesTheOtherCommandInTheFlavoursOrder)
{
    // Starts at a value no answer gives, so that a 0 found later was written by the call.
    std::uint64_t size = 1;
#if defined(QUOVARN_HX_IT)
    std::uint16_t block = 1;
    std::uint8_t exponent = 1;
    ASSERT_EQ(FireReadCapacity(kScsiCtrl, 0x20, &size, &block, &exponent, 0), HX_SUCCESS);
    // READ CAPACITY returns the address of the last block, not the number of blocks: 8000000000 -
    // 1.
    EXPECT_EQ(size, 7999999999ull);
    EXPECT_EQ(block, 512);
    EXPECT_EQ(exponent, 0);
    // (16) refused, (10) answering all ones: nothing known, still a success.
    clearLog();
    // 8e9 blocks do not fit the 32-bit address of READ CAPACITY (10), which then answers
    // 0xFFFFFFFF to send the caller to the (16) form. That one has already failed here, so size
    // and block are set to 0.
    ASSERT_EQ(FireReadCapacity(kScsiCtrl, 0x21, &size, &block, &exponent, 0), HX_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block, 0);
    EXPECT_TRUE(logged("FireReadCapacity: ReadCap16 failed retVal 0x404c, Try ReadCap10"));
    EXPECT_TRUE(logged("FireReadCapacity: size was all F's but ReadCap16 failed"));
    const auto frames = scsiFrames();
    // Only the log was cleared, so frame 0 is the first drive's (16), and frames 1 and 2 are the
    // second drive's (16) and (10).
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0].find("cdb=9e100000000000000000000000200000 length=32"), std::string::npos);
    EXPECT_NE(frames[2].find("cdb=25000000000000000000 length=8"), std::string::npos);
    // The second try asks the same LUN, never LUN 0's size for another LUN.
    clearTrace();
    // LUN 1 has 5000 blocks, so its last address 4999 fits READ CAPACITY (10), and the second try
    // gives a real size.
    ASSERT_EQ(FireReadCapacity(kScsiCtrl, 0x21, &size, &block, &exponent, 1), HX_SUCCESS);
    EXPECT_EQ(size, 4999u);
    EXPECT_EQ(block, 4096);
    const auto lunFrames = scsiFrames();
    ASSERT_EQ(lunFrames.size(), 2u);
    EXPECT_NE(lunFrames[1].find("lun=1 cdb=25000000000000000000 length=8"), std::string::npos);
    // A CHECK CONDITION without autosense (IOC status 0) is a READ CAPACITY
    // (16) that answered: no READ CAPACITY (10) follows.
    clearTrace();
    clearLog();
    // The block size still holds 4096 from LUN 1, so the zeros below show that both outputs are
    // written even when no data came.
    size = 1;
    ASSERT_EQ(FireReadCapacity(kScsiCtrl, 0x21, &size, &block, &exponent, 2), HX_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block, 0);
    ASSERT_EQ(scsiFrames().size(), 1u);
    EXPECT_NE(scsiFrames()[0].find("lun=2 cdb=9e100000000000000000000000200000 length=32"), std::string::npos);
    EXPECT_NE(scsiFrames()[0].find("scsistatus=0x02"), std::string::npos) << scsiFrames()[0];
    EXPECT_FALSE(logged("FireReadCapacity: ReadCap16 failed retVal 0x0, Try ReadCap10"));
#else
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = kScsiCtrl;
    address.targetId = 0x20;
    // IR3 asks in the opposite order: (10) first, and (16) only because 8e9 blocks make (10)
    // answer all ones.
    ASSERT_EQ(FireReadCapacity(&address, 0x20, &size, false), HX_SUCCESS);
    EXPECT_EQ(size, 7999999999ull);
    auto frames = scsiFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].find("cdb=25000000000000000000 length=8"), std::string::npos);
    EXPECT_NE(frames[1].find("cdb=9e100000000000000000000000200000 length=32"), std::string::npos);
    // (10) all ones and (16) refused (CHECK CONDITION with its sense, IOC
    // status 0): the failure is the answer.
    clearTrace();
    size = 1;
    EXPECT_EQ(FireReadCapacity(&address, 0x21, &size, false), 0x404Cu);
    // The size is set to 0 although the call fails, so the all-ones value of (10) does not reach
    // the caller.
    EXPECT_EQ(size, 0u);
    frames = scsiFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[1].find("cdb=9e100000000000000000000000200000 length=32"), std::string::npos);
    EXPECT_NE(frames[1].find("scsistatus=0x02"), std::string::npos) << frames[1];
#endif
}

#if defined(QUOVARN_HX_IT)
TEST_F(ScsiCmdTest, ModeSenseAsksTheSasPhyPageOrTheAtaPage)
{
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = kScsiCtrl;
    address.targetId = 0x20;
    std::uint8_t buffer[512];
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(FireSCSIModesense(&address, sizeof buffer, buffer, HX_DRIVE_KIND_SAS), HX_SUCCESS);
    // The mode parameter header of MODE SENSE (6) takes four bytes, and the CDB's 0x08 bit turns
    // block descriptors off, so the page starts at byte 4. 0x59 is page 0x19 with the subpage bit
    // 0x40, and the next byte is the subpage.
    EXPECT_EQ(buffer[4], 0x59); // page 0x19 in subpage format
    EXPECT_EQ(buffer[5], 0x01);
    EXPECT_EQ(buffer[511], 0); // zeroed first
    // Asked as a SATA drive the SAS drive has no ATA information page.
    EXPECT_EQ(FireSCSIModesense(&address, sizeof buffer, buffer, 1), 0x404Cu);
    EXPECT_TRUE(logged("FireSCSIModesense: FireSCSIModesense failed!! retVal 0x404C"));
    const auto frames = scsiFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The allocation length of MODE SENSE (6) is a single byte, so the CDB asks for 0xFF while the
    // frame keeps the buffer's 512. The INQUIRY below has two bytes for it and carries 0x0200 in
    // full.
    EXPECT_NE(frames[0].find("cdb=1a081901ff00 length=512 dir=read"), std::string::npos);
    EXPECT_NE(frames[1].find("cdb=120189020000 length=512 dir=read"), std::string::npos);
}

TEST_F(ScsiCmdTest, LunsAreCountedFromTheListLengthAndListedByNumber)
{
    std::uint8_t count = 7;
    std::uint8_t luns[HX_MAX_LUN_LIST];
    std::memset(luns, 0xEE, sizeof luns);
    // Two commands are needed: the first has room for the 8-byte header and one entry, 16 bytes,
    // and gives the list length, 3 LUNs of 8 bytes = 24. The second asks for 8 + 24 = 32 bytes and
    // gets the whole list.
    ASSERT_EQ(GetLunInfo(kScsiCtrl, 0x21, &count, luns), HX_SUCCESS);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(luns[0], 0);
    EXPECT_EQ(luns[1], 1);
    EXPECT_EQ(luns[2], 2);
    // Entries past the count are left as they were, so a caller must go by count.
    EXPECT_EQ(luns[3], 0xEE);
    const auto frames = scsiFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].find("cdb=a00000000000000000100000 length=16"), std::string::npos);
    EXPECT_NE(frames[1].find("cdb=a00000000000000000200000 length=32"), std::string::npos);
    // A target the cache does not hold is not asked.
    clearTrace();
    EXPECT_EQ(GetLunInfo(kScsiCtrl, 0x99, &count, luns), HX_ERR_DEVICE_NOT_FOUND);
    EXPECT_TRUE(scsiFrames().empty());
}
#else
TEST_F(ScsiCmdTest, BlockSizeComesFromReadCapacityTen)
{
    std::uint16_t block = 7;
    // The drive is too large for the 32-bit address of READ CAPACITY (10), but that answer still
    // carries the block length. One command is therefore enough, and no (16) follows.
    ASSERT_EQ(GetBlockSizeUsingReadCapacity(kScsiCtrl, 0x21, &block, false), HX_SUCCESS);
    EXPECT_EQ(block, 4096);
    ASSERT_EQ(scsiFrames().size(), 1u);
    EXPECT_NE(scsiFrames()[0].find("handle=0x0021 lun=0 cdb=25000000000000000000 length=8"), std::string::npos);
    clearTrace();
    EXPECT_EQ(GetBlockSizeUsingReadCapacity(kScsiCtrl, 0x99, &block, false), HX_ERR_DEVICE_NOT_FOUND);
    // On failure the output is set to 0 and does not keep the 4096 of the call before.
    EXPECT_EQ(block, 0);
    EXPECT_TRUE(scsiFrames().empty());
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
