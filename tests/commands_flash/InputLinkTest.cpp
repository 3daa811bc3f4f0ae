// Every command that reads a file named on its command line, given the
// name through symbolic links, through quovarn-sim on the bundled machine
// run as user 1000: a link at the name or a folder link on the way is
// followed when it belongs to the user or to root, and the command answers
// exactly as for the file named itself; a link of another user anywhere on
// the way is refused, said so on standard error, and answered as a file
// that cannot be opened, with nothing sent to a controller, a drive or a
// board. A link to nothing and a link to a FIFO nobody writes are answered
// as a file that is not a regular file, at once (the FIFO is never waited
// on).

#include "tests/commands_flash/HbaFlashRun.h"
#include "tests/support/HostileFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace input_link_test {

// The user the machine runs the tool as, and another one.
constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1234;
const std::string kOthersLink = " is not read: it is reached through a symbolic link that another user owns\n";

struct Reader {
    const char* what;
    std::vector<std::string> args; // "{}" stands for the file's name, in a word
    int exitStatus;
    const char* description;       // "{}": the name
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
    {"VPD keyword file", {"/c2", "set", "updatevpd", "file={}"}, 255, "None",
     "File does not exists or not a regular file. Name: {}.\n"},
    {"SPDM certificate chain", {"/c0", "import", "security", "spdm", "slotgroup=0", "slot=1", "file={}"}, 255,
     "Failed to open the file", nullptr},
    {"SPDM subject", {"/c0", "export", "security", "spdm", "slotgroup=0", "slot=0", "subject={}", "file=csr.der"},
     255, "Subject file not found", nullptr},
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.what; }

// What a run answered, the file's name in its texts standing as "{}".
struct Answer {
    int exitStatus = 0;
    std::string description;
    bool console = false; // the reader's console line of a file it cannot open
    bool log = false;     // the reader's log line of a file it cannot open
    std::vector<std::string> sent;
    bool operator==(const Answer& o) const
    {
        return exitStatus == o.exitStatus && description == o.description && console == o.console &&
               log == o.log && sent == o.sent;
    }
};

std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    out << "exit " << a.exitStatus << ", \"" << a.description << "\", console " << a.console << ", log " << a.log
        << ", sent " << a.sent.size();
    return out;
}

std::string unnamed(std::string text, const std::string& path)
{
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 2))
        text.replace(at, path.size(), "{}");
    return text;
}

class InputLink : public HbaFlashRun, public testing::WithParamInterface<Reader> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(dir.file("files").c_str(), 0755), 0);
        dir.write("files/real.bin", std::string(65536, 'Q'));
        ASSERT_EQ(::mkfifo(dir.file("files/fifo").c_str(), 0600), 0);
        link("files/real.bin", "user-link", kUser);
        link("files/real.bin", "root-link", 0);
        link("files/real.bin", "other-link", kOther);
        link("files", "user-folder", kUser);
        link("files", "root-folder", 0);
        link("files", "other-folder", kOther);
        link("other-link", "root-to-other", 0);
        link("other-folder/real.bin", "root-through-other", 0);
        link("files/nothing", "to-nothing", 0);
        link("files/fifo", "to-fifo", 0);
    }
    void link(const std::string& target, const std::string& name, uid_t owner)
    {
        ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0);
        ASSERT_EQ(::lchown(dir.file(name).c_str(), owner, 0), 0);
    }

    // The reader's run on the file of that name (in the test's folder).
    Answer read(const std::string& name, std::string* err = nullptr)
    {
        const Reader& reader = GetParam();
        const std::string path = dir.file(name);
        std::vector<std::string> args;
        for (const std::string& a : reader.args)
            args.push_back(named(a, path));
        args.push_back("J");
        Json m = flashMachine();
        m["euid"] = kUser;
        const RunResult r = run(args, m);
        EXPECT_FALSE(r.timedOut);
        EXPECT_TRUE(Json::accept(r.out.substr(std::min(r.out.find('{'), r.out.size())))) << r.out;
        EXPECT_FALSE(dir.exists("csr.der"));
        std::remove(dir.file("csr.der").c_str());
        Answer a;
        a.exitStatus = r.exitStatus;
        a.description = unnamed(description(r), path);
        a.console = reader.console != nullptr && r.err.find(named(reader.console, path)) != std::string::npos;
        a.log = reader.log != nullptr && logged(named(reader.log, path));
        a.sent = sentToDevices();
        if (err != nullptr)
            *err = r.err;
        return a;
    }
    // The answer to a file the reader cannot open.
    Answer notOpened() const
    {
        const Reader& reader = GetParam();
        Answer a;
        a.exitStatus = reader.exitStatus;
        a.description = reader.description != nullptr ? reader.description : "";
        a.console = reader.console != nullptr;
        a.log = reader.log != nullptr;
        return a;
    }
};

TEST_P(InputLink, ALinkOfTheUserOrRootIsFollowedAndOneOfAnotherUserRefused)
{
    // The file named itself is read: answered otherwise than a file that
    // cannot be opened.
    const Answer itself = read("files/real.bin");
    EXPECT_FALSE(itself == notOpened()) << itself;
    const Answer missing = read("files/missing");
    EXPECT_EQ(missing, notOpened());
    const struct {
        const char* what;
        const char* name;
        bool followed;
    } cases[] = {
        {"the user's link at the name", "user-link", true},
        {"root's link at the name", "root-link", true},
        {"another user's link at the name", "other-link", false},
        {"the user's folder link on the way", "user-folder/real.bin", true},
        {"root's folder link on the way", "root-folder/real.bin", true},
        {"another user's folder link on the way", "other-folder/real.bin", false},
        {"root's link to another user's link", "root-to-other", false},
        {"root's link through another user's folder link", "root-through-other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const Answer a = read(c.name, &err);
        EXPECT_EQ(a, c.followed ? itself : missing);
        const std::string refusal = dir.file(c.name) + kOthersLink;
        EXPECT_EQ(err.find(refusal) != std::string::npos, !c.followed) << err;
    }
    // The file the links led to is as it was.
    EXPECT_EQ(dir.read("files/real.bin"), std::string(65536, 'Q'));
}

TEST_P(InputLink, ALinkToNothingOrToAFifoIsAFileThatCannotBeOpened)
{
    for (const char* name : {"to-nothing", "to-fifo"}) {
        SCOPED_TRACE(name);
        std::string err;
        EXPECT_EQ(read(name, &err), notOpened());
        EXPECT_EQ(err.find("is not read"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, InputLink, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

class InputFileItself : public HbaFlashRun {};

// The same file under its own name is taken: what refused the links was
// the link.
TEST_F(InputFileItself, TheFileItselfIsRead)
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
