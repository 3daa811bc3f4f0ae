// /cN download file= on the HBAs of the bundled machine through
// quovarn-sim: images built for them flashed whole with the flash
// request's parameters, the version and no-reset rules, the images and
// files refused before the request, the library's answers, and the IR3
// flavour's reset after a flash.

#include "tests/commands_flash/HbaFlashRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace hba_flash_test {

class HbaFlash : public HbaFlashRun {
protected:
    // The flash request's parameter bytes 0-4 and data size, as logged.
    static std::string request(const char* bytes, std::size_t size)
    {
        return std::string("flash request: parameters ") + bytes + " data size " + std::to_string(size);
    }
    // A package of the entries whose version (bytes 15 and 14) is given,
    // its byte sum made 0 again.
    static img::Bytes versionedPackage(std::vector<img::PackageEntry> entries, std::uint8_t major,
                                       std::uint8_t minor)
    {
        img::PackageRecipe p;
        p.entries = std::move(entries);
        img::Bytes b = img::package(p);
        b[15] = major;
        b[14] = minor;
        b[0x37] = 0;
        std::uint8_t sum = 0;
        for (std::uint8_t v : b)
            sum = static_cast<std::uint8_t>(sum + v);
        b[0x37] = static_cast<std::uint8_t>(0 - sum);
        return b;
    }
    std::size_t downloads() const { return tracedCount({"name=FW_DOWNLOAD"}); }
    std::size_t resets() const { return tracedCount({"ioctl=MPT3HARDRESET"}); }
    std::string firmwareOf(int n)
    {
        const RunResult r = next({"/c" + std::to_string(n), "show", "J"});
        return documentAfterConsole(r)["Response Data"]["FW Version"].get<std::string>();
    }
};

TEST_F(HbaFlash, AnItImageOfANewerMajorIsFlashedWholeAndRunsAfterTheReset)
{
    const img::Bytes image = firmwareImage(2, "25.00.00.00");
    const RunResult r = run({"/c2", "download", "file=" + write(image, "it.bin")});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The progress line comes before the document, on standard output.
    EXPECT_EQ(r.out.find("Downloading image.Please wait...\n\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Firmware Flash Successful\n"), std::string::npos) << r.out;
    EXPECT_TRUE(logged(request("0 0 0 0 0", image.size()))) << lastLog();
    const auto segments = traced({"name=FW_DOWNLOAD"});
    ASSERT_FALSE(segments.empty());
    for (const std::string& s : segments)
        EXPECT_NE(s.find(" total=" + std::to_string(image.size()) + " "), std::string::npos) << s;
    // The library resets the IT flavour's controller itself.
    EXPECT_EQ(resets(), 1u);
    EXPECT_EQ(firmwareOf(2), "25.00.00.00");
}

TEST_F(HbaFlash, AnOlderMajorNeedsNoverchkAndThenRefusesNoreset)
{
    const std::string file = write(firmwareImage(2, "23.00.00.00"), "old.bin");
    RunResult r = run({"/c2", "download", "file=" + file, "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r),
              "The image file has older version than that of the controller. The firmware is not flashed.");
    EXPECT_EQ(downloads(), 0u);

    // Downgrading: byte 1 is the IR3 flavour's; JSON keeps the progress line
    // off its standard output.
    r = run({"/c2", "download", "file=" + file, "noverchk", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(Json::parse(r.out)["Controllers"][0]["Command Status"]["Description"], "Firmware Flash Successful");
    EXPECT_NE(r.err.find("Downloading image.Please wait..."), std::string::npos);
    EXPECT_TRUE(logged(request("0 0 0 0 0", 16384))) << lastLog();
    EXPECT_GT(downloads(), 0u);

    r = run({"/c2", "download", "file=" + file, "noverchk", "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "noreset option is not allowed during firmware downgrade");
    EXPECT_EQ(downloads(), 0u);
}

TEST_F(HbaFlash, PackagesCompareTheirVersionBytesAndNvdataGuardsNoreset)
{
    // The package version of the IT HBA is 24.00: byte 15 major, 14 minor.
    const auto package = [](std::uint8_t major, std::uint8_t minor) {
        return versionedPackage({{1, firmwareImage(2, "25.00.00.00"), {}, {}}}, major, minor);
    };
    const std::string older = write(package(23, 9), "older.pkg");
    RunResult r = run({"/c2", "download", "file=" + older, "J"});
    EXPECT_EQ(description(r),
              "The image file has older version than that of the controller. The firmware is not flashed.");
    r = run({"/c2", "download", "file=" + older, "noreset", "J"});
    EXPECT_EQ(description(r), "noreset option is not allowed during package downgrade.");
    EXPECT_EQ(downloads(), 0u);
    const img::Bytes newer = package(24, 1);
    r = run({"/c2", "download", "file=" + write(newer, "newer.pkg"), "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Firmware Flash Successful");
    EXPECT_TRUE(logged(request("0 0 1 0 0", newer.size()))) << lastLog();
    EXPECT_GT(downloads(), 0u);

    // The same major with an NVDATA older than the controller's 05.01.
    const std::string sameMajor = write(firmwareImage(2, "24.00.00.00", "05.00.00.00"), "same.bin");
    r = run({"/c2", "download", "file=" + sameMajor, "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "NVDATA mismatch found.noreset option is not allowed");
    EXPECT_EQ(downloads(), 0u);
    r = run({"/c2", "download", "file=" + write(firmwareImage(2, "24.00.00.00", "05.01.00.00"), "same.bin"),
             "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(logged(request("0 0 1 0 0", 16384))) << lastLog();
}

TEST_F(HbaFlash, ImagesAndFilesRefusedBeforeTheRequest)
{
    img::Bytes badSum = legacyImage("25.00.00.00");
    badSum[100] ^= 0x40;
    // A version block whose offset (word 24) lies beyond the file.
    img::Bytes farBlock = firmwareImage(2, "25.00.00.00");
    img::putLe(farBlock, 24, farBlock.size() - 40, 4);
    img::PackageRecipe p;
    p.entries.push_back({1, firmwareImage(2, "25.00.00.00"), {}, {}});
    img::Bytes brokenPackage = img::package(p);
    brokenPackage[brokenPackage.size() - 1] ^= 1;
    const struct {
        int ctrl;
        img::Bytes image;
        std::vector<std::string> words;
        const char* description;
    } cases[] = {
        {3, img::package(p), {}, "Unsupported image."},
        {2, badSum, {}, "The image checksum is invalid."},
        {2, brokenPackage, {}, "The image checksum is invalid."},
        {3, firmwareImage(2, "25.00.00.00"), {}, "The image signature is invalid."},
        {3, legacyImage("25.00.00.00"), {}, "The image signature is invalid."},
        {2, firmwareImage(3, "25.00.00.00"), {}, "The image signature is invalid."},
        {2, farBlock, {}, "The image signature is invalid."},
        {2, img::Bytes{0x42, 0x00, 0x00}, {}, "The image signature is invalid."},
        {2, img::Bytes{}, {}, "File read failed."},
        {2, firmwareImage(2, "25.00.00.00"), {"forcehcb"}, "ForceHCB option is unsupported in this platform."},
        {3, firmwareImage(3, "25.00.00.00"), {"forcehcb"}, "ForceHCB option is unsupported."},
        {2, firmwareImage(2, "25.00.00.00"), {"cpld"}, "CPLD download is un-supported"},
        {3, firmwareImage(3, "25.00.00.00"), {"cpld"}, "CPLD download is un-supported"},
    };
    // The words after the file that the grammar accepts before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<std::string> args = {"/c" + std::to_string(c.ctrl), "download"};
        const bool leading = !c.words.empty() && c.words[0] == "cpld";
        if (leading)
            args.push_back("cpld");
        args.push_back("file=" + write(c.image, "image.bin"));
        if (!leading)
            args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("J");
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), c.description);
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(downloads(), 0u);
        EXPECT_FALSE(logged("flash request:"));
    }
    // A name that is no regular file.
    for (const std::string& name : {dir.file("missing.bin"), dir.path()}) {
        const RunResult r = run({"/c2", "download", "file=" + name, "J"});
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), "\nFile doesn't exists or not a regular file. Name " + name + ".\n\n");
    }
}

// The image controller 2 runs, as get firmware writes it, damaged: the
// library refuses every copy before the first download segment, and the
// copy itself flashes.
TEST_F(HbaFlash, DamagedCopiesOfTheRunningImageAreRefusedBeforeAnyDownload)
{
    ASSERT_EQ(run({"/c2", "get", "firmware", "file=" + dir.file("own.bin")}).exitStatus, 0);
    const std::string text = dir.read("own.bin");
    const img::Bytes own(text.begin(), text.end());
    const std::size_t app = img::getLe(own, 0x18, 4);
    ASSERT_EQ(img::getLe(own, app + 0x10, 4), img::kSigApp);
    img::Bytes flipped = own;
    flipped[app + 0x1000] ^= 0x01;
    img::Bytes longer = own;
    img::putLe(longer, app + 0x18, own.size() - app + 0x100, 4);
    img::setComponentCrc(longer, app);
    img::Bytes junk = own;
    junk.insert(junk.end(), 16, 0xA5);
    img::Bytes twice = own;
    twice.insert(twice.end(), own.begin(), own.end());
    const struct {
        const char* name;
        img::Bytes image;
        int exitStatus;
        const char* description;
    } cases[] = {
        {"cut to 5/16", img::Bytes(own.begin(), own.begin() + own.size() * 5 / 16), 0x11, "Invalid Flash Image Size"},
        {"a byte of the firmware component flipped", flipped, 0x09, "Invalid Flash Image Check Sum"},
        {"the firmware component's size", longer, 0x11, "Invalid Flash Image Size"},
        {"junk appended", junk, 0x11, "Invalid Flash Image Size"},
        {"written twice", twice, 0x11, "Invalid Flash Image Size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "file=" + write(c.image, "damaged.bin");
        RunResult r = run({"/c2", "download", file});
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(r.out, "Downloading image.Please wait...\n\n"
                         "CLI Version = 001.0001.0000.0000 December 16, 2026\n"
                         "Operating system = Linux 5.14.0-sim\n"
                         "Controller = 2\n"
                         "Status = Failure\n"
                         "Description = " + std::string(c.description) + "\n\n");
        // The request reached the library, which sent no segment.
        EXPECT_TRUE(logged(request("0 0 0 0 0", c.image.size()))) << lastLog();
        EXPECT_EQ(downloads(), 0u);
        EXPECT_EQ(resets(), 0u);

        r = run({"/c2", "download", file, "J"});
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(r.err, "Downloading image.Please wait...\n\n");
        EXPECT_EQ(Json::parse(r.out), Json::parse(R"J({"Controllers": [{"Command Status": {
                      "CLI Version": "001.0001.0000.0000 December 16, 2026",
                      "Operating system": "Linux 5.14.0-sim", "Controller": 2, "Status": "Failure",
                      "Description": ")J" + std::string(c.description) + R"J("}}]})J"));
        EXPECT_EQ(downloads(), 0u);
    }
    const RunResult r = run({"/c2", "download", "file=" + dir.file("own.bin"), "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Firmware Flash Successful");
    EXPECT_GT(downloads(), 0u);
}

// Controller 3's running image, as get firmware writes it, is an image the
// IR3 download takes; damaged copies are refused before any segment.
TEST_F(HbaFlash, TheIr3ImageRoundTripsThroughGetAndDownload)
{
    ASSERT_EQ(run({"/c3", "get", "firmware", "file=" + dir.file("own.bin")}).exitStatus, 0);
    const std::string text = dir.read("own.bin");
    const img::Bytes own(text.begin(), text.end());
    RunResult r = run({"/c3", "download", "file=" + dir.file("own.bin"), "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Firmware Flash Successful");
    EXPECT_TRUE(logged(request("0 0 0 0 0", own.size()))) << lastLog();
    EXPECT_GT(downloads(), 0u);
    EXPECT_EQ(resets(), 1u);
    EXPECT_EQ(firmwareOf(3), "24.00.00.00");

    img::Bytes zeros = own;
    zeros.insert(zeros.end(), 64, 0);
    r = run({"/c3", "download", "file=" + write(zeros, "zeros.bin")});
    EXPECT_EQ(r.exitStatus, 0x11);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Invalid Flash Image Size\n"), std::string::npos) << r.out;
    EXPECT_EQ(downloads(), 0u);
    EXPECT_EQ(resets(), 0u);
    // A copy cut after its last non-zero word still sums to 0.
    r = run({"/c3", "download", "file=" + write(img::Bytes(own.begin(), own.begin() + own.size() * 5 / 16), "cut.bin"),
             "J"});
    EXPECT_EQ(r.exitStatus, 0x11);
    EXPECT_EQ(description(r), "Invalid Flash Image Size");
    EXPECT_EQ(downloads(), 0u);
    // A flipped byte breaks the sum, which the tool checks itself.
    img::Bytes flipped = own;
    flipped[0x200] ^= 0x01;
    r = run({"/c3", "download", "file=" + write(flipped, "flipped.bin"), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "The image checksum is invalid.");
    EXPECT_FALSE(logged("flash request:"));
    EXPECT_EQ(downloads(), 0u);
}

// A package whose firmware component (type 0) is listed first: the
// library flashes in table order, so an option ROM behind it with a wrong
// checksum must be found before the firmware goes and the controller is
// reset.
TEST_F(HbaFlash, APackagesOptionRomWithAWrongChecksumStopsTheFirmwareBeforeIt)
{
    // The package version 25.00 (bytes 15 and 14) is newer than the HBA's.
    const auto package = [](std::vector<img::PackageEntry> entries) {
        return versionedPackage(std::move(entries), 25, 0);
    };
    const auto rom = [](std::uint8_t code) {
        return img::romSet({{code, 0x00E6, img::versionWord("11.00.00.00"), 2, false, 3, ""}});
    };
    const auto badCrc = [](img::Bytes component) {
        component[0x300] ^= 0x01;
        return component;
    };
    const img::Bytes firmware = firmwareImage(2, "25.00.00.00");
    img::Bytes region = img::romSet({{img::kCodeX86, 0x00E6, img::versionWord("11.00.00.00"), 2, false, 3, ""},
                                     {img::kCodeEfi, 0x00E6, img::versionWord("11.00.00.01"), 2, false, 3, ""},
                                     {img::kCodeFcode, 0x00E6, img::versionWord("04.01.02.03"), 2, false, 3, ""}});
    img::Bytes badSum = rom(img::kCodeX86);
    badSum[0x300] ^= 0x01;
    const struct {
        const char* name;
        img::Bytes package;
        int exitStatus;
        const char* description;
    } cases[] = {
        {"x86 BIOS", package({{0, firmware, {}, {}}, {2, badCrc(img::biosComponent(rom(img::kCodeX86))), {}, {}}}),
         0x09, "Invalid Flash Image Check Sum"},
        {"EFI BIOS", package({{0, firmware, {}, {}}, {3, badCrc(img::biosComponent(rom(img::kCodeEfi))), {}, {}}}),
         0x09, "Invalid Flash Image Check Sum"},
        {"EFI BIOS of type 4",
         package({{0, firmware, {}, {}}, {4, badCrc(img::biosComponent(rom(img::kCodeEfi))), {}, {}}}), 0x09,
         "Invalid Flash Image Check Sum"},
        {"FCode", package({{0, firmware, {}, {}}, {5, badCrc(img::biosComponent(rom(img::kCodeFcode))), {}, {}}}),
         0x09, "Invalid Flash Image Check Sum"},
        {"whole BIOS region", package({{0, firmware, {}, {}}, {6, badCrc(img::biosComponent(region)), {}, {}}}), 0x09,
         "Invalid Flash Image Check Sum"},
        // A bare ROM behind the legacy form is summed byte by byte.
        {"bare x86 BIOS", package({{0, legacyImage("25.00.00.00"), {}, {}}, {2, badSum, {}, {}}}), 0x0D,
         "Invalid Flash Image BIOS Check Sum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run({"/c2", "download", "file=" + write(c.package, "package.bin"), "J"});
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(description(r), c.description);
        // The package reached the library, which sent nothing.
        EXPECT_TRUE(logged(request("0 0 0 0 0", c.package.size()))) << lastLog();
        EXPECT_EQ(downloads(), 0u);
        EXPECT_EQ(resets(), 0u);
        EXPECT_EQ(firmwareOf(2), "24.00.00.00");
    }
    // With the right checksums both components go, in table order, and
    // the controller is reset once. A legacy image goes onto an HBA that
    // runs one.
    Json legacy = flashMachine();
    hba(legacy, 2)["flash"]["regions"]["1"] = hbacmd::hbasetrun::hexOf(legacyImage("24.00.00.00"));
    const struct {
        img::Bytes package;
        Json machine;
    } good[] = {
        {package({{0, firmware, {}, {}}, {2, img::biosComponent(rom(img::kCodeX86)), {}, {}}}), flashMachine()},
        {package({{0, legacyImage("25.00.00.00"), {}, {}}, {2, rom(img::kCodeX86), {}, {}}}), legacy},
    };
    for (const auto& g : good) {
        const RunResult r = run({"/c2", "download", "file=" + write(g.package, "package.bin"), "J"}, g.machine);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(description(r), "Firmware Flash Successful");
        std::vector<std::string> types;
        for (const std::string& l : traced({"name=FW_DOWNLOAD", "flags=0x01"}))
            types.push_back(l.substr(l.find("type="), 9));
        EXPECT_EQ(types, (std::vector<std::string>{"type=0x01", "type=0x02"}));
        EXPECT_EQ(resets(), 1u);
    }
}

// A package goes image by image, its firmware last: a failure at the
// firmware leaves the BIOS region it wrote before, and the failure says so
// beside its own answer, in J and text. The fault hits the write or the
// request after the BIOS region's download.
TEST_F(HbaFlash, AFailureAfterAPackagesBiosRegionWasWrittenSaysItWasWritten)
{
    const img::Bytes firmware = firmwareImage(2, "25.00.00.00");
    const img::Bytes region = img::romSet({{img::kCodeX86, 0x00E6, img::versionWord("11.00.00.00"), 2, false, 3, ""},
                                           {img::kCodeEfi, 0x00E6, img::versionWord("11.00.00.01"), 2, false, 3, ""}});
    const std::string file =
        "file=" + write(versionedPackage({{1, firmware, {}, {}}, {6, img::biosComponent(region), {}, {}}}, 25, 0),
                        "package.bin");
    // The firmware steps begin with an upload of the flashed firmware: the
    // uploads of the IT HBA before the BIOS region's download.
    RunResult r = run({"/c2", "download", file, "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::size_t uploads = 0;
    for (const std::string& l : traced({"mpi ioc=0 "})) {
        if (l.find("name=FW_DOWNLOAD") != std::string::npos)
            break;
        uploads += l.find("name=FW_UPLOAD") != std::string::npos ? 1 : 0;
    }
    const std::string written = "The flash wrote the BIOS region image.";
    const struct {
        const char* name;
        Json fault;
        int exitStatus;
        const char* description;
        Json rows;
        std::size_t firmwareSegments; // of the firmware's download
    } cases[] = {
        {"the firmware's download refused", {{"function", 9}, {"skip", 1}, {"iocStatus", 7}}, 255, "Flash failed.",
         Json::array({{{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", 0x4007}, {"ErrMsg", written}}}), 1},
        {"the upload that begins the firmware's steps refused",
         {{"function", "0x12"}, {"skip", uploads}, {"times", 1}, {"iocStatus", 7}}, 255, "Flash failed.",
         Json::array({{{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", 0x4007}, {"ErrMsg", written}}}), 0},
        {"the reset after the firmware's download refused", {{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}}, 0x57,
         "The firmware image is written but not active: the controller reset failed.",
         Json::array({{{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", 0x8157},
                       {"ErrMsg", "Reset controller failed. Please restart the system."}},
                      {{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", 0x8157}, {"ErrMsg", written}}}),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json machine = flashMachine();
        hba(machine, 2)["faults"] = Json::array({c.fault});
        r = run({"/c2", "download", file, "J"}, machine);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(description(r), c.description);
        EXPECT_EQ(status(r)["Detailed Status"], c.rows);
        // The BIOS region went whole before the firmware's turn.
        const std::vector<std::string> downloads = traced({"name=FW_DOWNLOAD"});
        ASSERT_FALSE(downloads.empty());
        EXPECT_NE(downloads[0].find("type=0x02 offset=0 size=2304 total=2304 flags=0x01 iocstatus=0x0000 committed"),
                  std::string::npos)
            << downloads[0];
        std::size_t firmwareSegments = 0;
        for (const std::string& l : downloads)
            firmwareSegments += l.find(" type=0x01 ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(firmwareSegments, c.firmwareSegments);
        // The next run shows the new BIOS images and the old firmware.
        const Json version = documentAfterConsole(next({"/c2", "show", "all", "J"}))["Response Data"]["Version"];
        EXPECT_EQ(version["Bios Version"], "11.00.00.00_11.00.00.01");
        EXPECT_EQ(version["Firmware Version"], "24.00.00.00");
    }
    // Two option ROMs written before the refused firmware are both named.
    const auto rom = [](std::uint8_t code) {
        return img::romSet({{code, 0x00E6, img::versionWord("11.00.00.00"), 2, false, 3, ""}});
    };
    const std::string twoRoms =
        "file=" + write(versionedPackage({{1, firmware, {}, {}}, {2, rom(img::kCodeX86), {}, {}},
                                          {3, rom(img::kCodeEfi), {}, {}}},
                                         25, 0),
                        "roms.bin");
    r = run({"/c2", "download", twoRoms, "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::size_t romSegments = 0;
    for (const std::string& l : traced({"name=FW_DOWNLOAD"}))
        romSegments += l.find(" type=0x02 ") != std::string::npos ? 1 : 0;
    ASSERT_EQ(romSegments, 2u);
    Json refused = flashMachine();
    hba(refused, 2)["faults"] = Json::array({{{"function", 9}, {"skip", romSegments}, {"iocStatus", 7}}});
    r = run({"/c2", "download", twoRoms, "J"}, refused);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({{{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", 0x4007},
                            {"ErrMsg", "The flash wrote the x86 BIOS and EFI BIOS images."}}}));
    // The text form: the row under the description.
    Json machine = flashMachine();
    hba(machine, 2)["faults"] = Json::array({cases[0].fault});
    r = run({"/c2", "download", file}, machine);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Status = Failure\n"
                         "Description = Flash failed.\n\n"
                         "Detailed Status :\n"
                         "===============\n\n"
                         "---------------------------------------------------------\n"
                         "Ctrl Status ErrCd ErrMsg                                 \n"
                         "---------------------------------------------------------\n"
                         "   2 Failed 16391 The flash wrote the BIOS region image. \n"
                         "---------------------------------------------------------\n"),
              std::string::npos)
        << r.out;
}

TEST_F(HbaFlash, TheLibrarysAnswersAsDescriptionsAndExitStatuses)
{
    const std::string file = write(firmwareImage(2, "25.00.00.00"), "it.bin");
    const struct {
        const char* fault;
        int exitStatus;
        const char* status;
        const char* description;
    } cases[] = {
        {R"({"function": 9, "iocLogInfo": "0x30010412"})", 0, "Success",
         "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect"},
        {R"({"function": 9, "iocStatus": 2})", 2, "Failure", "Controller is busy. Please retry after sometime"},
        {R"({"function": 9, "iocStatus": 7})", 255, "Failure", "Flash failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Json machine = flashMachine();
        hba(machine, 2)["faults"] = Json::array({Json::parse(c.fault)});
        const RunResult r = run({"/c2", "download", "file=" + file, "J"}, machine);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(status(r)["Status"], c.status);
        EXPECT_EQ(description(r), c.description);
    }
}

// The IT flavour resets the controller itself once the image is written:
// a reset the driver refuses leaves the image written but not running,
// which is neither a success nor a failed flash.
TEST_F(HbaFlash, AnItImageWrittenWhoseResetFailsIsReportedNotActive)
{
    Json machine = flashMachine();
    hba(machine, 2)["faults"] = Json::array({{{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}}});
    const struct {
        const char* name;
        img::Bytes image;
        std::size_t resets;
    } cases[] = {
        {"a newer image", firmwareImage(2, "25.00.00.00"), 1},
        // An older NVDATA: the library's downgrade erases, writes, resets,
        // and resets again once the manufacturing pages are back.
        {"an NVDATA downgrade", firmwareImage(2, "25.00.00.00", "05.00.00.00"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "file=" + write(c.image, "it.bin");
        RunResult r = run({"/c2", "download", file}, machine);
        EXPECT_EQ(r.exitStatus, 0x57);
        EXPECT_EQ(r.out, "Downloading image.Please wait...\n\n"
                         "CLI Version = 001.0001.0000.0000 December 16, 2026\n"
                         "Operating system = Linux 5.14.0-sim\n"
                         "Controller = 2\n"
                         "Status = Failure\n"
                         "Description = The firmware image is written but not active: the controller reset "
                         "failed.\n\n"
                         "Detailed Status :\n"
                         "===============\n\n"
                         "----------------------------------------------------------------------\n"
                         "Ctrl Status ErrCd ErrMsg                                              \n"
                         "----------------------------------------------------------------------\n"
                         "   2 Failed 33111 Reset controller failed. Please restart the system. \n"
                         "----------------------------------------------------------------------\n\n\n");
        // Every segment went, the last one before the refused reset.
        const std::string trace = dir.read("trace");
        const std::size_t last = trace.rfind("name=FW_DOWNLOAD");
        ASSERT_NE(last, std::string::npos);
        EXPECT_NE(trace.find("flags=0x01", last), std::string::npos);
        EXPECT_LT(last, trace.find("ioctl=MPT3HARDRESET ioc=0 fault errno=EIO"));
        EXPECT_EQ(resets(), c.resets);

        r = run({"/c2", "download", file, "J"}, machine);
        EXPECT_EQ(r.exitStatus, 0x57);
        EXPECT_EQ(documentAfterConsole(r)["Command Status"], Json::parse(R"J({
                      "CLI Version": "001.0001.0000.0000 December 16, 2026",
                      "Operating system": "Linux 5.14.0-sim", "Controller": 2, "Status": "Failure",
                      "Description": "The firmware image is written but not active: the controller reset failed.",
                      "Detailed Status": [{"Ctrl": 2, "Status": "Failed", "ErrCd": 33111,
                                           "ErrMsg": "Reset controller failed. Please restart the system."}]})J"));
        EXPECT_GT(downloads(), 0u);
        // The old image still runs.
        EXPECT_EQ(firmwareOf(2), "24.00.00.00");
    }
}

TEST_F(HbaFlash, TheIr3ControllerIsResetAfterAFlashUnlessNoresetIsHonoured)
{
    const img::Bytes image = firmwareImage(3, "25.00.00.00");
    const std::string file = write(image, "ir3.bin");
    RunResult r = run({"/c3", "download", "file=" + file, "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Firmware Flash Successful");
    EXPECT_TRUE(logged(request("0 0 0 0 0", image.size()))) << lastLog();
    // The tool's reset request follows the last segment and activates the image.
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.rfind("name=FW_DOWNLOAD"), trace.find("ioctl=MPT3HARDRESET ioc=1"));
    EXPECT_EQ(resets(), 1u);
    EXPECT_EQ(firmwareOf(3), "25.00.00.00");

    r = run({"/c3", "download", "file=" + file, "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(logged(request("0 0 1 0 0", image.size())));
    EXPECT_EQ(resets(), 0u);
    EXPECT_EQ(firmwareOf(3), "24.00.00.00");

    // An older image with noverchk: byte 1 asks the library to downgrade.
    r = run({"/c3", "download", "file=" + write(firmwareImage(3, "23.00.00.00"), "old.bin"), "noverchk", "J"});
    EXPECT_TRUE(logged(request("0 1 0 0 0", image.size()))) << lastLog();

    // A reset the driver refuses after a flash that succeeded.
    Json machine = flashMachine();
    hba(machine, 3)["faults"] = Json::array({{{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}}});
    r = run({"/c3", "download", "file=" + file, "J"}, machine);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "Reset Controller failed. Return code = 0xffffffff\n");
    // The image the flash wrote is named beside the failure.
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::parse(R"([{"Ctrl": 3, "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "The flash wrote the firmware image."}])"));
    EXPECT_GT(downloads(), 0u);
}

TEST_F(HbaFlash, OptionRomsGoWithTheirTypeAndTheNoResetFlag)
{
    const img::Bytes rom = img::romSet({{img::kCodeX86, 0x00E6, img::versionWord("11.00.00.00"), 4, false, 3, ""}});
    const std::string file = write(rom, "bios.rom");
    RunResult r = run({"/c2", "download", "bios", "file=" + file, "noreset", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Bios Flash Successful");
    EXPECT_TRUE(logged(request("1 0 1 0 0", rom.size()))) << lastLog();
    for (const std::string& s : traced({"name=FW_DOWNLOAD"}))
        EXPECT_NE(s.find("type=0x02"), std::string::npos) << s;

    r = run({"/c2", "download", "file=" + write(firmwareImage(2, "25.00.00.00"), "it.bin"), "force", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(logged(request("0 0 0 0 8", 16384))) << lastLog();
}

} // namespace hba_flash_test
} // namespace quovarn::hbaflash

#endif
