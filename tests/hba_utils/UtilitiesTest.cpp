// The layer's text and number utilities, its error response, the status
// texts, and the wrappers without a flavour instance.

#include "tests/hba_utils/UtilsFixture.h"

#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"

namespace quovarn::hbatest {
namespace {

// The low and high values of a row are compared only when ok is true, so in the refused rows they
// carry no meaning.
struct HexCase {
    const char* text;
    bool ok;
    std::uint32_t low;
    std::uint32_t high;
};

TEST(ITUtilsText, ParseHexString)
{
    // The last eight digits go to low and whatever stands before them to high: "123456789" gives
    // low 0x23456789 and high 1. Sixteen digits fill both halves, so seventeen are refused. An
    // empty text, or a bare prefix, is accepted as zero.
    const HexCase cases[] = {
        {"1234", true, 0x1234, 0},
        {"0x12345678", true, 0x12345678, 0},
        {"123456789", true, 0x23456789, 1},
        {"0x123456789", true, 0x23456789, 1},
        {"0XfedcBA9876543210", true, 0x76543210, 0xFEDCBA98},
        {"12345678901234567", false, 0, 0},
        {"12G", false, 0, 0},
        {"", true, 0, 0},
        {"0x", true, 0, 0},
    };
    for (const HexCase& c : cases) {
        // Both start with values no row expects, so a call that reports success without storing
        // anything is caught, above all for the rows whose result is zero.
        std::uint32_t low = 0xAAAA, high = 0xBBBB;
        EXPECT_EQ(ITUtils::parseHexString(c.text, &low, &high), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(low, c.low) << c.text;
            EXPECT_EQ(high, c.high) << c.text;
        }
    }
    std::uint32_t low = 0;
    EXPECT_FALSE(ITUtils::parseHexString("12", &low, nullptr));
    EXPECT_FALSE(ITUtils::parseHexString(nullptr, &low, &low));
}

TEST(ITUtilsText, DigitsBlanksAndLetters)
{
    EXPECT_EQ(ITUtils::hexCharValue('f', 16), 15);
    EXPECT_EQ(ITUtils::hexCharValue('F', 16), 15);
    // 255 is the answer for a character that is no digit in the given base: '9' is one in base 16
    // but not in base 8.
    EXPECT_EQ(ITUtils::hexCharValue('9', 8), 255);
    EXPECT_EQ(ITUtils::hexCharValue('7', 8), 7);
    EXPECT_EQ(ITUtils::hexCharValue('{', 16), 255);

    const struct {
        const char* in;
        const char* out;
    } trims[] = {{"abc  ", "abc"}, {"   ", " "}, {"", " "}, {" a", " a"}, {"ab\t\n", "ab"}};
    for (const auto& t : trims) {
        // The buffer must be longer than the input, because trimming an empty text makes it a
        // single blank, which needs two bytes. The first character is never trimmed away, so three
        // blanks also end as one.
        char text[16] = {};
        std::strcpy(text, t.in);
        ITUtils::trimTrailingSpaces(text);
        EXPECT_STREQ(text, t.out) << '"' << t.in << '"';
    }
    EXPECT_TRUE(ITUtils::isAlphaNumeric('z'));
    EXPECT_TRUE(ITUtils::isAlphaNumeric('0'));
    EXPECT_FALSE(ITUtils::isAlphaNumeric('_'));
    EXPECT_TRUE(ITUtils::isAlphaNumericString("Ab09"));
    EXPECT_TRUE(ITUtils::isAlphaNumericString(""));
    EXPECT_FALSE(ITUtils::isAlphaNumericString("Ab 09"));
}

TEST(ITUtilsText, StatusTexts)
{
    // The texts are compared exactly, including trailing blanks, and 164 differs from 0x40C0 only
    // by the final full stop. Codes without a text of their own, whether negative, just past the
    // low range or in a gap such as 0x8122, give "Invalid data".
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, ""},
        {3, "User specified size is greater than whole image size"},
        {17, "Image corrupted "},
        {164, "Imported certificate chain failed firmware validation"},
        {169, "Failed to authenticate due to invalid key pair or certificate"},
        {0x4002, "Controller is busy. Please retry after sometime"},
        {0x40C0, "Imported certificate chain failed firmware validation."},
        {0x800A, "Invalid controller"},
        {0x810E, "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR offset"},
        {0x8165, "Diag buffer release failed "},
        {0x816E, "Invalid trigger sign"},
        {-1, "Invalid data"},
        {256, "Invalid data"},
        {0x8122, "Invalid data"},
        {0x8111, "Invalid data"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ITUtils::retrieveHXErrorString(c.code), c.text) << std::hex << c.code;
        // The old content shows that this overload replaces the string and does not append to it,
        // which matters most for code 0 with its empty text.
        std::string out = "stale";
        ITUtils::retrieveHXErrorString(out, c.code);
        EXPECT_EQ(out, c.text) << std::hex << c.code;
    }
}

TEST_F(HbaUtilsTest, ErrorResponseSetsTheProcessorsCodeAndText)
{
    EXPECT_EQ(ITUtils::SetErrorResponse(processor_, 0x8019), 0x8019);
    EXPECT_EQ(MWCliRootCp::processorCode, 0x8019);
    EXPECT_EQ(*sharedResponseParts().description, "Invalid input parameter");
    // The response does not simply reuse the status text: retrieveHXErrorString has "Invalid
    // controller" for 0x800A, yet the description here is the general sentence with the code in
    // hex.
    EXPECT_EQ(ITUtils::SetErrorResponse(processor_, 0x800A), 0x800A);
    EXPECT_EQ(MWCliRootCp::processorCode, 0x800A);
    EXPECT_EQ(*sharedResponseParts().description, "Command Failed. error 0x800a");
}

// Every wrapper refuses a kind without a flavour before sending anything.
void callEveryKind(int kind, std::uint32_t ctrlId, std::vector<int>& results)
{
    hadrix::KR_CTRL_INFO info{};
    hadrix::KR_CTLR_PROP prop{};
    HX_PD_LIST_BUFFER list{};
    KrPdInfo pd{};
    std::uint8_t data[4096] = {};
    // Stays null unless one of the two calls that take its address hands over a buffer, so the
    // check at the end shows that a refusal allocates nothing for the caller.
    std::uint8_t* page = nullptr;
    std::uint16_t size = 0;
    std::uint32_t a = 0, b = 0, c = 0;
    std::uint64_t counter = 0;
    std::uint8_t lun = 0;
    // A six-byte SCSI INQUIRY asking for 36 bytes, the same length that is passed along with the
    // data buffer.
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    hadrix::KR_EVT_LOG_INFO seq{};
    // A braced list is evaluated from left to right, so the index in a failure message is the
    // position of the call here. getExpanderPsocVersion and getEnclSerialNum take the controller
    // id before the kind; both are integers, so a swap would compile.
    results = {
        ITUtils::getHxCtrlInfo(kind, ctrlId, &info),
        ITUtils::getHxCtrlProp(kind, ctrlId, &prop),
        ITUtils::GetPdList(kind, ctrlId, &list),
        ITUtils::getEnclPdCount(kind, ctrlId, 1, &counter),
        ITUtils::getPdInfo(kind, ctrlId, 0, &pd, 1),
        ITUtils::FirePDInfo(kind, &pd, 0, ctrlId),
        ITUtils::hxResetCtrl(kind, ctrlId),
        ITUtils::SendScsiPassThrough(kind, ctrlId, 0, data, 36, cdb, 6, 1, 2),
        ITUtils::readInquiryData(kind, ctrlId, 2, 0, data, 0),
        ITUtils::GetPDLunInfo(kind, ctrlId, 2, 0, &lun),
        ITUtils::getNVMEIdentify(kind, ctrlId, 0, data),
        ITUtils::getExpanderPsocVersion(ctrlId, kind, 0, data),
        ITUtils::getEnclSerialNum(ctrlId, kind, 0, data),
        ITUtils::GetManufacturingPage0(kind, ctrlId, data),
        ITUtils::getHTBInfo(kind, ctrlId, &a, &b, &c),
        ITUtils::SetHTBInfo(kind, ctrlId, 1, 1, 1),
        ITUtils::GetConfigSasIoUnitPage250(kind, ctrlId, data),
        ITUtils::GetConfigPageByPagenum(kind, ctrlId, 9, 0, 0, &page, &size, 0),
        ITUtils::GetEventSequenceInfo(kind, ctrlId, &seq),
        ITUtils::GetEvents(kind, ctrlId, data, 264, 0),
        ITUtils::hxCtrlDeleteEvents(kind, ctrlId),
        ITUtils::issueRTTDumpRequest(kind, ctrlId, 1, &page, 0),
    };
    EXPECT_EQ(page, nullptr);
}

TEST_F(HbaUtilsTest, NoFlavourInstanceSendsNothing)
{
    for (int kind : {7, 17}) {
        std::vector<int> results;
        callEveryKind(kind, itId, results);
        for (std::size_t i = 0; i < results.size(); ++i)
            EXPECT_EQ(results[i], -1) << "kind " << kind << " call " << i;
    }
    // Kind 15 is the one the IT HBA is normally served under; with this flag set it must be
    // refused like the unknown kinds.
    krOnlyFlag = true;
    std::vector<int> results;
    callEveryKind(15, itId, results);
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], -1) << "KRONLY call " << i;
    // Both levels are checked, the library requests and the MPI requests beneath them. SetUp has
    // already put its discovery traffic out of view, so whatever appears here would come from the
    // calls above.
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(mpi().empty());
}

} // namespace
} // namespace quovarn::hbatest
