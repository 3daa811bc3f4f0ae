// get otc while another process swaps a folder of the collection for a
// symbolic link after the tool entered it (the machine's host changes, at
// the moment the tool asks for the HBA's diagnostic buffers): every file of
// the HBA goes on into the folder the tool opened, none through the link;
// the collection folder, entered again for the driver log, is then a link
// and refused.

#include "tests/hba_commands/BundledRun.h"
#include "tests/support/HostileFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace {

namespace fs = std::filesystem;

class OtcSwappedFolder : public BundledRun {
protected:
    std::vector<std::string> entries(const std::string& folder) const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.file(folder), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct Swap {
    const char* folder; // swapped for a link to victim-folder
    const char* moved;  // where the folder the tool opened went
    const char* collection; // the collection folder the tool opened, as it is named afterwards
    const char* hba;        // and its HBA folder
    bool driverLog;         // the driver log was written (into the collection folder)
};

TEST_F(OtcSwappedFolder, FilesGoIntoTheFolderTheToolOpenedNotThroughTheLinkPlantedInItsPlace)
{
    const Swap swaps[] = {
        {"cli_logs", "cli_logs-opened", "cli_logs-opened", "cli_logs-opened/2-HBA-IT", false},
        {"cli_logs/2-HBA-IT", "cli_logs/2-HBA-IT-opened", "cli_logs", "cli_logs/2-HBA-IT-opened", true},
    };
    const std::vector<std::string> hbaFiles = {"config_pages.txt", "coredump_id1_2_5f3a.zip",
                                               "coredump_id2_2_5f3b.txt", "coredump_id3_ab_10.txt",
                                               "fw.bin", "lane_info.txt", "phy_info.txt", "show_all.txt"};
    for (const Swap& s : swaps) {
        SCOPED_TRACE(s.folder);
        fs::remove_all(dir.file("cli_logs"));
        fs::remove_all(dir.file("cli_logs-opened"));
        fs::remove_all(dir.file("victim-folder"));
        ::mkdir(dir.file("victim-folder").c_str(), 0700);
        dir.write("victim-folder/keep", "keep");
        Json m = bundledMachine();
        // Steps 1 to 3 wrote their files; the flash image, the core dumps,
        // the lane table and the driver log follow the swap.
        const char* when = "mpt ioctl=MPT3DIAGQUERY";
        m["hostChanges"] = Json::array(
            {{{"when", when}, {"rename", {{"from", s.folder}, {"to", s.moved}}}},
             {{"when", when}, {"symlink", {{"target", dir.file("victim-folder")}, {"path", s.folder}}}}});
        const test::RunResult r = run({"get", "otc"}, m);
        EXPECT_EQ(r.exitStatus, s.driverLog ? 0 : 255) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("Status = ") + (s.driverLog ? "Success" : "Failure") + "\nDescription = OTC \n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("7. Capturing the Lane Information...\n\nCapturing the Driver logs...\n\n    Failed to write "
                             "cli_logs/driver_logs.txt\n") != std::string::npos,
                  !s.driverLog)
            << r.out;
        // The swap happened where the test says.
        EXPECT_EQ(traced({"host "}),
                  (std::vector<std::string>{
                      std::string("host rename from=") + s.folder + " to=" + s.moved + " rc=0",
                      std::string("host symlink target=") + dir.file("victim-folder") + " path=" + s.folder +
                          " rc=0"}));
        const std::vector<std::string> lines = test::splitLines(dir.read("trace"));
        const auto swapAt = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.rfind("host rename", 0) == 0; });
        ASSERT_NE(swapAt, lines.end());
        EXPECT_NE(std::find_if(swapAt, lines.end(),
                               [](const std::string& l) { return l.find("function=0x12") != std::string::npos; }),
                  lines.end())
            << "the flash image is uploaded after the swap";

        EXPECT_TRUE(fs::is_symlink(dir.file(s.folder)));
        test::expectLinkedFolderUntouched(dir);
        EXPECT_EQ(entries(s.hba), hbaFiles);
        EXPECT_EQ(fs::file_size(dir.file(std::string(s.hba) + "/fw.bin")), 16384u);
        EXPECT_NE(dir.read(std::string(s.hba) + "/lane_info.txt").find("LaneInformation :"), std::string::npos);
        EXPECT_EQ(dir.read(std::string(s.hba) + "/coredump_id3_ab_10.txt"), "CORE TRACE 1\n");
        if (s.driverLog) {
            EXPECT_NE(dir.read(std::string(s.collection) + "/driver_logs.txt").find("mpt3sas version 43.100.00.00 loaded"),
                      std::string::npos);
        } else {
            EXPECT_EQ(entries(s.collection), (std::vector<std::string>{"2-HBA-IT"}));
        }
    }
}

} // namespace
} // namespace quovarn::hbacmd

#endif // QUOVARN_SIM_BIN
