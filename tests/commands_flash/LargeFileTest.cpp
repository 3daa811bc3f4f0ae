// Files larger than the largest image their target can take, through
// quovarn-sim on the bundled machine: the controller flash of both kinds
// (the controller's flash: 16 MiB on both, 32 MiB on an HBA that says
// so), the board microcontroller, the energy pack (16 MiB), drive and
// expander firmware of both kinds (128 MiB; without WRITE BUFFER(16) a
// Corvane target refuses one above 16 MiB with its own row) and the image-file report
// (256 MiB). Every file holds no data (sparse): one byte (or one 64 KiB
// block) above the limit, far above it (beyond 32 bits), or just at it.
// Above, the command answers its refusal, the debug log shows the size was
// refused before a byte was read, and nothing reaches a controller, a
// drive or a board. At the limit the file is taken, and the next check
// answers.

#include "tests/commands_flash/HbaFlashRun.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace large_file_test {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kFarAbove = (std::uint64_t(4) << 30) + 1;

class LargeFile : public HbaFlashRun {
protected:
    // A file of bytes bytes that holds no data.
    std::string sparse(const std::string& name, std::uint64_t bytes)
    {
        const std::string path = dir.file(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
        ::close(fd);
        return path;
    }
};

struct Case {
    const char* what;
    std::vector<std::string> before; // the words before the file option
    const char* option;              // "file=" or "src="
    std::vector<std::string> after;
    std::uint64_t limit;
    std::uint64_t step;       // above the limit by this much
    int overExit;
    std::string overText;     // "%s": the file's path
    const char* refusedLog;   // the debug line of the size refused
    int atExit;
    std::string atText;
    int hbaFlashMiB = 0;      // not 0: the IT HBA's flash size
    const char* overRow = nullptr; // the first "Detailed Status" row's ErrMsg above, or null
    bool writeBuffer16 = false;    // the Corvane controller takes WRITE BUFFER(16)
};

std::string withPath(const std::string& text, const std::string& path)
{
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + path + text.substr(at + 2);
}

const char* const kHbaRefused = "ITCtFlshCp::process - the file holds";
const char* const kCorvaneRefused = "CtFlshCp::process - the file holds";
const char* const kHandlerRefused = "ImageHandler::readFile2Buffer - the file holds";
const char* const kTooLarge = "File size is more than 128MB";
const char* const kDriveTooLarge = "Updating the drive firmware with more than 16MB file is not supported.";
const char* const kSataTooLarge = "Updating the drive firmware with more than 32MB file is not supported.";
const char* const kEnclosureTooLarge = "Updating the Enclosure firmware with more than 16MB file is not supported.";
// A file of zeros reads as an IT image whose words sum to 0, of firmware 0.
const char* const kOlder = "The image file has older version than that of the controller. The firmware is not flashed.";

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"HBA firmware", {"/c2", "download"}, "file=", {}, 16 * kMiB, 1, 0x11, "Invalid Flash Image Size",
         kHbaRefused, 255, kOlder},
        {"HBA firmware, a flash of 32 MiB", {"/c2", "download"}, "file=", {}, 32 * kMiB, 1, 0x11,
         "Invalid Flash Image Size", kHbaRefused, 255, kOlder, 32},
        {"HBA BIOS", {"/c2", "download", "bios"}, "file=", {}, 16 * kMiB, 1, 0x11, "Invalid Flash Image Size",
         kHbaRefused, -1, ""},
        {"board microcontroller", {"/c2", "download", "psoc"}, "file=", {}, 16 * kMiB, 1, 0x11,
         "Invalid Flash Image Size", kHbaRefused, 255,
         "The image file is refused: its PSoC part cannot be programmed. Nothing was programmed."},
        // Firmware type 0 takes whole 64 KiB blocks only.
        {"Corvane firmware", {"/c0", "download"}, "file=", {}, 16 * kMiB, 65536, 17, "Failed to validate Image file %s",
         kCorvaneRefused, 255, "The image file is invalid!!!"},
        {"Corvane energy-pack module firmware", {"/c0", "download"}, "file=", {"fwtype=1"}, 16 * kMiB, 1, 17,
         "Failed to validate Image file %s", kCorvaneRefused, 255, "The image file is invalid!!!"},
        {"energy pack", {"/c0", "download"}, "file=", {"fwtype=2"}, 16 * kMiB, 1, 255, "Invalid file",
         kHandlerRefused, 255, "Invalid file"},
        // Without WRITE BUFFER(16) each target refuses a file above 16 MiB
        // (a SATA drive's above 32 MiB) with a row of its own, far above
        // too; with it no target takes a file that large.
        {"Corvane drive", {"/c0/e252/s0", "download"}, "src=", {}, 128 * kMiB, 1, 255, "Firmware Download Failed.",
         nullptr, 255, "Firmware Download Failed.", 0, kDriveTooLarge},
        {"Corvane SATA drive", {"/c0/e252/s3", "download"}, "src=", {}, 128 * kMiB, 1, 255,
         "Firmware Download Failed.", nullptr, 255, "Firmware Download Failed.", 0, kSataTooLarge},
        {"Corvane drive, WRITE BUFFER(16)", {"/c0/e252/s0", "download"}, "src=", {}, 128 * kMiB, 1, 255, kTooLarge,
         nullptr, -1, "", 0, nullptr, true},
        {"Corvane SATA drive, WRITE BUFFER(16)", {"/c0/e252/s3", "download"}, "src=", {}, 128 * kMiB, 1, 255,
         kTooLarge, nullptr, 255, "Firmware Download Failed.", 0, nullptr, true},
        // An enclosure not present: its row answers.
        {"Corvane expander not present", {"/c0/e99", "download"}, "src=", {}, 128 * kMiB, 1, 255,
         "Firmware Download Failed.", nullptr, 255, "Firmware Download Failed.", 0, "Enclosure Device not present."},
        {"Corvane expander", {"/c0/e252", "download"}, "src=", {}, 128 * kMiB, 1, 255, "Firmware Download Failed.",
         nullptr, 255, "Firmware Download Failed.", 0, kEnclosureTooLarge},
        {"Corvane expander, WRITE BUFFER(16)", {"/c0/e252", "download"}, "src=", {}, 128 * kMiB, 1, 255, kTooLarge,
         nullptr, -1, "", 0, nullptr, true},
        {"HBA drive", {"/c2/e0/s0", "download"}, "src=", {}, 128 * kMiB, 1, 255, kTooLarge, nullptr, -1, ""},
        {"HBA expander", {"/c2/e99", "download"}, "src=", {}, 128 * kMiB, 1, 255, kTooLarge, nullptr, 255,
         "Firmware Download Failed."},
        {"image-file report", {"show"}, "file=", {}, 256 * kMiB, 1, 255, "Invalid image",
         "ShowSystemCp::readImageFile - the file holds", 255, "Invalid image"},
    };
    return all;
}

TEST_F(LargeFile, AFileAboveItsTargetsLargestImageIsRefusedUnread)
{
    for (const Case& c : cases()) {
        Json machine = flashMachine();
        if (c.hbaFlashMiB != 0)
            hba(machine, 2)["flash"]["size"] = static_cast<std::uint64_t>(c.hbaFlashMiB) * kMiB;
        machine["controllers"][0]["info"]["pdOpWriteBuffer16"] = c.writeBuffer16 ? 1 : 0;
        for (const std::uint64_t bytes : {c.limit + c.step, kFarAbove}) {
            for (const bool json : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(bytes) + (json ? " bytes, J" : " bytes"));
                const std::string path = sparse("large.bin", bytes);
                std::vector<std::string> args = c.before;
                args.push_back(c.option + path);
                args.insert(args.end(), c.after.begin(), c.after.end());
                if (json)
                    args.push_back("J");
                const RunResult r = run(args, machine);
                EXPECT_EQ(r.exitStatus, c.overExit) << r.out;
                const std::string text = withPath(c.overText, path);
                if (json) {
                    EXPECT_EQ(status(r)["Status"], "Failure");
                    EXPECT_EQ(description(r), text);
                    if (c.overRow != nullptr) {
                        EXPECT_EQ(status(r)["Detailed Status"].at(0).value("ErrMsg", ""), c.overRow) << r.out;
                        EXPECT_EQ(status(r)["Detailed Status"].at(0).value("ErrCd", 0), 255) << r.out;
                    }
                } else {
                    EXPECT_NE(r.out.find("Status = Failure\nDescription = " + text + "\n"), std::string::npos)
                        << r.out;
                }
                // Just above: refused for its size alone. (Far above, a
                // command may refuse it sooner, as a size no image has.)
                if (c.refusedLog != nullptr && bytes == c.limit + c.step) {
                    EXPECT_TRUE(logged(c.refusedLog)) << lastLog();
                }
                EXPECT_EQ(sentToDevices(), std::vector<std::string>{});
                std::remove(path.c_str());
            }
        }
    }
}

TEST_F(LargeFile, AFileAtItsTargetsLimitIsTaken)
{
    for (const Case& c : cases()) {
        if (c.atExit < 0)
            continue; // taking it would send the whole file
        SCOPED_TRACE(c.what);
        Json machine = flashMachine();
        if (c.hbaFlashMiB != 0)
            hba(machine, 2)["flash"]["size"] = static_cast<std::uint64_t>(c.hbaFlashMiB) * kMiB;
        machine["controllers"][0]["info"]["pdOpWriteBuffer16"] = c.writeBuffer16 ? 1 : 0;
        const std::string path = sparse("limit.bin", c.limit);
        std::vector<std::string> args = c.before;
        args.push_back(c.option + path);
        args.insert(args.end(), c.after.begin(), c.after.end());
        args.push_back("J");
        const RunResult r = run(args, machine);
        EXPECT_EQ(r.exitStatus, c.atExit) << r.out;
        EXPECT_EQ(description(r), withPath(c.atText, path));
        if (c.refusedLog != nullptr) {
            EXPECT_FALSE(logged(c.refusedLog)) << lastLog();
        }
        std::remove(path.c_str());
    }
}

} // namespace large_file_test
} // namespace quovarn::hbaflash

#endif
