// The HBA flash processors in process on a small simulated machine: the
// library request records they send (type, code, controller id, the
// parameter bytes and the 32-bit value at offset 24, the data), the
// library's answers as documents and codes, and the roads the command line
// cannot reach (an adapter in the invalid state, missing file options, no
// library flavour, uploads the library answers short).

#include "tests/hba_utils/UtilsFixture.h"

#include "commands/flash/ITCtFlshCp.h"
#include "commands/flash/ITEraseCp.h"
#include "commands/flash/ITGetImageCp.h"
#include "commands/flash/ITtestCp.h"
#include "commands/flash/PSOCHandler.h"
#include "driver/CpController.h"
#include "driver/ProcessorTable.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/support/RunFlags.h"
#include "simulator/hba/BoardImages.h"
#include "simulator/hba/FlashImages.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

namespace quovarn::hbatest {
namespace hba_flash_requests_test {

namespace img = sim::images;

// A library request as sent: its 40 bytes, and the data it carried.
struct Sent {
    // A copy of the request as it stood before any answer. Its pData still points at the sender's
    // buffer, so tests only compare that pointer with null and read the contents from data.
    HX_LIB_REQUEST record;
    std::vector<std::uint8_t> data;
    std::uint32_t word24() const
    {
        // The four bytes are copied out rather than read through a cast pointer, which would break
        // the aliasing rules. The value comes out in the byte order of the host.
        std::uint32_t v = 0;
        std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&record) + 24, 4);
        return v;
    }
    std::vector<int> bytes(std::size_t n) const
    {
        // Widened to int so that a failed comparison prints numbers rather than characters, and so
        // that tests can compare with plain integer lists.
        return std::vector<int>(record.cmdParam_1b, record.cmdParam_1b + n);
    }
};

class HbaFlashRequests : public HbaUtilsTest {
protected:
    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        registerItProcessors();
        // command() reads the document from captured standard output, so the printer has to write
        // to the console.
        CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    }

    // Records the controller requests of the code and answers them with
    // the answers in turn (none left: the library answers).
    void capture(std::uint8_t code, std::vector<std::uint32_t> answers = {})
    {
        sent.clear();
        // The answers are held by value and used up one per matching request, hence mutable. With
        // {0, 5}, the first request gets 0, the second 5, and the third is recorded but passed on.
        g_standIn = [this, code, answers](const char*, HX_LIB_REQUEST* r) mutable -> std::optional<std::uint32_t> {
            if (r->cmdType != 1 || r->cmd != code)
                return std::nullopt;
            // Record and data are copied before the answer is given, since the sender may change
            // or free its buffer as soon as the call returns.
            Sent s{*r, {}};
            // A length request comes with a null pData, and its data then stays empty.
            if (r->pData != nullptr)
                s.data.assign(r->pData, r->pData + r->dataSize);
            sent.push_back(s);
            if (answers.empty())
                return std::nullopt;
            const std::uint32_t a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }

    // The command on the controller through the root processor: its code
    // (255 for a failure of the tool's own); printed gets the document.
    int command(Controller* controller, int cpid, int verb, std::vector<std::pair<int, std::string>> options,
                std::string& printed)
    {
        auto* cmd = new parser::CmdObject();
        cmd->setCpid(cpid);
        cmd->setVerb(verb);
        // The options are the parser's to own, here the test's.
        for (const auto& o : options) {
            // The option list takes bare pointers, so the fixture keeps the pairs alive until the
            // test ends, past the return of this method.
            keyValues_.push_back(std::make_unique<parser::KeyValue>(o.first, o.second));
            cmd->getOptionList()->append(keyValues_.back().get());
        }
        ITCpController cp(controller, cmd);
        MWCliRootCp root;
        // Only the processing is captured. The capture has to be ended on the same path, because
        // gtest allows one capture of standard output at a time.
        testing::internal::CaptureStdout();
        const int code = root.process(&cp, cmd);
        printed = testing::internal::GetCapturedStdout();
        return code;
    }
    int download(Controller* controller, std::vector<std::pair<int, std::string>> options, std::string& printed)
    {
        return command(controller, parser::TOKEN_CPID_CTRL_FWFLASH, parser::TOKEN_DOWNLOAD, std::move(options),
                       printed);
    }

    // Writes the bytes into the test's directory and returns the path. A second call with the same
    // name replaces the first file, so two images needed at once must have different names. The
    // stream is closed on return, so the processor that opens the path sees the whole content.
    std::string file(const img::Bytes& bytes, const std::string& name = "image.bin")
    {
        std::ofstream out(dir.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.file(name);
    }
    // An image for the small machine's IT HBA (0x00E6 revision 2, 0x4100).
    static img::Bytes itImage(const std::string& version)
    {
        return img::componentImage(
            img::recipeFor(0x1F5C, 0x00E6, 2, 0x1F5C, 0x4100, img::versionWord(version), 0x01000000));
    }
    // Unlike the IT image, this one is in the MPI2 form with its header first, and its device id
    // is that of the other controller, 0x0097.
    static img::Bytes ir3Image(const std::string& version)
    {
        img::FirmwareRecipe r =
            img::recipeFor(0x1F5C, 0x0097, 0, 0x1F5C, 0, img::versionWord(version), 0x01000000);
        r.mpi2Form = true;
        return img::headerFirstImage(r);
    }
    static std::string described(const std::string& text)
    {
        // The marker is 14 characters long. In "Description = Flash failed.\n" it starts at 0 and
        // the newline is at 27, so 27 - 0 - 14 = 13 characters are taken. Without a newline the
        // count is huge and substr stops at the end of the text. An absent description gives the
        // same empty string as an empty one, and trailing spaces are kept.
        const std::size_t at = text.find("Description = ");
        return at == std::string::npos ? "" : text.substr(at + 14, text.find('\n', at) - at - 14);
    }

    std::vector<Sent> sent;

private:
    std::vector<std::unique_ptr<parser::KeyValue>> keyValues_;
};

// Runs one download per table row and compares the single flash request (code 3) with the row,
// including the file content byte for byte.
TEST_F(HbaFlashRequests, TheFlashRequestCarriesTheOptionsInItsParameterBytesAndTheWholeFile)
{
    const img::Bytes it = itImage("25.00.00.00");
    const img::Bytes rom = img::romSet({{img::kCodeX86, 0x00E6, 0x0B000000, 2, false, 3, ""}});
    const struct {
        bool ir3;
        img::Bytes image;
        std::vector<std::pair<int, std::string>> options;
        // The first five parameter bytes. Byte 0 is the kind of image: 0 firmware, 1 BIOS, 2
        // FCode, 3 EFI BIOS. Byte 1 is set by noverchk, though only for the ir3 controller, byte 2
        // by noreset, and byte 4 becomes 8 with force. BIOS with noreset thus gives 1, 0, 1, 0, 0.
        std::vector<int> bytes;
    } cases[] = {
        {false, it, {}, {0, 0, 0, 0, 0}},
        {false, it, {{parser::TOKEN_NORESET, "noreset"}}, {0, 0, 1, 0, 0}},
        {false, it, {{parser::TOKEN_FORCE, "force"}}, {0, 0, 0, 0, 8}},
        {false, rom, {{parser::TOKEN_BIOS, ""}, {parser::TOKEN_NORESET, "noreset"}}, {1, 0, 1, 0, 0}},
        {false, rom, {{parser::TOKEN_EFIBIOS, ""}}, {3, 0, 0, 0, 0}},
        {false, rom, {{parser::TOKEN_FCODE, ""}}, {2, 0, 0, 0, 0}},
        {false, itImage("23.00.00.00"), {{parser::TOKEN_NOVERCHK, "noverchk"}}, {0, 0, 0, 0, 0}},
        {true, ir3Image("23.00.00.00"), {{parser::TOKEN_NOVERCHK, "noverchk"}}, {0, 1, 0, 0, 0}},
        {true, ir3Image("25.00.00.00"), {{parser::TOKEN_NORESET, "noreset"}}, {0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // The one answer of 0 keeps the flash request from the simulated library, so no image is
        // written and every row meets the same firmware version.
        capture(3, {0});
        auto options = c.options;
        options.insert(options.begin(), {parser::TOKEN_FILEPATH, file(c.image)});
        std::string out;
        EXPECT_EQ(download(c.ir3 ? ir3_ : it_, options, out), 0) << out;
        // Fatal on purpose: the next line indexes sent, which must not be empty.
        ASSERT_EQ(sent.size(), 1u);
        const Sent& s = sent[0];
        EXPECT_EQ(s.record.ctrlId, c.ir3 ? ir3Id : itId);
        // The seven bytes after the five of the table have to stay zero whatever the options are.
        EXPECT_EQ(s.bytes(12), (std::vector<int>{c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3], c.bytes[4], 0, 0, 0,
                                                 0, 0, 0, 0}));
        EXPECT_EQ(s.record.dataSize, c.image.size());
        // Compared as a bool, so a mismatch does not print the whole image.
        EXPECT_TRUE(s.data == c.image);
    }
}

// The same valid image is sent each time and only the library's answer changes, so code,
// description and status line depend on that answer alone.
TEST_F(HbaFlashRequests, TheLibrarysCodesAsDescriptionsAndResults)
{
    const std::string image = file(itImage("25.00.00.00"));
    const struct {
        std::uint32_t answer;
        // The value process() returns, not the exit status of a program, so it can exceed 255.
        // Codes with a text of their own come back unchanged. 0x8160 counts as success and becomes
        // 0, while 7 and 0x8019 become 255 with the general text.
        int exitStatus;
        const char* description;
    } cases[] = {
        {17, 17, "image corrupted"}, // the firmware's status text of the code
        {20, 20, "flash operation not in progress"},
        {0x69, 0x69, "newly flashed FW does not support OFU and a system reboot is required...."},
        {0x8109, 0x8109, "Invalid Flash Image Check Sum"},
        {0x8135, 0x8135, "Controller is in invalid state. Please flash the firmware."},
        // Written, not active: the reset's text goes to the detailed status.
        {0x8157, 0x8157, "The firmware image is written but not active: the controller reset failed."},
        {0x8160, 0, "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect"},
        {7, 255, "Flash failed."},
        {0x8019, 255, "Flash failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        capture(3, {c.answer});
        std::string out;
        EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, image}}, out), c.exitStatus);
        EXPECT_EQ(described(out), c.description) << out;
        EXPECT_NE(out.find(c.exitStatus == 0 ? "Status = Success" : "Status = Failure"), std::string::npos);
    }
}

TEST_F(HbaFlashRequests, AnAdapterInTheInvalidStateIsFlashedWithoutComparisons)
{
    // No version is compared: an older image goes without noverchk, and
    // noreset is not honoured.
    g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 0)
            return 0x8135u;
        if (r->cmdType == 1 && r->cmd == 3) {
            sent.push_back({*r, {}});
            return 0u;
        }
        return std::nullopt;
    };
    std::string out;
    EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, file(itImage("23.00.00.00"))}, {parser::TOKEN_NORESET, ""}},
                       out),
              0)
        << out;
    ASSERT_EQ(sent.size(), 1u);
    // Byte 2 is 0 although noreset was given; on a working controller the same option sets it to
    // 1.
    EXPECT_EQ(sent[0].bytes(5), (std::vector<int>{0, 0, 0, 0, 0}));
    // The board microcontroller is not programmed then.
    EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, file(itImage("25.00.00.00"))}, {parser::TOKEN_PSOC, ""}}, out),
              255);
    // The two sentences of the message are joined without a space, and the comparison expects
    // exactly that.
    EXPECT_EQ(described(out), "Controller " + std::to_string(static_cast<int>(itId)) +
                                  " is in invalid state.Un-supported command to flash PSoC.");

    // Any other failure of the information leaves the versions at 0.
    g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 0)
            return 0x800Au;
        if (r->cmdType == 1 && r->cmd == 3) {
            sent.push_back({*r, {}});
            return 0u;
        }
        return std::nullopt;
    };
    sent.clear();
    EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, file(itImage("23.00.00.00"))}}, out), 0) << out;
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(HbaFlashRequests, TheBoardsOwnCapabilitiesDecideCpldAndPartInformation)
{
    // The library's answer for the IT HBA with the board's fields changed.
    const auto withInfo = [this](std::function<void(hadrix::KR_CTRL_INFO&)> change) {
        g_standIn = [this, change](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == 1 && r->cmd == 3) {
                sent.push_back({*r, {}});
                return 0u;
            }
            if (r->cmdType != 1 || r->cmd != 0 || r->ctrlId != itId)
                return std::nullopt;
            // The library fills the structure first and change edits the result. In the other
            // order the library's answer would overwrite the edit.
            const std::uint32_t rc = hadrix::ProcessLibCommandIT(r);
            change(*reinterpret_cast<hadrix::KR_CTRL_INFO*>(r->pData));
            return rc;
        };
    };
    withInfo([](hadrix::KR_CTRL_INFO& info) {
        // The field is cleared first because memcpy brings no terminator. Otherwise the tail of a
        // longer name would remain behind the new one.
        std::memset(info.productName, 0, sizeof info.productName);
        std::memcpy(info.productName, ITCtFlshCp::kCpldBoardName, std::strlen(ITCtFlshCp::kCpldBoardName));
    });
    std::string out;
    const std::string cpld = file(img::Bytes(4096, 0x5A), "cpld.bin");
    EXPECT_EQ(download(it_, {{parser::TOKEN_CPLD, ""}, {parser::TOKEN_FILEPATH, cpld}}, out), 0) << out;
    EXPECT_EQ(described(out), "CPLD Flash Successful");
    ASSERT_EQ(sent.size(), 1u);
    // Byte 0 is 5 for a CPLD image.
    EXPECT_EQ(sent[0].bytes(5), (std::vector<int>{5, 0, 0, 0, 0}));
    // Another board of the same flavour has none.
    withInfo([](hadrix::KR_CTRL_INFO&) {});
    // Needed for the check below that the refused download sent no flash request.
    sent.clear();
    EXPECT_EQ(download(it_, {{parser::TOKEN_CPLD, ""}, {parser::TOKEN_FILEPATH, cpld}}, out), 255);
    EXPECT_EQ(described(out), "CPLD download is un-supported");
    EXPECT_TRUE(sent.empty());

    // A part number in the image needs the controller's part information.
    withInfo([](hadrix::KR_CTRL_INFO& info) {
        // The two bytes are reached by their offset in the structure, and the masks leave their
        // other bits as the library set them. The refusal expected below belongs to the first bit
        // being set and the second being clear.
        reinterpret_cast<std::uint8_t*>(&info)[2121] |= 0x08;
        reinterpret_cast<std::uint8_t*>(&info)[2125] &= static_cast<std::uint8_t>(~0x20);
        // The same number as BASE_PART_NUMBER in the image below, so the refusal cannot come from
        // two part numbers that differ.
        std::memcpy(info.psocPartNumber, "24130", 5);
    });
    img::BoardPartRecipe part;
    part.applications = {"1F5C0A010100\n", "1F5C0A010100\n"};
    part.environment = {"BASE_PART_NUMBER=24130"};
    const std::string psoc = file(img::boardPart(part), "psoc.bin");
    EXPECT_EQ(download(it_, {{parser::TOKEN_PSOC, ""}, {parser::TOKEN_FILEPATH, psoc}}, out), 255);
    EXPECT_EQ(described(out), "Controller does not support PSOC Part Information.");

    // The other option ROMs' answers.
    withInfo([](hadrix::KR_CTRL_INFO&) {});
    const struct {
        int token;
        const char* success;
    } roms[] = {{parser::TOKEN_EFIBIOS, "EFI Bios Flash Successful"}, {parser::TOKEN_FCODE, "Fcode Flash Successful"}};
    for (const auto& rom : roms) {
        // The 4096 bytes of 0x5A serve here too: only the option chosen decides the text of the
        // answer.
        EXPECT_EQ(download(it_, {{rom.token, ""}, {parser::TOKEN_FILEPATH, cpld}}, out), 0);
        EXPECT_EQ(described(out), rom.success);
    }
}

TEST_F(HbaFlashRequests, RefusalsTheCommandLineCannotReach)
{
    // No answers are given, so a flash request that did go out would be recorded and would reach
    // the simulated library.
    capture(3);
    std::string out;
    EXPECT_EQ(download(it_, {}, out), 255);
    EXPECT_EQ(described(out), "File option is missing");
    // An option with an empty value is told apart from an absent option and has its own message.
    EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, ""}}, out), 255);
    EXPECT_EQ(described(out), "source file name is missing");
    // With this flag set neither the flash nor the erase processor finds its library flavour. It
    // stays set until cleared, and the erase without options further down must get past that check
    // to reach its own refusal.
    krOnlyFlag = true;
    EXPECT_EQ(download(it_, {{parser::TOKEN_FILEPATH, file(itImage("25.00.00.00"))}}, out), 255);
    // This message starts with a newline, so described() would return an empty string. The whole
    // text, newline included, has to be found where the first "Description = " stands instead.
    EXPECT_EQ(out.find("Description = \nFailed to get HadrixIt data provider\n"), out.find("Description = ")) << out;
    EXPECT_EQ(command(it_, parser::TOKEN_CPID_CTRL_ERASE, parser::TOKEN_ERASE, {{parser::TOKEN_NVSRAM, ""}}, out), 255);
    EXPECT_EQ(described(out), "Failed to get HadrixLIB data provider");
    krOnlyFlag = false;
    EXPECT_EQ(command(it_, parser::TOKEN_CPID_CTRL_ERASE, parser::TOKEN_ERASE, {}, out), 255);
    EXPECT_EQ(described(out), "Unsupported erase option");
    // Flash requests alone are recorded here, so this covers the three refused downloads. Erase
    // requests carry code 45.
    EXPECT_TRUE(sent.empty());
}

TEST_F(HbaFlashRequests, EraseAndChannelRecords)
{
    const struct {
        int token;
        // The number expected in parameter byte 0. It does not follow a simple order: all is 7 and
        // excludemfg is 6, while krfw is 8.
        int option;
    } erases[] = {{parser::TOKEN_NVSRAM, 1},      {parser::TOKEN_FWBACKUP, 2}, {parser::TOKEN_PERCONFPAGE, 3},
                  {parser::TOKEN_MPB, 4},         {parser::TOKEN_BOOTSERVICES, 5}, {parser::TOKEN_KRFW, 8},
                  {parser::TOKEN_ALL, 7},         {parser::TOKEN_EXCLUDEMFG, 6}};
    for (const auto& e : erases) {
        SCOPED_TRACE(e.option);
        // Answered here with 0, so nothing is erased on the simulated machine and each option
        // starts from the same state.
        capture(45, {0});
        std::string out;
        EXPECT_EQ(command(it_, parser::TOKEN_CPID_CTRL_ERASE, parser::TOKEN_ERASE, {{e.token, ""}}, out), 0);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.ctrlId, itId);
        EXPECT_EQ(sent[0].record.cmdParam_1b[0], e.option);
        // The same value at offset 24 for every erase option; what is erased shows in byte 0
        // alone.
        EXPECT_EQ(sent[0].word24(), 2u);
        EXPECT_EQ(sent[0].record.pData, nullptr);
        EXPECT_EQ(sent[0].record.dataSize, 0u);
    }

    // The channel: sub-operations 0-3 at offset 24, to the IT flavour with
    // the controller id of the programming run.
    capture(49, {0, 0, 0, 0});
    std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
    // Fails for want of an image, but has already set the controller id that the four calls below
    // use, as they take none themselves. It has to come first. It sends no channel request, or the
    // count of four below would not hold.
    EXPECT_EQ(PSOCHandler::PSOCProgramming(itId, nullptr, 0), -1);
    EXPECT_EQ(PSOCHandler::psocReserve(), 0);
    EXPECT_EQ(PSOCHandler::psocWrite(bytes, 5), 0);
    EXPECT_EQ(PSOCHandler::psocRead(bytes, 3), 0);
    EXPECT_EQ(PSOCHandler::psocRelease(), 0);
    ASSERT_EQ(sent.size(), 4u);
    // In call order: reserve is 0, write 3, read 2 and release 1.
    const std::uint32_t ops[] = {0, 3, 2, 1};
    const std::uint32_t sizes[] = {0, 5, 3, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].record.ctrlId, itId) << i;
        EXPECT_EQ(sent[i].word24(), ops[i]) << i;
        EXPECT_EQ(sent[i].record.dataSize, sizes[i]) << i;
        // A buffer goes along exactly when there is a size: 5 bytes for the write and 3 for the
        // read, none for reserve and release.
        EXPECT_EQ(sent[i].record.pData != nullptr, sizes[i] != 0) << i;
        EXPECT_EQ(sent[i].bytes(8), std::vector<int>(8, 0)) << i;
    }
    krOnlyFlag = true;
    EXPECT_EQ(PSOCHandler::psocReserve(), -1);
    krOnlyFlag = false;
}

TEST_F(HbaFlashRequests, UploadsTakeTheFirstRegionAndAnswersTheLibraryGivesShort)
{
    // bios before firmware: the BIOS region (type 2) alone.
    capture(44, {0});
    std::string out;
    EXPECT_EQ(command(it_, parser::TOKEN_CPID_GET_IMAGE, parser::TOKEN_SET,
                      {{parser::TOKEN_FILEPATH, dir.file("b.bin")}, {parser::TOKEN_FIRMWARE, ""}, {parser::TOKEN_BIOS, ""}},
                      out),
              0x8128)
        << out;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.cmdParam_1b[0], 2);
    // A null buffer marks the request that asks for the length only.
    EXPECT_EQ(sent[0].record.pData, nullptr);
    EXPECT_EQ(described(out), "Failed to Get the Length of Image.");
    // A failed length request ends the upload with its code.
    capture(44, {0x8019});
    // The upload hands 0x8019 on as it is, whereas a download turns the same code into 255.
    EXPECT_EQ(command(it_, parser::TOKEN_CPID_GET_IMAGE, parser::TOKEN_SET,
                      {{parser::TOKEN_FILEPATH, dir.file("b.bin")}, {parser::TOKEN_NVDATA, ""}}, out),
              0x8019);
    EXPECT_EQ(sent.size(), 1u);
    // A region of a file's name and no region option: nothing asked, 0.
    capture(44);
    EXPECT_EQ(command(it_, parser::TOKEN_CPID_GET_IMAGE, parser::TOKEN_SET, {{parser::TOKEN_FILEPATH, dir.file("n.bin")}},
                      out),
              0);
    EXPECT_TRUE(sent.empty());
    // The target file is created even when no region is chosen.
    EXPECT_TRUE(dir.exists("n.bin"));

    // The product id: an image of fewer than 36 bytes has none to match.
    const struct {
        std::uint32_t length;
        std::vector<std::uint32_t> answers;
        // A product id that does not match still gives 0, and only the description tells the
        // outcome. A code other than 0 means that the library failed, as with 0x8017.
        int exitStatus;
        const char* description;
    } cases[] = {
        {20, {0, 0}, 0, "Firmware Product ID Version check FAILED."},
        {36, {0, 0}, 0, "Firmware Product ID Version check SUCCESSFUL."},
        {36, {0, 0x8017}, 0x8017, "Failed to upload the image "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        sent.clear();
        std::vector<std::uint32_t> answers = c.answers;
        // Refers to c and answers of this pass, so it is valid only during the pass and is
        // installed again for each row.
        g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType != 1 || r->cmd != 44)
                return std::nullopt;
            sent.push_back({*r, {}});
            // The first request has no buffer and is told the length; the second brings a buffer
            // of that size. The id takes bytes 34 and 35, low byte first, so 36 bytes are the
            // least that hold it. With a length of 20 nothing is written.
            if (r->pData == nullptr)
                r->dataSize = c.length;
            else if (r->dataSize >= 36)
                r->pData[34] = 0x42; // product id 0x0042
            const std::uint32_t a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        EXPECT_EQ(command(ir3_, parser::TOKEN_CPID_CTRL_TEST, parser::TOKEN_COMPARE,
                          {{parser::TOKEN_FWPRODID, ""}, {parser::TOKEN_VER, "0x0042"}}, out),
                  c.exitStatus);
        EXPECT_EQ(described(out), c.description);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].record.cmdParam_1b[0], 0);
        // The second request has to ask for exactly the length that the first one was given.
        EXPECT_EQ(sent[1].record.dataSize, c.length);
    }
}

// Needs no fixture, as parseHex is static and works on its text alone. Each digit adds four bits:
// "12G4" gives 0x12 because G ends the number, and "1x0x0x0" gives 0x1000 because each x is passed
// over. In the row with 17 digits the last one is dropped; shifting it in would give
// 0x123456789ABCDEF1.
TEST(HbaImageTests, HexValuesSkipTheLetterXAndStopAtAnythingElse)
{
    const struct {
        const char* text;
        std::uint64_t value;
    } cases[] = {{"1000", 0x1000},
                 {"0x1000", 0x1000},
                 {"1x0x0x0", 0x1000},
                 {"0X1000", 0}, // only the letter x is skipped
                 {"3090:12", 0x3090},
                 {"aBcD", 0xABCD},
                 {"12G4", 0x12},
                 {"", 0},
                 {"0123456789abcdef", 0x0123456789ABCDEFull},
                 {"0123456789abcdef1", 0x0123456789ABCDEFull},
                 {"x123456789abcdef", 0x123456789ABCDEFull}};
    for (const auto& c : cases)
        EXPECT_EQ(ITtestCp::parseHex(c.text), c.value) << c.text;
    // A null text counts as an empty one.
    EXPECT_EQ(ITtestCp::parseHex(nullptr), 0u);
}

} // namespace hba_flash_requests_test
} // namespace quovarn::hbatest
