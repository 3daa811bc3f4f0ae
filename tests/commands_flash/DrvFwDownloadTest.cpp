// /cN/eM/sK download src=<image> on a simulated controller, drive by
// drive: the prepare with its block, the chunked and whole-image WRITE
// BUFFER forms and the ATA form for SATA drives, the fallback from mode 7
// to mode 5, the busy retries, the not-allowed wait, modes E and F under
// offline control, the refusals of the common checks, and the drive's new
// revision afterwards.

#include "tests/commands_flash/DrvFwRun.h"

#include <filesystem>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ojson;
using test::RunResult;

// In a text run these two lines open stdout, and in a J run they are all that stderr holds. The
// tests compare them byte for byte, dots and newlines included.
const char* const kStarting = "Starting microcode update .....please wait...\n";
const char* const kFlashing = "Flashing PD image .....please wait...\n";

// Adds no members, so the tests get their own suite name over the shared fixture. load() builds a
// new machine and puts the image's path in place of a bare "src=" word. again() continues on the
// machine the previous run left, so a new revision or a deferred image carries over. scsi(),
// mailboxes() and block() read the trace of the latest run, so check them before starting the next
// one.
class DrvFwDownload : public test::DrvFwRun {};

TEST_F(DrvFwDownload, DefaultModeSendsChunksAtTheirOffsetsAndTheDriveTakesTheNewRevision)
{
    // 100000 is no multiple of the 32768-byte default chunk: three full chunks reach offset 98304
    // and 1696 bytes remain, so the short last chunk is covered too.
    const Bytes fw = firmware(100000);
    RunResult r = load(fw, {"/c0/e252/s0", "download", "src="});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find(std::string(kStarting) + kFlashing), 0u) << r.out;
    EXPECT_NE(r.out.find("Description = Firmware Download Succeeded."), std::string::npos) << r.out;

    // Prepare for device 4: the count in block byte 0 (no 16-byte form), the length at 4.
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"040000000000000000000000"});
    // 100000 is 0x000186A0, stored low byte first, so the block starts 04000000 a0860100 and the
    // rest of its 1032 bytes is zero. The map stays empty because the mailbox names the single
    // drive.
    EXPECT_EQ(block(), expectedBlock(4, 100000));
    const std::vector<std::string> chunks = {"4 " + wb10(7, 0, 32768) + " 32768", "4 " + wb10(7, 32768, 32768) + " 32768",
                                             "4 " + wb10(7, 65536, 32768) + " 32768",
                                             "4 " + wb10(7, 98304, 1696) + " 1696"};
    EXPECT_EQ(scsi(), chunks);
    // The readiness probe follows the prepare, before the first chunk.
    std::vector<std::string> order;
    // The probe's opcode counts once something has been recorded, which keeps out any use of it
    // before the prepare. Pass-through lines carry no opcode field and are entered as "scsi".
    for (const std::string& line : cvfLines())
        if (line.find("opcode=0x01130200") != std::string::npos || line.find(" frame=4 ") != std::string::npos ||
            (line.find("opcode=0x01010000") != std::string::npos && !order.empty()))
            order.push_back(field(line, "opcode").empty() ? "scsi" : field(line, "opcode"));
    // Fatal, because the three index accesses below would read past the end of a shorter vector.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "0x01130200");
    EXPECT_EQ(order[1], "0x01010000");
    EXPECT_EQ(order[2], "scsi");
    const std::vector<std::string> done = downloadLines("activate");
    ASSERT_EQ(done.size(), 1u);
    // The simulator hashes the image it put together from the chunks. Equality with the hash of
    // the source bytes shows that no chunk was lost, repeated or misplaced.
    EXPECT_EQ(field(done[0], "hash"), hash(test::fnv1a(fw)));
    EXPECT_EQ(field(done[0], "revision"), "QV02");

    // Asks the tool itself in a second run, so the new revision must have outlived the download
    // command and show up in the drive's attributes.
    r = again({"/c0/e252/s0", "show", "all", "J"});
    const ojson data = document(r)["Response Data"];
    EXPECT_EQ(data["Drive /c0/e252/s0 - Detailed Information"]["Drive /c0/e252/s0 Device attributes"]
                  ["Firmware Revision"],
              "QV02")
        << r.out;
}

TEST_F(DrvFwDownload, JsonAnswerKeepsTheProgressLinesOffTheDocument)
{
    RunResult r = load(firmware(4096), {"/c0/e252/s0", "download", "src=", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Firmware Download Succeeded.");
    // Equality, not a search: nothing else may reach stderr. The status checks above already
    // needed stdout to parse as one document.
    EXPECT_EQ(r.err, std::string(kStarting) + kFlashing);
}

TEST_F(DrvFwDownload, AJInTheImagesPathIsNoJsonOption)
{
    // The folder names a temporary directory can have: a J the scanner reads
    // inside the value, never as the option.
    const Bytes fw = firmware(4096);
    for (const char* folder : {"J", "j", "-J-", "a.J4", "7j7", "J_", "x-J"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(dir.file(folder));
        // Calls image() and run() directly, because load() writes its image to fw.bin at the top
        // of the test directory and could not place it in the folder under test.
        const std::string path = image(fw, std::string(folder) + "/fw.bin");
        RunResult r = run({machine()}, {"/c0/e252/s0", "download", "src=" + path});
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        // Progress at the very start of stdout together with an empty stderr is the mark of text
        // mode. Had the path's J been taken as the option, the lines would have moved to stderr.
        EXPECT_EQ(r.out.find(std::string(kStarting) + kFlashing), 0u) << r.out;
        EXPECT_NE(r.out.find("Description = Firmware Download Succeeded."), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");

        // The same path with a real J word: the option must still work next to a value that
        // contains the letter.
        r = run({machine()}, {"/c0/e252/s0", "download", "src=" + path, "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(status(r)["Description"], "Firmware Download Succeeded.");
        EXPECT_EQ(r.err, std::string(kStarting) + kFlashing);
    }
}

TEST_F(DrvFwDownload, ModeFiveSendsTheWholeImagePaddedToBlocks)
{
    const Bytes fw = firmware(1000);
    // SAS: the 10-byte form carries the image length; 1024 bytes are sent.
    RunResult r = load(fw, {"/c0/e252/s0", "download", "src=", "mode=5"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // 1000 bytes round up to two 512-byte blocks, so the prepare announces 1024 while the CDB
    // below keeps 1000 as its length. The count is 1, as the image goes in one transfer.
    EXPECT_EQ(block(), expectedBlock(1, 1024));
    EXPECT_EQ(scsi(), std::vector<std::string>{"4 " + wb10(5, 0, 1000) + " 1024"});
    // The CDB's length of 1000 lets the drive drop the 24 bytes of padding, so the hash is that of
    // the unpadded image.
    EXPECT_EQ(field(downloadLines("activate").at(0), "hash"), hash(test::fnv1a(fw)));

    // SATA: DOWNLOAD MICROCODE, subcommand 07h, 2 blocks, offset 0.
    r = again({"/c0/e252/s1", "download", "src=" + dir.file("fw.bin"), "mode=5"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), std::vector<std::string>{"5 a10a06070200" "0000a0920000 1024"});
    Bytes padded = fw;
    padded.resize(1024, 0);
    // The ATA command counts blocks and has no byte length, so here the padding is part of what
    // the drive receives and hashes. The SAS case above hashes the bare 1000 bytes.
    EXPECT_EQ(field(downloadLines("activate").at(0), "hash"), hash(test::fnv1a(padded)));
    EXPECT_EQ(revision(5), "QV02");
}

TEST_F(DrvFwDownload, SataChunksCountWholeBlocksAndTheLastIsPadded)
{
    const Bytes fw = firmware(300000);
    // The chunksize option counts KiB: 256 gives chunks of 262144 bytes.
    RunResult r = load(fw, {"/c0/e252/s1", "download", "src=", "chunksize=256"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // 262144 bytes (512 blocks: 00h 02h) at block 0, then 37856 bytes sent as
    // 74 whole blocks (37888 bytes) at block 512.
    EXPECT_EQ(scsi(), (std::vector<std::string>{"5 a10a06030002" "0000a0920000 262144",
                                                "5 a10a06034a00" "0002a0920000 37888"}));
    // The prepare carries the image's own length, 300000, and not the 300032 bytes sent with the
    // last chunk's padding. In mode 5 the announced length is the padded one.
    EXPECT_EQ(block(), expectedBlock(2, 300000));
    EXPECT_EQ(field(downloadLines("activate").at(0), "hash"), hash(test::fnv1a(fw)));
}

TEST_F(DrvFwDownload, DefaultModeFallsBackToTheWholeImageOnlyWithoutAModeOption)
{
    const Bytes fw = firmware(40000);
    const std::string refuseFirstChunk = "\"faults\": [{\"cdb\": \"0x3B\", \"times\": 1, \"sense\": \"700005000000000a0000000024000000\"}]";
    // The fault is a member of drive 4 and, with "times" 1, hits just the first WRITE BUFFER (10).
    // The whole-image attempt that follows therefore succeeds.
    RunResult r = load(fw, {"/c0/e252/s0", "download", "src=", "J"}, "", "", refuseFirstChunk);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(7, 0, 32768) + " 32768 status=0x2D",
                                                "4 " + wb10(5, 0, 40000) + " 40448"}));
    // Each attempt has its own prepare, since count and length differ: two chunks for 40000 bytes,
    // then one transfer of 40448, which is 79 blocks of 512.
    EXPECT_EQ(block(0), expectedBlock(2, 40000));
    EXPECT_EQ(block(1), expectedBlock(1, 40448));
    EXPECT_EQ(mailboxes("0x01130200").size(), 2u);
    EXPECT_EQ(revision(4), "QV02");

    // Same fault, but the mode is now given by the user. A second attempt would have succeeded, so
    // the single traced command and the old revision prove that none was made.
    r = load(fw, {"/c0/e252/s0", "download", "src=", "mode=7", "J"}, "", "", refuseFirstChunk);
    // A refused transfer ends the command with the pass-through status itself, 0x2D, whereas the
    // failures of the prepare tested below end it with 255.
    EXPECT_EQ(r.exitStatus, 0x2D) << r.out;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(scsi(), std::vector<std::string>{"4 " + wb10(7, 0, 32768) + " 32768 status=0x2D"});
    ASSERT_EQ(rows(r).size(), 1u);
    EXPECT_EQ(rows(r)[0]["Drive"], "/c0/e252/s0");
    EXPECT_EQ(rows(r)[0]["ErrCd"], 0x2D);
    EXPECT_EQ(revision(4), "QS01");
}

TEST_F(DrvFwDownload, BusyPrepareIsSentAgainEveryThirtySeconds)
{
    const std::string busyTwice = "\"faults\": [{\"opcode\": \"0x01130200\", \"status\": 50, \"times\": 2}]";
    RunResult r = load(firmware(4096), {"/c0/e252/s0", "download", "src="}, "", busyTwice);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes("0x01130200").size(), 3u);
    // This is the simulator's clock, read from the saved machine state: two busy answers, each
    // followed by a 30-second wait, move it on by 60.
    EXPECT_EQ(clock() - kStart, 60);

    const std::string alwaysBusy = "\"faults\": [{\"opcode\": \"0x01130200\", \"status\": 50}]";
    r = load(firmware(4096), {"/c0/e252/s0", "download", "src=", "J"}, "", alwaysBusy);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // The first prepare and ten repeats. The clock shows 11 waits of 30 seconds, 330 in all, so
    // the last busy answer is followed by a wait as well.
    EXPECT_EQ(mailboxes("0x01130200").size(), 11u);
    EXPECT_EQ(clock() - kStart, 330);
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0",
                                         "MicroCode Update failed due to another microcode update in progress. "
                                         "Try again later",
                                         50)}));
    EXPECT_TRUE(scsi().empty());
}

TEST_F(DrvFwDownload, PrepareStatusesGiveTheirTexts)
{
    // The status is what the simulated controller answers to the prepare; text and code are what
    // the drive's row must show. Status 7 is reported as -1, the other three keep their own
    // number. row() masks the code to its low byte, so -1 appears as 255.
    const struct {
        int status;
        const char* text;
        int code;
    } cases[] = {{7, "Prepare for download failed", -1}, {12, "Invalid device ID", 12},
                 {61, "Unsupported Hardware", 61}, {64, "Only one Drive can be updated within an array at once", 64}};
    for (const auto& c : cases) {
        const std::string fault =
            "\"faults\": [{\"opcode\": \"0x01130200\", \"status\": " + std::to_string(c.status) + "}]";
        RunResult r = load(firmware(4096), {"/c0/e252/s0", "download", "src=", "J"}, "", fault);
        EXPECT_EQ(r.exitStatus, 255) << c.status;
        EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0", c.text, c.code)})) << c.status;
        // A failed prepare must end the drive's update before any pass-through command is sent.
        EXPECT_TRUE(scsi().empty());
    }
}

TEST_F(DrvFwDownload, NotAllowedDriveIsAskedAgainAfterThirtySeconds)
{
    // The allowed-operations word forbids the download (byte 2 bit 0) twice.
    const std::string barredTwice =
        "\"faults\": [{\"opcode\": \"0x020A0000\", \"times\": 2, \"patch\": [{\"offset\": 2, \"width\": 1, \"value\": 1}]}]";
    RunResult r = load(firmware(4096), {"/c0/e252/s0", "download", "src="}, "", barredTwice);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string retry = "MicroCode Update Operation not allowed. Retrying...\n";
    // One retry line for each refusal, all of them between the two progress lines: the wait comes
    // after the start message and before the flashing message.
    EXPECT_EQ(r.out.find(kStarting + retry + retry + kFlashing), 0u) << r.out;
    EXPECT_EQ(clock() - kStart, 60);

    // The bar is now a property of drive 4 and never lifts, so the command gives up after ten
    // waits of 30 seconds. The busy prepare above takes one wait more, 330 seconds. No prepare is
    // sent, because permission is checked first.
    r = load(firmware(4096), {"/c0/e252/s0", "download", "src=", "J"}, "", "",
             "\"allowedOps\": \"00000100\"");
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0", "Operation not allowed.", -1)}));
    EXPECT_EQ(clock() - kStart, 300);
    EXPECT_TRUE(mailboxes("0x01130200").empty());
}

TEST_F(DrvFwDownload, ModeEDefersTheImageAndModeFActivatesItAfterTheDelay)
{
    const Bytes fw = firmware(40000);
    RunResult r = load(fw, {"/c0/e252/s0", "download", "src=", "mode=e", "offline"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // First mailbox byte 01 takes the drive offline and 00 ends that state, so the pair must frame
    // the transfer. This path uses no prepare at all, as the check on 0x01130200 below confirms.
    EXPECT_EQ(mailboxes("0x01130100"),
              (std::vector<std::string>{"010000000000000000000000", "000000000000000000000000"}));
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(0x0E, 0, 32768) + " 32768",
                                                "4 " + wb10(0x0E, 32768, 7232) + " 7232"}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    EXPECT_EQ(field(downloadLines("deferred").at(0), "hash"), hash(test::fnv1a(fw)));
    // The image is stored but not active: the drive keeps its old revision until a mode F command
    // arrives.
    EXPECT_EQ(revision(4), "QS01");

    // Needs no src=, as it activates the image the previous run deferred. That is why it must go
    // through again(); load() would start with a machine that has nothing deferred.
    r = again({"/c0/e252/s0", "download", "mode=f", "offline", "delay=20"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The activation is a WRITE BUFFER with offset and length zero and no data. An INQUIRY (12h)
    // to the same drive follows it.
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(0x0F, 0, 0) + " 0", "4 12000000ff00 256"}));
    EXPECT_EQ(mailboxes("0x01130100"),
              (std::vector<std::string>{"010000000000000000000000", "000000000000000000000000"}));
    EXPECT_EQ(revision(4), "QV02");
    EXPECT_EQ(clock() - kStart, 20);
}

TEST_F(DrvFwDownload, ModeEWithActivateNowAndItsRefusals)
{
    RunResult r = load(firmware(1000), {"/c0/e252/s0", "download", "src=", "mode=e", "offline", "activatenow"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(0x0E, 0, 1000) + " 1000", "4 " + wb10(0x0F, 0, 0) + " 0",
                                                "4 12000000ff00 256"}));
    // No delay was given, so the 15 seconds are the default wait of an immediate activation.
    EXPECT_EQ(clock() - kStart, 15);
    EXPECT_EQ(revision(4), "QV02");

    r = again({"/c0/e252/s1", "download", "src=" + dir.file("fw.bin"), "mode=e", "offline", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s1", "ModeE PD FW Flash is not supported on SATA Drives.", -1)}));
    // The SATA refusal comes before offline control, so there is no state to undo.
    EXPECT_TRUE(mailboxes("0x01130100").empty());

    // An activation with nothing deferred: the drive refuses it, offline is left.
    r = again({"/c0/e252/s2", "download", "mode=f", "offline", "J"});
    EXPECT_EQ(r.exitStatus, 0x2D) << r.out;
    // Even when the activation fails, both mailboxes must appear, the second one ending the
    // offline state. A drive left offline by an error would be the regression to catch here.
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s2", "ModeF PD FW Download failed.", 0x2D)}));
    EXPECT_EQ(mailboxes("0x01130100"),
              (std::vector<std::string>{"010000000000000000000000", "000000000000000000000000"}));
}

TEST_F(DrvFwDownload, CommonChecksRefuseBeforeAnythingIsSent)
{
    // words follow the drive and "download" on the command line, info goes into the controller
    // information, and description is the expected text. Delays 0 and 301 sit just outside the
    // range of 1 to 300. Chunk size 4194304 KiB is 2^32 bytes, one more than 32 bits can hold. A
    // lone "src=" refused as mode 7 shows that the default mode is checked like a given one.
    const struct {
        std::vector<std::string> words;
        const char* info;
        const char* description;
    } cases[] = {
        {{"src=fw.dlp"}, "", "This command is deprecated."},
        {{"mode=f", "offline", "delay=0"}, "", "Please enter a delay range between 1 and 300."},
        {{"src=", "mode=e", "offline", "activatenow", "delay=301"}, "", "Please enter a delay range between 1 and 300."},
        {{"src=", "mode=9"}, "", "Unsupported mode."},
        {{"src=", "mode=e"}, "", "For Mode-e and mode-f, offline option is mandatory"},
        {{"mode=f"}, "", "For Mode-e and mode-f, offline option is mandatory"},
        {{"src=", "mode=5", "chunksize=32"}, "", "Chunksize is not supported for this Mode."},
        {{"src=", "chunksize=0"}, "", "Chunksize given is invalid"},
        {{"src=", "chunksize=4194304"}, "", "Chunksize given is invalid"},
        {{"src="}, "\"adpOp5DriveFwDownloadMask\": 1, \"driveFwMode7\": 1", "Mode-7 is not supported"},
        {{"src=", "mode=5"}, "\"adpOp5DriveFwDownloadMask\": 1, \"driveFwMode5\": 1", "Mode-5 is not supported"},
        {{"src=", "mode=e", "offline"}, "\"adpOp5DriveFwDownloadMask\": 1, \"driveFwModeE\": 1",
         "Mode-E is not supported"},
        {{"src=", "chunksize=32"}, "\"adpOp5DriveFwChunkSize\": 1, \"driveFwChunkSize\": 64",
         "User given chunksize is not supported"},
        {{"src="}, "\"adpOp5DriveFwChunkSize\": 1, \"driveFwChunkSize\": 0", "Chunksize given is invalid"},
        {{"src=missing.bin"}, "", "File open failed."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c0/e252/s0", "download"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("J");
        // load() swaps in the image path where a word is exactly "src=", so src=fw.dlp and
        // src=missing.bin reach the tool as written.
        RunResult r = load(firmware(4096), args, c.info);
        EXPECT_EQ(r.exitStatus, 255) << c.description;
        EXPECT_EQ(status(r)["Description"], c.description) << r.out;
        EXPECT_TRUE(mailboxes("0x01130200").empty()) << c.description;
        EXPECT_TRUE(mailboxes("0x01130100").empty()) << c.description;
    }
    RunResult r = load(Bytes(), {"/c0/e252/s0", "download", "src=", "J"});
    EXPECT_EQ(status(r)["Description"], "Empty File provided.");
    // ./fw.dlp: the four characters after the first dot are "/fw.", not ".dlp".
    r = load(firmware(4096), {"/c0/e252/s0", "download", "src=./fw.dlp"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("File open failed."), std::string::npos) << r.out;
}

TEST_F(DrvFwDownload, ImagesThatAreNoRegularFileAreRefusedAtOnce)
{
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        for (const char* target : {"/c0/e252/s0", "/c0/e252"}) {
            SCOPED_TRACE(what + " " + target);
            // Limits the run's time, so an input that blocks on open or read fails the test
            // through timedOut instead of hanging the suite.
            timeoutSeconds = test::kHostileRunSeconds;
            RunResult r = run({machine()}, {target, "download", "src=" + path, "J"});
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, 255);
            // A file larger than any drive or expander firmware is refused by
            // its size: without WRITE BUFFER(16), by each target's row.
            const bool large = what == std::string("a 5 GiB sparse file");
            // The large file does open, so it fails later, target by target, with the general text
            // and a row. The flag depends on the label makeHostileInputs() gives that input:
            // change both together.
            EXPECT_EQ(status(r)["Description"], large ? "Firmware Download Failed." : "File open failed.") << r.out;
            if (large) {
                // The comparison wraps the literal in std::string because target is a const char*,
                // and comparing two pointers would not compare their text.
                EXPECT_EQ(rows(r), ojson::array({row(target,
                                                     target == std::string("/c0/e252")
                                                         ? "Updating the Enclosure firmware with more than 16MB "
                                                           "file is not supported."
                                                         : "Updating the drive firmware with more than 16MB file "
                                                           "is not supported.",
                                                     255)}));
            }
            EXPECT_TRUE(writeRequests().empty());
        }
    }
}

TEST_F(DrvFwDownload, ControllerChunkSizeAndTheSixteenByteForm)
{
    const Bytes fw = firmware(100000);
    RunResult r = load(fw, {"/c0/e252/s0", "download", "src="}, "\"adpOp5DriveFwChunkSize\": 1, \"driveFwChunkSize\": 64");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The controller's 64 KiB replaces the 32 KiB default: 65536 + 34464 = 100000.
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(7, 0, 65536) + " 65536",
                                                "4 " + wb10(7, 65536, 34464) + " 34464"}));
    // A user chunk size equal to the controller's is accepted; the table of common checks has 32
    // against 64 refused.
    r = load(fw, {"/c0/e252/s0", "download", "src=", "chunksize=64"},
             "\"adpOp5DriveFwChunkSize\": 1, \"driveFwChunkSize\": 64");
    EXPECT_EQ(r.exitStatus, 0) << r.out;

    // With the 16-byte form accepted the count goes in mailbox bytes 4-5, not in the block.
    r = load(fw, {"/c0/e252/s0", "download", "src="}, "\"pdOpWriteBuffer16\": 1");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"040000000400000000000000"});
    EXPECT_EQ(block(), expectedBlock(0, 100000));
    EXPECT_EQ(scsi().size(), 4u);
    EXPECT_EQ(revision(4), "QV02");
}

TEST_F(DrvFwDownload, LargeImagesTakeTheFormThatHoldsThem)
{
    const std::uint32_t mib16 = 16u << 20;
    // Exactly 16 MiB in chunks: offsets and lengths fit the 10-byte form.
    RunResult r = load(firmware(mib16), {"/c0/e252/s0", "download", "src=", "chunksize=4096"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(scsi(), (std::vector<std::string>{"4 " + wb10(7, 0, 4194304) + " 4194304",
                                                "4 " + wb10(7, 4194304, 4194304) + " 4194304",
                                                "4 " + wb10(7, 8388608, 4194304) + " 4194304",
                                                "4 " + wb10(7, 12582912, 4194304) + " 4194304"}));
    // One byte more without the 16-byte form: refused before the prepare.
    r = load(firmware(mib16 + 1), {"/c0/e252/s0", "download", "src=", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0",
                                         "Updating the drive firmware with more than 16MB file is not supported.", 255)}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    // A whole image of 16 MiB does not fit the 24-bit length: the 16-byte
    // form where the controller takes it, refused otherwise.
    r = load(firmware(mib16), {"/c0/e252/s0", "download", "src=", "mode=5", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0",
                                         "Updating the drive firmware with more than 16MB file is not supported.", 255)}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    r = load(firmware(mib16), {"/c0/e252/s0", "download", "src=", "mode=5"}, "\"pdOpWriteBuffer16\": 1");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The 16-byte CDB holds opcode 96h, mode 05, eight offset bytes, then the four length bytes
    // 01000000, which are 16777216 with the high byte first.
    EXPECT_EQ(scsi(), std::vector<std::string>{"4 96050000000000000000010000000000 16777216"});
    EXPECT_EQ(revision(4), "QV02");
}

TEST_F(DrvFwDownload, SataImageAboveSixteenBitBlockCountsIsRefused)
{
    // One byte over 32 MiB fills 65537 blocks of 512 bytes, while the ATA command's block count
    // has 16 bits and ends at 65535.
    RunResult r = load(firmware((32u << 20) + 1), {"/c0/e252/s1", "download", "src=", "mode=5", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s1",
                                         "Updating the drive firmware with more than 32MB file is not supported.", 255)}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    EXPECT_TRUE(scsi().empty());
}

TEST_F(DrvFwDownload, RowsForEveryDriveOfAListAndMissingSlots)
{
    RunResult r = load(firmware(2048), {"/c0/e252/s0,2,6", "download", "src=", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // The empty slot's row comes first, ahead of the drives that were updated. It makes the exit
    // status 255 but does not stop the other downloads.
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s6", "Drive not found", -1), row("/c0/e252/s0", "-", 0),
                                     row("/c0/e252/s2", "-", 0)}));
    EXPECT_EQ(revision(4), "QV02");
    // The argument is a device id, not a slot: device 6 sits in slot 2, while the missing drive of
    // this test is slot 6.
    EXPECT_EQ(revision(6), "QV02");
}

} // namespace
} // namespace quovarn

#endif
