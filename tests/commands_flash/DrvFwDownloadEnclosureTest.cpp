// /cN/eM download src=<image>: the expander firmware of enclosures, one
// after the other: the prepare for the enclosure's device, the buffer id,
// the deferred download and its activation, offline control with mode E
// and F, the row of each enclosure and the enclosure's new revision.

#include "tests/commands_flash/DrvFwRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ojson;
using test::RunResult;

const char* const kUpdating = "Expander FW update is in progress. It takes several minutes to complete";

class DrvFwEnclosure : public test::DrvFwRun {
protected:
    std::string enclosureRevision()
    {
        const RunResult r = again({"/c0/e252", "show", "all", "J"});
        return document(r)["Response Data"]["Enclosure /c0/e252 "]["Inquiry Data"].value("Product Revision Level",
                                                                                         std::string());
    }
};

TEST_F(DrvFwEnclosure, ChunksGoToTheEnclosureDeviceAndItTakesTheNewRevision)
{
    const Bytes fw = firmware(70000, "EX07");
    RunResult r = load(fw, {"/c0/e252", "download", "src="});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("Description = ") + kUpdating), std::string::npos) << r.out;
    // No progress lines, no readiness probe on the enclosure road.
    EXPECT_EQ(r.out.find("Starting microcode update"), std::string::npos) << r.out;
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"fc0000000000000000000000"});
    EXPECT_EQ(block(), expectedBlock(3, 70000));
    EXPECT_EQ(scsi(), (std::vector<std::string>{"252 " + wb10(7, 0, 32768) + " 32768",
                                                "252 " + wb10(7, 32768, 32768) + " 32768",
                                                "252 " + wb10(7, 65536, 4464) + " 4464"}));
    EXPECT_EQ(field(downloadLines("activate").at(0), "hash"), hash(test::fnv1a(fw)));
    EXPECT_EQ(enclosureRevision(), "EX07");
}

TEST_F(DrvFwEnclosure, WholeImageCarriesTheBufferId)
{
    RunResult r = load(firmware(5000, "EX05"), {"/c0/e252", "download", "src=", "mode=5", "bufferid=2", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], kUpdating);
    EXPECT_EQ(block(), expectedBlock(1, 5120));
    EXPECT_EQ(scsi(), std::vector<std::string>{"252 " + wb10(5, 0, 5000, 2) + " 5120"});
    EXPECT_EQ(enclosureRevision(), "EX05");
}

TEST_F(DrvFwEnclosure, ForceActivateDefersTheChunksAndActivatesThem)
{
    RunResult r = load(firmware(40000, "EX0E"), {"/c0/e252", "download", "src=", "forceactivate", "bufferid=1"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Two chunks and the activation: three data commands.
    EXPECT_EQ(block(), expectedBlock(3, 40000));
    EXPECT_EQ(scsi(), (std::vector<std::string>{"252 " + wb10(0x0E, 0, 32768, 1) + " 32768",
                                                "252 " + wb10(0x0E, 32768, 7232, 1) + " 7232",
                                                "252 " + wb10(0x0F, 0, 0, 1) + " 0"}));
    EXPECT_EQ(enclosureRevision(), "EX0E");
}

TEST_F(DrvFwEnclosure, ModeEUnderOfflineControlWithItsActivation)
{
    RunResult r = load(firmware(1000, "EXEE"), {"/c0/e252", "download", "src=", "mode=e", "offline", "forceactivate",
                                                "delay=9"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes("0x01130100"),
              (std::vector<std::string>{"010000000000000000000000", "000000000000000000000000"}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    EXPECT_EQ(scsi(), (std::vector<std::string>{"252 " + wb10(0x0E, 0, 1000) + " 1000",
                                                "252 " + wb10(0x0F, 0, 0) + " 0", "252 12000000ff00 256"}));
    EXPECT_EQ(clock() - kStart, 9);
    EXPECT_EQ(enclosureRevision(), "EXEE");

    // Mode E alone leaves the image deferred; mode F activates it later.
    r = load(firmware(1000, "EXFF"), {"/c0/e252", "download", "src=", "mode=e", "offline"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), std::vector<std::string>{"252 " + wb10(0x0E, 0, 1000) + " 1000"});
    EXPECT_EQ(enclosureRevision(), "0100");
    r = again({"/c0/e252", "download", "mode=f", "offline"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), (std::vector<std::string>{"252 " + wb10(0x0F, 0, 0) + " 0", "252 12000000ff00 256"}));
    EXPECT_EQ(enclosureRevision(), "EXFF");
}

TEST_F(DrvFwEnclosure, EachEnclosureGetsItsRow)
{
    RunResult r = load(firmware(2000), {"/c0/e252,250", "download", "src=", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252", kUpdating, 0),
                                     row("/c0/e250", "Enclosure Device not present.", -1)}));
    EXPECT_EQ(mailboxes("0x01130200").size(), 1u);

    // A failed transfer: the firmware's status text.
    r = load(firmware(2000), {"/c0/e252", "download", "src=", "J"}, "",
             "\"faults\": [{\"frame\": 4, \"cdb\": \"0x3B\", \"status\": 12}]");
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    ASSERT_EQ(rows(r).size(), 1u);
    EXPECT_EQ(rows(r)[0]["ErrCd"], 12);
    EXPECT_NE(rows(r)[0]["ErrMsg"], "");
    EXPECT_EQ(enclosureRevision(), "0100");
}

TEST_F(DrvFwEnclosure, ImagesAboveSixteenMebibytesNeedTheSixteenByteForm)
{
    RunResult r = load(firmware((16u << 20) + 1), {"/c0/e252", "download", "src=", "chunksize=8192", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252",
                                         "Updating the Enclosure firmware with more than 16MB file is not supported.",
                                         255)}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    r = load(firmware((16u << 20) + 1), {"/c0/e252", "download", "src=", "chunksize=8192"}, "\"pdOpWriteBuffer16\": 1");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), (std::vector<std::string>{"252 96070000000000000000008000000000 8388608",
                                                "252 96070000000000800000008000000000 8388608",
                                                "252 96070000000001000000000000010000 1"}));
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"fc0000000300000000000000"});
}

} // namespace
} // namespace quovarn

#endif
