// /cN download psoc file= through quovarn-sim: the board microcontroller
// of the bundled IT HBA (part number 24130, a bootloader of two
// applications, the first active) programmed from parts built for it, as
// the bootloader's commands in the trace show; the one-application layout;
// the parts and controllers refused; the bootloader's failures.

#include "tests/commands_flash/HbaFlashRun.h"
#include "tests/commands_flash/ImageMaker.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {
namespace psoc_programming_test {

constexpr std::uint32_t kSilicon = 0x1F5C0A01;
constexpr std::uint8_t kRevision = 1;
const std::uint8_t kNewVersion[3] = {1, 2, 3};
const char* const kSuccess = "CRITICAL! PSoC programming successful. Please power cycle the system for changes to "
                             "take effect.";
const char* const kRefused = "The image file is refused: its PSoC part cannot be programmed. Nothing was programmed.";

class PsocProgramming : public HbaFlashRun {
protected:
    // An application of two 64-byte rows from firstRow.
    static std::string application(std::uint16_t firstRow, std::uint32_t silicon = kSilicon,
                                   const std::string& eol = "\n")
    {
        return img::cyacd(silicon, kRevision, 0, img::applicationRows(0, firstRow, 2, 64, kNewVersion), eol);
    }
    // The bootloader's halves: application 0 from row 32, 1 from row 144.
    static img::Bytes twoApplications(const std::vector<std::string>& env = {"BASE_PART_NUMBER=24130", "FW=12"})
    {
        img::BoardPartRecipe r;
        r.applications = {application(32), application(144)};
        r.environment = env;
        return img::boardPart(r);
    }
    static Json& bootloader(Json& machine) { return hba(machine, 2)["boardMicrocontroller"]["bootloader"]; }
    // The bootloader of one application (the one-application layout).
    static Json oneApplicationMachine()
    {
        Json machine = flashMachine();
        Json& b = bootloader(machine);
        b["applications"] = 1;
        b["slots"] = Json::array({Json::object()});
        return machine;
    }
    // Where a two-application part's last application (the second
    // extension's) ends; the builder pads the part to 4 bytes after it.
    static std::size_t imagesEnd(const img::Bytes& part)
    {
        const std::size_t first = img::getLe(part, img::kBoardFirstExtensionAt, 4);
        const std::size_t second = img::getLe(part, first + img::kBoardNextExtensionAt, 4);
        return second + img::getLe(part, second + img::kBoardExtensionLengthAt, 4);
    }

    RunResult program(const img::Bytes& part, const Json& machine = flashMachine())
    {
        return run({"/c2", "download", "psoc", "file=" + write(part, "psoc.bin"), "J"}, machine);
    }
    // The channel's reservations and releases of the last run.
    std::size_t reservations() const { return tracedCount({"name=TOOLBOX", "action=0x10"}); }
    std::size_t releases() const { return tracedCount({"name=TOOLBOX", "action=0x11"}); }
    std::int64_t clock() const { return Json::parse(dir.read("state.json"))["clock"]["now"].get<std::int64_t>(); }
    std::string psocVersion()
    {
        return documentAfterConsole(next({"/c2", "show", "J"}))["Response Data"]["PSOC FW Version"].get<std::string>();
    }
};

const std::vector<std::string> kRows144 = {"0x39", "0x3A", "0x39", "0x3A"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(PsocProgramming, TheApplicationNotActiveIsProgrammedMadeActiveAndVerified)
{
    const RunResult r = run({"/c2", "download", "psoc", "file=" + write(twoApplications(), "psoc.bin")});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(r.out.find("Downloading image.Please wait...\n\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("Description = " + std::string(kSuccess) + "\n"), std::string::npos) << r.out;
    // Enter, the status of both, the flash size once, application 1's rows,
    // set active, verify and exit.
    EXPECT_EQ(bootloaderCommands(),
              joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
    EXPECT_EQ(traced({"bootloader ioc=0 command=0x33", "application=1"}).size(), 1u);
    EXPECT_EQ(traced({"bootloader ioc=0 command=0x39 length=67", "row=144"}).size(), 1u);
    // One reservation for the part number, one for the programming.
    EXPECT_EQ(reservations(), 2u);
    EXPECT_EQ(releases(), 2u);
    EXPECT_TRUE(logged("CyBtldr: appId = 1, arrayId = 0, rowNum = 91")) << lastLog();
    // Application 1 runs: the board's firmware version is its own.
    EXPECT_EQ(psocVersion(), "0x007B");
    // The next programming writes application 0, which is the inactive one now.
    ASSERT_EQ(next({"/c2", "download", "psoc", "file=" + dir.file("psoc.bin"), "J"}).exitStatus, 0);
    EXPECT_EQ(bootloaderCommands(), joined({{"0x38", "0x33", "0x32", "0x39", "0x3A", "0x39", "0x3A", "0x36", "0x31",
                                             "0x3B"}}));
}

TEST_F(PsocProgramming, TheComponentForThePartComesFromItsPlaceInAPackage)
{
    // A firmware component, a part for another board, then this board's.
    test::ComponentSpec app;
    app.code = "APP ";
    app.version = "25.00.00.00";
    img::Bytes package = test::component(app);
    const img::Bytes other = twoApplications({"BASE_PART_NUMBER=31000", "FW=12"});
    img::BoardPartRecipe mine;
    mine.applications = {application(32, kSilicon, "\r\n"), application(144, kSilicon, "\r\n")};
    // Its last line without a line feed.
    mine.applications[1].resize(mine.applications[1].size() - 2);
    mine.environment = {"FW=12", "BASE_PART_NUMBER=24130"};
    const img::Bytes part = img::boardPart(mine);
    package.insert(package.end(), other.begin(), other.end());
    package.insert(package.end(), part.begin(), part.end());
    const RunResult r = program(package);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), kSuccess);
    EXPECT_TRUE(logged("programming the component at " + std::to_string(package.size() - part.size()) + " of " +
                       std::to_string(part.size()) + " bytes"))
        << lastLog();
    EXPECT_EQ(bootloaderCommands(),
              joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
}

// A two-application part laid out byte by byte: the flash header (its
// signature at 0, "PBLP" at 16, the part's length at 24, the environment's
// offset at 40, the first extension's at 124), the environment, then the
// second application's extension and the first's behind it. Each
// extension holds its length, its 64 bytes included, at 8; the first one's
// word at 12 is the second's offset from the header, here before it.
TEST_F(PsocProgramming, TheSecondApplicationLiesWhereTheFirstExtensionSaysFromTheHeader)
{
    const auto put = [](img::Bytes& b, std::size_t at, std::size_t v) {
        img::putLe(b, at, static_cast<std::uint32_t>(v), 4);
    };
    const auto align = [](img::Bytes& b) { b.resize((b.size() + 3) / 4 * 4, 0); };
    img::Bytes part(1084, 0);
    std::memcpy(part.data(), "QVB2", 4);
    std::memcpy(part.data() + 16, "PBLP", 4);
    put(part, 40, 1084);
    const std::string texts = std::string("BASE_PART_NUMBER=24130") + '\0' + "FW=12" + '\0' + '\0';
    part.resize(1088, 0);
    put(part, 1084, texts.size());
    part.insert(part.end(), texts.begin(), texts.end());
    align(part);
    const auto extension = [&](const std::string& app) {
        const std::size_t at = part.size();
        part.resize(at + 64, 0);
        put(part, at + 8, 64 + app.size());
        part.insert(part.end(), app.begin(), app.end());
        align(part);
        return at;
    };
    const std::size_t second = extension(application(144));
    const std::size_t first = extension(application(32));
    put(part, 124, first);
    put(part, first + 12, second);
    put(part, 24, part.size());

    const RunResult r = program(part);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), kSuccess);
    // Application 0 runs: application 1, from the extension the first
    // names, is programmed, made active and verified.
    EXPECT_EQ(bootloaderCommands(),
              joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
    EXPECT_EQ(traced({"bootloader ioc=0 command=0x39 length=67", "row=144"}).size(), 1u);
    EXPECT_EQ(psocVersion(), "0x007B");
}

TEST_F(PsocProgramming, OneApplicationGoesInPacketsOf32WithoutStatusVerifyOrExit)
{
    const Json machine = oneApplicationMachine();
    img::BoardPartRecipe r;
    r.code = "PSOC";
    r.applications = {application(40)};
    const RunResult run = program(img::boardPart(r), machine);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    EXPECT_EQ(description(run), kSuccess);
    const std::vector<std::string> row = {"0x37", "0x37", "0x37", "0x39", "0x3A"};
    EXPECT_EQ(bootloaderCommands(), joined({{"0x38", "0x32"}, row, row}));
    EXPECT_EQ(tracedCount({"bootloader ioc=0 command=0x37 length=21 "}), 6u);
    EXPECT_EQ(tracedCount({"bootloader ioc=0 command=0x39 length=4 "}), 2u);
    EXPECT_EQ(releases(), 2u);
    EXPECT_EQ(psocVersion(), "0x007B");
}

TEST_F(PsocProgramming, PacketsCarryTheChecksumTheImageNames)
{
    Json m = flashMachine();
    bootloader(m)["checksum"] = 1;
    const auto part = [](std::uint8_t checksumType) {
        img::BoardPartRecipe r;
        for (std::uint16_t row : {32, 144})
            r.applications.push_back(
                img::cyacd(kSilicon, kRevision, checksumType, img::applicationRows(0, row, 2, 64, kNewVersion)));
        r.environment = {"BASE_PART_NUMBER=24130"};
        return img::boardPart(r);
    };
    RunResult r = program(part(1), m);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(bootloaderCommands(),
              joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
    // Sums where the bootloader checks a CRC: every enter is answered 0x08.
    r = program(part(0), m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(bootloaderCommands(), std::vector<std::string>(10, "0x38 status=0x08"));
}

TEST_F(PsocProgramming, AnEnterRefusedTwiceCostsTwoReleasesAndTwoSeconds)
{
    const std::int64_t start = flashMachine()["clock"]["now"].get<std::int64_t>();
    ASSERT_EQ(program(twoApplications()).exitStatus, 0);
    const std::int64_t plain = clock() - start;
    Json machine = flashMachine();
    bootloader(machine)["refuseEnter"] = 2;
    const RunResult r = program(twoApplications(), machine);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), kSuccess);
    EXPECT_EQ(bootloaderCommands(), joined({{"0x38 status=0x0F", "0x38 status=0x0F", "0x38", "0x33", "0x33", "0x32"},
                                            kRows144,
                                            {"0x36", "0x31", "0x3B"}}));
    EXPECT_EQ(reservations(), 4u);
    EXPECT_EQ(releases(), 4u);
    EXPECT_EQ(clock() - start - plain, 2);

    // Ten refusals are the end.
    bootloader(machine)["refuseEnter"] = 10;
    const RunResult refused = program(twoApplications(), machine);
    EXPECT_EQ(refused.exitStatus, 255);
    EXPECT_EQ(description(refused), "PSoC programming failed.");
    EXPECT_EQ(bootloaderCommands().size(), 10u);
    EXPECT_EQ(releases(), 11u);
}

TEST_F(PsocProgramming, TheBootloadersFailuresLeaveTheRunningApplication)
{
    const struct {
        const char* fault;
        std::vector<std::string> commands;
    } cases[] = {
        // A row that does not verify: nothing counts as programmed.
        {R"({"failRowVerify": 145})", joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x3B"}})},
        // The application's checksum: the other one is made active again.
        {R"({"failApplicationVerify": true})",
         joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x36", "0x3B"}})},
        {R"({"refuseStatus": true})", {"0x38", "0x33 status=0x0F", "0x3B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Json machine = flashMachine();
        bootloader(machine).update(Json::parse(c.fault));
        const RunResult r = program(twoApplications(), machine);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), "PSoC programming failed.");
        EXPECT_EQ(bootloaderCommands(), c.commands);
        EXPECT_EQ(releases(), 2u);
        EXPECT_EQ(psocVersion(), "0x000C");
    }
}

TEST_F(PsocProgramming, PartsAndControllersRefusedBeforeTheChannel)
{
    img::Bytes farExtension = twoApplications();
    img::putLe(farExtension, img::kBoardFirstExtensionAt, farExtension.size() - 16, 4);
    img::BoardPartRecipe otherSilicon;
    otherSilicon.applications = {application(32), application(144, kSilicon + 1)};
    img::BoardPartRecipe longLine;
    longLine.applications = {application(32), application(144) + ":" + std::string(1535, '0') + "\n"};
    Json noPart = flashMachine();
    hba(noPart, 2)["boardMicrocontroller"]["partNumber"] = "";
    const struct {
        int ctrl;
        img::Bytes part;
        Json machine;
        const char* description;
        std::size_t commands;
    } cases[] = {
        {3, twoApplications(), flashMachine(), "PSoC programming is not supported on this controller", 0},
        {2, twoApplications({"BASE_PART_NUMBER=31000"}), flashMachine(),
         "Controller base part number does not match with the image Base part number", 0},
        // The update is needed by a part without a part number too.
        {2, farExtension, noPart, "Controller does not support PSOC Update.", 0},
        {2, farExtension, flashMachine(), kRefused, 0},
        {2, img::boardPart(otherSilicon), flashMachine(), kRefused, 0},
        {2, test::randomBytes(300, 7), flashMachine(), kRefused, 0},
        // A line too long for the reader: the image is refused before the
        // bootloader is started.
        {2, img::boardPart(longLine), flashMachine(), kRefused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const RunResult r =
            run({"/c" + std::to_string(c.ctrl), "download", "psoc", "file=" + write(c.part, "psoc.bin"), "J"},
                c.machine);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), c.description);
        EXPECT_EQ(bootloaderCommands().size(), c.commands);
        // The part number's reservation alone, or the programming's too.
        EXPECT_EQ(reservations(), c.commands == 0 ? 1u : 2u);
    }
}

// Copies of a valid part damaged: cut, written twice, or one row line
// changed where its length, text or checksum no longer hold. Each is
// refused before the bootloader hears of it (the part number's
// reservation alone), whichever application the line is in, as a refused
// file. Bytes after a part that its layout does not read (a package's
// padding) are passed over: such a part is programmed.
TEST_F(PsocProgramming, DamagedPartsAreRefusedBeforeTheBootloader)
{
    const img::Bytes good = twoApplications();
    const auto rowAt = [&good](const char* text) {
        const std::string all(good.begin(), good.end());
        const std::size_t at = all.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return at;
    };
    // Application 0's second row (33) and application 1's first (144).
    const std::size_t row33 = rowAt(":0000210040");
    const std::size_t row144 = rowAt(":0000900040");
    const auto changed = [&good](std::size_t at, char c) {
        img::Bytes b = good;
        b[at] = static_cast<std::uint8_t>(b[at] == static_cast<std::uint8_t>(c) ? '1' : c);
        return b;
    };
    // Without a part number the file's first component is the part; with
    // one, the component chosen for it. Either holds the bytes up to the
    // next component or the file's end, its layout within them, and stands
    // once.
    const img::Bytes whole = twoApplications({"FW=12"});
    const auto then = [](img::Bytes first, const img::Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const img::Bytes eight(8, 0x20);
    test::ComponentSpec app;
    app.code = "APP ";
    app.version = "25.00.00.00";
    const img::Bytes firmware = test::component(app);
    // The bytes after the last application are the part's padding to 4
    // bytes, which its layout does not read.
    const auto cutInLast = [](const img::Bytes& part) {
        return img::Bytes(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(imagesEnd(part)) - 1);
    };
    ASSERT_LT(imagesEnd(good), good.size());
    img::Bytes otherSignature = whole;
    std::memcpy(otherSignature.data(), "QVZ9", 4);
    const struct {
        const char* name;
        img::Bytes part;
    } cases[] = {
        {"cut to 5/16", img::Bytes(good.begin(), good.begin() + good.size() * 5 / 16)},
        {"cut by the last byte of its last application", cutInLast(good)},
        {"the part cut by the last byte of its last application", cutInLast(whole)},
        {"written twice", then(whole, whole)},
        {"the chosen part written twice", then(good, good)},
        {"the part with a signature of no controller", otherSignature},
        {"a data digit of row 33", changed(row33 + 20, 'E')},
        {"the checksum of row 144", changed(row144 + 11 + 128, 'F')},
        {"the length of row 144", changed(row144 + 10, '1')},
        {"no hexadecimal digit in row 33", changed(row33 + 30, 'G')},
        {"row 144 without its colon", changed(row144, ';')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = program(c.part);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(r), kRefused);
        EXPECT_EQ(r.err, "Downloading image.Please wait...\n\n");
        EXPECT_TRUE(bootloaderCommands().empty());
        EXPECT_EQ(reservations(), 1u);
        EXPECT_EQ(psocVersion(), "0x000C");
    }
    // The parts themselves, and in packages where further components
    // follow them.
    for (const img::Bytes& part :
         {good, whole, then(good, firmware), then(whole, firmware), then(then(firmware, good), firmware),
          then(whole, eight), then(good, eight), then(then(good, eight), firmware),
          then(then(whole, eight), firmware), img::Bytes(good.begin(), good.end() - 1),
          img::Bytes(whole.begin(), whole.end() - 1)}) {
        const RunResult r = program(part);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(description(r), kSuccess);
        EXPECT_EQ(bootloaderCommands(),
                  joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
    }
}

// A part whose last application ends with the last byte of the file, no
// padding behind it (the line feed of its last row the file's last byte):
// in either layout, alone or as the last component of a package, the part
// is programmed, its last row with the others, and the board runs the new
// application, in text and J.
TEST_F(PsocProgramming, AnApplicationEndingAtTheFilesLastByteIsProgrammed)
{
    const auto endingAt = [](img::Bytes part, std::size_t end) {
        EXPECT_LT(end, part.size()) << "the builder's part is padded";
        part.resize(end);
        img::putLe(part, 24, static_cast<std::uint32_t>(part.size()), 4);
        return part;
    };
    img::BoardPartRecipe tessel;
    tessel.code = "PSOC";
    tessel.applications = {application(40)};
    const img::Bytes one = img::boardPart(tessel);
    const img::Bytes oneEnding = endingAt(one, img::getLe(one, 12, 4) + img::getLe(one, 8, 4));
    const img::Bytes two = twoApplications();
    const img::Bytes twoEnding = endingAt(two, imagesEnd(two));
    test::ComponentSpec app;
    app.code = "APP ";
    app.version = "25.00.00.00";
    img::Bytes package = test::component(app);
    package.insert(package.end(), twoEnding.begin(), twoEnding.end());
    const std::vector<std::string> tesselRow = {"0x37", "0x37", "0x37", "0x39", "0x3A"};
    const struct {
        const char* name;
        img::Bytes file;
        Json machine;
        std::vector<std::string> commands;
        const char* lastRow;
    } cases[] = {
        {"one application", oneEnding, oneApplicationMachine(), joined({{"0x38", "0x32"}, tesselRow, tesselRow}),
         "bootloader ioc=0 command=0x39 length=4 "},
        {"two applications", twoEnding, flashMachine(),
         joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}),
         "bootloader ioc=0 command=0x39 length=67 "},
        {"two applications last in a package", package, flashMachine(),
         joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}),
         "bootloader ioc=0 command=0x39 length=67 "},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.file.back(), '\n') << c.name;
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (json ? " J" : " text"));
            std::vector<std::string> args = {"/c2", "download", "psoc", "file=" + write(c.file, "psoc.bin")};
            if (json)
                args.push_back("J");
            const RunResult r = run(args, c.machine);
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            if (json)
                EXPECT_EQ(description(r), kSuccess);
            else
                EXPECT_NE(r.out.find("Status = Success\nDescription = " + std::string(kSuccess) + "\n"),
                          std::string::npos)
                    << r.out;
            EXPECT_EQ(bootloaderCommands(), c.commands);
            EXPECT_EQ(tracedCount({c.lastRow}), 2u);
            EXPECT_EQ(psocVersion(), "0x007B");
        }
    }
}

// A part padded as a package pads its components (here to the next 64
// KiB, with 0xFF, then a firmware component) is programmed as its layout
// reads it: the bootloader gets application 1's rows, which then runs.
TEST_F(PsocProgramming, APaddedPartIsProgrammedAsItsLayoutReadsIt)
{
    img::Bytes part = twoApplications();
    part.resize(65536, 0xFF);
    test::ComponentSpec app;
    app.code = "APP ";
    app.version = "25.00.00.00";
    const img::Bytes firmware = test::component(app);
    part.insert(part.end(), firmware.begin(), firmware.end());
    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "J" : "text");
        std::vector<std::string> args = {"/c2", "download", "psoc", "file=" + write(part, "padded.bin")};
        if (json)
            args.push_back("J");
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        if (json)
            EXPECT_EQ(description(r), kSuccess);
        else
            EXPECT_NE(r.out.find("Description = " + std::string(kSuccess) + "\n"), std::string::npos) << r.out;
        EXPECT_TRUE(logged("programming the component at 0 of 65536 bytes")) << lastLog();
        EXPECT_EQ(bootloaderCommands(),
                  joined({{"0x38", "0x33", "0x33", "0x32"}, kRows144, {"0x36", "0x31", "0x3B"}}));
        EXPECT_EQ(traced({"bootloader ioc=0 command=0x39 length=67", "row=144"}).size(), 1u);
        EXPECT_EQ(psocVersion(), "0x007B");
    }
}

// Each layout field moved past the bytes the file holds for the part, in
// both layouts: the part is refused before the bootloader is asked (the
// part number's reservation alone), as a file refused with nothing
// programmed, in text and J; the board keeps its firmware.
TEST_F(PsocProgramming, ALayoutReachingPastTheBytesGivenIsRefused)
{
    img::BoardPartRecipe tessel;
    tessel.code = "PSOC";
    tessel.applications = {application(40)};
    const img::Bytes one = img::boardPart(tessel);
    const img::Bytes two = twoApplications();
    const std::size_t first = img::getLe(two, img::kBoardFirstExtensionAt, 4);
    const std::size_t second = img::getLe(two, first + img::kBoardNextExtensionAt, 4);
    const auto with = [](img::Bytes b, std::size_t at, std::size_t value) {
        img::putLe(b, at, static_cast<std::uint32_t>(value), 4);
        return b;
    };
    const std::size_t oneStart = img::getLe(one, 12, 4);
    const struct {
        const char* field;
        img::Bytes part;
    } cases[] = {
        {"the one application's length", with(one, 8, one.size() - oneStart + 1)},
        {"the one application's start", with(one, 12, one.size() - img::getLe(one, 8, 4) + 1)},
        {"the one application's start far out", with(one, 12, 0xFFFFFFF0u)},
        {"the first extension's offset", with(two, img::kBoardFirstExtensionAt, two.size() - 63)},
        {"the first extension's length", with(two, first + img::kBoardExtensionLengthAt, two.size() - first + 1)},
        {"the second extension's offset", with(two, first + img::kBoardNextExtensionAt, two.size() - 63)},
        {"the second extension's length", with(two, second + img::kBoardExtensionLengthAt, two.size() - second + 1)},
        {"the header's fields themselves", img::Bytes(two.begin(), two.begin() + 127)},
    };
    for (const auto& c : cases) {
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.field) + (json ? " J" : " text"));
            std::vector<std::string> args = {"/c2", "download", "psoc", "file=" + write(c.part, "psoc.bin")};
            if (json)
                args.push_back("J");
            const RunResult r = run(args);
            EXPECT_EQ(r.exitStatus, 255);
            if (json) {
                EXPECT_EQ(status(r)["Status"], "Failure");
                EXPECT_EQ(description(r), kRefused);
            } else {
                EXPECT_NE(r.out.find("Status = Failure\nDescription = " + std::string(kRefused) + "\n"),
                          std::string::npos)
                    << r.out;
            }
            EXPECT_TRUE(bootloaderCommands().empty());
            EXPECT_EQ(reservations(), 1u);
            EXPECT_EQ(psocVersion(), "0x000C");
        }
    }
}

} // namespace psoc_programming_test
} // namespace quovarn::hbaflash

#endif
