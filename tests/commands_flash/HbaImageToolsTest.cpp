// The HBA flash tools through quovarn-sim on the bundled machine: a flash
// region uploaded into a file (get), the adapter reset (restart), a flash
// region erased (erase) and what the adapter runs compared with a value
// (compare).

#include "tests/commands_flash/HbaFlashRun.h"
#include "tests/commands_flash/ImageMaker.h"
#include "tests/support/HostileFiles.h"

#include <map>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace hba_image_tools_test {

class HbaImageTools : public HbaFlashRun {
protected:
    // The last n uploads of the image type in the last run (the command's
    // own come after discovery's), as " type=.. offset=.. size=..".
    std::vector<std::string> uploads(const char* type, std::size_t n = SIZE_MAX) const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced({"name=FW_UPLOAD", type}))
            out.push_back(l.substr(l.find(" type="), l.find(" iocstatus=") - l.find(" type=")));
        return n >= out.size() ? out : std::vector<std::string>(out.end() - static_cast<std::ptrdiff_t>(n), out.end());
    }
    std::string fileBytes(const std::string& name) const { return dir.read(name); }
    static std::string bytesText(const img::Bytes& b) { return std::string(b.begin(), b.end()); }
};

TEST_F(HbaImageTools, GetWritesTheRegionByteForByte)
{
    Json machine = flashMachine();
    const img::Bytes bios = test::randomBytes(70000, 3);
    hba(machine, 2)["flash"]["regions"]["2"] = hbacmd::hbasetrun::hexOf(bios);
    RunResult r = run({"/c2", "get", "bios", "file=" + dir.file("b.bin")}, machine);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Upload BIOS Success \n"), std::string::npos) << r.out;
    EXPECT_TRUE(fileBytes("b.bin") == bytesText(bios));
    // The length request, then the data request: the library asks the
    // length again and reads the region in the flavour's 64 KiB pieces.
    EXPECT_EQ(uploads(" type=0x02 ", 4),
              (std::vector<std::string>{" type=0x02 offset=0 size=0", " type=0x02 offset=0 size=0",
                                        " type=0x02 offset=0 size=65536", " type=0x02 offset=65536 size=4464"}));
    EXPECT_TRUE(logged("image type 2 length request 0x0 length 70000"));

    // The running firmware is image type 0; the whole flash has the length
    // the description gives.
    hba(machine, 2)["flash"]["size"] = 4096;
    const struct {
        const char* region;
        const char* success;
        const char* type; // the library reads NVDATA out of the firmware region
    } regions[] = {{"firmware", "Upload firmware Success", " type=0x00 "},
                   {"nvdata", "Upload NVDATA Success", " type=0x01 "},
                   {"flash", "Upload Flash Success", " type=0x0A "}};
    for (const auto& c : regions) {
        SCOPED_TRACE(c.region);
        r = run({"/c2", "get", c.region, "file=" + dir.file("region.bin"), "J"}, machine);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(description(r), c.success);
        EXPECT_FALSE(fileBytes("region.bin").empty());
        EXPECT_FALSE(uploads(c.type).empty());
    }
    EXPECT_EQ(fileBytes("region.bin"), std::string(4096, '\0'));
    r = run({"/c2", "get", "firmware", "file=" + dir.file("fw.bin"), "J"}, machine);
    const std::string firmware = fileBytes("fw.bin");
    ASSERT_GE(firmware.size(), 0x1000u + 0x58);
    // The IT HBA's running firmware: a component image of 24.00.00.00.
    EXPECT_EQ(img::getLe(img::Bytes(firmware.begin(), firmware.end()), 0x1000 + 0x54, 4), 0x18000000u);
}

TEST_F(HbaImageTools, GetFailuresLeaveTheFileAsItWasAndEndTheUpload)
{
    // The file that was there keeps its bytes; a new one is not left behind.
    dir.write("old.bin", "old region");
    // Regions the adapter does not have: one length request, no second.
    const struct {
        const char* ctrl;
        const char* region;
        const char* type;
    } absent[] = {{"/c3", "bios", " type=0x02 "}, {"/c2", "fwbackup", " type=0x05 "}, {"/c2", "mpb", " type=0x06 "}};
    for (const auto& c : absent) {
        for (const char* name : {"none.bin", "old.bin"}) {
            SCOPED_TRACE(std::string(c.region) + " " + name);
            const RunResult r = run({c.ctrl, "get", c.region, "file=" + dir.file(name), "J"});
            EXPECT_EQ(r.exitStatus, 0x28);
            EXPECT_EQ(description(r), "Failed to Get the Length of Image.\n");
            EXPECT_EQ(uploads(c.type, 1), (std::vector<std::string>{std::string(c.type) + "offset=0 size=0"}));
            EXPECT_TRUE(logged("length request 0x0 length 0"));
            EXPECT_FALSE(logged("data request"));
        }
        EXPECT_FALSE(dir.exists("none.bin"));
        EXPECT_EQ(dir.read("old.bin"), "old region");
    }
    // A file that cannot be made: nothing is asked, the libraries still end,
    // and a second line names the cause.
    test::NamedPaths refused = test::makeHostileOutputs(dir);
    refused.emplace_back("a missing folder", dir.file("no-such-folder/b.bin"));
    const std::map<std::string, std::string> causes = {
        {"a link", "it is a symbolic link"},
        {"a FIFO", "it is a FIFO"},
        {"a directory", "it is a directory"},
        {"a read-only file", "it is a file nobody may write"},
        {"a missing folder", "the file beside it cannot be made: No such file or directory"},
    };
    for (const auto& [what, name] : refused) {
        SCOPED_TRACE(what);
        for (bool json : {false, true}) {
            std::vector<std::string> args = {"/c2", "get", "bios", "file=" + name};
            if (json)
                args.push_back("J");
            const RunResult r = run(args);
            EXPECT_EQ(r.exitStatus, 1);
            EXPECT_EQ(r.err, "Unable to create temporary file '" + name + "'\n'" + name +
                                 "' is not written: " + causes.at(what) + "\n");
            if (json) {
                EXPECT_TRUE(Json::accept(r.out)) << r.out;
            }
            EXPECT_FALSE(logged("ITGetImageCp::uploadImage"));
            EXPECT_TRUE(logged("CpControllerMgmt::process HX_EXIT_LIB called for IT"));
            EXPECT_TRUE(logged("CpControllerMgmt::process HX_EXIT_LIB called for IR3"));
        }
        test::expectHostileOutputsUnchanged(dir);
    }
    // A file that cannot take the region is no success.
    fileSizeLimit = 1000;
    for (const char* name : {"full.bin", "old.bin"}) {
        SCOPED_TRACE(name);
        const RunResult full = run({"/c2", "get", "bios", "file=" + dir.file(name), "J"});
        EXPECT_EQ(full.exitStatus, 255);
        EXPECT_EQ(description(full), "Failed to write the image to the file.\n");
    }
    fileSizeLimit = 0;
    EXPECT_FALSE(dir.exists("full.bin"));
    EXPECT_EQ(dir.read("old.bin"), "old region");
    test::expectNothingPartialLeft(dir);
    // A name that shares its file with another gets the region in a file of
    // its own; the other name keeps what it had.
    const RunResult linked = run({"/c2", "get", "bios", "file=" + test::makeHardLinkedName(dir), "J"});
    EXPECT_EQ(linked.exitStatus, 0);
    EXPECT_GT(dir.read("out-hardlink").size(), 4u);
    test::expectHardLinkedVictimKept(dir);
}

// The controller answers a data segment short (its region ends inside
// the segment): the upload fails, the file that was there keeps its bytes
// and none is made where there was none.
TEST_F(HbaImageTools, AShortUploadFailsAndLeavesTheFileAsItWas)
{
    Json machine = flashMachine();
    hba(machine, 2)["flash"]["regions"]["5"] = hbacmd::hbasetrun::hexOf(test::randomBytes(70000, 5));
    // Discovery reads less than this of any region; the uploads read more.
    hba(machine, 2)["faults"] = Json::array({{{"function", 18}, {"part", "data"}, {"truncate", 4000}}});
    dir.write("old.bin", "old region");
    const struct {
        const char* region;
        const char* type;
        int exitStatus;
        const char* description;
        const char* logLine;
    } regions[] = {
        {"firmware", " type=0x00 ", 0x70, "Failed to upload the image \n", "data request 0x8170"},
        {"bios", " type=0x02 ", 0x70, "Failed to upload the image \n", "data request 0x8170"},
        // The NVDATA image's length is learned from the whole firmware
        // region: that read comes back short, and so does the request.
        {"nvdata", " type=0x01 ", 0x70, "Failed to Get the Length of Image.\n", "length request 0x8170"},
        {"fwbackup", " type=0x05 ", 0x70, "Failed to upload the image \n", "data request 0x8170"},
    };
    for (const auto& c : regions) {
        for (const char* name : {"none.bin", "old.bin"}) {
            SCOPED_TRACE(std::string(c.region) + " " + name);
            RunResult r = run({"/c2", "get", c.region, "file=" + dir.file(name)}, machine);
            EXPECT_EQ(r.exitStatus, c.exitStatus);
            EXPECT_EQ(r.out, "CLI Version = 001.0001.0000.0000 December 16, 2026\n"
                             "Operating system = Linux 5.14.0-sim\n"
                             "Controller = 2\n"
                             "Status = Failure\n"
                             "Description = " + std::string(c.description) + "\n\n");
            EXPECT_EQ(traced({"name=FW_UPLOAD", c.type, "short=4000"}).size(), 1u);
            EXPECT_TRUE(logged(c.logLine)) << lastLog();

            r = run({"/c2", "get", c.region, "file=" + dir.file(name), "J"}, machine);
            EXPECT_EQ(r.exitStatus, c.exitStatus);
            EXPECT_EQ(status(r)["Status"], "Failure");
            EXPECT_EQ(description(r), c.description);
        }
        EXPECT_FALSE(dir.exists("none.bin"));
        EXPECT_EQ(dir.read("old.bin"), "old region");
        test::expectNothingPartialLeft(dir);
    }
    // Without the cut every region comes whole.
    hba(machine, 2).erase("faults");
    for (const auto& c : regions) {
        SCOPED_TRACE(c.region);
        const RunResult r = run({"/c2", "get", c.region, "file=" + dir.file("whole.bin"), "J"}, machine);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_FALSE(dir.read("whole.bin").empty());
        EXPECT_TRUE(traced({"short="}).empty());
    }
    EXPECT_EQ(dir.read("whole.bin").size(), 70000u); // the backup, read last
}

TEST_F(HbaImageTools, RestartResetsTheAdapter)
{
    RunResult r = run({"/c2", "restart", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(documentAfterConsole(r)["Command Status"],
              Json::parse(R"J({"CLI Version": "001.0001.0000.0000 December 16, 2026",
                              "Operating system": "Linux 5.14.0-sim", "Controller": 2, "Status": "Success",
                              "Description": "Reset Controller successful",
                              "Detailed Status": [{"Ctrl": 2, "Property": "Adapter Restart", "Value": 0}]})J"));
    EXPECT_EQ(tracedCount({"ioctl=MPT3HARDRESET ioc=0"}), 1u);
    r = run({"/c3", "restart"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Description = Reset Controller successful\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ctrl Property        Value"), std::string::npos) << r.out;

    Json machine = flashMachine();
    hba(machine, 2)["faults"] = Json::array({{{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}}});
    r = run({"/c2", "restart", "J"}, machine);
    const Json status = documentAfterConsole(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "Reset Controller failed\n");
    EXPECT_FALSE(status.contains("Detailed Status"));
    // The driver's refusal is the library's -1: its low 8 bits.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_TRUE(logged("ITRestartCp::process retCode=-1")) << lastLog();
}

TEST_F(HbaImageTools, EraseSendsTheRegionsOption)
{
    RunResult r = run({"/c2", "erase", "perconfpage"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.find("Erasing.Please wait...\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("Description = PERCONFPAGE Erase Successful. Please reset the controller for the changes to "
                         "take effect.\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(logged("ITEraseCp::process - erase option 3"));
    EXPECT_EQ(tracedCount({"name=TOOLBOX", "tool=0 flags=0x20000000"}), 1u);

    // Options the library refuses, and any erase on the IR3 flavour.
    const struct {
        std::vector<std::string> args;
        const char* logged;
    } refused[] = {{{"/c2", "erase", "all", "excludemfg", "J"}, "erase option 6"},
                   {{"/c2", "erase", "nvsram", "J"}, "erase option 1"},
                   {{"/c3", "erase", "perconfpage", "J"}, "erase option 3"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.logged);
        r = run(c.args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), "Erase operation Failed");
        EXPECT_TRUE(logged(c.logged));
        EXPECT_EQ(tracedCount({"name=TOOLBOX", "tool=0 "}), 0u);
    }
}

TEST_F(HbaImageTools, CompareAnswersEveryComparisonWithExitStatus0)
{
    Json machine = flashMachine();
    hba(machine, 2)["subsystemVendorId"] = "0x1000";
    hba(machine, 2)["subsystemId"] = "0x3090";
    const struct {
        std::vector<std::string> args;
        int exitStatus;
        const char* status;
        const char* description;
    } cases[] = {
        {{"/c2", "compare", "firmware", "ver=24.00.00.00"}, 0, "Success", "Firmware Version check SUCCESSFUL."},
        {{"/c2", "compare", "firmware", "ver=24.00.00.01"}, 0, "Failure", "Firmware Version check FAILED."},
        {{"/c2", "compare", "bios", "ver=10.00.00.00"}, 0, "Success", "BIOS Version check SUCCESSFUL."},
        {{"/c2", "compare", "bios", "ver=10.00.00"}, 0, "Failure", "BIOS Version check FAILED."},
        {{"/c3", "compare", "bios", "ver=10.00.00.00"}, 255, "Failure", "BIOS Image Component not found."},
        {{"/c2", "compare", "ssid", "ver=0x1000:0x3090"}, 0, "Success", "Current adapter verified for SSVID:SSDID."},
        {{"/c2", "compare", "ssid", "ver=1000:3090"}, 0, "Success", "Current adapter verified for SSVID:SSDID."},
        {{"/c2", "compare", "ssid", "ver=1000"}, 0, "Failure", "SSVID:SSDID Version check Failed"},
        {{"/c2", "compare", "fwprodid", "ver=0x100"}, 255, "Failure", "Un-supported Command"},
        {{"/c3", "compare", "fwprodid", "ver=0x100"}, 0, "Success", "Firmware Product ID Version check SUCCESSFUL."},
        {{"/c3", "compare", "fwprodid", "ver=0x0200"}, 0, "Failure", "Firmware Product ID Version check FAILED."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("J");
        SCOPED_TRACE(args[2] + " " + args[3]);
        const RunResult r = run(args, machine);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(status(r)["Status"], c.status);
        EXPECT_EQ(description(r), c.description);
        // Only the product id reads the running firmware: its length, then
        // itself (the library asks the length again).
        const bool productId = args[0] == "/c3" && args[2] == "fwprodid";
        const std::vector<std::string> expected =
            productId ? std::vector<std::string>{" type=0x00 offset=0 size=0", " type=0x00 offset=0 size=0",
                                                 " type=0x00 offset=0 size=16384"}
                      : std::vector<std::string>{};
        EXPECT_EQ(uploads(" type=0x00 "), expected);
    }
}

} // namespace hba_image_tools_test
} // namespace quovarn::hbaflash

#endif
