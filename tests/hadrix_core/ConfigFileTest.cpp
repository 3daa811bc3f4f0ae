// Both flavours' configuration file wherever it is looked for (the current
// directory, HADRIX_INI_FILE_PATH in flavour IR3, "/var/log"): at most its
// first mebibyte is read (the bytes read through the simulated platform
// say so), a FIFO is passed over without being opened, and a symbolic
// link is followed only when its owner may choose the file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/os/FileIO.h"
#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t kBound = FileIO::kConfigurationBytes;

class ConfigFileTest : public HadrixCoreTest {
protected:
    void SetUp() override
    {
        HadrixCoreTest::SetUp();
        // The tool runs as user 1000; the test's files are root's.
        sim::Simulator::instance().useMachine(sim::machineFromJson(nlohmann::json::parse(
            R"({"euid": 1000, "host": {"release": "5.14.0-sim"}, "clock": {"now": 1767225600}, "controllers": []})")));
        sim::Simulator::instance().varLogTo(varLog);
        ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0700), 0);
        ::setenv("HADRIX_INI_FILE_PATH", dir.file("conf").c_str(), 1);
    }

    // The places the flavour looks in, in its order ("" the current
    // directory, "conf" the one HADRIX_INI_FILE_PATH names).
    static std::vector<std::string> places()
    {
        if (kIsIT)
            return {"", "var/log"};
        return {"", "conf", "var/log"};
    }
    std::string configAt(const std::string& where) const
    {
        return where.empty() ? std::string(kConfigFileName) : where + "/" + kConfigFileName;
    }
    void removeConfigs() const
    {
        for (const std::string& where : places())
            ::unlink(dir.file(configAt(where)).c_str());
    }
    // The text, then nothing (a hole, no byte of it written) up to size.
    void writeSparse(const std::string& where, const std::string& text, off_t size)
    {
        writeConfig(text, where);
        ASSERT_EQ(::truncate(dir.file(configAt(where)).c_str(), size), 0);
    }
    // The bytes the reading takes through the platform.
    static std::uint64_t readAndCount()
    {
        const std::uint64_t before = sim::Simulator::instance().hostBytesRead();
        readConfig();
        return sim::Simulator::instance().hostBytesRead() - before;
    }
    // The line the flavour's log has for a file passed over.
    static std::string passedOver(const std::string& path, const char* why)
    {
        return std::string(kIsIT ? "CHXDebug_ReadIniFile" : "ReadIniFile") + ": " + path + " is ignored: " + why;
    }
};

constexpr const char* kNotOwn = "it is not a regular file of this user that no other user may write";
constexpr const char* kOthersLink = "it is reached through a symbolic link that another user owns";

TEST_F(ConfigFileTest, AHugeFileIsReadOnlyUpToTheBoundWhereverItIsFound)
{
    for (const std::string& where : places()) {
        SCOPED_TRACE(where.empty() ? "the current directory" : where);
        removeConfigs();
        writeSparse(where, "DEBUGLEVEL=1\n", off_t(4) << 30);
        EXPECT_EQ(readAndCount(), kBound);
        EXPECT_EQ(HXDebug().debugLevel, 1);
    }
}

// Only the lines that end within the bound are read: the one it cuts is
// not a setting.
TEST_F(ConfigFileTest, OnlyLinesEndingWithinTheBoundAreRead)
{
    const std::string first = "DEBUGLEVEL=1\n";
    const std::string second = "DEBUGLEVEL=2\n";
    const struct {
        const char* what;
        std::size_t emptyLines;
        int level;
    } cases[] = {
        {"the second setting ends at the bound", kBound - first.size() - second.size(), 2},
        {"the bound cuts its line end off", kBound - first.size() - second.size() + 1, 1},
        {"the bound cuts it in the middle", kBound - first.size() - 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(first + std::string(c.emptyLines, '\n') + second);
        EXPECT_EQ(HXDebug().debugLevel, c.level);
    }
}

TEST_F(ConfigFileTest, AFifoIsPassedOverWithoutWaitingForAWriter)
{
    writeConfig("DEBUGLEVEL=1\nDEBUGDIR=/var/log\n", "var/log");
    ASSERT_EQ(::mkfifo(dir.file(kConfigFileName).c_str(), 0600), 0);
    clearLog();
    // Only the file in /var/log is read.
    EXPECT_EQ(readAndCount(), std::string("DEBUGLEVEL=1\nDEBUGDIR=/var/log\n").size());
    EXPECT_EQ(HXDebug().debugLevel, 1);
    EXPECT_EQ(messages(), Lines({passedOver(kConfigFileName, kNotOwn)}));
    // Without a file flavour IT still says so; IR3 has no log to say it in.
    ::unlink(dir.file(configAt("var/log")).c_str());
    clearLog();
    readConfig();
    EXPECT_EQ(messages(), kIsIT ? Lines({passedOver(kConfigFileName, kNotOwn)}) : Lines());
}

// A configuration in the current directory as a link: followed only when
// the link belongs to the user running the tool (1000) or to root, every
// link on the way, and the file passes the owner and mode check.
TEST_F(ConfigFileTest, ALinkIsFollowedOnlyWhenItsOwnerMayChooseTheFile)
{
    constexpr uid_t kUser = 1000;
    constexpr uid_t kOther = 1234;
    const auto file = [this](const std::string& name, uid_t owner, mode_t mode) {
        dir.write(name, "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
        ASSERT_EQ(::chmod(dir.file(name).c_str(), mode), 0);
        ASSERT_EQ(::chown(dir.file(name).c_str(), owner, 0), 0);
    };
    const auto link = [this](const std::string& target, const std::string& name, uid_t owner) {
        ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0);
        ASSERT_EQ(::lchown(dir.file(name).c_str(), owner, 0), 0);
    };
    file("root-file", 0, 0644);
    file("user-file", kUser, 0600);
    file("open-file", 0, 0646);
    link(dir.file("root-file"), "others-link", kOther);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A folder of root reached through folder links of root and of another user.
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    file("folder/root-file", 0, 0644);
    link(dir.file("folder"), "others-folder", kOther);
    link("folder", "roots-folder", 0);
    // Found when the link is passed over: level 1 into /var/log.
    writeConfig("DEBUGLEVEL=1\nDEBUGDIR=/var/log\n", "var/log");
    const struct {
        const char* what;
        std::string target;
        uid_t linkOwner;
        const char* why; // null: read
    } cases[] = {
        {"a link of another user to a file of root", dir.file("root-file"), kOther, kOthersLink},
        {"a link of root to a file of root", dir.file("root-file"), 0, nullptr},
        {"a link of the user to its own file", "user-file", kUser, nullptr},
        {"a link of root to a file others may write", dir.file("open-file"), 0, kNotOwn},
        {"a link of the user to a link of another user", "others-link", kUser, kOthersLink},
        {"a link of root to a FIFO", "fifo", 0, kNotOwn},
        {"a link of root through a folder link of another user", "others-folder/root-file", 0, kOthersLink},
        {"a link of root through a folder link of root", "roots-folder/root-file", 0, nullptr},
        {"a link of root up from root's folder link to another user's", "roots-folder/../others-folder/root-file", 0,
         kOthersLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(dir.file(kConfigFileName).c_str());
        link(c.target, kConfigFileName, c.linkOwner);
        clearLog();
        readConfig();
        EXPECT_EQ(HXDebug().debugLevel, c.why == nullptr ? 2 : 1);
        EXPECT_STREQ(HXDebug().logFilePath, (std::string("/var/log/") + kDebugFileName).c_str());
        // Flavour IT writes its warning at level 0, before the file in
        // /var/log sets level 1; IR3 writes it once that file set the level.
        if (c.why != nullptr)
            EXPECT_EQ(messages(), Lines({passedOver(kConfigFileName, c.why)}));
        else
            EXPECT_EQ(messages(), Lines());
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
