// get otc end to end: the collection of every IT HBA into its folder on the
// bundled machine and on variants of it (the console lines, the files and
// their bytes, the requests in the trace), in text and with J; the folder
// option; the machines without IT HBAs; the steps' failures; and the
// configuration page dump's walks.

#include "tests/hba_commands/HbaSetRun.h"
#include "tests/support/HostileFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace otc_test {

namespace fs = std::filesystem;

// The console lines of one HBA whose trace buffer is not registered and
// whose other steps print nothing.
std::string hbaLines(int index)
{
    return "\nExecuting the tasks for the Controller HBA - Device Index " + std::to_string(index) +
           "..\n1. Capturing Controller Information...\n2. Capturing Phy Information...\n"
           "3. Capturing Configuration Pages...\n4. Capturing the Host Trace Buffer...\n    Buffer not registered\n"
           "5. Capturing the flash image...\n6. Capturing the coredump...\n7. Capturing the Lane Information...\n";
}

std::string unhex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

class Otc : public hbasetrun::HbaSetRun {
protected:
    // The names in a folder of the test directory, sorted.
    std::vector<std::string> entries(const std::string& folder) const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.file(folder), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::uintmax_t sizeOf(const std::string& name) const
    {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(dir.file(name), ec);
        return ec ? 0 : n;
    }
    bool isFolder(const std::string& name) const { return fs::is_directory(dir.file(name)); }
    static std::string tail(const std::string& out)
    {
        const std::size_t at = out.find("CLI Version");
        return at == std::string::npos ? std::string() : out.substr(at);
    }
    // The titles of the page dump: its lines that are no byte line.
    static std::vector<std::string> titles(const std::string& dump)
    {
        std::vector<std::string> out;
        for (const std::string& line : test::splitLines(dump))
            if (!line.empty() && !(line.size() >= 3 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                                   std::isxdigit(static_cast<unsigned char>(line[1])) && line[2] == ' '))
                out.push_back(line);
        return out;
    }
    static std::size_t countTitles(const std::vector<std::string>& all, const std::string& prefix)
    {
        std::size_t n = 0;
        for (const std::string& t : all)
            n += t.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

const char* const kDriverLog =
    "[2025-12-31 23:00:05] mpt3sas version 43.100.00.00 loaded\n"
    "[2025-12-31 23:00:05] mpt3sas_cm0: 64 BIT PCI BUS DMA ADDRESSING SUPPORTED, total mem (16384000 kB)\n"
    "[2025-12-31 23:00:06] mpt3sas_cm1: port enable: SUCCESS\n"
    "[2026-01-01 00:00:12] MPT3SAS_CM0: log_info(0x31120303): originator(PL), code(0x12), sub_code(0x0303)\n";

TEST_F(Otc, BundledMachineCollectsTheItHbaOnly)
{
    const test::RunResult r = run({"get", "otc"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(hbaLines(2), 0), 0u) << r.out;
    EXPECT_NE(r.out.find("7. Capturing the Lane Information...\n\nCapturing the Driver logs...\n\nCLI Version"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(tail(r.out).substr(tail(r.out).find("\nStatus")),
              "\nStatus = Success\nDescription = OTC \n\n");
    EXPECT_EQ(tail(r.out).find("Controller ="), std::string::npos);

    // Controller 3 is of the IR3 flavour: no folder of its own.
    EXPECT_EQ(entries("cli_logs"), (std::vector<std::string>{"2-HBA-IT", "driver_logs.txt"}));
    EXPECT_EQ(entries("cli_logs/2-HBA-IT"),
              (std::vector<std::string>{"config_pages.txt", "coredump_id1_2_5f3a.zip", "coredump_id2_2_5f3b.txt",
                                        "coredump_id3_ab_10.txt", "fw.bin", "lane_info.txt", "phy_info.txt",
                                        "show_all.txt"}));
    const std::string showAll = dir.read("cli_logs/2-HBA-IT/show_all.txt");
    EXPECT_EQ(showAll.find("Basics :"), 1u) << showAll.substr(0, 200);
    EXPECT_NE(showAll.find("Serial Number = SIMHBA2IT0001"), std::string::npos);
    EXPECT_EQ(showAll.find("Command Status"), std::string::npos);
    EXPECT_NE(dir.read("cli_logs/2-HBA-IT/phy_info.txt").find("Phy Info :"), std::string::npos);
    // The lane table, with the NVMe drive on lane 8.
    const std::string lanes = dir.read("cli_logs/2-HBA-IT/lane_info.txt");
    EXPECT_EQ(lanes.find("LaneInformation :"), 1u) << lanes;
    EXPECT_NE(lanes.find("     8  65535 Yes     2    8 8GT/s     0x0025385a71b00001 2.5,5,8,16 NVMe End Device"),
              std::string::npos)
        << lanes;
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/config_pages.txt").rfind("\nManufacturing Page 0\n00 13 00 29 ", 0), 0u);

    // The core dump's records, B before A, ".zip" for the compressed one;
    // the bytes after the third record are no record.
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/coredump_id1_2_5f3a.zip"), unhex("504b0304140000000800c0a5e15b1f2e3d4c"));
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/coredump_id2_2_5f3b.txt"),
              "CORE TRACE 0\nip = 0001234\n");
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/coredump_id3_ab_10.txt"), "CORE TRACE 1\n");

    // The firmware region as the IOC uploads it, twice asked: its length, then its bytes.
    const std::vector<std::string> uploads = traced({"mpi ioc=0 function=0x12", "type=0x01"});
    ASSERT_GE(uploads.size(), 2u);
    EXPECT_NE(uploads.back().find("actual=16384"), std::string::npos) << uploads.back();
    EXPECT_EQ(sizeOf("cli_logs/2-HBA-IT/fw.bin"), 16384u);
    EXPECT_GE(traced({"mpi ioc=0 function=0x12", "type=0x17"}).size(), 2u);
    EXPECT_EQ(traced({"mpt ioctl=MPT3DIAGQUERY ioc=0"}).size(), 1u);
    EXPECT_TRUE(traced({"MPT3DIAGREADBUFFER"}).empty());

    // The driver's lines of the kernel log, with their local times.
    EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), kDriverLog);
    EXPECT_EQ(traced({"kmsg"}), (std::vector<std::string>{"kmsg open", "kmsg read seq=1", "kmsg read seq=2",
                                                        "kmsg read seq=3", "kmsg read seq=4", "kmsg read seq=5",
                                                        "kmsg read seq=6", "kmsg read seq=7", "kmsg read end"}));
}

TEST_F(Otc, WithJTheDocumentsAreOneJsonTextAndTheFilesHoldWhatTheyHoldWithoutIt)
{
    // The collection in text first, into a folder of its own.
    ASSERT_EQ(run({"get", "otc", "folder=text"}).exitStatus, 0);
    const test::RunResult r = run({"get", "otc", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json all = Json::parse(r.out);
    const Json& docs = all["Controllers"];
    ASSERT_GE(docs.size(), 3u) << r.out;
    EXPECT_EQ(keysOf(docs[0]).front(), "Basics");
    EXPECT_EQ(keysOf(docs[1]).front(), "Phy Info");
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(keysOf(docs[2]).front(), "LaneInformation");
    const Json& status = docs.back()["Command Status"];
    EXPECT_EQ(keysOf(status), (std::vector<std::string>{"CLI Version", "Operating system", "Status", "Description"}));
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "OTC ");
    // The console lines are no part of the JSON text.
    EXPECT_EQ(r.err.rfind(hbaLines(2), 0), 0u) << r.err;
    // J changes only standard output: the files hold the text tables,
    // byte for byte those of the run without J.
    EXPECT_EQ(entries("cli_logs/2-HBA-IT"), entries("text/2-HBA-IT"));
    for (const char* name : {"show_all.txt", "phy_info.txt", "lane_info.txt", "config_pages.txt"}) {
        const std::string text = dir.read(std::string("text/2-HBA-IT/") + name);
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(dir.read(std::string("cli_logs/2-HBA-IT/") + name), text) << name;
    }
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/show_all.txt").find("Basics :"), 1u);
    EXPECT_NE(dir.read("cli_logs/2-HBA-IT/phy_info.txt").find("Phy Info :"), std::string::npos);
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/lane_info.txt").find("LaneInformation :"), 1u);
    EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), kDriverLog);
}

TEST_F(Otc, WithJADocumentFileThatCannotBeWrittenFailsTheCollectionAndNothingGoesThroughIt)
{
    const std::string folder = "cli_logs/2-HBA-IT/";
    // What stands at the name: the text run's failure is the J run's too;
    // a name that shares its file with another gets a copy of its own and
    // the text goes on there (the victim keeps what it had).
    enum class Planted { Folder, Fifo, Link, HardLink };
    const struct {
        const char* what;
        Planted planted;
        bool fails;
    } obstacles[] = {
        {"a directory", Planted::Folder, true},
        {"a FIFO", Planted::Fifo, true},
        {"a link to a file", Planted::Link, true},
        {"a hard link", Planted::HardLink, false},
    };
    for (const char* name : {"show_all.txt", "phy_info.txt", "lane_info.txt"}) {
        for (const auto& o : obstacles) {
            SCOPED_TRACE(std::string(name) + " " + o.what);
            std::filesystem::remove_all(dir.file("cli_logs"));
            std::filesystem::create_directories(dir.file(folder));
            dir.write("victim", "keep");
            const std::string at = dir.file(folder + name);
            switch (o.planted) {
            case Planted::Folder: ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); break;
            case Planted::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
            case Planted::Link: ASSERT_EQ(::symlink(dir.file("victim").c_str(), at.c_str()), 0); break;
            case Planted::HardLink: ASSERT_EQ(::link(dir.file("victim").c_str(), at.c_str()), 0); break;
            }
            const test::RunResult r = run({"get", "otc", "J"});
            EXPECT_EQ(r.exitStatus, o.fails ? 255 : 0) << r.out << r.err;
            // Standard output stays one JSON text, closed by the answer.
            Json all;
            ASSERT_NO_THROW(all = Json::parse(r.out)) << r.out;
            const Json& status = all["Controllers"].back()["Command Status"];
            EXPECT_EQ(status["Status"], o.fails ? "Failure" : "Success");
            EXPECT_EQ(status["Description"], "OTC ");
            EXPECT_EQ(r.err.find(std::string("    Failed to write ") + folder + name + "\n") != std::string::npos,
                      o.fails)
                << r.err;
            // Nothing went through what was planted.
            EXPECT_EQ(dir.read("victim"), "keep");
            struct stat st {};
            ASSERT_EQ(::lstat(at.c_str(), &st), 0);
            switch (o.planted) {
            case Planted::Folder:
                EXPECT_TRUE(S_ISDIR(st.st_mode));
                EXPECT_TRUE(std::filesystem::is_empty(at));
                break;
            case Planted::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
            case Planted::Link: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
            case Planted::HardLink: {
                struct stat victim {};
                ASSERT_EQ(::lstat(dir.file("victim").c_str(), &victim), 0);
                EXPECT_EQ(victim.st_nlink, 1u);
                EXPECT_EQ(st.st_nlink, 1u);
                EXPECT_NE(st.st_ino, victim.st_ino);
                const std::string text = dir.read(folder + name);
                EXPECT_EQ(text.rfind("keep\n", 0), 0u) << text.substr(0, 40);
                EXPECT_GT(text.size(), 5u);
                break;
            }
            }
            // The other documents were written.
            for (const char* other : {"show_all.txt", "phy_info.txt", "lane_info.txt"})
                if (std::string(other) != name) {
                    EXPECT_GT(sizeOf(folder + other), 0u) << other;
                }
            for (const char* d : {"cli_logs", "cli_logs/2-HBA-IT"})
                for (const auto& e : std::filesystem::directory_iterator(dir.file(d)))
                    EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
        }
    }
}

TEST_F(Otc, FolderOptionMakesTheMissingFoldersAndASecondRunAppendsTheDocuments)
{
    test::RunResult r = run({"get", "otc", "folder=logs/a"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(isFolder("logs") && isFolder("logs/a") && isFolder("logs/a/2-HBA-IT"));
    EXPECT_FALSE(dir.exists("cli_logs"));
    const std::string pages = dir.read("logs/a/2-HBA-IT/config_pages.txt");
    const std::uintmax_t showAll = sizeOf("logs/a/2-HBA-IT/show_all.txt");
    const std::uintmax_t phys = sizeOf("logs/a/2-HBA-IT/phy_info.txt");
    ASSERT_GT(showAll, 0u);

    r = next({"get", "otc", "folder=logs/a"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The documents are appended; the dump, the raw files and the log made anew.
    EXPECT_EQ(sizeOf("logs/a/2-HBA-IT/show_all.txt"), 2 * showAll);
    EXPECT_EQ(sizeOf("logs/a/2-HBA-IT/phy_info.txt"), 2 * phys);
    EXPECT_EQ(dir.read("logs/a/2-HBA-IT/config_pages.txt"), pages);
    EXPECT_EQ(sizeOf("logs/a/2-HBA-IT/fw.bin"), 16384u);
    EXPECT_EQ(dir.read("logs/a/2-HBA-IT/coredump_id3_ab_10.txt"), "CORE TRACE 1\n");
    EXPECT_FALSE(dir.exists("logs/driver_logs.txt"));
    EXPECT_EQ(dir.read("logs/a/driver_logs.txt"), kDriverLog);

    // Quotes and semicolons are part of the name; a name with a blank
    // does not reach the command.
    r = next({"get", "otc", "folder=q\"x;y"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(isFolder("q\"x;y/2-HBA-IT"));
    r = next({"get", "otc", "folder=my logs"});
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_FALSE(dir.exists("my") || dir.exists("my logs"));
}

TEST_F(Otc, AFolderWhosePathsWouldPass511CharactersIsRefusedBeforeAnyFolderIsMade)
{
    // "<folder>/255-HBA-IT/" and the longest core-dump name fit 511 characters
    // for a folder of 456 characters, not for one of 457.
    std::string fits;
    while (fits.size() < 454)
        fits += "a/";
    fits += "aa";
    ASSERT_EQ(fits.size(), 456u);
    test::RunResult r = run({"get", "otc", "folder=" + fits + "b"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Folder Name is not valid\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Executing"), std::string::npos);
    EXPECT_FALSE(dir.exists("a"));
    r = next({"get", "otc", "folder=" + fits});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(isFolder(fits + "/2-HBA-IT"));
}

TEST_F(Otc, AnHbaWhoseFolderCannotBeMadeIsSkippedAndTheCodeFails)
{
    // A file where the HBA's folder would go.
    dir.write("cli_logs", "");
    const test::RunResult r = run({"get", "otc"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Device Index 2..\n    Failed to create the folder cli_logs/2-HBA-IT\n\nCapturing the Driver"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("1. Capturing"), std::string::npos);
    EXPECT_EQ(r.out.find("Basics"), std::string::npos);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = OTC \n"), std::string::npos);
    EXPECT_TRUE(traced({"MPT3DIAGQUERY"}).empty());
    EXPECT_TRUE(traced({"function=0x12", "type=0x17"}).empty());
}

TEST_F(Otc, ACorvaneControllerAndAnItHbaGiveFolderOneAndARestrictedLogLeavesAnEmptyFile)
{
    Json m = bundledMachine();
    m["controllers"] = Json::array({m["controllers"][0]});
    m["hbas"] = Json::array({m["hbas"][0]});
    m["kernelLog"]["restricted"] = true;
    const test::RunResult r = run({"get", "otc"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(r.out.rfind(hbaLines(1), 0), 0u) << r.out;
    EXPECT_EQ(entries("cli_logs"), (std::vector<std::string>{"1-HBA-IT", "driver_logs.txt"}));
    EXPECT_TRUE(dir.exists("cli_logs/driver_logs.txt"));
    EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), "");
    EXPECT_EQ(traced({"kmsg"}), (std::vector<std::string>{"kmsg open errno=EPERM"}));
}

TEST_F(Otc, WithoutItHbasTheCommandIsRefusedAndRttdumpIsUnsupported)
{
    Json m = bundledMachine();
    m["controllers"] = Json::array();
    m["hbas"] = Json::array({m["hbas"][1]});
    test::RunResult r = run({"get", "otc", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"],
              "There are no IT-HBA present on this server. OTC Command is supported only on IT controllers.");
    EXPECT_EQ(r.err.find("Executing"), std::string::npos);
    EXPECT_FALSE(dir.exists("cli_logs"));

    r = run({"get", "rttdump"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Un-supported command\n"), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("cli_logs"));
}

TEST_F(Otc, AFolderThatIsALinkIsRefusedAndNothingIsWrittenThroughIt)
{
    // The collection folder a link, then the HBA's folder inside a real one.
    for (const char* planted : {"cli_logs", "cli_logs/2-HBA-IT"}) {
        SCOPED_TRACE(planted);
        std::filesystem::remove_all(dir.file("cli_logs"));
        std::filesystem::remove_all(dir.file("victim-folder"));
        if (std::string(planted) != "cli_logs")
            ::mkdir(dir.file("cli_logs").c_str(), 0755);
        test::makeLinkedFolder(dir, planted);
        const test::RunResult r = run({"get", "otc"});
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_NE(r.out.find("Device Index 2..\n    Failed to create the folder cli_logs/2-HBA-IT\n\nCapturing the Driver"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Status = Failure\nDescription = OTC \n"), std::string::npos) << r.out;
        // No step of the HBA asked anything.
        EXPECT_TRUE(traced({"MPT3DIAGQUERY"}).empty());
        test::expectLinkedFolderUntouched(dir);
        const bool linkedCollection = std::string(planted) == "cli_logs";
        EXPECT_EQ(r.out.find("    Failed to write cli_logs/driver_logs.txt\n") != std::string::npos, linkedCollection)
            << r.out;
        if (!linkedCollection) {
            EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), kDriverLog);
        }
    }
}

TEST_F(Otc, HardLinkedFilesGetContentsOfTheirOwnAndAFailedUploadKeepsTheOldImage)
{
    ASSERT_EQ(run({"get", "otc"}).exitStatus, 0);
    // Each file of the collection a second name of a victim's file.
    const std::vector<std::string> names = {"cli_logs/2-HBA-IT/fw.bin", "cli_logs/2-HBA-IT/show_all.txt",
                                            "cli_logs/2-HBA-IT/config_pages.txt", "cli_logs/2-HBA-IT/htb.bin",
                                            "cli_logs/2-HBA-IT/coredump_id3_ab_10.txt", "cli_logs/driver_logs.txt"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string victim = "victim" + std::to_string(i);
        dir.write(victim, "keep");
        std::remove(dir.file(names[i]).c_str());
        ASSERT_EQ(::link(dir.file(victim).c_str(), dir.file(names[i]).c_str()), 0);
    }
    Json m = bundledMachine();
    m["hbas"][0]["diagBuffers"]["buffers"] = {{"0", {{"uniqueId", "0x00C0FFEE"}, {"size", 4096}, {"flags", 7}}}};
    test::RunResult r = run({"get", "otc"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(dir.read("victim" + std::to_string(i)), "keep") << names[i];
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file(names[i]).c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u) << names[i];
    }
    EXPECT_EQ(sizeOf("cli_logs/2-HBA-IT/fw.bin"), 16384u);
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/htb.bin"), simulatedDiagBuffer(0, 0x00C0FFEE, 4096));
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/coredump_id3_ab_10.txt"), "CORE TRACE 1\n");
    EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), kDriverLog);
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/config_pages.txt").rfind("\nManufacturing Page 0\n", 0), 0u);
    // The appended document goes on after what the name held.
    const std::string showAll = dir.read("cli_logs/2-HBA-IT/show_all.txt");
    EXPECT_EQ(showAll.rfind("keep\nBasics :", 0), 0u) << showAll.substr(0, 40);

    // A region that cannot be uploaded leaves the last collection's image whole.
    dir.write("cli_logs/2-HBA-IT/fw.bin", "old image");
    m["hbas"][0]["flash"]["regions"] = {{"1", ""}};
    r = run({"get", "otc"}, m);
    // The upload's code (the region is not present) is the collection's.
    EXPECT_EQ(r.exitStatus, 0x28) << r.out;
    EXPECT_NE(r.out.find("    Firmware data not available\n"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("cli_logs/2-HBA-IT/fw.bin"), "old image");
    test::expectNothingPartialLeft(dir);
    for (const char* folder : {"cli_logs", "cli_logs/2-HBA-IT"}) {
        for (const auto& e : std::filesystem::directory_iterator(dir.file(folder)))
            EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
    }
}

TEST_F(Otc, ADocumentOrTheDriverLogThatCannotBeWrittenFailsTheCollection)
{
    // Folders where show_all.txt and driver_logs.txt would go.
    std::filesystem::create_directories(dir.file("cli_logs/2-HBA-IT/show_all.txt"));
    std::filesystem::create_directories(dir.file("cli_logs/driver_logs.txt"));
    const test::RunResult r = run({"get", "otc"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("1. Capturing Controller Information...\n    Failed to write cli_logs/2-HBA-IT/show_all.txt\n"
                         "2. Capturing Phy Information...\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nCapturing the Driver logs...\n\n    Failed to write cli_logs/driver_logs.txt\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(tail(r.out).substr(tail(r.out).find("\nStatus")), "\nStatus = Failure\nDescription = OTC \n\n");
    // The other steps wrote their files.
    EXPECT_NE(dir.read("cli_logs/2-HBA-IT/phy_info.txt").find("Phy Info :"), std::string::npos);
    EXPECT_EQ(sizeOf("cli_logs/2-HBA-IT/fw.bin"), 16384u);
}

// The distinct page addresses the dump asked for, by extended page type and
// page number, in the last run.
std::set<std::string> askedAddresses(const std::vector<std::string>& lines)
{
    std::set<std::string> out;
    for (const std::string& line : lines) {
        const std::size_t at = line.find("address=");
        if (at != std::string::npos)
            out.insert(line.substr(at + 8, 10));
    }
    return out;
}

TEST_F(Otc, WalksOverCountsFromTheIocEndAtTheFirstPageNotAnsweredAndAtWhatTheIocHolds)
{
    Json m = bundledMachine();
    Json& pages = m["hbas"][0]["configPages"];
    // Log page 0 counts 65535 driver-mapping entries (the model has 3); the
    // expander at handle 0x11 (17 PHYs) says it has 255; Ethernet page 0
    // counts 255 interfaces, of which only 0 and 1 are there.
    pages.push_back({{"extType", 0x14}, {"number", 0}, {"address", 0}, {"set", {{{"offset", 8}, {"width", 2}, {"value", 0xFFFF}}}}});
    pages.push_back({{"extType", 0x11}, {"number", 0}, {"address", 0x20000011},
                     {"set", {{{"offset", 32}, {"width", 1}, {"value", 255}}}}});
    pages.push_back({{"extType", 0x19}, {"number", 0}, {"address", 0}, {"length", 12},
                     {"set", {{{"offset", 8}, {"width", 1}, {"value", 255}}}}});
    pages.push_back({{"extType", 0x19}, {"number", 0}, {"address", 1}, {"length", 12}});
    test::RunResult r = run({"get", "otc"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // Entries 0 to 2, then entry 3, which the IOC does not answer.
    EXPECT_EQ(askedAddresses(traced({"mpi ioc=0 function=0x04", "ext=0x17"})),
              (std::set<std::string>{"0x00010000", "0x00010001", "0x00010002", "0x00010003"}));
    // PHYs 0 to 16 of the expander, then PHY 17, not answered.
    const std::set<std::string> phys = askedAddresses(traced({"mpi ioc=0 function=0x04", "number=1 ", "ext=0x11"}));
    EXPECT_EQ(phys.count("0x10110011"), 1u);
    EXPECT_EQ(phys.count("0x10120011"), 0u);
    const std::string dump = dir.read("cli_logs/2-HBA-IT/config_pages.txt");
    EXPECT_EQ(countTitles(titles(dump), "SAS Expander Page 1 / Handle 0011 / Phy "), 17u);
    // Interfaces 0 and 1, then interface 2, not answered.
    EXPECT_EQ(askedAddresses(traced({"mpi ioc=0 function=0x04", "number=0 ", "ext=0x19"})),
              (std::set<std::string>{"0x00000000", "0x00000001", "0x00000002"}));
    EXPECT_EQ(countTitles(titles(dump), "Ethernet Page 0 / "), 2u);

    // The IOC says its persistent mapping table holds 2 entries (its facts,
    // and IOC page 8, which the dump reads): the third is never asked for.
    m["hbas"][0]["iocFacts"]["MaxPersistentEntries"] = 2;
    r = run({"get", "otc"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(askedAddresses(traced({"mpi ioc=0 function=0x04", "ext=0x17"})),
              (std::set<std::string>{"0x00010000", "0x00010001"}));
    EXPECT_EQ(countTitles(titles(dir.read("cli_logs/2-HBA-IT/config_pages.txt")), "Driver Mapping Page 0 / "), 1u);
}

// Two IT HBAs: controller 2 without a firmware region or PCIe devices but
// with a registered trace buffer, controller 3 with 8 PHYs and pages of its
// own.
class OtcTwoHbas : public Otc {
protected:
    static Json machine()
    {
        Json m = bundledMachine();
        Json first = m["hbas"][0];
        first["flash"]["regions"] = {{"1", ""}};
        first["diagBuffers"]["buffers"] = {{"0", {{"uniqueId", "0x00C0FFEE"}, {"size", 8192}, {"flags", 7}}}};
        // No PCIe devices: no lane table.
        first["lanes"] = 0;
        first["pcieSupport"] = false;
        first.erase("pcieLanes");
        first.erase("pcieDevices");
        Json second = m["hbas"][0];
        second["ioc"] = 1;
        second["hostNo"] = 3;
        second["pci"] = "0000:42:00.0";
        second["phys"] = 8;
        Json connectors = Json::array();
        for (const Json& c : second["connectors"])
            if (c["phys"].back() < 8)
                connectors.push_back(c);
        second["connectors"] = connectors;
        second["tracerNumber"] = "SIMHBA3IT0002";
        second["flash"]["regions"] = {{"1", kRegion}};
        second["configPages"] = Json::array({
            // A page of 20 bytes.
            {{"type", 1}, {"number", 3}, {"data", "0003001501020304050607080910111213141516"}},
            // One PCIe switch, handle 0x0123 at byte 12.
            {{"extType", 0x1C}, {"number", 0}, {"address", 0x20000123}, {"length", 16},
             {"set", {{{"offset", 12}, {"width", 2}, {"value", 0x0123}}}}},
            // Two Ethernet interfaces; interface 1 has no page 1.
            {{"extType", 0x19}, {"number", 0}, {"address", 0}, {"length", 12},
             {"set", {{{"offset", 8}, {"width", 1}, {"value", 2}}}}},
            {{"extType", 0x19}, {"number", 0}, {"address", 1}, {"length", 12}},
            {{"extType", 0x19}, {"number", 1}, {"address", 0}, {"length", 16}},
            // The second enclosure names the first's handle: a get-next walk
            // that would answer it again and again.
            {{"extType", 0x15}, {"number", 0}, {"address", 0x10000002},
             {"set", {{{"offset", 22}, {"width", 2}, {"value", 1}}}}},
        });
        m["hbas"] = Json::array({first, second});
        return m;
    }
    static constexpr const char* kRegion = "0102030405060708a0a1a2a3";
};

TEST_F(OtcTwoHbas, AFailedUploadLeavesNoFwBinTheNextHbaFollowsAndThePageWalksEnd)
{
    const test::RunResult r = run({"get", "otc"}, machine());
    EXPECT_NE(r.exitStatus, 0) << r.out << r.err;
    // The upload's own answer is a console line of the step.
    EXPECT_NE(r.out.find("4. Capturing the Host Trace Buffer...\n5. Capturing the flash image...\n"
                         "    Failed to Get the Length of Image.\n    Firmware data not available\n"
                         "6. Capturing the coredump...\n7."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(hbaLines(3)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = OTC \n"), std::string::npos) << r.out;
    EXPECT_EQ(entries("cli_logs"), (std::vector<std::string>{"2-HBA-IT", "3-HBA-IT", "driver_logs.txt"}));
    EXPECT_FALSE(dir.exists("cli_logs/2-HBA-IT/fw.bin"));
    EXPECT_FALSE(dir.exists("cli_logs/2-HBA-IT/lane_info.txt"));
    EXPECT_TRUE(dir.exists("cli_logs/3-HBA-IT/lane_info.txt"));
    EXPECT_TRUE(dir.exists("cli_logs/2-HBA-IT/coredump_id1_2_5f3a.zip"));
    EXPECT_TRUE(dir.read("cli_logs/2-HBA-IT/htb.bin") == simulatedDiagBuffer(0, 0x00C0FFEE, 8192));
    EXPECT_EQ(traced({"MPT3DIAGREADBUFFER ioc=0"}).empty(), false);
    EXPECT_EQ(dir.read("cli_logs/3-HBA-IT/fw.bin"), unhex(kRegion));
    EXPECT_FALSE(dir.exists("cli_logs/3-HBA-IT/htb.bin"));
    EXPECT_EQ(dir.read("cli_logs/driver_logs.txt"), kDriverLog);

    // The page dump of controller 3.
    ASSERT_TRUE(dir.exists("cli_logs/3-HBA-IT/config_pages.txt")) << r.out;
    const std::string dump = dir.read("cli_logs/3-HBA-IT/config_pages.txt");
    const std::vector<std::string> all = titles(dump);

    // 8 PHYs: PHY 8's page 0 is read and fails, PHY 9's never.
    EXPECT_EQ(countTitles(all, "SAS Phy Page 0 / Phy "), 8u);
    EXPECT_EQ(countTitles(all, "SAS Phy Page 0 / Phy 07"), 1u);
    EXPECT_EQ(traced({"mpi ioc=1 function=0x04", "ext=0x13", "number=0 ", "address=0x00000008", "iocstatus=0x0022"})
                  .size(),
              1u);
    EXPECT_TRUE(traced({"mpi ioc=1 function=0x04", "ext=0x13", "address=0x00000009"}).empty());

    // A page of 20 bytes (5 words, as its header says): its title, 16
    // values, 4 values, a line end.
    EXPECT_NE(dump.find("\nIOC Page 3\n00 05 03 01 01 02 03 04 05 06 07 08 09 10 11 12 \n13 14 15 16 \n\n"),
              std::string::npos);

    // One switch; the walk's next read, after its handle, fails.
    EXPECT_EQ(countTitles(all, "PCIe Switch Page 0 / Handle "), 1u);
    EXPECT_EQ(countTitles(all, "PCIe Switch Page 0 / Handle 0123"), 1u);
    EXPECT_EQ(traced({"mpi ioc=1 function=0x04", "HEADER", "ext=0x1C", "number=0 ", "address=0x00000123",
                      "iocstatus=0x0022"})
                  .size(),
              1u);

    // The second enclosure names the first one's handle again: the walk
    // ends there (two get-next reads, one page); the dump goes on.
    EXPECT_EQ(countTitles(all, "SAS Enclosure Page 0 / "), 1u);
    EXPECT_EQ(countTitles(all, "SAS Enclosure Page 0 / 0001"), 1u);
    EXPECT_EQ(traced({"mpi ioc=1 function=0x04", "READ_CURRENT", "ext=0x15", "address=0x0000"}).size(), 2u);
    EXPECT_EQ(all.back().rfind("PCIe Link Page 2 / Link ", 0), 0u) << all.back();

    // The Ethernet page 0 that counts the interfaces is not dumped itself.
    std::vector<std::string> ethernet;
    for (const std::string& t : all)
        if (t.rfind("Ethernet", 0) == 0)
            ethernet.push_back(t);
    EXPECT_EQ(ethernet, (std::vector<std::string>{"Ethernet Page 0 / 0000", "Ethernet Page 1 / 0000",
                                                  "Ethernet Page 0 / 0001"}));

    // The driver-mapping entry without an identifier is left out; the one
    // after it is tried and dumped.
    EXPECT_EQ(countTitles(all, "Driver Mapping Page 0 / "), 2u);
    EXPECT_EQ(countTitles(all, "Driver Mapping Page 0 / 0002"), 1u);
    EXPECT_EQ(traced({"mpi ioc=1 function=0x04", "READ_CURRENT", "ext=0x17"}).size(), 3u);
}

} // namespace otc_test
} // namespace quovarn::hbacmd

#endif
