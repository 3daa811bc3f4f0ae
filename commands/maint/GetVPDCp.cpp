#include "commands/maint/GetVPDCp.h"

#include "commands/maint/MaintCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/output/Output.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpVpdRead = 0x010E0384;
constexpr int kStatusBadChecksum = 176;
constexpr std::uint32_t kMsgOpenFailed = 0x30009;
constexpr int kInvalidRegion = -1;
constexpr std::uint8_t kTagName = kVpdTagIdString;
constexpr std::uint8_t kTagReadOnly = 0x90;
constexpr std::uint8_t kTagEnd = 0x79;
constexpr const char* kBannerTop = "Quovarn controller management";
constexpr const char* kBannerBottom = "Vital product data of the controller";

std::string line(std::size_t n, char c) { return std::string(n, c); }

} // namespace

GetVPDCp::GetVPDCp()
{
    *operationNameText = "Get VPD";
    text_[0] = '\0';
}

CommandProcessor* GetVPDCp::create(std::uint16_t kind) { return createForCorvane<GetVPDCp>(kind); }
ArrayList<unsigned short>* GetVPDCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_GET_VPD); }

// The region as typed: a value that is not 0 or 1 is no region, however its
// low bits read.
int GetVPDCp::readRegion(CmdObject* command, bool& valid)
{
    parser::OptionQuery options(command->getOptionList());
    const parser::KeyValue* option = options.getKeyValue(parser::TOKEN_REGION, 0);
    valid = true;
    if (option == nullptr)
        return 0;
    const std::string text = option->getValue();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    valid = !text.empty() && *end == '\0' && errno == 0 && (value == 0 || value == 1);
    return valid ? static_cast<int>(value) : kInvalidRegion;
}

int GetVPDCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering GetVPDCp::process");
    bool regionValid = true;
    const int region = readRegion(command, regionValid);
    if (const int refused = refusal(controller, regionValid ? region : kInvalidRegion); refused != 0)
        return refused;

    VpdImage image {};
    DcmdMbox mbox;
    mbox.b[0] = static_cast<std::uint8_t>(region);
    DcmdCvfDpParams request(kOpVpdRead, mbox, &image, sizeof image, 0, 0);
    int status = controller->getController()->execute(&request);
    debugPrint(3, "Entering GetVPDCp::process DCMD VPD Get retCode:%d", status);
    if (status != 0 && status != kStatusBadChecksum)
        return handleOuput(status, "Get VPD Failed");

    bool valid = true;
    const int formatted = getFormattedData(image, static_cast<std::uint8_t>(region), valid);
    // The image is read and judged before the file is touched: a failed
    // read or an image that is not VPD leaves the path as it was.
    if (valid && saveImage(maint::optionText(command, parser::TOKEN_FILEPATH), image, formatted) != 0)
        return -1;

    std::string result;
    if (!valid) {
        handleOuput(0, status == kStatusBadChecksum ? "The checksum for MPB is invalid, VPD information is not "
                                                      "programmed on this controller"
                                                    : "VPD information is not programmed on this controller");
        status = 0;
    } else if (status == kStatusBadChecksum) {
        result = "Get VPD is success. The checksum for MPB is invalid.";
        status = 0;
    }
    debugPrint(3, "Exiting GetVPDCp::process retCode:%d ", status);
    return handleOuput(status, result);
}

// The checks before the read; 0 when the command may go on.
int GetVPDCp::refusal(CpController* controller, int region)
{
    ::Controller* hardware = controller->getController();
    RaidManager* manager = RaidManager::getInstance(hardware);
    if (manager == nullptr)
        return handleOuput(-1, "Failed to get RAID Manager Instance");
    const std::uint32_t type = hardware->getControllerId()->getType();
    if (type == CTRL_ID_HX_IT || type == CTRL_ID_HX_IR3)
        return handleOuput(-1, "Unsupported command for IT controller");
    maint::AdapterLookup found = maint::findAdapter(controller, true);
    if (found.status != 0)
        return handleOuput(-1, "Failed to communicate with the adapter.");
    if (region == kInvalidRegion)
        return handleOuput(-1, "Invalid VPD region");
    if (region == 1 && found.adapter->isExtMfgVPDFlashSupported() != 1)
        return handleOuput(-1, "Controller does not support flashing VPD in MPB");
    return 0;
}

int GetVPDCp::saveImage(const std::string& path, const VpdImage& image, int formatted)
{
    const void* bytes = formatted != 0 ? static_cast<const void*>(image.bytes) : static_cast<const void*>(text_);
    const std::size_t length = formatted != 0 ? sizeof image.bytes : std::strlen(text_);
    switch (replaceFileContents(path, bytes, length)) {
    case ReplaceFileResult::Written:
        return 0;
    case ReplaceFileResult::OpenFailed:
        // A line before the document would leave no JSON text: in J the
        // document says it.
        if (getOutputMode() == OUTPUT_JSON)
            return handleOuput(-1, "ERROR: Failed to open file " + path + ".");
        printMessage(kMsgOpenFailed, path.c_str());
        return -1;
    case ReplaceFileResult::WriteFailed:
        break;
    }
    return -1;
}

bool GetVPDCp::append(const char* format, ...)
{
    const std::size_t room = kTextSize - used_;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text_ + used_, room, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= room) {
        text_[used_] = '\0';
        overflow_ = true;
        return false;
    }
    used_ += static_cast<std::size_t>(n);
    return true;
}

void GetVPDCp::banner(std::size_t dashes, const char* title)
{
    used_ = 0;
    text_[0] = '\0';
    overflow_ = false;
    const std::string stars = line(76, '*');
    const std::string rule = line(dashes, '-');
    append("%s\n%s\n%s\n%s\n\n%s\n%s\n%s\n", stars.c_str(), kBannerTop, kBannerBottom, stars.c_str(), rule.c_str(),
           title, rule.c_str());
}

int GetVPDCp::getFormattedData(const VpdImage& image, std::uint8_t region, bool& valid)
{
    if (region == 0)
        return formatRegion0(image);
    if (region == 1)
        return formatRegion1(image, valid);
    valid = false;
    return 0;
}

// Product name, the read-only resource with V0 to V7, the checksum, the end
// tag, in this order; anything else, or a field reaching past the image,
// leaves the raw image as the output.
int GetVPDCp::formatRegion0(const VpdImage& image)
{
    banner(59, "\t\t\t  VPD Information");
    const std::uint8_t* b = image.bytes;
    std::size_t pos = 0;
    const auto fits = [&pos](std::size_t n) { return pos + n <= sizeof(VpdImage::bytes); };

    VpdResourceHead head;
    std::memcpy(&head, b, sizeof head);
    if (head.tag != kTagName)
        return 1;
    pos = sizeof head;
    if (!fits(head.length))
        return 1;
    char text[sizeof(VpdImage::bytes) + 1];
    copyVpdText(text, sizeof text, b + pos, head.length);
    pos += head.length;
    append("%-16s ", "Product Name");
    append(": %s\n", text);

    if (!fits(sizeof head) || b[pos] != kTagReadOnly)
        return 1;
    pos += sizeof head;

    for (char digit = '0'; digit <= '7'; ++digit) {
        VpdKeywordHead field;
        if (!fits(sizeof field))
            return 1;
        std::memcpy(&field, b + pos, sizeof field);
        if (std::toupper(static_cast<unsigned char>(field.keyword[0])) != 'V' || field.keyword[1] != digit)
            return 1;
        pos += sizeof field;
        if (!fits(field.length))
            return 1;
        copyVpdText(text, sizeof text, b + pos, field.length);
        pos += field.length;
        const char keyword[3] = {field.keyword[0], field.keyword[1], '\0'};
        append("%-16s : %s\n", keyword, text);
    }

    if (!fits(2))
        return 1;
    const char keyword[3] = {static_cast<char>(b[pos]), static_cast<char>(b[pos + 1]), '\0'};
    append("%-16s : ", keyword);
    if (std::toupper(static_cast<unsigned char>(keyword[0])) != 'R' ||
        std::toupper(static_cast<unsigned char>(keyword[1])) != 'V')
        return 1;
    // The letters, the length (not used) and the checksum byte.
    if (!fits(4))
        return 1;
    append("%0#x", b[pos + 3]);
    append("\n%s\n", line(59, '-').c_str());
    pos += 4;
    if (!fits(1) || b[pos] != kTagEnd)
        return 1;
    return overflow_ ? 1 : 0;
}

// The product name, then resources of keyword lists up to the end tag or
// the image's end.
int GetVPDCp::formatRegion1(const VpdImage& image, bool& valid)
{
    const std::uint8_t* b = image.bytes;
    VpdResourceHead head;
    std::memcpy(&head, b, sizeof head);
    if (head.tag != kTagName) {
        valid = false;
        return 1;
    }
    if (sizeof head + head.length > sizeof image.bytes)
        return 1;
    char name[sizeof(VpdImage::bytes) + 1];
    copyVpdText(name, sizeof name, b + sizeof head, head.length);
    banner(77, "\t\t\t\t\t\t\t\tVPD Information");
    append("\n Product Name   : %s ", name);

    std::string lines;
    const VpdWalkEnd end = walkVpdResources(b, sizeof image.bytes, sizeof head + head.length,
                                            [&lines](const std::uint8_t* data, std::size_t length) {
                                                return vpdKeywordLines(data, length, lines);
                                            });
    const int result = end == VpdWalkEnd::EndTag || end == VpdWalkEnd::AreaEnd ? 0 : 1;
    append("%s", lines.c_str());
    append("\n%s\n", line(79, '-').c_str());
    return overflow_ ? 1 : result;
}

} // namespace quovarn
