// /cN download file=<image> fwtype=2 on a simulated controller: the
// energy-pack module image with and without its extension, the module
// version rules, the rewritten header the simulator checks and the VPD.

#include "tests/commands_flash/FlashRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ojson;
using test::PackImage;
using test::RunResult;

// A bare JSON member, without enclosing braces, because controller() splices it into the
// controller's object after "images". Its module version, 41023.05, is the installed one that most
// cases are judged against.
const std::string kPack = "\"energyPack\": {\"type\": \"BBU\", \"moduleVersion\": \"41023.05\"}";

// One expected "Flash Details" row. ojson keeps insertion order and compares objects in that
// order, so the keys here must stay in the order the tool prints them.
ojson row(const char* status, const std::string& image, const std::string& module, int code)
{
    return ojson{{"Image_Name", "BQMI"}, {"Status", status}, {"ImageVersion", image}, {"ModuleVersion", module},
                 {"ErrCd", code}};
}

// Each test builds an image, runs the download through flashPack, then checks the same run from
// two sides: the rows and status the tool printed, and the requests the simulator traced.
class EnergyPackFlash : public test::FlashRun {
protected:
    // A non-empty infoExtra replaces the default memory size rather than adding to it, so a caller
    // that passes one must restate "memorySize" if the case depends on it. The trailing J is what
    // lets document() parse the output.
    RunResult flashPack(const Bytes& bytes, std::vector<std::string> words = {}, const std::string& infoExtra = "",
                        const std::string& pack = kPack)
    {
        words.insert(words.begin(), "fwtype=2");
        words.push_back("J");
        // 512 MB of on-board memory: no move to the newer module.
        return download(bytes, words, infoExtra.empty() ? "\"memorySize\": 512" : infoExtra, pack);
    }
    // Output that is no JSON document yields null here instead of throwing, so a broken run shows
    // up as a failed comparison.
    static ojson rows(const RunResult& r) { return document(r)["Response Data"]["Flash Details"]; }
};

TEST_F(EnergyPackFlash, ExtendedImageIsFlashedWithItsComputedCrcThenTheVpd)
{
    const Bytes image = test::energyPackImage({});
    RunResult r = flashPack(image);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(rows(r), ojson::array({row("Firmware updated, reboot required", "41023.06", "41023.05", 0),
                                     row("VPD updated", "-", "-", 0)}));
    // The simulator checks the CRC; the header it received carries the
    // firmware length as the component length, both lengths 0 and the CRC
    // of that header and the firmware bytes.
    Bytes sent(image.begin(), image.begin() + 4096);
    test::put32(sent, 24, 4096);
    test::put32(sent, 78, 0);
    test::put32(sent, 82, 0);
    // Must come after the other three writes, since the checksum covers the header fields they
    // change.
    test::put32(sent, 56, test::imageCrc(sent, 4096));
    EXPECT_EQ(field(flashedImage(), "hash"), hash(test::fnv1a(sent))) << flashedImage();
    // The leading close belongs to the expected sequence: transfer() starts at the first open or
    // close. word0 writes the low byte first, so 4096 (0x1000) reads 001000000000000000000000. A
    // request that failed would carry a " status=" suffix and break the match.
    EXPECT_EQ(transfer(), (std::vector<std::string>{"close", "open " + word0(4096),
                                                    "download " + word0(0) + " 4096", "flash " + word0(0),
                                                    "vpd 055201000000000040000000 71"}));
    r = again({"/c0/bbu", "show", "all", "J"});
    const size_t module = r.out.find("\"Property\" : \"Module Version\"");
    ASSERT_NE(module, std::string::npos) << r.out;
    // Both searches start at the property, so equal positions mean the nearest value is the new
    // version; a match belonging to a later property would lie further on and fail.
    EXPECT_EQ(r.out.find("\"Value\" : \"41023.06\"", module), r.out.find("\"Value\"", module)) << r.out;
    EXPECT_EQ(state()["controllers"][0]["energyPack"]["vpd"].get<std::string>().substr(0, 4), "a0a1");
}

TEST_F(EnergyPackFlash, PlainImageIsFlashedUnchangedWithoutVersionsOrVpd)
{
    const Bytes image = test::energyPackImage({false});
    // Restates the 512 MB because this argument displaces flashPack's default, and adds the
    // capability that ResetNow depends on.
    RunResult r = flashPack(image, {"ResetNow"}, "\"adpOp2ResetNow\": 1, \"memorySize\": 512");
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(rows(r), ojson::array({row("Firmware updated", "", "", 0)}));
    // The hash is of the image exactly as built, with no header field patched first, unlike the
    // extended image.
    EXPECT_EQ(field(flashedImage(), "hash"), hash(test::fnv1a(image)));
    const std::vector<std::string> steps = transfer();
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "restart 000100000000000000000000");
    for (const std::string& s : steps)
        EXPECT_NE(s.rfind("vpd", 0), 0u) << s;

    // The same image and word, but the default information lacks adpOp2ResetNow, so the command is
    // refused.
    r = flashPack(image, {"ResetNow"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Reset now is not supported\n");
}

TEST_F(EnergyPackFlash, ModuleVersionRules)
{
    // An empty info selects the 512 MB default. There 39999.07 is refused against the installed
    // 41023.05, while with 2048 MB the higher 52047.01 is accepted. With 2048 MB 41023.09 is
    // refused too, although its code equals the installed one.
    const struct {
        const char* what;
        PackImage image;
        std::vector<std::string> words;
        std::string info;
        std::string pack;
        ojson rows;
        int exitStatus;
        const char* description;
    } cases[] = {
        {"same module", {true, "41023.05"}, {}, "", kPack,
         ojson::array({row("Doesn't need update", "41023.05", "41023.05", 255)}), 255, "None"},
        {"same module, noverchk", {true, "41023.05"}, {"noverchk"}, "", kPack,
         ojson::array({row("Firmware updated, reboot required", "41023.05", "41023.05", 0),
                       row("VPD updated", "-", "-", 0)}),
         0, "None"},
        {"other module", {true, "39999.07"}, {}, "", kPack,
         ojson::array({row("Module version doesn't match", "39999.07", "41023.05", 255)}), 255, "None"},
        {"short code matches the tail", {true, "1023_07"}, {}, "", "\"energyPack\": {\"moduleVersion\": \"1023-03\"}",
         ojson::array({row("Firmware updated, reboot required", "1023_07", "1023-03", 0),
                       row("VPD updated", "-", "-", 0)}),
         0, "None"},
        {"empty installed version", {true, "41023.06"}, {}, "", "\"energyPack\": {\"type\": \"BBU\"}",
         ojson::array({row("Empty ModuleVersion", "41023.06", "-", 255)}), 255,
         "Update adapter firmware (or) try fwtype=0"},
        {"large memory, newer module", {true, "52047.01"}, {}, "\"memorySize\": 2048", kPack,
         ojson::array({row("Firmware updated, reboot required", "52047.01", "41023.05", 0),
                       row("VPD updated", "-", "-", 0)}),
         0, "None"},
        {"large memory, older module", {true, "41023.09"}, {}, "\"memorySize\": 2048", kPack,
         ojson::array({row("Module version mismatch", "41023.09", "41023.05", 255)}), 255, "None"},
    };
    // Every case gets its own controller description and a fresh machine, so a version flashed by
    // one case can't affect the next.
    for (const auto& c : cases) {
        RunResult r = flashPack(test::energyPackImage(c.image), c.words, c.info, c.pack);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << r.out;
        EXPECT_EQ(rows(r), c.rows) << c.what;
        EXPECT_EQ(status(r)["Description"], c.description) << c.what;
        // Ties the report to the trace: a refused case must not even have opened a flash, and an
        // accepted one must have.
        EXPECT_EQ(opened(), c.exitStatus == 0) << c.what;
    }
}

TEST_F(EnergyPackFlash, InvalidImagesAreRefusedBeforeAnyFlashRequest)
{
    PackImage longFirmware;
    // Twice the 4096 bytes that the valid image sends as its firmware.
    longFirmware.firmwareField = 8192;
    PackImage shortFirmware;
    shortFirmware.firmwareField = 100;
    PackImage notBqmi;
    notBqmi.code = "TMMC";
    PackImage otherChip;
    otherChip.signature = "QVC3";
    Bytes two = test::energyPackImage({});
    // A separate copy is needed because inserting a vector's own range into itself is undefined
    // once it reallocates.
    const Bytes second = test::energyPackImage({});
    two.insert(two.end(), second.begin(), second.end());
    const struct {
        const char* what;
        Bytes image;
        ojson rows;
    } cases[] = {
        {"firmware past the component", test::energyPackImage(longFirmware),
         ojson::array({row("Invalid Image", "-", "-", 255)})},
        {"firmware shorter than its header", test::energyPackImage(shortFirmware),
         ojson::array({row("Invalid Image", "-", "-", 255)})},
        {"two components", two, ojson::array({row("Invalid Image", "-", "-", 255)})},
        {"not an energy-pack image", test::energyPackImage(notBqmi),
         ojson::array({{{"Image_Name", "TMMC"}, {"Status", "Invalid Image"}, {"ImageVersion", "-"},
                        {"ModuleVersion", "-"}, {"ErrCd", 255}}})},
        {"another controller's signature", test::energyPackImage(otherChip),
         ojson::array({row("Invalid Check Word", "-", "-", 255)})},
    };
    for (const auto& c : cases) {
        RunResult r = flashPack(c.image);
        EXPECT_EQ(r.exitStatus, 255) << c.what << r.out;
        EXPECT_EQ(rows(r), c.rows) << c.what;
        // Reads made before the first open are not counted by transfer(), so the command may still
        // query the controller before refusing.
        EXPECT_TRUE(transfer().empty()) << c.what;
    }
    RunResult r = flashPack(test::randomBytes(8192, 3));
    EXPECT_EQ(status(r)["Description"], "Invalid file");
    // Calls run directly because download() would first write the image file, and this case needs
    // a path that doesn't exist.
    r = run({controller("", kPack)}, {"/c0", "download", "file=" + dir.file("none.bin"), "fwtype=2", "J"});
    EXPECT_EQ(status(r)["Description"], "Read File failed");
    EXPECT_NE(r.err.find("Image file " + dir.file("none.bin") + " open failed \n\n"), std::string::npos) << r.err;
}

TEST_F(EnergyPackFlash, ImagesThatAreNoRegularFileAreRefusedAtOnce)
{
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        // Bounds each run, so an input that blocks the tool ends as a timeout and not as a hung
        // test.
        timeoutSeconds = test::kHostileRunSeconds;
        RunResult r = run({controller("", kPack)}, {"/c0", "download", "file=" + path, "fwtype=2", "J"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 255);
        // A file larger than any energy-pack image is no image.
        EXPECT_EQ(status(r)["Description"], what == std::string("a 5 GiB sparse file") ? "Invalid file"
                                                                                         : "Read File failed");
        EXPECT_TRUE(writeRequests().empty());
    }
}

TEST_F(EnergyPackFlash, FlashFailureIsReportedInItsRow)
{
    // The fault is spliced in as one more controller member. Its opcode is the one flashSteps()
    // calls "flash", so open and download still succeed and the failure comes once the image has
    // been sent.
    RunResult r = flashPack(test::energyPackImage({}), {}, "",
                            kPack + ", \"faults\": [{\"opcode\": \"0x010F0300\", \"status\": 3}]");
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    const ojson got = rows(r);
    // A single row also proves that no VPD update was reported after the failure, and it guards
    // the indexing below.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["Status"], "Firmware update failed");
    EXPECT_EQ(got[0]["ErrCd"], 3);
    EXPECT_FALSE(status(r)["Description"].get<std::string>().empty());
    // The session is closed even though the flash failed, and no VPD write or restart follows.
    EXPECT_EQ(transfer().back(), "close");
}

} // namespace
} // namespace quovarn

#endif
