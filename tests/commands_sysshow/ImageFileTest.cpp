// show file=<image> end to end: Corvane firmware packages (components,
// package version, SBR identity), HBA firmware images (plain, with and
// without NVDATA, bad checksum), complete flash images with option ROMs,
// and files that are truncated, random or crafted to point outside.
// The image files come from the small generator below.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// A little-endian byte image that grows as it is written.
struct Bytes {
    std::vector<std::uint8_t> b;
    explicit Bytes(size_t n = 0) : b(n, 0) {}
    void fit(size_t end)
    {
        if (b.size() < end)
            b.resize(end, 0);
    }
    void u8(size_t at, std::uint8_t v)
    {
        fit(at + 1);
        b[at] = v;
    }
    void u16(size_t at, std::uint16_t v)
    {
        u8(at, v & 0xFF);
        u8(at + 1, v >> 8);
    }
    void u32(size_t at, std::uint32_t v)
    {
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    }
    void text(size_t at, const std::string& s, bool nul = true)
    {
        for (size_t i = 0; i < s.size(); ++i)
            u8(at + i, static_cast<std::uint8_t>(s[i]));
        if (nul)
            u8(at + s.size(), 0);
    }
};

const std::uint32_t kFirstFamily[3] = {0x5AEAA500, 0xA55AEAA5, 0x5AA55AEA};

void firstFamily(Bytes& img, size_t at)
{
    for (int i = 0; i < 3; ++i)
        img.u32(at + 4 + 4 * i, kFirstFamily[i]);
}

// One package component at pos: tag, code, version text at offset 100 and,
// when env is not empty, an environment block at offset 200 holding the
// entries (each NUL-terminated, then an empty entry).
size_t component(Bytes& img, size_t pos, const std::string& code, const std::string& version,
                 const std::vector<std::string>& env = {}, const std::string& tag = "QVA1", size_t length = 1200)
{
    img.text(pos, tag, false);
    img.text(pos + 16, code, false);
    img.u32(pos + 24, static_cast<std::uint32_t>(length));
    img.u32(pos + 28, 100);
    img.text(pos + 100, version);
    if (!env.empty()) {
        img.u32(pos + 40, 200);
        size_t at = pos + 204;
        for (const std::string& e : env) {
            img.text(at, e);
            at += e.size() + 1;
        }
        img.u8(at, 0);
        img.u32(pos + 200, static_cast<std::uint32_t>(at + 1 - (pos + 204)));
    }
    img.fit(pos + length);
    return pos + length;
}

Bytes twoComponentPackage(const std::vector<std::string>& env)
{
    Bytes img;
    size_t next = component(img, 0, "APP ", "5.100.01-0001", env);
    component(img, next, "BIOS", "7.10.00.0   ");
    return img;
}

// A plain IT firmware image: boot block of the first family, the firmware
// header at 0x100 (version 05.06.07.08, package 01.02.03.04) and, with
// nvdata, an NVDATA extended header 0x200 after it.
Bytes plainItImage(bool nvdata, bool balance)
{
    Bytes img(0x1000);
    firstFamily(img, 0);
    img.u32(44, 0x100);
    firstFamily(img, 0x100);
    const std::uint8_t fw[4] = {8, 7, 6, 5}, pkg[4] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        img.u8(0x100 + 20 + i, fw[i]);
        img.u8(0x100 + 28 + i, pkg[i]);
    }
    if (nvdata) {
        img.u32(0x100 + 48, 0x200);
        const size_t ext = 0x300;
        img.u8(ext, 3);
        const size_t nv = ext + 64;
        img.u32(nv + 8, 0x0E010203);
        img.u16(nv + 28, 16);
        const std::uint16_t ids[4] = {0x1000, 0x00AB, 0x1000, 0x3090};
        for (int i = 0; i < 4; ++i)
            img.u16(nv + 64 + 40 + 2 * i, ids[i]);
    }
    if (balance) {
        std::uint32_t sum = 0;
        for (size_t at = 0; at + 4 <= img.b.size(); at += 4)
            sum += img.b[at] | img.b[at + 1] << 8 | img.b[at + 2] << 16 | static_cast<std::uint32_t>(img.b[at + 3]) << 24;
        img.u32(img.b.size() - 4, 0u - sum);
    }
    return img;
}

// A flash layout region entry of 12 bytes.
void region(Bytes& img, size_t at, std::uint8_t type, std::uint32_t offset, std::uint32_t bytes)
{
    img.u8(at, type);
    img.u32(at + 4, offset);
    img.u32(at + 8, bytes);
}

// An option ROM of 512 bytes with its PCI data structure at 0x40.
void optionRom(Bytes& img, size_t at, std::uint8_t revision, std::uint8_t codeType, bool last)
{
    img.u16(at, 0xAA55);
    img.u16(at + 24, 0x40);
    img.text(at + 0x40, "PCIR", false);
    img.u8(at + 0x40 + 12, revision);
    img.u16(at + 0x40 + 16, 1);
    img.u8(at + 0x40 + 20, codeType);
    img.u8(at + 0x40 + 21, last ? 0x80 : 0);
}

// A complete flash image of 512 KiB: a boot block whose firmware header
// does not verify, the layout candidate 256 KiB on, one layout of the file's
// size with one BIOS region holding a legacy ROM (PCI data revision 3) and
// an FCode ROM; gapLayout puts a layout with a gap between its regions first.
Bytes flashImage(bool gapLayout)
{
    const size_t size = 0x80000;
    Bytes img(size);
    firstFamily(img, 0);
    img.u32(44, 0x100);
    img.u32(0x100 + 4, 0xFFFFFFFF);
    const size_t cand = 0x100 + 0x40000;
    firstFamily(img, cand);
    img.u32(cand + 44, 0x1000);
    img.u32(cand + 48, 0x80);
    const size_t ext = cand + 0x80;
    img.u8(ext, 6);
    const size_t table = ext + 64;
    img.u8(table + 2, 12);
    img.u16(table + 4, gapLayout ? 2 : 1);
    img.u16(table + 6, 2);
    size_t layout = table + 16;
    if (gapLayout) {
        img.u32(layout, 0x100000);
        region(img, layout + 16, 1, 0, 0x40000);
        region(img, layout + 28, 2, 0x50000, 0xC0000); // 0x10000 after the first region ends
        layout += 16 + 24;
    }
    img.u32(layout, size);
    region(img, layout + 16, 4, 0, 0x60000); // a type the walk skips
    region(img, layout + 28, 2, 0x60000, 0x2000);

    const size_t legacy = 0x60000;
    optionRom(img, legacy, 3, 0, false);
    img.u16(legacy + 0x40 + 18, 0x0A0B);
    img.u8(legacy + 0x40 + 24, 0x77); // the bytes of an older structure revision
    img.u8(legacy + 0x40 + 28, 0x0C);
    img.u8(legacy + 0x40 + 29, 0x0D);
    const size_t fcode = 0x60200;
    optionRom(img, fcode, 0, 1, true);
    img.text(fcode + 0x80, "@(#)QVN FCode Version 1.02.03 (2026-01-01)");
    return img;
}

// A signed image of size bytes wrapping a boot block ("CBB "), with a
// package header that makes it a candidate and a flash layout header in the
// payload's extended-header chain; firmware 09.08.07.06 in the payload.
Bytes signedImage(size_t size)
{
    Bytes img(size);
    img.u32(0, 0xEB000042);
    img.text(16, "CBB ", false);
    img.u32(24, 0x100);
    img.text(48, "FEXP", false);
    img.u32(52, 0x100);
    const std::uint8_t fw[4] = {6, 7, 8, 9};
    for (int i = 0; i < 4; ++i)
        img.u8(0x100 + 84 + i, fw[i]);
    img.u32(0x100 + 124, 0x200);
    img.u8(0x300, 6);
    component(img, 0x1000, "NVDT", "n1", {}, "QVA1", 1084);
    return img;
}

class ImageFile : public test::SimMachineRun {
protected:
    std::string write(const std::string& name, const Bytes& img)
    {
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(img.b.data()), static_cast<std::streamsize>(img.b.size()));
        return dir.file(name);
    }
    RunResult report(const std::string& path, bool json = true)
    {
        std::vector<std::string> args = {"show", "file=" + path};
        if (json)
            args.push_back("J");
        return run({test::simController(0, "0000:03:00.0")}, args);
    }
    static Json document(const RunResult& r) { return Json::parse(r.out)["Controllers"].at(0); }
    static std::vector<std::string> keys(const Json& object)
    {
        std::vector<std::string> v;
        for (auto it = object.begin(); it != object.end(); ++it)
            v.push_back(it.key());
        return v;
    }
    void expectRefused(const RunResult& r, const char* text)
    {
        EXPECT_EQ(r.exitStatus, 255) << text;
        Json doc = document(r);
        EXPECT_EQ(keys(doc), (std::vector<std::string>{"Command Status"})) << text;
        EXPECT_EQ(doc["Command Status"], (Json{{"CLI Version", doc["Command Status"]["CLI Version"]},
                                               {"Operating system", "Linux 5.14.0-sim"},
                                               {"Status Code", 255}, // -1, as the writers show negatives
                                               {"Status", "Failure"},
                                               {"Description", text}}))
            << text;
    }
    Json itReport(const Bytes& img, const char* status)
    {
        RunResult r = report(write("it.bin", img));
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status Code"], 0);
        EXPECT_EQ(doc["Command Status"]["Description"], status);
        return doc.value("Response Data", Json::object());
    }
};

TEST_F(ImageFile, PackageShowsItsPackageVersionBeforeTheComponents)
{
    RunResult r = report(write("pkg.bin", twoComponentPackage({"PACKAGEX=9", "PACKAGE=1.2.3", "OTHER=4"})));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(keys(doc["Command Status"]), (std::vector<std::string>{"CLI Version", "Operating system",
                                                                      "Status Code", "Status", "Description"}));
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Firmware Package Version": {"Version": "1.2.3"},
        "Image Overview": [{"Component": "APP ", "Version": "5.100.01-0001"},
                           {"Component": "BIOS", "Version": "7.10.00.0"}]})"));
    // The controllers are discovered (for the busy check) and only read.
    EXPECT_FALSE(cvfLines().empty());
    for (const std::string& line : cvfLines())
        EXPECT_NE(line.find(" dir=read "), std::string::npos) << line;
}

TEST_F(ImageFile, ABusyControllerAnswers250AsForTheOtherForms)
{
    const std::string path = write("pkg.bin", twoComponentPackage({"PACKAGE=1.2.3"}));
    const std::string busy = test::simController(0, "0000:03:00.0",
                                                 "\"faults\": [{\"opcode\": \"0x010E8481\", \"status\": 250}]");
    RunResult r = run({busy}, {"show", "file=" + path, "J"});
    EXPECT_EQ(r.exitStatus, 250) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "At least one controller is busy, try after sometime");
    EXPECT_FALSE(doc.contains("Response Data")) << r.out;

    RunResult text = run({busy}, {"show", "file=" + path});
    EXPECT_EQ(text.exitStatus, 250);
    EXPECT_EQ(text.out.find("Image Overview"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Description = At least one controller is busy, try after sometime\n"), std::string::npos)
        << text.out;
}

TEST_F(ImageFile, PackageInTextShowsTheComponentTable)
{
    RunResult r = report(write("pkg.bin", twoComponentPackage({"PACKAGE=1.2.3"})), false);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("Status Code = 0\nStatus = Success\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Firmware Package Version :\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Version = 1.2.3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Image Overview :\n"), std::string::npos);
    EXPECT_NE(r.out.find("APP       5.100.01-0001"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("BIOS      7.10.00.0"), std::string::npos) << r.out;
}

TEST_F(ImageFile, PackageVersionLookupCases)
{
    // Without a PACKAGE entry the version is "NA".
    RunResult none = report(write("na.bin", twoComponentPackage({"PACKAGEX=9", "PACKAGE2=1"})));
    ASSERT_EQ(none.exitStatus, 0) << none.out;
    EXPECT_EQ(document(none)["Response Data"]["Firmware Package Version"], Json::parse(R"({"Version": "NA"})"));

    // A package of one "APP " header asks for no package version.
    Bytes single;
    component(single, 0, "APP ", "5.100.01-0001", {"PACKAGE=1.2.3"});
    firstFamily(single, 0);
    RunResult one = report(write("one.bin", single));
    ASSERT_EQ(one.exitStatus, 0) << one.out;
    EXPECT_EQ(document(one)["Response Data"],
              Json::parse(R"({"Image Overview": [{"Component": "APP ", "Version": "5.100.01-0001"}]})"));
}

TEST_F(ImageFile, SbrHeaderGivesItsRowAndThePnpIdRow)
{
    Bytes img;
    component(img, 0, "SBR", "SBR-0042", {}, "QVA1", 2304);
    firstFamily(img, 0);
    const size_t window = 1024;
    img.u32(window + 4, 100);     // entries at window offset 134
    img.u32(window + 8, 34 + 18); // three entries
    const size_t e = window + 134;
    img.u32(e, 0x3C4D1A2B);
    img.u16(e + 4, 0);
    img.u32(e + 6, 0xFFFFFFFF);
    img.u16(e + 10, 5);
    img.u32(e + 12, 0x7A8B5E6F);
    img.u16(e + 16, 0x000B | 0xFC00); // type 11; bits above the ten type bits do not count
    RunResult r = report(write("sbr.bin", img));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"], Json::parse(R"({"Image Overview": [
        {"Component": "SBR", "Version": "SBR-0042"}, {"Component": "PnP ID", "Version": "1A2B_3C4D_5E6F_7A8B"}]})"));
}

TEST_F(ImageFile, HeaderTableLimitsAndTags)
{
    // 65 headers: the first 64 are reported; a long version shows 49 characters.
    Bytes many;
    size_t pos = 0;
    for (int i = 0; i < 65; ++i)
        pos = component(many, pos, "NVDT", i == 0 ? std::string(60, 'v') : "n" + std::to_string(i), {}, "QVA1", 1084);
    RunResult r = report(write("many.bin", many));
    ASSERT_EQ(r.exitStatus, 0) << r.out.substr(0, 400);
    const Json rows = document(r)["Response Data"]["Image Overview"];
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows[0]["Version"], std::string(49, 'v'));
    EXPECT_EQ(rows[63]["Version"], "n63");

    // After the first matched tag, another tag of the table is not looked for.
    Bytes mixed;
    pos = component(mixed, 0, "APP ", "a1", {"PACKAGE=2"});
    pos = component(mixed, pos, "CTLR", "c1", {}, "QVB2");
    component(mixed, pos, "PCLI", "p1");
    RunResult m = report(write("mixed.bin", mixed));
    ASSERT_EQ(m.exitStatus, 0) << m.out;
    EXPECT_EQ(document(m)["Response Data"]["Image Overview"],
              Json::parse(R"([{"Component": "APP ", "Version": "a1"}, {"Component": "PCLI", "Version": "p1"}])"));
}

TEST_F(ImageFile, RefusalsOfMissingUnreadableAndMalformedFiles)
{
    expectRefused(report(dir.file("does-not-exist.bin")), "Reading File failed");
    expectRefused(report(write("empty.bin", Bytes())), "Reading File failed");
    expectRefused(report(dir.path()), "Reading File failed");

    Bytes package = twoComponentPackage({"PACKAGE=1.2.3"});
    Bytes truncated = package;
    truncated.b.resize(1000);
    expectRefused(report(write("truncated.bin", truncated)), "Invalid image");

    Bytes random(5000);
    std::uint32_t seed = 12345;
    for (auto& byte : random.b) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    expectRefused(report(write("random.bin", random)), "Invalid image");

    struct Crafted {
        const char* name;
        size_t at;
        std::uint32_t value;
    };
    for (const Crafted& c : {Crafted{"version offset", 28, 0xFFFFFF00}, Crafted{"version offset", 28, 2400},
                             Crafted{"environment offset", 40, 0x7FFFFFF0},
                             Crafted{"environment length", 200, 0xFFFFFFF0}}) {
        Bytes crafted = package;
        crafted.u32(c.at, c.value);
        RunResult r = report(write("crafted.bin", crafted));
        SCOPED_TRACE(c.name);
        expectRefused(r, "Invalid image");
    }

    // A component length that points backwards ends the scan after that header.
    Bytes backwards = package;
    backwards.u32(24, 8);
    firstFamily(backwards, 0);
    RunResult b = report(write("backwards.bin", backwards));
    ASSERT_EQ(b.exitStatus, 0) << b.out;
    EXPECT_EQ(document(b)["Response Data"]["Image Overview"].size(), 1u);
}

TEST_F(ImageFile, PlainItFirmwareImages)
{
    Json with = itReport(plainItImage(true, true), "File is a IT Firmware image with NVDATA");
    EXPECT_EQ(with, Json::parse(R"({"Image Overview": [{"Component": "Firmware", "Version": "05.06.07.08"},
        {"Component": "FW Package", "Version": "01.02.03.04"}, {"Component": "NVDATA", "Version": "0e.01.02.03"},
        {"Component": "PnP ID", "Version": "1000_ab_1000_3090"}]})"));

    Json without = itReport(plainItImage(false, true), "File is a IT Firmware image without NVDATA");
    EXPECT_EQ(without, Json::parse(R"({"Image Overview": [{"Component": "Firmware", "Version": "05.06.07.08"},
        {"Component": "FW Package", "Version": "01.02.03.04"}]})"));

    // Words that do not sum to 0: no firmware row.
    Json unbalanced = itReport(plainItImage(false, false), "Unknown file");
    EXPECT_EQ(unbalanced, Json::object());
}

TEST_F(ImageFile, PlainItImageInText)
{
    RunResult r = report(write("it.bin", plainItImage(true, true)), false);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("Description = File is a IT Firmware image with NVDATA\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Firmware   05.06.07.08"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PnP ID     1000_ab_1000_3090"), std::string::npos) << r.out;
}

TEST_F(ImageFile, CompleteFlashImageReportsItsOptionRoms)
{
    Json data = itReport(flashImage(false), "File is a IT Complete flash image");
    EXPECT_EQ(data, Json::parse(R"({"OpROM Overview": [
        {"OpROM": "Legacy BIOS", "Present": "Yes", "Version": "10.11.12.13"},
        {"OpROM": "EFI BIOS", "Present": "No", "Version": "-"},
        {"OpROM": "FCODE", "Present": "Yes", "Version": "01020300"}]})"));

    // A layout that does not match and leaves a gap between its regions.
    EXPECT_EQ(itReport(flashImage(true), "Unknown file"), Json::object());
}

TEST_F(ImageFile, SignedImageFirmwareOnlyBelowItsSizeLimit)
{
    Json below = itReport(signedImage(8191999), "File is a IT Firmware image without NVDATA");
    EXPECT_EQ(below, Json::parse(R"({"Image Overview": [{"Component": "Firmware", "Version": "09.08.07.06"}]})"));
    EXPECT_EQ(itReport(signedImage(8192000), "Unknown file"), Json::object());
}

TEST_F(ImageFile, SecondSignatureFamilyWithoutHeadersIsAnalysedAndRefused)
{
    Bytes img(0x400);
    const std::uint32_t second[4] = {0xEA000000, 0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA};
    for (int i = 0; i < 4; ++i)
        img.u32(4 * i, second[i]);
    expectRefused(report(write("second.bin", img)), "Invalid CBB signature");
}

TEST_F(ImageFile, CraftedItImagesStayInsideTheFile)
{
    struct Crafted {
        const char* name;
        bool flash;
        size_t at;
        std::uint32_t value;
        const char* status;
    };
    const size_t cand = 0x100 + 0x40000, table = cand + 0x80 + 64, region = table + 16 + 28;
    for (const Crafted& c : {
             Crafted{"extended header past the end", false, 0x100 + 48, 0xFFFFFF00, "Unknown file"},
             Crafted{"NVDATA identity past the end", false, 0x300 + 64 + 28, 0xFFFF, "Unknown file"},
             Crafted{"extended header chain that loops", false, 0x300, 0, "Unknown file"},
             Crafted{"layout candidate chain past the end", true, cand + 48, 0x7FFFFFFF, "Unknown file"},
             Crafted{"layout count beyond the file", true, table + 4, 0xFFFF, "File is a IT Complete flash image"},
             Crafted{"region offset past the end", true, region + 4, 0xFFFFF000, "File is a IT Complete flash image"},
             Crafted{"region size beyond the file", true, region + 8, 0xFFFFFFFF, "File is a IT Complete flash image"},
             Crafted{"PCI data structure far away", true, 0x60200 + 24, 0xFFF0, "File is a IT Complete flash image"},
             Crafted{"option ROM of length 0", true, 0x60040 + 16, 0, "File is a IT Complete flash image"},
         }) {
        SCOPED_TRACE(c.name);
        Bytes img = c.flash ? flashImage(false) : plainItImage(true, false);
        if (std::string(c.name) == "extended header chain that loops") {
            img.u8(0x300, 5);         // not NVDATA
            img.u32(0x300 + 12, 0x200); // points back at itself
        } else if (std::string(c.name).rfind("PCI data", 0) == 0 || std::string(c.name).rfind("option ROM", 0) == 0) {
            img.u16(c.at, static_cast<std::uint16_t>(c.value));
        } else if (std::string(c.name).rfind("layout count", 0) == 0 || std::string(c.name).rfind("NVDATA", 0) == 0) {
            img.u16(c.at, static_cast<std::uint16_t>(c.value));
        } else {
            img.u32(c.at, c.value);
        }
        itReport(img, c.status);
    }
}

} // namespace
} // namespace quovarn

#endif
