// Request 1/3 through the flavour's entry: the firmware steps in their
// order, the refusals before any download, the download replies, the
// downgrade with the manufacturing pages kept across the erase, and the
// option ROM merge.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/firmware/HxBios.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/firmware/HxFwTransfer.h"
#include "hadrix/firmware/HxManPages.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"
#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Sends flash requests through the flavour's library entry to a simulated controller and judges
// them by the return code, the trace of requests sent and the flash contents left behind. A test
// first describes the machine with initWith, which also clears trace and log, then flashes an
// image made by the image builder. The derived fixtures add a board with manufacturing pages to
// keep and helpers that walk the BIOS region. The simulated flash outlives nextRun, which restarts
// the library alone, so a test can see what a later run would find.
class FlashTest : public FirmwareTest {
protected:
    void TearDown() override
    {
        // Tests set hooks that capture their own local variables by reference. A hook left in
        // place would write into a dead stack frame at the next erase, so it goes before the rest
        // of the teardown.
        sim::setToolboxCleanHook({});
        FirmwareTest::TearDown();
    }

    // The choice is made by the preprocessor because a branch on kIsIT would need both functions
    // declared in either build.
    static std::uint32_t entry(HX_LIB_REQUEST* r)
    {
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(r);
#else
        return ProcessLibCommandIR3(r);
#endif
    }
    // 1/3 with the image and the parameter bytes type, downgrade mode,
    // noReset, -, flashMask.
    std::uint32_t flash(img::Bytes& image, std::uint8_t type = 0, std::uint8_t downgrade = 0,
                        std::uint8_t noReset = 0, std::uint8_t flashMask = 0)
    {
        // The request starts zeroed, so the parameter byte at index 3 is sent as 0. The image is
        // lent to the call and not copied here, which is why the tests keep it in a named
        // variable.
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_FLASH_CTRL;
        r.ctrlId = ctrl;
        r.cmdParam_1b[0] = type;
        r.cmdParam_1b[1] = downgrade;
        r.cmdParam_1b[2] = noReset;
        r.cmdParam_1b[4] = flashMask;
        r.pData = image.data();
        r.dataSize = static_cast<std::uint32_t>(image.size());
        return entry(&r);
    }
    // The library again on the same machine, as the next run of the tool.
    void nextRun()
    {
        // The handler, the device handle, the system object and the init state are dropped before
        // the library is initialised again; the machine is not replaced. That is the difference
        // from initWith, which loads a new machine and with it new flash contents.
        CleanupAenHandler();
        close_ioctl_handler();
        ResetSystemObject();
        ResetInitState();
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ctrl = list.ctrlId[0];
        // Cleared last, so the requests of the initialisation do not count in what the test checks
        // next.
        clearTrace();
        clearLog();
    }
    // The trace without the names' prefixes: each request's name and fields.
    std::vector<std::string> requests(const std::vector<std::string>& names) const
    {
        // Keeps the order of the trace. The five characters of the prefix are cut off, so an entry
        // begins with the request's name, and the break lists a line once even if two of the names
        // match it.
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            for (const std::string& n : names) {
                const auto at = l.find("name=" + n);
                if (at != std::string::npos) {
                    out.push_back(l.substr(at + 5));
                    break;
                }
            }
        }
        return out;
    }
    std::size_t count(const std::string& what) const
    {
        // Counts lines holding the text, not occurrences, so a line with the text twice adds one.
        std::size_t n = 0;
        for (const std::string& l : trace())
            n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
    static img::Bytes firmware(std::uint32_t version, std::uint32_t nvdata, std::size_t size = 40000)
    {
        img::FirmwareRecipe s = img::recipeFor(kFwVendor, kFwDevice, kFwRevision, kFwSubsystemVendor, kFwSubsystem,
                                               version, nvdata);
        // The default of 40000 bytes takes three downloads of at most 16384 bytes: 16384 + 16384 +
        // 7232. Several tests rely on that count.
        s.size = size;
        return kIsIT ? img::componentImage(s) : img::headerFirstImage(s);
    }
    std::string firmwareVersion()
    {
        char text[32] = {};
        EXPECT_EQ(GetFirmwareVersion(ctrl, text), HX_SUCCESS);
        return text;
    }
};

// The fields of a request's trace line from its name on, without the
// frame sizes, for the comparisons below.
std::string shortened(const std::string& l)
{
    // The fields come out in the order of the key list, whatever their order in the line, and a
    // missing key is left out. The keys begin with a blank so that they match whole field names;
    // the search for the field's end therefore starts one character later.
    std::string out = l.substr(0, l.find(' '));
    for (const char* key : {" action=", " type=", " number=", " offset=", " size=", " total=", " flags=", " iocstatus="}) {
        const auto at = l.find(key);
        if (at == std::string::npos)
            continue;
        const auto end = l.find(' ', at + 1);
        out += l.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return out;
}

TEST_F(FlashTest, FirmwareStepsInOrderAndTheNextRunsVersion)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour flashes without a reset (its own test)";
    initWith();
    // The version word prints byte by byte in decimal: 0x19010203 is 25.01.02.03.
    img::Bytes image = firmware(0x19010203, 0x02000000);
    ASSERT_EQ(image.size(), 40000u);
    EXPECT_EQ(flash(image), HX_SUCCESS);
    std::vector<std::string> seen;
    for (const std::string& l : requests({"CONFIG", "FW_UPLOAD", "FW_DOWNLOAD", "TOOLBOX"}))
        seen.push_back(shortened(l));
    // Resets are collected in a second pass and so always stand at the end of the list, whenever
    // they happened. The comparison of positions further down checks their real place.
    for (const std::string& l : trace())
        if (l.find("ioctl=MPT3HARDRESET") != std::string::npos)
            seen.push_back("RESET");
    const std::string ioc0 = "CONFIG action=READ_CURRENT type=0x01 number=0 iocstatus=0x0000";
    // One upload of 256 bytes comes before the download. The segments advance by 16384, and just
    // the one that reaches the total of 40000 carries flag 0x01.
    const std::vector<std::string> expected = {
        ioc0, ioc0, ioc0, ioc0,
        "FW_UPLOAD type=0x01 offset=0 size=256 iocstatus=0x0000",
        "CONFIG action=READ_CURRENT type=0x00 number=0 iocstatus=0x0000",
        ioc0,
        "FW_DOWNLOAD type=0x01 offset=0 size=16384 total=40000 flags=0x00 iocstatus=0x0000",
        "FW_DOWNLOAD type=0x01 offset=16384 size=16384 total=40000 flags=0x00 iocstatus=0x0000",
        "FW_DOWNLOAD type=0x01 offset=32768 size=7232 total=40000 flags=0x01 iocstatus=0x0000",
        "RESET"};
    EXPECT_EQ(seen, expected);
    // The reset comes after the last segment.
    const auto lines = trace();
    std::size_t lastSegment = 0, reset = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("flags=0x01") != std::string::npos)
            lastSegment = i;
        if (lines[i].find("ioctl=MPT3HARDRESET") != std::string::npos)
            reset = i;
    }
    EXPECT_LT(lastSegment, reset);
    nextRun();
    EXPECT_EQ(firmwareVersion(), "25.01.02.03");
}

TEST_F(FlashTest, NoResetKeepsTheOldVersionUntilAReset)
{
    initWith();
    img::Bytes image = firmware(0x19010203, 0x02000000);
    EXPECT_EQ(flash(image, 0, 0, 1), HX_SUCCESS);
    EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 0u);
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 3u);
    // All three segments are written by now, yet the controller still reports the version it runs.
    // The reset request below makes it start the new image.
    EXPECT_EQ(firmwareVersion(), "24.00.00.00");
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, ctrl), HX_SUCCESS);
    EXPECT_EQ(firmwareVersion(), "25.01.02.03");
}

TEST_F(FlashTest, RefusalsSendNoDownload)
{
    if (!kIsIT)
        GTEST_SKIP() << "packages, component images and hardware settings are the first flavour's";
    using Recipe = img::FirmwareRecipe;
    // A change works on the recipe, before the image is built, so the builder takes it into
    // account. An edit works on the finished bytes and leaves any checksum over them as it was.
    const auto component = [](const std::function<void(Recipe&)>& change,
                              const std::function<void(img::Bytes&)>& edit, bool legacy = false) {
        Recipe s = recipe();
        if (change)
            change(s);
        img::Bytes b = legacy ? img::legacyImage(s) : img::componentImage(s);
        if (edit)
            edit(b);
        return b;
    };
    const auto put = [](img::Bytes& b, std::size_t at, std::uint32_t v) { img::putLe(b, at, v, 4); };
    // Wraps one valid firmware component as entry type 1; the change then edits the package's
    // recipe before it is built.
    const auto pkg = [&](const std::function<void(img::PackageRecipe&)>& change) {
        img::PackageRecipe p;
        p.entries.push_back({1, component({}, {}), {}, {}});
        if (change)
            change(p);
        return img::package(p);
    };
    struct Case {
        const char* name;
        img::Bytes image;
        std::uint8_t type;
        std::uint8_t downgrade;
        std::uint8_t flashMask;
        std::uint32_t expected;
    };
    // The image under the two unsupported types and under the downgrade mode is the plain valid
    // one, so these refusals come from the parameter bytes. Its version 25 is above the running
    // 24, hence not lower.
    std::vector<Case> cases = {
        {"package summing to 1", pkg([](img::PackageRecipe& p) { p.sumOffset = 1; }), 0, 0, 0, 0x8109},
        {"APP in the first header", component({}, [&](img::Bytes& b) { put(b, 0x10, img::kSigApp); }), 0, 0, 0, 0x8155},
        {"byte at 0x3C", component({}, [](img::Bytes& b) { b[0x3C] ^= 1; }), 0, 0, 0, 0x8109},
        {"other device", component([](Recipe& s) { s.devices = {{0x00E7, 0, 0xFF}}; }, {}), 0, 0, 0, 0x810F},
        {"no NVDATA", component([](Recipe& s) { s.nvdata.clear(); }, {}), 0, 0, 0, 0x810B},
        {"other subsystem", component([](Recipe& s) { s.hw->subsystemId = 0x4101; }, {}), 0, 0, 0, 0x800F},
        {"IR legacy image", component([](Recipe& s) { s.productId = 0x0700; }, {}, true), 0, 0, 0, 0x8149},
        {"package of another board",
         pkg([](img::PackageRecipe& p) {
             p.headerLevel = 2;
             p.vendorId = kFwVendor;
             p.deviceId = 0x00E7;
             p.subsystemVendorId = kFwSubsystemVendor;
             p.subsystemId = kFwSubsystem;
         }),
         0, 0, 0, 0x8049},
        {"entry past the package", pkg([](img::PackageRecipe& p) { p.entries[0].size = 0x100000; }), 0, 0, 0, 0x800F},
        {"downgrade mode, not lower", component({}, {}), 0, 1, 0, 0x8113},
        {"image type 4", component({}, {}), 4, 0, 0, 0x8044},
        {"image type 6", component({}, {}), 6, 0, 0, 0x8044},
    };
    initWith();
    // All cases share one initialised library, so a refusal must leave nothing behind that alters
    // the next. The trace is cleared per case to keep the counts apart.
    for (Case& c : cases) {
        clearTrace();
        EXPECT_EQ(flash(c.image, c.type, c.downgrade, 0, c.flashMask), c.expected) << c.name;
        EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u) << c.name;
        EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 0u) << c.name;
    }
    // The package of the controller's own ids and the subsystem check
    // skipped by flashMask 8 flash.
    img::Bytes own = pkg([](img::PackageRecipe& p) {
        // The same header as the refused package of another board, with device 0x00E6 in place of
        // 0x00E7. The pair shows that the device id decides.
        p.headerLevel = 2;
        p.vendorId = kFwVendor;
        p.deviceId = kFwDevice;
        p.subsystemVendorId = kFwSubsystemVendor;
        p.subsystemId = kFwSubsystem;
    });
    clearTrace();
    EXPECT_EQ(flash(own, 0, 0, 1), HX_SUCCESS);
    EXPECT_GT(count("name=FW_DOWNLOAD"), 0u);
    img::Bytes masked = component([](Recipe& s) { s.hw->subsystemId = 0x4101; }, {});
    clearTrace();
    // Subsystem 0x4101 was refused with 0x800F in the table above. The mask 8 in the last argument
    // is what lets it pass, and noReset keeps the controller running between the two flashes.
    EXPECT_EQ(flash(masked, 0, 0, 1, 8), HX_SUCCESS);
    EXPECT_GT(count("name=FW_DOWNLOAD"), 0u);
}

TEST_F(FlashTest, SecondFlavourWorker)
{
    if (kIsIT)
        GTEST_SKIP() << "the second flavour's own checks";
    using Recipe = img::FirmwareRecipe;
    const auto image = [](const std::function<void(Recipe&)>& change, const std::function<void(img::Bytes&)>& edit) {
        Recipe s = img::recipeFor(kFwVendor, kFwDevice, kFwRevision, kFwSubsystemVendor, kFwSubsystem, 0x19000000,
                                  0x02000000);
        s.size = 40000;
        if (change)
            change(s);
        img::Bytes b = img::headerFirstImage(s);
        if (edit) {
            edit(b);
            // Sets the last word so that the whole image sums to 0 again. Without it the edited
            // images would be refused for their sum and the check meant by the case would not be
            // reached.
            img::fixDwordSum(b, b.size() - 4);
        }
        return b;
    };
    // Looks at every byte offset, not just at multiples of four, so the signature is found
    // wherever the builder put it. The last start is four bytes before the end, which keeps the
    // read inside the image.
    const auto flipSignature = [](img::Bytes& b) {
        for (std::size_t i = 0; i + 4 <= b.size(); ++i)
            if (img::getLe(b, i, 4) == img::kNvdataDataSignature)
                b[i] ^= 1;
    };
    struct Case {
        const char* name;
        img::Bytes bytes;
        std::uint8_t downgrade;
        std::uint32_t expected;
    };
    // The lower major is 0x17, 23 against the running 24. The NVDATA case uses 24.01 instead: the
    // major is equal, so the request gets as far as the older NVDATA version 00.01.
    std::vector<Case> cases = {
        {"word sum", image({}, {}), 0, 0x8109},
        {"other product", image([](Recipe& s) { s.productId = 0x0200; }, {}), 0, 0x810A},
        {"lower major", image([](Recipe& s) { s.version = 0x17000000; }, {}), 0, 0x8113},
        {"lower NVDATA", image([](Recipe& s) { s.version = 0x18010000; s.nvdata[0].version = 0x00010000; }, {}), 0,
         0x810B},
        {"other device", image([](Recipe& s) { s.devices = {{0x00C0, 0, 0xFF}}; }, {}), 0, 0x810B},
        {"NVDATA signature", image({}, flipSignature), 0, 0x810B},
        {"downgrade mode, not lower", image({}, {}), 1, 0x8113},
    };
    // Done on the finished image, since an edit passed to the helper would have its sum repaired.
    cases[0].bytes[100] ^= 1; // the sum no longer 0
    initWith();
    for (Case& c : cases) {
        clearTrace();
        EXPECT_EQ(flash(c.bytes, 0, c.downgrade), c.expected) << c.name;
        EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u) << c.name;
    }
    // A valid image goes without a reset.
    img::Bytes good = image({}, {});
    clearTrace();
    EXPECT_EQ(flash(good), HX_SUCCESS);
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 3u);
    EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 0u);
    EXPECT_EQ(count("name=FW_UPLOAD"), 1u);
    EXPECT_NE(trace().front().find(" type=0x01 number=0 "), std::string::npos); // IOC page 0 first
}

// Damaged copies of a valid image: cut, with bytes appended, written
// twice, a header field changed (its CRC set again) or one byte flipped.
struct Damaged {
    std::string name;
    img::Bytes bytes;
    std::uint32_t expected;
};

img::Bytes cut(const img::Bytes& b, std::size_t n)
{
    // The length must not exceed the image's size; the callers pass a fraction of it or the size
    // less a few bytes.
    return img::Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}
img::Bytes appended(img::Bytes b, const img::Bytes& more)
{
    // The first argument is a copy, so an image can be appended to itself. Inserting a vector's
    // own range into that same vector would be undefined.
    b.insert(b.end(), more.begin(), more.end());
    return b;
}
img::Bytes flipped(img::Bytes b, std::size_t at)
{
    // An exclusive or with a nonzero value always changes the byte, so no damaged copy can equal
    // the original. The position has to lie inside the image.
    b[at] ^= 0x10;
    return b;
}

// What every image loses alike: its end, bytes after it, a second copy.
void cutsAndAppends(std::vector<Damaged>& out, const img::Bytes& good,
                    const std::function<std::uint32_t(std::size_t)>& cutCode)
{
    // Fifteen cuts, from 1/16 to 15/16; 16/16 would be the whole image. The expected code is asked
    // for by length, because it can depend on which part of the image the cut falls in.
    for (std::size_t k = 1; k < 16; ++k)
        out.push_back({"cut to " + std::to_string(k) + "/16", cut(good, good.size() * k / 16),
                       cutCode(good.size() * k / 16)});
    out.push_back({"cut by one byte", cut(good, good.size() - 1), cutCode(good.size() - 1)});
    out.push_back({"cut by four bytes", cut(good, good.size() - 4), cutCode(good.size() - 4)});
    // Needs an image of at least 256 bytes.
    const img::Bytes head(good.begin(), good.begin() + 256);
    for (const auto& [name, more] : std::vector<std::pair<std::string, img::Bytes>>{
             {"one zero byte appended", img::Bytes(1, 0)},
             {"four zero bytes appended", img::Bytes(4, 0)},
             {"a block of zeros appended", img::Bytes(512, 0)},
             {"its first 256 bytes appended", head},
             {"written twice", good}})
        out.push_back({name, appended(good, more), HX_ERR_INVALID_FLASH_IMAGE_SIZE});
}

// Flips every stride-th byte outside the spans given: each must break the
// image's CRC or sum.
void flips(std::vector<Damaged>& out, const img::Bytes& good, std::size_t stride,
           const std::vector<std::pair<std::size_t, std::size_t>>& spared, std::uint32_t code)
{
    // The spans are half open: {0, 4} spares bytes 0 to 3. An odd stride such as 61 reaches all
    // four byte positions of a word in turn, as the offsets 0, 61, 122 and 183 show.
    for (std::size_t at = 0; at < good.size(); at += stride) {
        bool skip = false;
        for (const auto& [from, to] : spared)
            skip = skip || (at >= from && at < to);
        if (!skip)
            out.push_back({"byte " + std::to_string(at) + " flipped", flipped(good, at), code});
    }
}

TEST_F(FlashTest, DamagedCopiesOfTheOwnImageSendNoDownload)
{
    initWith();
    // The image comes from the simulated flash itself, so it is one the controller already runs. A
    // missing region gives an empty image, and the assertion below stops the test before any
    // offset is read from it.
    const img::Bytes own =
        sim::flashRegion(sim::Simulator::instance().hbaSide().hbas[kFwHba], 1).value_or(img::Bytes{});
    ASSERT_FALSE(own.empty());
    std::vector<Damaged> cases;
    if (kIsIT) {
        // A boot component, then the firmware component to the end.
        const std::size_t app = img::getLe(own, 0x18, 4);
        ASSERT_EQ(img::getLe(own, app + 0x10, 4), img::kSigApp);
        // Three outcomes by length. A cut inside the boot component breaks its CRC, a cut exactly
        // at its end leaves an image without firmware, and a cut further on leaves a firmware
        // component shorter than its stated length.
        cutsAndAppends(cases, own, [app](std::size_t n) {
            return n < app    ? HX_ERR_IMAGE_CHECKSUM
                   : n == app ? HX_ERR_INVALID_FLASH_IMAGE_FW
                              : HX_ERR_INVALID_FLASH_IMAGE_SIZE;
        });
        // Writes one header field and then sets that component's CRC again, so the refusal is for
        // the field's value and not for a stale CRC.
        const auto field = [&own](std::size_t component, std::size_t at, std::uint32_t v) {
            img::Bytes b = own;
            img::putLe(b, component + at, v, 4);
            img::setComponentCrc(b, component);
            return b;
        };
        // The component runs from its offset to the end of the image, so this is the length that
        // fits exactly; the cases below move it by 0x100 either way.
        const std::uint32_t appSize = static_cast<std::uint32_t>(own.size() - app);
        cases.push_back({"boot component half as long", field(0, 0x18, static_cast<std::uint32_t>(app / 2)),
                         HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        cases.push_back({"firmware component longer", field(app, 0x18, appSize + 0x100),
                         HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        cases.push_back({"firmware component shorter", field(app, 0x18, appSize - 0x100),
                         HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        cases.push_back({"firmware component shorter than its header", field(app, 0x18, 0x80),
                         HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        cases.push_back({"second component not the firmware", field(app, 0x10, 0x20505058),
                         HX_ERR_INVALID_FLASH_IMAGE_FW});
        cases.push_back({"second component without its signature", field(app, 0, 0xEB000043),
                         HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        // The signature words are left without a repaired CRC and still give the signature code,
        // so they are checked before the CRC.
        cases.push_back({"first word", flipped(own, 0), HX_ERR_IMAGE_SIGNATURE});
        cases.push_back({"boot signature", flipped(own, 0x10), HX_ERR_IMAGE_SIGNATURE});
        // Every other byte is covered by its component's CRC.
        flips(cases, own, 61, {{0, 4}, {0x10, 0x14}, {0x18, 0x1C}, {app, app + 4}, {app + 0x10, app + 0x14},
                                {app + 0x18, app + 0x1C}},
              HX_ERR_IMAGE_CHECKSUM);
        cases.push_back({"firmware component's CRC", flipped(own, app + 0x39), HX_ERR_IMAGE_CHECKSUM});
        cases.push_back({"firmware component's last byte", flipped(own, own.size() - 1), HX_ERR_IMAGE_CHECKSUM});
    } else {
        // The firmware header first: its ImageSize is the image's.
        cutsAndAppends(cases, own, [](std::size_t) { return HX_ERR_INVALID_FLASH_IMAGE_SIZE; });
        img::Bytes size = own;
        img::putLe(size, 0x2C, own.size() - 4, 4);
        // The image sums to 0 again after the size was lowered by four. What is left to refuse is
        // the size itself.
        img::fixDwordSum(size, 0x24);
        cases.push_back({"ImageSize shorter", size, HX_ERR_INVALID_FLASH_IMAGE_SIZE});
        // ImageSize is spared because a flip there gives the size code instead of the checksum
        // code.
        flips(cases, own, 61, {{0x2C, 0x30}}, HX_ERR_IMAGE_CHECKSUM);
    }
    for (Damaged& c : cases) {
        clearTrace();
        EXPECT_EQ(flash(c.bytes), c.expected) << c.name;
        EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u) << c.name;
        EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 0u) << c.name;
    }
    // Guards against a loop that silently builds too little. The cuts and appended copies make 22
    // cases, so most of the 250 have to come from the flips, and a small image or a wide spared
    // span would show here.
    EXPECT_GT(cases.size(), 250u);
    // The copy itself.
    img::Bytes copy = own;
    clearTrace();
    // The undamaged image is accepted, so the refusals above are due to the damage and not to
    // something the copies share. Flashing the version already in place is no downgrade.
    EXPECT_EQ(flash(copy), HX_SUCCESS);
    EXPECT_GT(count("name=FW_DOWNLOAD"), 0u);
}

TEST_F(FlashTest, DamagedLegacyImagesPackagesAndRomsSendNoDownload)
{
    if (!kIsIT)
        GTEST_SKIP() << "legacy images, packages and the BIOS region are the first flavour's";
    initWith();
    std::vector<Damaged> cases;
    const img::Bytes legacy = img::legacyImage(recipe());
    // A legacy image holds the offset of its firmware header at 0x2C. The cut codes, the longer
    // size and the spared spans below are all counted from it.
    const std::size_t header = img::getLe(legacy, 0x2C, 4);
    cutsAndAppends(cases, legacy, [header](std::size_t n) {
        return n < header + 0x40 ? HX_ERR_IMAGE_SIGNATURE : HX_ERR_INVALID_FLASH_IMAGE_SIZE;
    });
    img::Bytes longer = legacy;
    img::putLe(longer, header + 0x2C, img::getLe(legacy, header + 0x2C, 4) + 4, 4);
    // The header's size field grew by four, so the sum is repaired at 0x24 from the header's
    // start. The case then tests the size alone.
    img::fixDwordSum(longer, header + 0x24);
    cases.push_back({"legacy ImageSize longer", longer, HX_ERR_INVALID_FLASH_IMAGE_SIZE});
    // Three fields are spared: the word at 4, the header's offset at 0x2C and the header's
    // ImageSize. A flip in the offset would send the walk to another place in the image.
    flips(cases, legacy, 97, {{4, 8}, {0x2C, 0x30}, {header + 0x2C, header + 0x30}}, HX_ERR_IMAGE_CHECKSUM);

    // A package of a BIOS component and the firmware: a damaged firmware
    // stops the BIOS component too, which would go first.
    const img::Bytes firmwareImage = img::componentImage(recipe());
    const img::Bytes rom = img::romSet({{img::kCodeX86, kFwDevice, 0x0B000000, 4, false, 3, "x86 BIOS 11"}});
    // The BIOS component is listed first. The optional size replaces the one recorded for its
    // entry: 0x600 is 1536 bytes, less than even the 2048 bytes of the ROM inside.
    const auto pkg = [&](const img::Bytes& fw, const img::Bytes& bios, std::optional<std::uint32_t> biosSize = {}) {
        img::PackageRecipe p;
        p.entries.push_back({2, bios, {}, biosSize});
        p.entries.push_back({1, fw, {}, {}});
        return img::package(p);
    };
    const img::Bytes package = pkg(firmwareImage, img::biosComponent(rom));
    cases.push_back({"package, firmware byte flipped", pkg(flipped(firmwareImage, 0x2000), img::biosComponent(rom)),
                     HX_ERR_IMAGE_CHECKSUM});
    cases.push_back({"package, firmware cut", pkg(cut(firmwareImage, 0x3000), img::biosComponent(rom)),
                     HX_ERR_INVALID_FLASH_IMAGE_SIZE});
    cases.push_back({"package, BIOS component shorter", pkg(firmwareImage, img::biosComponent(rom), 0x600),
                     HX_ERR_INVALID_FLASH_IMAGE_SIZE});
    cases.push_back({"package, zeros appended", appended(package, img::Bytes(16, 0)), HX_ERR_INVALID_FLASH_IMAGE_SIZE});
    cases.push_back({"package written twice", appended(package, package), HX_ERR_INVALID_FLASH_IMAGE_SIZE});
    // The firmware listed first (type 0) goes first: an option ROM behind
    // it with a wrong CRC stops it all the same.
    img::Bytes badCrc = img::biosComponent(rom);
    // Byte 0x300 lies in the ROM part of the component, and its CRC is not set again.
    badCrc[0x300] ^= 0x01;
    // The refusal has to be the same for each of these entry types, although they do not all go to
    // the same flash region.
    for (std::uint8_t type : {2, 3, 4, 5, 6}) {
        img::PackageRecipe p;
        p.entries.push_back({0, firmwareImage, {}, {}});
        p.entries.push_back({type, badCrc, {}, {}});
        cases.push_back({"package, firmware first, BIOS CRC wrong, type " + std::to_string(type), img::package(p),
                         HX_ERR_IMAGE_CHECKSUM});
    }

    for (Damaged& c : cases) {
        clearTrace();
        EXPECT_EQ(flash(c.bytes), c.expected) << c.name;
        EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u) << c.name;
        EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 0u) << c.name;
    }
    // Option ROMs, as BIOS images.
    img::Bytes pcir = img::romSet({{img::kCodeX86, kFwDevice, 0x0B000000, 2, false, 3, ""},
                                   {img::kCodeEfi, kFwDevice, 0x0B000001, 2, false, 3, ""}});
    // The first ROM image is two blocks long, so the second begins at 1024 with its PCIR 0x40
    // further on. The first stays valid, which shows that the check walks past it.
    pcir[1024 + 0x40] = 'X';
    img::Bytes noLength = img::romImage({img::kCodeX86, kFwDevice, 0x0B000000, 2, true, 3, ""});
    // The length word sits 0x10 into the PCIR at 0x40. A length of 0 would keep a walk at the same
    // image for ever, so it has to be refused.
    img::putLe(noLength, 0x50, 0, 2);
    img::Bytes farPcir = img::romSet({{img::kCodeX86, kFwDevice, 0x0B000000, 2, false, 3, ""},
                                      {img::kCodeEfi, kFwDevice, 0x0B000001, 2, false, 3, ""}});
    // 0x3F0 is 1008, which leaves 16 bytes of the 1024-byte image for the structure.
    img::putLe(farPcir, 1024 + 0x18, 0x3F0, 2);
    const std::vector<Damaged> roms = {
        {"ROM cut by a block", cut(rom, rom.size() - 512), HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"ROM cut by a byte", cut(rom, rom.size() - 1), HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"ROM with a block of zeros appended", appended(rom, img::Bytes(512, 0)), HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"ROM written twice", appended(rom, rom), HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"second ROM image without its PCIR", pcir, HX_ERR_ROM_SIGNATURE},
        {"second ROM image's PCIR outside it", farPcir, HX_ERR_BIOS_INCOMPATIBLE},
        {"ROM image of no length", noLength, HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"BIOS component with zeros appended", appended(img::biosComponent(rom), img::Bytes(4, 0)),
         HX_ERR_INVALID_FLASH_IMAGE_SIZE},
        {"BIOS component cut", cut(img::biosComponent(rom), 0x100 + rom.size() - 512), HX_ERR_INVALID_FLASH_IMAGE_SIZE},
    };
    for (const Damaged& c : roms) {
        // The table is constant and the request wants writable bytes, so each case flashes its own
        // copy.
        img::Bytes b = c.bytes;
        clearTrace();
        EXPECT_EQ(flash(b, 1), c.expected) << c.name;
        EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u) << c.name;
    }
    // The valid ones flash: the package's two components, the ROM alone.
    img::Bytes good = package;
    clearTrace();
    EXPECT_EQ(flash(good), HX_SUCCESS);
    // Flag 0x01 marks the last segment of a download, so the number of such lines is the number of
    // components written, whatever their sizes: two here, one for the ROM alone.
    EXPECT_EQ(count("flags=0x01"), 2u);
    img::Bytes goodRom = rom;
    clearTrace();
    EXPECT_EQ(flash(goodRom, 1), HX_SUCCESS);
    EXPECT_EQ(count("flags=0x01"), 1u);
}

TEST_F(FlashTest, EmptyRequestsAreRefused)
{
    initWith();
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_FLASH_CTRL;
    r.ctrlId = ctrl;
    // The request is completed step by step, and the code changes with each step: first no data,
    // then data of no length, then an image type the flavour does not take. This fixes the order
    // of the checks, and the empty trace shows that none of them asks the controller anything.
    EXPECT_EQ(entry(&r), HX_ERR_NULL_POINTER);
    std::uint8_t byte = 0;
    r.pData = &byte;
    EXPECT_EQ(entry(&r), HX_ERR_INCORRECT_DATA_SIZE);
    r.dataSize = 1;
    r.cmdParam_1b[0] = kIsIT ? 4 : 5;
    EXPECT_EQ(entry(&r), HX_ERR_UNSUPPORTED_FLASH_TYPE);
    EXPECT_TRUE(trace().empty());
}

TEST_F(FlashTest, FirmwareComponentOfAPackageGoesLast)
{
    if (!kIsIT)
        GTEST_SKIP() << "packages are the first flavour's";
    initWith();
    const std::uint16_t id = kFwDevice;
    const img::Bytes bios = img::biosComponent(img::romSet({{img::kCodeX86, id, 0x0B000000, 2, false, 3, "x86 BIOS 11"}}));
    img::PackageRecipe p;
    // 0x4000 bytes fit into one segment, the firmware being listed first in the package and the
    // BIOS component second.
    p.entries.push_back({1, firmware(0x19010203, 0x02000000, 0x4000), {}, {}});
    p.entries.push_back({2, bios, {}, {}});
    img::Bytes pkg = img::package(p);
    EXPECT_EQ(flash(pkg), HX_SUCCESS);
    std::vector<std::string> types;
    for (const std::string& l : requests({"FW_DOWNLOAD"}))
        if (l.find("flags=0x01") != std::string::npos)
            types.push_back(l.substr(l.find("type="), 9));
    EXPECT_EQ(types, (std::vector<std::string>{"type=0x02", "type=0x01"}));
    // One reset serves both components. A reset between them would show as a count of 2.
    EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 1u);
}

TEST_F(FlashTest, DownloadReplies)
{
    if (!kIsIT)
        GTEST_SKIP() << "the special replies are the first flavour's";
    struct Case {
        const char* name;
        const char* faults;
        std::uint8_t noReset;
        std::uint32_t expected;
        std::size_t segments;
        std::size_t resets;
    };
    // Function 9 is the firmware download. A skip of 1 lets the first segment through and hits the
    // second; a skip of 2 hits the last of three. A plain IOC status comes back as 0x4000 plus the
    // status, so 2 gives 0x4002, and a refused reset does not replace that earlier error.
    const Case cases[] = {
        {"busy second", R"([{"function": 9, "skip": 1, "times": 1, "iocStatus": 2}])", 0, 0x4002, 2, 1},
        {"hash key", R"([{"function": 9, "iocStatus": 7, "iocLogInfo": "0x30010427"}])", 0, 0x8050, 1, 1},
        {"power cycle on the last", R"([{"function": 9, "skip": 2, "iocLogInfo": "0x30010412"}])", 0, 0x8160, 3, 1},
        {"power cycle, no reset", R"([{"function": 9, "skip": 2, "iocLogInfo": "0x30010412"}])", 1, 0x8160, 3, 0},
        // Written, but the reset that makes the image run refused.
        {"reset refused", R"([{"ioctl": "MPT3HARDRESET", "errno": "EIO"}])", 0, 0x8157, 3, 1},
        {"busy second, reset refused",
         R"([{"function": 9, "skip": 1, "times": 1, "iocStatus": 2}, {"ioctl": "MPT3HARDRESET", "errno": "EIO"}])", 0,
         0x4002, 2, 1},
    };
    for (const Case& c : cases) {
        // The library from the previous case is shut down first, as initWith starts it again on a
        // machine with other faults.
        CleanupAenHandler();
        initWith([&c](Json& h) { h["faults"] = Json::parse(c.faults); });
        img::Bytes image = firmware(0x19010203, 0x02000000);
        EXPECT_EQ(flash(image, 0, 0, c.noReset), c.expected) << c.name;
        const auto sent = requests({"FW_DOWNLOAD"});
        ASSERT_EQ(sent.size(), c.segments) << c.name;
        if (c.segments == 2) {
            // After the busy reply the second line must be the next segment; an offset of 0 would
            // mean that the download had started over.
            EXPECT_NE(sent[1].find(" offset=16384 "), std::string::npos) << c.name; // the first not resent
        }
        EXPECT_EQ(count("ioctl=MPT3HARDRESET"), c.resets) << c.name;
    }
}

// A board whose page 5 (0x24 bytes) holds its SAS address in NVRAM only,
// with NVDATA 03.00 flashed.
class DowngradeTest : public FlashTest {
protected:
    // The save file is named after this address with the top four bits of the low word cleared, so
    // 0x1234abcd becomes 0234abcd in kFile.
    static constexpr std::uint64_t kSas = 0x5ABCDEF01234ABCDull;
    // The two variants differ in the eight address bytes at 16 and nowhere else. That difference
    // tells the NVRAM copy from the default one, and so a restored page from an erased one. The
    // length byte of 9 dwords agrees with the 36 bytes.
    static img::Bytes page5(bool withAddress)
    {
        img::Bytes b(36, 0);
        b[0] = 3;    // PageVersion
        b[1] = 9;    // PageLength in dwords
        b[2] = 5;    // PageNumber
        b[3] = 0x29; // persistent manufacturing page
        b[4] = 1;    // NumPhys
        if (withAddress)
            img::putLe(b, 16, kSas, 8);
        b[32] = 0xA5;
        return b;
    }
    void initBoard(const char* faults = nullptr)
    {
        // The default copy of the page is what remains after an erase, without the address. The
        // default NVDATA of 03.00 lies above the 02.00 in the images used below.
        initWith([faults](Json& h) {
            h["sasAddress"] = "0x5abcdef01234abcd";
            h["nvdataDefault"] = "03.00.00.00";
            const img::Bytes nv = page5(true), def = page5(false);
            h["configPages"] = Json::array({{{"type", 9},
                                             {"number", 5},
                                             {"version", 3},
                                             {"attribute", "persistent"},
                                             {"current", sim::hexOf(nv.data(), nv.size())},
                                             {"nvram", sim::hexOf(nv.data(), nv.size())},
                                             {"default", sim::hexOf(def.data(), def.size())}}});
            if (faults != nullptr)
                h["faults"] = Json::parse(faults);
        });
    }
    std::vector<std::uint8_t> nvramPage5()
    {
        HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrl, 9, 0, 5, 0, 36);
        EXPECT_EQ(GetConfigPage(&icp, MPI2_CONFIG_ACTION_READ_NVRAM), HX_SUCCESS);
        // Brings the buffer to the page's 36 bytes, so a comparison with page5 depends on content
        // and not on spare length.
        icp.pData.resize(36);
        return icp.pData;
    }
    static std::string expectedFile()
    {
        // Page number and length are eight decimal digits each, followed by the raw page. The
        // string is built from a range because the page holds zero bytes, at which a C string
        // would end.
        const img::Bytes nv = page5(true);
        return std::string("<$#ST#$><$#PS#$>0000000500000036") + std::string(nv.begin(), nv.end()) +
               "<$#PE#$><$#ED#$>";
    }
    static std::string read(const std::string& name)
    {
        // A missing file gives an empty string and no error, so a comparison with the expected
        // text fails in that case too.
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const char* name)
    {
        // lstat looks at the name itself, so a link counts as existing even if it leads nowhere.
        struct stat st;
        return ::lstat(name, &st) == 0;
    }
    static constexpr const char* kFile = "5abcdef00234abcd.dat";
};

TEST_F(DowngradeTest, PagesKeptAcrossTheErase)
{
    initBoard();
    std::string atErase;
    mode_t modeAtErase = 0;
    std::uint32_t cleanFlags = 0;
    // The file is gone again once the flash returns, so its content and mode have to be taken at
    // the moment of the erase. The mode is masked to the permission bits.
    sim::setToolboxCleanHook([&](const sim::Hba&, std::uint32_t flags) {
        cleanFlags = flags;
        atErase = read(kFile);
        struct stat st;
        if (::stat(kFile, &st) == 0)
            modeAtErase = st.st_mode & 0777;
    });
    img::Bytes image = firmware(kIsIT ? 0x17000000 : 0x17000000, 0x02000000);
    const double before = simSeconds();
    // The first flavour takes the downgrade with the mode byte 0, the second needs it set to 1.
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), HX_SUCCESS);
    const double waited = simSeconds() - before;
    EXPECT_EQ(cleanFlags, 0x04000000u);
    EXPECT_EQ(atErase, expectedFile());
    // The start and end tags take 8 bytes each, 16 together. The one record takes 8 for its tag,
    // 16 digits, 36 page bytes and 8 for the end tag, 68 in all.
    EXPECT_EQ(atErase.size(), 16u + 68u);
    EXPECT_EQ(modeAtErase, 0600u);
    EXPECT_FALSE(exists(kFile));
    if (kIsIT) {
        // Measured on the simulated clock, so the test itself does not wait.
        EXPECT_GE(waited, 20.0);
    }
    // Header, NVRAM and default copies of pages 0-10 before the erase.
    std::vector<std::string> seen;
    for (const std::string& l : requests({"CONFIG", "TOOLBOX", "FW_DOWNLOAD"})) {
        // Config requests for other page types are dropped here; toolbox and download lines stay.
        const std::string s = shortened(l);
        if (s.find("type=0x09") != std::string::npos || s.rfind("CONFIG", 0) != 0)
            seen.push_back(s);
    }
    for (int page = 0; page <= 10; ++page) {
        // The blank after the number keeps page 1 from matching page 10.
        const std::string number = " number=" + std::to_string(page) + " ";
        bool nv = false, def = false;
        for (const std::string& s : seen) {
            nv = nv || (s.find("action=READ_NVRAM type=0x09" + number) != std::string::npos);
            def = def || (s.find("action=READ_DEFAULT type=0x09" + number) != std::string::npos);
        }
        // Pages the board does not have answer their header only.
        if (page == 5) {
            EXPECT_TRUE(nv && def) << page;
        }
    }
    std::vector<std::string> order;
    // Turns the trace into one word per event: the erase, the end of a download, a reset or a page
    // write. The plain WRITE would reveal a write to any page other than page 5.
    for (const std::string& l : trace()) {
        if (l.find("name=TOOLBOX") != std::string::npos)
            order.push_back("TOOLBOX");
        else if (l.find("name=FW_DOWNLOAD") != std::string::npos && l.find("flags=0x01") != std::string::npos)
            order.push_back("DOWNLOAD");
        else if (l.find("ioctl=MPT3HARDRESET") != std::string::npos)
            order.push_back("RESET");
        else if (l.find("action=WRITE_NVRAM") != std::string::npos)
            order.push_back(l.find("type=0x09 number=5 ") != std::string::npos ? "WRITE5" : "WRITE");
    }
    // The page is written after the reset that follows the download, and a second reset comes
    // after the write. Written before the erase, the page would be lost with it.
    EXPECT_EQ(order, (std::vector<std::string>{"TOOLBOX", "DOWNLOAD", "RESET", "WRITE5", "RESET"}));
    nextRun();
    const img::Bytes nv = page5(true);
    // Read in a new run, so the value comes from the controller's NVRAM and not from a copy the
    // library still held.
    EXPECT_EQ(nvramPage5(), std::vector<std::uint8_t>(nv.begin(), nv.end()));
    EXPECT_EQ(firmwareVersion(), "23.00.00.00");
}

TEST_F(DowngradeTest, NoPagesSavedWithAZeroCount)
{
    initBoard();
    writeConfig("DEBUGLEVEL=2\nDEBUGDIR=/var/log\nMAXMANPAGECOUNT=0\n");
    // The library reads its settings again here; the new file alone would not change the count
    // already loaded.
    readConfig();
    // Starts as true, so the check below also fails if the hook is not called at all.
    bool fileAtErase = true;
    sim::setToolboxCleanHook([&](const sim::Hba&, std::uint32_t) { fileAtErase = exists(kFile); });
    img::Bytes image = firmware(0x17000000, 0x02000000);
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), HX_SUCCESS);
    EXPECT_FALSE(fileAtErase);
    EXPECT_EQ(count("type=0x09"), 0u);
    EXPECT_EQ(count("action=WRITE_NVRAM"), 0u);
    EXPECT_EQ(count("name=TOOLBOX"), 1u);
    nextRun();
    const img::Bytes def = page5(false);
    EXPECT_EQ(nvramPage5(), std::vector<std::uint8_t>(def.begin(), def.end())); // lost with the erase
}

TEST_F(DowngradeTest, NoResetRefusesTheDowngrade)
{
    if (!kIsIT)
        GTEST_SKIP() << "noReset is the first flavour's";
    initBoard();
    img::Bytes image = firmware(0x17000000, 0x02000000);
    // Refused before anything is changed: no save file, no erase, no download. The full downgrade
    // contains two resets, which this request rules out.
    EXPECT_EQ(flash(image, 0, 0, 1), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u);
    EXPECT_EQ(count("name=TOOLBOX"), 0u);
    EXPECT_FALSE(exists(kFile));
}

TEST_F(DowngradeTest, FailedDownloadStillRestores)
{
    // The fault has no limit on its number of uses, so it hits every segment after the first, and
    // status 4 comes back as 0x4004.
    initBoard(R"([{"function": 9, "skip": 1, "iocStatus": "0x0004"}])");
    img::Bytes image = firmware(0x17000000, 0x02000000);
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), 0x4004u);
    // The erase is already done when the download fails, so the page has to be written back all
    // the same. Both resets happen as in a good run, while the caller still gets the download's
    // error.
    EXPECT_EQ(count("action=WRITE_NVRAM"), 1u);
    EXPECT_EQ(count("ioctl=MPT3HARDRESET"), 2u);
    EXPECT_FALSE(exists(kFile));
    nextRun();
    const img::Bytes nv = page5(true);
    EXPECT_EQ(nvramPage5(), std::vector<std::uint8_t>(nv.begin(), nv.end()));
}

TEST_F(DowngradeTest, RefusedResetAfterTheDownloadLeavesTheImageNotActive)
{
    initBoard(R"([{"ioctl": "MPT3HARDRESET", "errno": "EIO"}])");
    img::Bytes image = firmware(0x17000000, 0x02000000);
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), HX_ERR_RESET_FAILED);
    // The last segment was accepted, so the image is completely in flash. Since no reset succeeds,
    // the controller goes on running the old one, and the next run still reads 24.00.00.00.
    EXPECT_EQ(count("flags=0x01"), 1u);
    EXPECT_GE(count("ioctl=MPT3HARDRESET"), 1u);
    EXPECT_TRUE(logged("DownloadFirmware: Adapter Reset Failed!"));
    nextRun();
    EXPECT_EQ(firmwareVersion(), "24.00.00.00");
}

TEST_F(DowngradeTest, RefusedEraseStopsBeforeTheDownloadAndKeepsTheFile)
{
    initBoard();
    // This second machine replaces the one from initBoard and describes no page of its own. Its
    // erase with flag 0x04000000 answers status 4.
    initWith([](Json& h) {
        h["sasAddress"] = "0x5abcdef01234abcd";
        h["nvdataDefault"] = "03.00.00.00";
        h["flash"]["cleanStatus"] = {{"0x04000000", 4}};
    });
    img::Bytes image = firmware(0x17000000, 0x02000000);
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), 0x4004u);
    // With the erase refused nothing has been lost yet, so stopping here leaves the old firmware
    // in place. The save file stays behind and the test removes it.
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u);
    // The page 5 of the model names the file after its SAS address.
    EXPECT_TRUE(exists(kFile));
    ::unlink(kFile);
}

TEST_F(DowngradeTest, PagesThatDoNotFitStopBeforeTheErase)
{
    // 64 pages of 1020 bytes, each differing from its default: more than
    // the 64 KiB the save holds.
    initWith([](Json& h) {
        h["nvdataDefault"] = "03.00.00.00";
        Json pages = Json::array();
        // Two hex digits make a byte, so 2040 characters describe a page of 1020 bytes.
        const std::string nvram(2040, 'a'), defaults(2040, '0');
        for (int n = 0; n < 64; ++n)
            pages.push_back({{"type", 9}, {"number", n}, {"attribute", "persistent"}, {"length", 1020},
                             {"current", nvram}, {"nvram", nvram}, {"default", defaults}});
        h["configPages"] = pages;
    });
    // The count is raised to cover all 64 pages, so that the save goes far enough to fill its
    // buffer.
    writeConfig("DEBUGLEVEL=2\nDEBUGDIR=/var/log\nMAXMANPAGECOUNT=64\n");
    readConfig();
    img::Bytes image = firmware(0x17000000, 0x02000000);
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), HX_ERR_IMAGE_NOT_ALLOWED);
    EXPECT_EQ(count("name=TOOLBOX"), 0u);
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u);
    EXPECT_GE(count("action=READ_NVRAM type=0x09"), 61u);
    // A record takes 8 + 16 + 1020 + 8 = 1052 bytes. Pages 0 to 61 need 62 * 1052 = 65224 and fit
    // into 65536; one more record makes 66276, so page 62, or 0x3e, is the first without room.
    EXPECT_TRUE(logged("CompareManPageToSave: Man Page 0x3e of 0x3fc bytes does not fit the save buffer"));
    EXPECT_FALSE(exists("aaaaaaaa0aaaaaaa.dat")); // page 5 of 0xAA bytes names it; never written
}

TEST_F(DowngradeTest, SaveFileNeverThroughALink)
{
    initBoard();
    // The link's target does not exist, so opening the name for writing in the ordinary way would
    // create it. That elsewhere.dat is still missing afterwards proves that the link was not
    // followed.
    ASSERT_EQ(::symlink("elsewhere.dat", kFile), 0);
    img::Bytes image = firmware(0x17000000, 0x02000000);
    // The flash succeeds although no save file could be written, so the file is not a condition of
    // the downgrade.
    EXPECT_EQ(flash(image, 0, kIsIT ? 0 : 1), HX_SUCCESS);
    EXPECT_FALSE(exists("elsewhere.dat"));
    // The pages came back from the copy in memory.
    nextRun();
    const img::Bytes nv = page5(true);
    EXPECT_EQ(nvramPage5(), std::vector<std::uint8_t>(nv.begin(), nv.end()));
    ::unlink(kFile);
}

TEST_F(DowngradeTest, RestoreRecordsAndNumbers)
{
    initBoard();
    std::uint32_t v = 0;
    // Leading zeros are accepted and the digits are read as decimal. A letter, an empty text and a
    // number above 4294967295 are refused.
    EXPECT_TRUE(ConvertDec("00000036", &v));
    EXPECT_EQ(v, 36u);
    EXPECT_FALSE(ConvertDec("0000003a", &v));
    EXPECT_FALSE(ConvertDec("", &v));
    EXPECT_FALSE(ConvertDec("99999999999", &v));
    // A record whose end tag is missing is passed over; the scan goes on
    // after the length it claims.
    const img::Bytes nv = page5(true);
    const std::string good = std::string("<$#PS#$>0000000500000036") + std::string(nv.begin(), nv.end()) + "<$#PE#$>";
    // Length and page bytes are as in the good record, so just the end tag tells them apart.
    const std::string bad = std::string("<$#PS#$>0000000500000036") + std::string(nv.begin(), nv.end()) + "<$#XX#$>";
    // A reference to the state the library keeps for this controller. Assigning a fresh value in
    // each pass drops what the previous restore left there.
    HX_MAN_SAVE_STATE& s = ManSaveState(ctrl);
    for (const std::string& body : {bad, good}) {
        clearTrace();
        const std::string all = "<$#ST#$>" + body + "<$#ED#$>";
        s = HX_MAN_SAVE_STATE{};
        s.saved = true;
        s.hasCopy = true;
        s.copy.assign(all.begin(), all.end());
        // The result is 1 for both bodies, yet a page is written for the good record alone. The
        // return value therefore does not tell whether a page was written; the trace has to be
        // counted.
        EXPECT_EQ(RestoreManPages(ctrl), 1u);
        EXPECT_EQ(count("action=WRITE_NVRAM"), body == good ? 1u : 0u);
    }
    ClearManSaveState(ctrl);
    EXPECT_EQ(RestoreManPages(ctrl), 0u);
}

// Option ROM merges through 1/3 on the first flavour's HBA, whose BIOS
// region holds x86 10.00.00.00, EFI and FCode images.
class BiosFlashTest : public FlashTest {
protected:
    static std::vector<img::Bytes> imagesOf(const img::Bytes& region)
    {
        std::vector<img::Bytes> out;
        std::size_t at = 0;
        // A ROM image begins with 55 AA, holds the offset of its PCIR at 0x18 and its length in
        // 512-byte blocks 0x10 into that structure. The walk needs 0x40 bytes for the header and
        // ends at a length of 0 or one that runs past the region. It ignores the last-image flag,
        // so images behind the flagged one are found too.
        while (at + 0x40 <= region.size() && region[at] == 0x55 && region[at + 1] == 0xAA) {
            const std::size_t pcir = at + img::getLe(region, at + 0x18, 2);
            const std::size_t len = img::getLe(region, pcir + 0x10, 2) * 512;
            if (len == 0 || at + len > region.size())
                break;
            out.emplace_back(region.begin() + at, region.begin() + at + len);
            at += len;
        }
        return out;
    }
    static std::uint8_t codeType(const img::Bytes& rom) { return rom[img::getLe(rom, 0x18, 2) + 0x14]; }
    static std::uint16_t deviceOf(const img::Bytes& rom)
    {
        return static_cast<std::uint16_t>(img::getLe(rom, img::getLe(rom, 0x18, 2) + 6, 2));
    }
    // Bit 7 of the byte 0x15 into the PCIR marks the last image of a set.
    static bool last(const img::Bytes& rom) { return (rom[img::getLe(rom, 0x18, 2) + 0x15] & 0x80) != 0; }
    static std::uint8_t sum(const img::Bytes& rom)
    {
        // The sum is kept to eight bits; a valid ROM image adds up to 0 there.
        std::uint8_t s = 0;
        for (std::uint8_t b : rom)
            s = static_cast<std::uint8_t>(s + b);
        return s;
    }
    img::Bytes region()
    {
        // Reads the simulated flash directly and not by a library request, so the result does not
        // depend on the code under test.
        sim::Hba& h = sim::Simulator::instance().hbaSide().hbas[kFwHba];
        return sim::flashRegion(h, 2).value_or(img::Bytes{});
    }
};

TEST_F(BiosFlashTest, NewX86KeepsEfiAndFcodeFromFlash)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour's HBA has no BIOS region";
    initWith();
    // Another device of the family, fixed up to the controller's own.
    img::Bytes x86 = img::romImage({img::kCodeX86, kFwDevice, 0x0B000102, 3, true, 3, "x86 BIOS 11.00.01.02"});
    EXPECT_EQ(flash(x86, 1), HX_SUCCESS);
    // The EFI and FCode images come from flash, each found by its own walk
    // of the region (x86 2048 bytes, EFI 2048, FCode 1024): its length,
    // then a window at every image, as long as the rest of the region.
    std::vector<std::string> uploads;
    for (const std::string& l : requests({"FW_UPLOAD"}))
        uploads.push_back(shortened(l));
    const std::vector<std::string> walk = {"FW_UPLOAD type=0x02 offset=0 size=0 iocstatus=0x0000",
                                           "FW_UPLOAD type=0x02 offset=0 size=5120 iocstatus=0x0000",
                                           "FW_UPLOAD type=0x02 offset=2048 size=3072 iocstatus=0x0000",
                                           "FW_UPLOAD type=0x02 offset=4096 size=1024 iocstatus=0x0000"};
    std::vector<std::string> twice = walk;
    // One walk for the EFI image and one for the FCode image. The sizes shrink with the offset
    // from the total of 5120: 5120 - 2048 = 3072, and 3072 - 2048 = 1024.
    twice.insert(twice.end(), walk.begin(), walk.end());
    EXPECT_EQ(uploads, twice);
    const auto downloads = requests({"FW_DOWNLOAD"});
    ASSERT_FALSE(downloads.empty());
    for (const std::string& l : downloads) {
        EXPECT_NE(l.find("type=0x02"), std::string::npos);
    }
    EXPECT_NE(downloads.back().find("flags=0x01"), std::string::npos);
    const auto roms = imagesOf(region());
    ASSERT_EQ(roms.size(), 3u);
    EXPECT_EQ(codeType(roms[0]), 0);
    // The new image has three blocks where the old one had four, so the EFI image has to move up
    // behind it.
    EXPECT_EQ(roms[0].size(), 3u * 512);
    EXPECT_EQ(codeType(roms[1]), 3);
    EXPECT_EQ(codeType(roms[2]), 1);
    for (std::size_t i = 0; i < roms.size(); ++i) {
        EXPECT_EQ(deviceOf(roms[i]), kFwDevice) << i;
        EXPECT_EQ(sum(roms[i]), 0) << i;
        // The new x86 image came with its last flag set. In the merged region that flag has to be
        // cleared and moved to the FCode image, with the checksums made right again.
        EXPECT_EQ(last(roms[i]), i == 2) << i;
    }
    // The flash adds the log entries of a completed flash.
    EXPECT_GE(count("hba log ioc=0 code=3"), 1u);
    EXPECT_GE(count("hba log ioc=0 code=4"), 1u);
    nextRun();
    std::uint32_t bios = 0, efi = 0, fcode = 0;
    EXPECT_EQ(GetBiosVersions(ctrl, &bios, &efi, &fcode), HX_SUCCESS);
    EXPECT_EQ(bios, 0x0B000102u);
    EXPECT_EQ(fcode, 0x04010203u);
}

TEST_F(BiosFlashTest, FcodeOntoAnEmptyRegionGoesAlone)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour's HBA has no BIOS region";
    initWith([](Json& h) { h["flash"]["regions"] = {{"2", ""}}; });
    // Built without the last flag. As the sole image in flash it must have gained the flag, and
    // its sum must still come to 0.
    img::Bytes fcode = img::romImage({img::kCodeFcode, kFwDevice, 0x04010203, 2, false, 3, ""});
    EXPECT_EQ(flash(fcode, 2), HX_SUCCESS);
    EXPECT_TRUE(logged("doBiosFcodeDownload: No x86 BIOS image exists in FLASH, and image won't be downloaded"));
    EXPECT_TRUE(logged("doBiosFcodeDownload: No EFI BIOS image exists in FLASH, and image won't be downloaded"));
    const auto roms = imagesOf(region());
    ASSERT_EQ(roms.size(), 1u);
    EXPECT_EQ(codeType(roms[0]), 1);
    EXPECT_TRUE(last(roms[0]));
    EXPECT_EQ(sum(roms[0]), 0);
}

TEST_F(BiosFlashTest, ContainerKeptBehindItsKind)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour's HBA has no BIOS region";
    const img::Bytes set = img::romSet({{img::kCodeX86, kFwDevice, 0x0A000000, 2, false, 3, "x86 BIOS 10"},
                                        {img::kCodeContainer, kFwDevice, 0, 2, false, 3, "", 0x1},
                                        {img::kCodeEfi, kFwDevice, 0x0B000001, 2, false, 3, ""},
                                        {img::kCodeFcode, kFwDevice, 0x04010203, 2, false, 3, ""}});
    initWith([&set](Json& h) { h["flash"]["regions"] = {{"2", sim::hexOf(set.data(), set.size())}}; });
    img::Bytes fcode = img::romImage({img::kCodeFcode, kFwDevice, 0x04020000, 2, false, 3, ""});
    EXPECT_EQ(flash(fcode, 2), HX_SUCCESS);
    const auto roms = imagesOf(region());
    ASSERT_EQ(roms.size(), 4u);
    EXPECT_EQ(codeType(roms[0]), 0);
    // The container stood directly behind the x86 image before the flash. Now EFI and FCode follow
    // the x86 image and the container comes after both.
    EXPECT_EQ(codeType(roms[1]), 3);
    EXPECT_EQ(codeType(roms[2]), 1);
    EXPECT_EQ(codeType(roms[3]), 0xFF); // the x86 tail goes to the end
    // The flag sits on the FCode image although the container follows, so a reader that stops at
    // the flag does not see the container.
    EXPECT_TRUE(last(roms[2]));
    EXPECT_EQ(std::memcmp(roms[3].data() + 4, "QTXL", 4), 0);
    nextRun();
    std::uint32_t bios = 0, efi = 0, fc = 0;
    EXPECT_EQ(GetBiosVersions(ctrl, &bios, &efi, &fc), HX_SUCCESS);
    EXPECT_EQ(fc, 0x04020000u);
}

TEST_F(BiosFlashTest, ComponentImagesAndRefusals)
{
    if (!kIsIT)
        GTEST_SKIP() << "BIOS component images are the first flavour's";
    initWith();
    const img::Bytes set = img::romSet({{img::kCodeX86, kFwDevice, 0x0B000000, 2, false, 3, "x86 BIOS 11"}});
    img::Bytes good = img::biosComponent(set);
    EXPECT_EQ(ValidateBiosImage(good.data(), static_cast<std::uint32_t>(good.size()), ctrl), HX_SUCCESS);
    img::Bytes crc = good;
    // One flipped bit in the ROM part with the component's CRC left alone.
    crc[0x200] ^= 1;
    EXPECT_EQ(ValidateBiosImage(crc.data(), static_cast<std::uint32_t>(crc.size()), ctrl), HX_ERR_IMAGE_CHECKSUM);
    img::Bytes other = img::biosComponent(img::romSet({{img::kCodeX86, 0x00C0, 0, 2, false, 3, ""}}));
    EXPECT_EQ(ValidateBiosImage(other.data(), static_cast<std::uint32_t>(other.size()), ctrl),
              HX_ERR_BIOS_INCOMPATIBLE);
    EXPECT_EQ(ValidateBiosImage(set.data(), static_cast<std::uint32_t>(set.size()), ctrl), HX_SUCCESS); // not a component
    // A blank image passes the checks.
    img::Bytes blank = set;
    // The second signature byte is 0xBB in place of 0xAA. The other bytes of the set are
    // unchanged, so that byte alone makes the image count as blank.
    blank[1] = 0xBB;
    EXPECT_EQ(verifyBiosFcodeImage(kFwDevice, blank.data(), static_cast<std::uint32_t>(blank.size()), 0, false),
              HX_SUCCESS);
    // A bad ROM signature flashes nothing.
    img::Bytes bad = set;
    bad[0] = 0;
    clearTrace();
    EXPECT_EQ(flash(bad, 1), HX_ERR_ROM_SIGNATURE);
    EXPECT_EQ(count("name=FW_DOWNLOAD"), 0u);
    // The what-string of an image is logged with its name.
    clearLog();
    // The whole size comes back when the text was found and logged.
    EXPECT_EQ(printWhatString("x86 BIOS", set.data(), static_cast<std::uint32_t>(set.size())), set.size());
    EXPECT_TRUE(logged("printWhatString: x86 BIOS image's version is x86 BIOS 11"));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
