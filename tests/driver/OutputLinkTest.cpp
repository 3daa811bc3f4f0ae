// Every command that writes or appends to a file named on its command
// line, given the name through symbolic links, through quovarn-sim on the
// bundled machine (certificate slots added) run as user 1000: a folder link
// on the way is followed when it belongs to the user or to root, and the
// command answers and writes exactly as for the name in a folder of its
// own; a folder link of another user, at the first component or further
// on, or more than 8 links, refuses the file: the run says so on standard
// error, answers as for a file in a folder that does not exist (the same
// requests sent), and writes nothing, so the file the link leads to keeps
// its bytes and nothing is left beside it. A link at the name itself is
// refused as before, without that line. The debug log and the library's
// logs, whose folders a configuration names, are refused the same way.

#include "tests/driver/CertificateMachine.h"
#include "tests/support/ParamName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::output_link_test {

using Json = nlohmann::json;
using test::RunResult;

// The user the machine runs the tool as, and another one.
constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1234;
const std::string kOthersLink = "it is reached through a symbolic link that another user owns";
const std::string kTooManyLinks = "it is reached through more than 8 symbolic links";

std::string named(std::string text, const std::string& path)
{
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + path.size()))
        text.replace(at, 2, path);
    return text;
}

std::string unnamed(std::string text, const std::string& path)
{
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 2))
        text.replace(at, path.size(), "{}");
    return text;
}

struct Writer {
    const char* what;
    std::vector<std::string> before; // run first on the fresh machine
    std::vector<std::string> args;   // "{}" stands for the file's name, in a word
    bool json;                       // J given: standard output is one JSON document
    int exitStatus;                  // for a file it cannot open
    const char* answer;              // a text of that answer ("{}": the name)
    const char* console = "";        // the writer's own lines on standard error then
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.what; }

const Writer kWriters[] = {
    {"saved configuration", {}, {"/c0", "get", "config", "file={}"}, true, 255,
     "\"Description\" : \"Failed to get config data\""},
    {"HBA flash region", {}, {"/c2", "get", "firmware", "file={}"}, true, 1,
     "\"Description\" : \"Unable to create temporary file '{}'\"", "Unable to create temporary file '{}'\n"},
    {"VPD", {}, {"/c0", "get", "vpd", "file={}"}, true, 255, "\"Description\" : \"ERROR: Failed to open file {}.\""},
    {"dequeue log", {}, {"/c0", "show", "dequeuelog", "file={}"}, true, 255, "\"Description\" : \"None\""},
    {"snapdump", {}, {"/c0", "get", "snapdump", "id=0", "file={}"}, true, 255,
     "\"ErrMsg\" : \"Failed to open the file\""},
    {"certificate signing request",
     {},
     {"/c0", "export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject", "file={}"},
     true,
     255,
     "\"Description\" : \"Failed to open the file\""},
    {"HBA certificate chain", {}, {"/c2", "get", "security", "spdm", "slotgroup=0", "slot=1", "file={}"}, true, 255,
     "\"Description\" : \"Failed to open the file\""},
    {"HBA diagnostic buffer", {"/c2", "db", "register", "type=trace"}, {"/c2", "db", "read", "type=trace", "file={}"},
     true, 255, "\"Description\" : \"None\""},
    {"event file", {}, {"/c0", "show", "events", "file={}"}, false, 255,
     "   0 Failed handleSuboption handleSuboption failed   255 \n"},
    {"logfile=", {}, {"/c0", "show", "all", "logfile={}"}, false, 255, "Description = Could not generate log file\n"},
    {"controller report", {}, {"/c0", "show", "alilog", "logfile={}"}, false, 255,
     "Description = Could not generate log file\n"},
};

// What a run answered and sent, the file's name in its texts as "{}".
struct Answer {
    int exitStatus = 0;
    std::string out;
    std::string err;
    std::vector<std::string> trace;
};

// In the test's folder: "files" (the folder the written ways lead to,
// holding the folder "sub") and "victim" (holding "v1", "VICTIM"); folder
// links to "files" of the user and of root, to "victim" of another user
// (first, and as "files/sub/other-inner" further on), a chain of nine of
// the user's links to "victim", and the user's link to "victim/v1".
class OutputLinkRun : public testing::Test {
protected:
    void SetUp() override
    {
        Json m = test::certificateMachine();
        m["euid"] = kUser;
        dir.write("machine.json", m.dump());
        dir.write("subject", "CN=host\n");
        ASSERT_EQ(::mkdir(dir.file("files").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("files/sub").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("victim").c_str(), 0755), 0);
        dir.write("victim/v1", "VICTIM");
        link("files", "user-folder", kUser);
        link("files", "root-folder", 0);
        link("victim", "other-folder", kOther);
        link("../../victim", "files/sub/other-inner", kOther);
        link("victim", "hop0", kUser);
        for (int i = 1; i <= 8; ++i)
            link("hop" + std::to_string(i - 1), "hop" + std::to_string(i), kUser);
        link("victim/v1", "victim-link", kUser);
    }
    void link(const std::string& target, const std::string& name, uid_t owner) const
    {
        ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0);
        ASSERT_EQ(::lchown(dir.file(name).c_str(), owner, 0), 0);
    }

    RunResult run(const std::vector<std::string>& args)
    {
        test::RunOptions o;
        o.args = args;
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // The victim is as it was, with nothing beside it, and no file is left
    // beside any name.
    void expectNothingWrittenThrough() const
    {
        EXPECT_EQ(dir.read("victim/v1"), "VICTIM");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("victim")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"v1"});
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }

    test::TempDir dir;
};

class OutputLink : public OutputLinkRun, public testing::WithParamInterface<Writer> {
protected:
    // The writer's run on a fresh machine with the file of that name (with
    // J when the writer takes it and json is set).
    Answer write(const std::string& path, bool json = true)
    {
        const Writer& writer = GetParam();
        json = json && writer.json;
        std::remove(dir.file("state.json").c_str());
        if (!writer.before.empty()) {
            EXPECT_EQ(run(writer.before).exitStatus, 0);
        }
        std::remove(dir.file("trace").c_str());
        std::vector<std::string> args;
        for (const std::string& a : writer.args)
            args.push_back(named(a, path));
        if (json)
            args.push_back("J");
        const RunResult r = run(args);
        EXPECT_FALSE(r.timedOut);
        if (json) {
            EXPECT_TRUE(Json::accept(r.out)) << r.out;
        }
        Answer a;
        a.exitStatus = r.exitStatus;
        a.out = unnamed(r.out, path);
        a.err = unnamed(r.err, path);
        a.trace = test::splitLines(dir.read("trace"));
        return a;
    }
};

TEST_P(OutputLink, OnlyTheUsersAndRootsLinksOnTheWayAreFollowed)
{
    const Writer& writer = GetParam();
    // The name in a folder of its own is written; in a folder that does
    // not exist it is a file the writer cannot open.
    const Answer itself = write("files/out");
    const std::string bytes = dir.read("files/out");
    ASSERT_NE(bytes, "");
    const Answer notOpened = write("missing/out");
    EXPECT_EQ(notOpened.exitStatus, writer.exitStatus);
    EXPECT_NE(notOpened.out.find(writer.answer), std::string::npos) << notOpened.out;
    EXPECT_NE(notOpened.exitStatus, itself.exitStatus);

    const struct {
        const char* what;
        const char* name;
        const std::string* refusal; // the reason said, or null when written
    } ways[] = {
        {"the user's folder link", "user-folder/out", nullptr},
        {"root's folder link", "root-folder/out", nullptr},
        {"another user's folder link", "other-folder/v1", &kOthersLink},
        {"another user's folder link further on", "files/sub/other-inner/v1", &kOthersLink},
        {"nine links", "hop8/v1", &kTooManyLinks},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        std::remove(dir.file("files/out").c_str());
        const Answer a = write(way.name);
        if (way.refusal == nullptr) {
            EXPECT_EQ(a.exitStatus, itself.exitStatus);
            EXPECT_EQ(a.out, itself.out);
            EXPECT_EQ(a.err, itself.err);
            EXPECT_EQ(a.trace, itself.trace);
            EXPECT_EQ(dir.read("files/out"), bytes);
        } else {
            EXPECT_EQ(a.exitStatus, writer.exitStatus);
            EXPECT_EQ(a.out, notOpened.out);
            EXPECT_EQ(a.err, "{} is not written: " + *way.refusal + "\n" + writer.console);
            EXPECT_EQ(a.trace, notOpened.trace);
            EXPECT_FALSE(dir.exists("files/out"));
        }
        expectNothingWrittenThrough();
    }
    // Without J the refusal is said the same way.
    if (writer.json) {
        const Answer text = write("missing/out", false);
        const Answer refused = write("other-folder/v1", false);
        EXPECT_EQ(refused.exitStatus, text.exitStatus);
        EXPECT_EQ(refused.out, text.out);
        EXPECT_EQ(refused.err, "{} is not written: " + kOthersLink + "\n" + writer.console);
        expectNothingWrittenThrough();
    }
    // A link at the name is refused as any writer refuses it, and without
    // the line of a link on the way.
    const Answer atTheName = write("victim-link");
    EXPECT_EQ(atTheName.exitStatus, writer.exitStatus);
    EXPECT_EQ(atTheName.out, notOpened.out);
    EXPECT_EQ(atTheName.err.find("is not written: it is reached"), std::string::npos) << atTheName.err;
    expectNothingWrittenThrough();
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputLink, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) { return test::paramName(info.param.what); });

// A folder the tool makes for its collection is entered through no link at
// all, the user's own included.
TEST_F(OutputLinkRun, TheCollectionFolderIsEnteredThroughNoLink)
{
    for (const char* folder : {"user-folder", "other-folder"}) {
        SCOPED_TRACE(folder);
        std::remove(dir.file("state.json").c_str());
        const RunResult r = run({"get", "otc", std::string("folder=") + folder});
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_NE(r.out.find(std::string("    Failed to create the folder ") + folder + "/2-HBA-IT\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(dir.exists("files/2-HBA-IT"));
        expectNothingWrittenThrough();
    }
}

// The debug log's and the library's logs' folders, named by configurations
// the tool takes, are walked as a command's files are: through another
// user's link nothing is written or moved, and each log says so once.
TEST_F(OutputLinkRun, LogsThroughAnotherUsersLinkAreNotWritten)
{
    const std::string toolSays = " is ignored: " + kOthersLink + "; the debug log is not written\n";
    const std::string librarySays = " is ignored: " + kOthersLink + "; the HBA library's log is not written\n";
    // A log of its own in the victim's folder, large enough to be rotated.
    dir.write("victim/quovarn.log", "------------Debug log started ini=1 level=1-----\n" + std::string(4096, 'x'));
    const std::string victimLog = dir.read("victim/quovarn.log");
    for (const char* folder : {"user-folder", "other-folder"}) {
        SCOPED_TRACE(folder);
        const bool followed = std::string(folder) == "user-folder";
        for (const char* log : {"quovarn.log", "hadrixdebugit.txt", "hadrixdebugir-3.txt"})
            std::remove(dir.file(std::string("files/") + log).c_str());
        dir.write("quovarnconf.ini", std::string("DEBUGLEVEL=1\nROTATELOGSIZE=1\nLOGFILENAME=") + folder + "/quovarn.log\n");
        dir.write("hadrixconfit.ini", std::string("DEBUGLEVEL=1\nDEBUGDIR=") + folder + "\n");
        dir.write("hadrixconf.ini", std::string("DEBUGLEVEL=1\nDEBUGDIR=") + folder + "\n");
        for (const char* mode : {"J", "text"}) {
            SCOPED_TRACE(mode);
            std::remove(dir.file("state.json").c_str());
            std::vector<std::string> args = {"show"};
            if (std::string(mode) == "J")
                args.push_back("J");
            const RunResult r = run(args);
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            if (std::string(mode) == "J") {
                EXPECT_TRUE(Json::accept(r.out)) << r.out;
            }
            if (followed) {
                EXPECT_EQ(r.err, "");
            } else {
                EXPECT_EQ(r.err, std::string(folder) + "/quovarn.log" + toolSays + folder + "/hadrixdebugit.txt" +
                                     librarySays + folder + "/hadrixdebugir-3.txt" + librarySays);
            }
        }
        EXPECT_EQ(dir.read("files/quovarn.log").find("Debug log started ini=1 level=1") != std::string::npos,
                  followed);
        EXPECT_EQ(dir.exists("files/hadrixdebugit.txt"), followed);
        EXPECT_EQ(dir.exists("files/hadrixdebugir-3.txt"), followed);
        EXPECT_EQ(dir.read("victim/quovarn.log"), victimLog);
        std::filesystem::remove(dir.file("victim/quovarn.log"));
        expectNothingWrittenThrough();
        dir.write("victim/quovarn.log", victimLog);
    }
}

} // namespace quovarn::output_link_test

#endif
