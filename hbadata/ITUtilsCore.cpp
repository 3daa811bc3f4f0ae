// The layer's text and number utilities, its error response and the one
// table of status texts for library, IOC and firmware codes.

#include "hbadata/ITUtils.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "driver/MWCliRootCp.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/log/DebugLog.h"

namespace {

constexpr int kInvalidInputParameter = 0x8019;

struct StatusText {
    int code;
    const char* text;
};

// Firmware statuses, 0x4000 plus an IOC status, then the library's own
// codes. Trailing blanks are part of the texts.
const StatusText kStatusTexts[] = {
    {3, "User specified size is greater than whole image size"},
    {14, "Cannot allocate memory"},
    {15, "Flash download already in progress"},
    {16, "Flash operation failed; See event log for details"},
    {17, "Image corrupted "},
    {18, "Firmware Image download not complete"},
    {19, "Firmware OPEN was not done"},
    {20, "Flash not issued"},
    {29, "HXT_ImportForeignConfig : LD Recognition in Progress"},
    {59, "Incomplete foreign configuration found."},
    {89, "To complete the requested operation, please reset the controller."},
    {105, "Newly flashed FW does not support OFU. System reboot is required..."},
    {164, "Imported certificate chain failed firmware validation"},
    {165, "Contents of the specified slot cannot be altered"},
    {166, "Import initiated without export or another import in process"},
    {167, "Another export operation in process"},
    {168, "Config page read command failed."},
    {169, "Failed to authenticate due to invalid key pair or certificate"},
    {0x4002, "Controller is busy. Please retry after sometime"},
    {0x4008, "Invalid state."},
    {0x4080, "Import initiated without export or another import in process."},
    {0x4081, "Another export operation in process."},
    {0x40C0, "Imported certificate chain failed firmware validation."},
    {0x40C1, "Cannot seal the slot."},
    {0x40C2, "Contents of the specified slot cannot be altered."},
    {0x800A, "Invalid controller"},
    {0x800B, "Incorrect data pointer"},
    {0x800C, "Incorrect data size"},
    {0x800E, "Invalid Command"},
    {0x800F, "The firmware flash image is invalid"},
    {0x8010, "Invalid Flash Image Signature"},
    {0x8011, "Invalid Flash Image Size"},
    {0x8012, "Invalid Flash Image FW Section"},
    {0x8013, "Invalid Flash Image BIOS Section"},
    {0x8014, "Invalid Flash Image Boot Block Section"},
    {0x8015, "Memory allocation failed"},
    {0x8017, "Command failed by OS"},
    {0x801C, "The LD to OS drive mapping is not complete"},
    {0x8044, "Unsupported flash type"},
    {0x8047, "Controller Slot mapping is changed. Firmware download is not allowed."},
    {0x8050, "Flash image contains invalid secure hash key."},
    {0x8109, "Invalid Flash Image Check Sum"},
    {0x810A, "Invalid Flash Image Product Id"},
    {0x810B, "Invalid Flash Image NVDATA"},
    {0x810C, "Invalid Flash Image BIOS Signature"},
    {0x810D, "Invalid Flash Image BIOS Check Sum"},
    {0x810E, "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR offset"},
    {0x8120, "Invalid buffer type"},
    {0x8121, "Invalid buffer parameter"},
    {0x8125, "Invalid trigger"},
    {0x8126, "Invalid number of trigger entries"},
    {0x8127, "Invalid signature"},
    {0x8135, "Controller is in invalid state. Please flash the firmware."},
    {0x8157, "Reset controller failed. Please restart the system."},
    {0x8160, "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect"},
    {0x8162, "Diag buffer query failed"},
    {0x8163, "Diag buffer not registered"},
    {0x8164, "Diag buffer not released"},
    {0x8165, "Diag buffer release failed "},
    {0x8166, "Diag buffer additional query not available"},
    {0x8167, "Diag buffer post failed"},
    {0x8168, "Diag buffer access denied"},
    {0x8169, "Invalid trigger action"},
    {0x816A, "Invalid trigger ioctl"},
    {0x816B, "Invalid trigger function"},
    {0x816C, "Invalid trigger length"},
    {0x816D, "Invalid trigger entries"},
    {0x816E, "Invalid trigger sign"},
    {0x8170, "Incomplete answer received from controller"},
};

} // namespace

std::uint8_t ITUtils::hexCharValue(char ch, std::uint8_t base)
{
    static const char kDigits[] = "0123456789ABCDEF";
    int c = static_cast<unsigned char>(ch);
    if (c > 0x60)
        c -= 0x20;
    const std::size_t count = base < 16 ? base : 16;
    for (std::size_t i = 0; i < count; ++i)
        if (kDigits[i] == c)
            return static_cast<std::uint8_t>(i);
    return 255;
}

bool ITUtils::parseHexString(const char* text, std::uint32_t* low, std::uint32_t* high)
{
    if (low == nullptr || high == nullptr)
        return false;
    *low = 0;
    *high = 0;
    if (text == nullptr)
        return false;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    const std::size_t digits = std::strlen(text);
    if (digits > 16)
        return false;
    const std::size_t highDigits = digits > 8 ? digits - 8 : 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t v = hexCharValue(text[i], 16);
        if (v == 255)
            return false;
        std::uint32_t* word = i < highDigits ? high : low;
        *word = *word << 4 | v;
    }
    return true;
}

void ITUtils::trimTrailingSpaces(char* text)
{
    if (text == nullptr)
        return;
    std::size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        text[--n] = '\0';
    if (n == 0) {
        text[0] = ' ';
        text[1] = '\0';
    }
}

bool ITUtils::isAlphaNumeric(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool ITUtils::isAlphaNumericString(const char* text)
{
    if (text == nullptr)
        return false;
    // Texts are bounded by what a command line can carry.
    constexpr std::size_t kLongest = 4096;
    for (std::size_t i = 0; i < kLongest && text[i] != '\0'; ++i)
        if (!isAlphaNumeric(text[i]))
            return false;
    return true;
}

int ITUtils::SetErrorResponse(quovarn::MWCliRootCp* processor, int code)
{
    debugPrint(3, "Entering ITUtils::SetErrorResponse");
    char text[512];
    if (code == kInvalidInputParameter)
        std::snprintf(text, sizeof text, "Invalid input parameter");
    else
        std::snprintf(text, sizeof text, "Command Failed. error 0x%x", static_cast<unsigned>(code));
    if (processor != nullptr)
        processor->setError(code, text);
    debugPrint(3, "Exiting ITUtils::SetErrorResponse");
    return code;
}

bool ITUtils::answerCameShort(int code) { return code == static_cast<int>(quovarn::hadrix::HX_ERR_SHORT_ANSWER); }

std::string ITUtils::retrieveHXErrorString(int code)
{
    std::string text;
    retrieveHXErrorString(text, code);
    return text;
}

void ITUtils::retrieveHXErrorString(std::string& out, int code)
{
    out.clear();
    if (code == 0)
        return;
    for (const StatusText& s : kStatusTexts)
        if (s.code == code) {
            out = s.text;
            return;
        }
    out = "Invalid data";
}
