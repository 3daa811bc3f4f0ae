// /cN download file=<package> on a simulated controller: a newer package
// streamed in 32 KiB chunks and held as pending until a restart, the
// version comparisons of each component kind, and every refusal before
// the open.

#include "tests/commands_flash/FlashRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ComponentSpec;
using test::ojson;
using test::RunResult;

const char* const kOlder =
    "The image file has older version than or same as that on the controller. The controller is not flashed";

// APP 5.310.00-4100 in package 52.31.0-5300 (3 blocks), then BIOS (1 block).
Bytes newerPackage()
{
    return test::package({{"APP ", "5.310.00-4100", {"BUILD=7", "PACKAGE=52.31.0-5300"}, 196608},
                          {"BIOS", "7.31.00.0", {}, 65536}});
}

std::vector<std::string> streamed(std::uint32_t bytes, const std::string& flashMbox)
{
    std::vector<std::string> steps = {"open " + test::FlashRun::word0(bytes)};
    for (std::uint32_t at = 0; at < bytes; at += 32768)
        steps.push_back("download " + test::FlashRun::word0(at) + " " +
                        std::to_string(bytes - at < 32768 ? bytes - at : 32768));
    steps.push_back("info");
    steps.push_back("flash " + flashMbox);
    return steps;
}

class CtrlFlash : public test::FlashRun {};

TEST_F(CtrlFlash, NewerPackageIsStreamedAndPendingUntilTheRestart)
{
    const Bytes pkg = newerPackage();
    RunResult r = download(pkg, {"J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"],
              "F/W Flash Completed. Please reboot the system for the changes to take effect");
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"({"Current package version": "52.30.0-5220", "New package version": "52.31.0-5300"})"));
    EXPECT_EQ(transfer(), streamed(262144, word0(0)));
    EXPECT_EQ(field(flashedImage(), "hash"), hash(test::fnv1a(pkg))) << flashedImage();
    // With J the progress lines stay off the JSON text.
    EXPECT_NE(r.err.find("\r95 %  Download Completed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\rDownload Completed.     \n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Flashing image to adapter...\n"), std::string::npos) << r.err;

    r = again({"/c0", "show", "all", "J"});
    ojson data = document(r)["Response Data"];
    EXPECT_EQ(data["Pending Images in Flash"]["Details"],
              ojson::parse(R"([{"Name": "Firmware Version", "Version": "5.310.00-4100"},
                               {"Name": "Bios Version", "Version": "7.31.00.0"}])"));
    EXPECT_EQ(data["Version"]["Firmware Package Build"], "52.30.0-5220");

    r = again({"/c0", "restart", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    r = again({"/c0", "show", "all", "J"});
    data = document(r)["Response Data"];
    EXPECT_EQ(data["Pending Images in Flash"]["Image name"], "No pending images");
    EXPECT_EQ(data["Version"]["Firmware Package Build"], "52.31.0-5300");
    EXPECT_EQ(data["Version"]["Firmware Version"], "5.310.00-4100");

    // The same package again is no longer newer.
    r = again({"/c0", "download", "file=" + dir.file("fw.rom"), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], kOlder);
    EXPECT_FALSE(opened());
}

TEST_F(CtrlFlash, TextOutputAndResetNowMakeTheImageRunningAtOnce)
{
    const Bytes pkg = newerPackage();
    RunResult r = download(pkg, {"ResetNow"}, "\"adpOp2ResetNow\": 1");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("\rDownload Completed.     \nFlashing image to adapter...\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = F/W Flash Completed.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("New package version"), std::string::npos) << r.out;
    EXPECT_EQ(transfer(), streamed(262144, word0(1)));

    r = again({"/c0", "show", "all", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Version"]["Firmware Package Build"], "52.31.0-5300");
    EXPECT_EQ(document(r)["Response Data"]["Pending Images in Flash"]["Image name"], "No pending images");

    // Without online update on the controller ResetNow is refused.
    r = download(pkg, {"ResetNow", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Online FW update not supported");
    EXPECT_FALSE(opened());
}

TEST_F(CtrlFlash, FirmwareVersionIsComparedWithoutAPackageVersion)
{
    // A controller without a package version compares the APP versions.
    const std::string noPackage = "\"packageVersion\": \"\"";
    RunResult r = download(test::package({{"APP ", "5.300.10-4011", {}, 65536}}), {"J"}, noPackage);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"({"Current FW version": "5.300.02-4011", "New FW version": "5.300.10-4011"})"));

    for (const char* version : {"5.300.02-4011", "5.300.2-4010", "5.30.99-9999"}) {
        r = download(test::package({{"APP ", version, {}, 65536}}), {"J"}, noPackage);
        EXPECT_EQ(r.exitStatus, 255) << version;
        EXPECT_EQ(status(r)["Description"], kOlder) << version;
        EXPECT_FALSE(opened()) << version;
    }
    // noverchk flashes it and shows no versions; nosigchk alone still compares.
    r = download(test::package({{"APP ", "5.300.02-4011", {}, 65536}}), {"noverchk", "J"}, noPackage);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_FALSE(document(r).contains("Response Data"));
    r = download(test::package({{"APP ", "5.300.02-4011", {}, 65536}}), {"nosigchk", "J"}, noPackage);
    EXPECT_EQ(status(r)["Description"], kOlder);
}

TEST_F(CtrlFlash, CpldImageIsComparedOnItsRevision)
{
    const std::string cpld = "\"adpOp3CpldUpdate\": 1, \"hwUpgradableCpld\": 1, \"cpldVersion\": \"CP100-05\"";
    auto cpldImage = [](const char* version) {
        return test::package({{"BTBL", "12.05.00.00", {}, 65536}, {"CPLD", version, {}, 65536}});
    };
    RunResult r = download(cpldImage("CP100-06"), {"J"}, cpld);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"({"Current FW version": "CP100-05", "New FW version": "CP100-06"})"));

    const struct {
        const char* version;
        std::string info;
        const char* description;
    } refused[] = {
        {"CP100-05", cpld, kOlder},
        {"CP100-04", cpld, kOlder},
        {"CP200-09", cpld, "The Image basePart number and controller basePart are different"},
        {"CP100", cpld, "The Image does not have basePart number revision number"},
        {"CP100-09", "\"adpOp3CpldUpdate\": 1, \"cpldVersion\": \"CP100-05\"",
         "UpgradableCPLD is not supported on this controller"},
    };
    for (const auto& c : refused) {
        r = download(cpldImage(c.version), {"J"}, c.info);
        EXPECT_EQ(r.exitStatus, 255) << c.version;
        EXPECT_EQ(status(r)["Description"], c.description) << c.version;
        EXPECT_FALSE(opened()) << c.version;
    }
    // Not compared: with force, with the check switched off, or when the
    // CPLD is not the last component.
    r = download(cpldImage("CP100-04"), {"J"}, cpld + ", \"adpOp3NoCpldBasePartCheck\": 1");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    r = download(cpldImage("CP100-04"), {"force", "J"}, cpld + ", \"adpOp3ForceFlash\": 1");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(transfer().back(), "flash " + word0(0x100));
    r = download(test::package({{"CPLD", "CP100-04", {}, 65536}, {"BTBL", "12.05.00.00", {}, 65536}}), {"J"}, cpld);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
}

TEST_F(CtrlFlash, EnergyPackModuleInAPackageIsComparedWithTheDesignRecord)
{
    const std::string pack = "\"energyPack\": {\"type\": \"BBU\", \"moduleVersion\": \"41023.05\"}";
    auto tmmc = [](const char* version) { return test::package({{"TMMC", version, {}, 65536}}); };
    // Equal module versions are flashed; only an older one is refused.
    RunResult r = download(tmmc("41023.05"), {"J"}, "", pack);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"({"Current FW version": "41023.05", "New FW version": "41023.05"})"));
    r = download(tmmc("41022.09"), {"J"}, "", pack);
    EXPECT_EQ(status(r)["Description"], kOlder);
    EXPECT_FALSE(opened());
    // A type-1 file need not fill whole 64 KiB blocks: 100000 bytes go in
    // four chunks, the last of 1696 bytes.
    r = download(test::package({{"TMMC", "41023.07", {}, 100000}}), {"fwtype=1", "J"}, "", pack);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(transfer(), streamed(100000, word0(0)));
    r = download(test::package({{"TMMC", "41023.07", {}, 100000}}), {"J"}, "", pack);
    EXPECT_EQ(r.exitStatus, 17);

    r = download(tmmc("41023.06"), {"J"});
    EXPECT_EQ(r.exitStatus, 34) << r.out;
    EXPECT_EQ(status(r)["Description"], "Get BBU Design Information Failed");
}

TEST_F(CtrlFlash, BoardMicrocontrollerComponentIsSentFromItsOwnPlace)
{
    const std::string psoc = "\"adpOp5PsocUpdate\": 1, \"hwUpgradablePsoc\": 1, \"adpOp5PsocPartInfo\": 1, "
                             "\"psocPartNumber\": \"222-0001\", \"psocFwVersion\": 3";
    auto board = [](const char* fw, const char* secondPart) {
        return test::package({{"APP ", "5.310.00-4100", {"PACKAGE=52.31.0-5300"}, 65536},
                              {"PBLP", "b1", {"BASE_PART_NUMBER=111", "FW=9"}, 65536},
                              {"PBLP", "b2", {"FWX=1", std::string("BASE_PART_NUMBER=") + secondPart,
                                              std::string("FW=") + fw}, 131072}});
    };
    const Bytes pkg = board("4", "222");
    RunResult r = download(pkg, {"J"}, psoc);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(transfer(), streamed(131072, word0(0)));
    EXPECT_EQ(field(flashedImage(), "hash"), hash(test::fnv1a(pkg, 131072))) << flashedImage();
    EXPECT_EQ(field(flashedImage(), "code"), "PBLP");

    const struct {
        const char* fw;
        const char* part;
        std::string info;
        const char* description;
    } refused[] = {
        {"3", "222", psoc,
         "The image file has PSOC version which is same as that on the controller. The PSOC image is not flashed."},
        {"2", "222", psoc,
         "Critical! The image file has PSOC version which is less than that on the controller. The PSOC image is "
         "not flashed."},
        {"4", "333", psoc, "Controller base part number does not match with the image Base part number"},
        {"4", "222", "\"adpOp5PsocUpdate\": 1", "Controller does not support PSOC Upgrade"},
        {"4", "222", "\"adpOp5PsocUpdate\": 1, \"hwUpgradablePsoc\": 1, \"psocPartNumber\": \"222\"",
         "Controller does not support PSOC Part Information"},
    };
    for (const auto& c : refused) {
        r = download(board(c.fw, c.part), {"J"}, c.info);
        EXPECT_EQ(r.exitStatus, 255) << c.fw << c.part;
        EXPECT_EQ(status(r)["Description"], c.description) << c.fw << c.part;
        EXPECT_FALSE(opened()) << c.fw << c.part;
    }
}

TEST_F(CtrlFlash, CraftedAndTruncatedImagesAreRefusedBeforeTheOpen)
{
    ComponentSpec app{"APP ", "5.310.00-4100", {"PACKAGE=52.31.0-5300"}, 65536};
    auto with = [&app](auto change) {
        ComponentSpec c = app;
        change(c);
        return test::package({c});
    };
    Bytes longer = test::package({app, {"BIOS", "7.31.00.0", {}, 65536}});
    test::put32(longer, 65536 + 24, 196608); // the last component claims more than the file holds
    Bytes truncated = newerPackage();
    truncated.resize(100000);
    const std::string invalid = "The image file is invalid!!!";
    const struct {
        const char* what;
        Bytes image;
        std::vector<std::string> words;
        int exitStatus;
        std::string description;
    } cases[] = {
        {"truncated", truncated, {}, 17, "Failed to validate Image file "},
        {"past the end", longer, {}, 255, invalid},
        {"short length", with([](ComponentSpec& c) { c.lengthField = 16; }), {}, 255, invalid},
        {"zero length", with([](ComponentSpec& c) { c.lengthField = 0; }), {}, 255, invalid},
        {"unknown signature", with([](ComponentSpec& c) { c.signature = "ZQ77"; }), {}, 255, invalid},
        {"random", test::randomBytes(131072, 7), {}, 255, invalid},
        {"environment past the component", with([](ComponentSpec& c) { c.envField = 65534; }), {}, 255, invalid},
        {"environment count too big", with([](ComponentSpec& c) { c.envCountField = 0x7FFFFFF0; }), {}, 255, invalid},
        {"version outside the header", with([](ComponentSpec& c) { c.versionField = 2000; c.env = {}; }), {}, 255,
         invalid},
        {"another controller's signature", with([](ComponentSpec& c) { c.signature = "QVA1"; }), {}, 255,
         "checkword not matched. Image file is invalid!!!"},
        {"older package", test::package({{"APP ", "5.310.00-4100", {"PACKAGE=52.30.0-5219"}, 65536}}), {}, 255,
         kOlder},
        {"equal package", test::package({{"APP ", "5.310.00-4100", {"PACKAGE=52.30.0-5220"}, 65536}}), {}, 255,
         kOlder},
        {"firmware type", newerPackage(), {"fwtype=7"}, 255, "Invalid FW Type"},
        {"HBA option", newerPackage(), {"bios"}, 255, "Un-supported command"},
        {"master boot block", newerPackage(), {"fwtype=3"}, 255, "Unsupported Command."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c0", "download"};
        if (c.words == std::vector<std::string>{"bios"})
            args.push_back("bios");
        args.push_back("file=" + image(c.image));
        for (const std::string& w : c.words)
            if (w != "bios")
                args.push_back(w);
        args.push_back("J");
        RunResult r = run({controller()}, args);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << c.what;
        EXPECT_EQ(status(r)["Description"].get<std::string>().rfind(c.description, 0), 0u)
            << c.what << " " << status(r)["Description"];
        EXPECT_FALSE(opened()) << c.what;
        EXPECT_EQ(flashedImage(), "") << c.what;
    }
    // A missing file is refused by its size.
    RunResult r = run({controller()}, {"/c0", "download", "file=" + dir.file("none.rom"), "J"});
    EXPECT_EQ(r.exitStatus, 17);
    EXPECT_EQ(status(r)["Description"], "Failed to validate Image file " + dir.file("none.rom"));
}

TEST_F(CtrlFlash, PackagesThatAreNoRegularFileAreRefusedAtOnce)
{
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        timeoutSeconds = test::kHostileRunSeconds;
        // Firmware type 0 needs the size first; type 1 opens the file.
        RunResult r = run({controller()}, {"/c0", "download", "file=" + path, "J"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 17);
        EXPECT_EQ(status(r)["Description"], "Failed to validate Image file " + path);
        EXPECT_TRUE(writeRequests().empty());
        r = again({"/c0", "download", "file=" + path, "fwtype=1", "J"});
        ASSERT_FALSE(r.timedOut);
        // A file larger than the controller's flash fails validation.
        if (what == std::string("a 5 GiB sparse file")) {
            EXPECT_EQ(r.exitStatus, 17);
            EXPECT_EQ(status(r)["Description"], "Failed to validate Image file " + path);
        } else {
            EXPECT_EQ(r.exitStatus, 255);
            EXPECT_EQ(status(r)["Description"], "Image file " + path + " open failed");
        }
        EXPECT_TRUE(writeRequests().empty());
    }
}

} // namespace
} // namespace quovarn

#endif
