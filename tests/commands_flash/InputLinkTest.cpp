// Every command that reads a file named on its command line, given a
// symbolic link at that name, through quovarn-sim on the bundled machine:
// a link to a regular file, a link to nothing and a link to a FIFO nobody
// writes. Each is answered as the command answers a file that is not a
// regular file, at once (the FIFO is never waited on), and nothing reaches
// a controller, a drive or a board; the file the link leads to is not read.

#include "tests/commands_flash/HbaFlashRun.h"
#include "tests/support/HostileFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace input_link_test {

class InputLink : public HbaFlashRun {
protected:
    // The links, made anew (what, path): to the regular file "real.bin"
    // (of one 64 KiB block, a size a package may have), to nothing, to a
    // FIFO.
    test::NamedPaths links()
    {
        for (const char* name : {"to-real", "to-nothing", "to-fifo", "fifo"})
            ::unlink(dir.file(name).c_str());
        dir.write("real.bin", std::string(65536, 'Q'));
        EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
        EXPECT_EQ(::symlink(dir.file("real.bin").c_str(), dir.file("to-real").c_str()), 0);
        EXPECT_EQ(::symlink(dir.file("nothing").c_str(), dir.file("to-nothing").c_str()), 0);
        EXPECT_EQ(::symlink(dir.file("fifo").c_str(), dir.file("to-fifo").c_str()), 0);
        return {{"a link to a regular file", dir.file("to-real")},
                {"a dangling link", dir.file("to-nothing")},
                {"a link to a FIFO", dir.file("to-fifo")}};
    }
};

struct Reader {
    const char* what;
    std::vector<std::string> args; // "{}" stands for the file's name, in a word
    int exitStatus;
    const char* description;       // "%s": the name; null: the console line
    const char* console;           // a line on standard error, or null
    const char* log = nullptr;     // a line of the debug log, or null
};

std::string named(const std::string& text, const std::string& path)
{
    const std::size_t at = text.find("{}");
    return at == std::string::npos ? text : text.substr(0, at) + path + text.substr(at + 2);
}

const Reader kReaders[] = {
    {"HBA firmware", {"/c2", "download", "file={}"}, 255, "\nFile doesn't exists or not a regular file. Name {}.\n\n",
     nullptr},
    {"board microcontroller", {"/c2", "download", "psoc", "file={}"}, 255,
     "\nFile doesn't exists or not a regular file. Name {}.\n\n", nullptr},
    {"Corvane firmware", {"/c0", "download", "file={}"}, 17, "Failed to validate Image file {}", nullptr},
    {"Corvane energy-pack module firmware", {"/c0", "download", "file={}", "fwtype=1"}, 255,
     "Image file {} open failed", nullptr},
    {"energy pack", {"/c0", "download", "file={}", "fwtype=2"}, 255, "Read File failed", "Image file {} open failed"},
    {"Corvane drive firmware", {"/c0/e252/s0", "download", "src={}"}, 255, "File open failed.", nullptr},
    {"Corvane expander firmware", {"/c0/e252", "download", "src={}"}, 255, "File open failed.", nullptr},
    {"HBA drive firmware", {"/c2/e0/s0", "download", "src={}"}, 255, "File open failed.", nullptr},
    {"HBA expander firmware", {"/c2/e0", "download", "src={}"}, 255, "File open failed.", nullptr},
    {"image-file report", {"show", "file={}"}, 255, "Reading File failed", nullptr},
    {"security key file, set", {"/c0", "set", "securitykey", "file={}"}, 255, "source file not found", nullptr},
    {"security key file, compare", {"/c0", "compare", "securitykey", "file={}"}, 255, "source file not found",
     nullptr},
    {"saved configuration", {"/c0", "set", "config", "file={}"}, 255, "Adapter configuration Failed.", nullptr,
     "RmDataCvf::restoreConfiguration the file cannot be opened"},
    {"VPD keyword file", {"/c2", "set", "updatevpd", "file={}"}, 255, nullptr,
     "File does not exists or not a regular file. Name: {}.\n"},
    {"SPDM certificate chain", {"/c0", "import", "security", "spdm", "slotgroup=0", "slot=1", "file={}"}, 255,
     "Failed to open the file", nullptr},
    {"SPDM subject", {"/c0", "export", "security", "spdm", "slotgroup=0", "slot=0", "subject={}", "file=csr.der"},
     255, "Subject file not found", nullptr},
};

TEST_F(InputLink, ALinkAtTheNameOfAnInputFileIsRefusedAndNothingIsSent)
{
    for (const Reader& reader : kReaders) {
        for (const auto& [what, path] : links()) {
            SCOPED_TRACE(std::string(reader.what) + ", " + what);
            std::vector<std::string> args;
            for (const std::string& a : reader.args)
                args.push_back(named(a, path));
            args.push_back("J");
            const RunResult r = run(args);
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, reader.exitStatus) << r.out;
            EXPECT_TRUE(Json::accept(r.out)) << r.out;
            if (reader.description != nullptr) {
                EXPECT_EQ(description(r), named(reader.description, path)) << r.out;
            }
            if (reader.console != nullptr) {
                EXPECT_NE(r.err.find(named(reader.console, path)), std::string::npos) << r.err;
            }
            if (reader.log != nullptr) {
                EXPECT_TRUE(logged(reader.log)) << lastLog();
            }
            EXPECT_EQ(sentToDevices(), std::vector<std::string>{});
            EXPECT_FALSE(dir.exists("csr.der"));
        }
    }
    // The file the links led to is as it was.
    EXPECT_EQ(dir.read("real.bin"), std::string(65536, 'Q'));
}

// The same file under its own name is taken: what refused the links was
// the link.
TEST_F(InputLink, TheFileItselfIsRead)
{
    dir.write("real.bin", std::string(65536, 'Q'));
    const RunResult r = run({"show", "file=" + dir.file("real.bin"), "J"});
    EXPECT_EQ(description(r), "Invalid image");
    const RunResult link = run({"/c0/e252/s0", "download", "src=" + dir.file("real.bin"), "mode=5", "J"});
    EXPECT_EQ(link.exitStatus, 0) << link.out;
}

} // namespace input_link_test
} // namespace quovarn::hbaflash

#endif
