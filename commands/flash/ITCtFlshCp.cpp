// The HBA flash command: options, the file, the controller's state, and
// the flash road from the image checks to the library's answer.

#include "commands/flash/ITCtFlshCp.h"

#include "commands/flash/FlashOptions.h"
#include "commands/flash/ImageLimits.h"
#include "driver/CpController.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// The controller-information answer of an adapter that runs no usable
// firmware.
constexpr std::uint32_t kInvalidState = 0x8135;
// The library's answer to an image its flash cannot hold.
constexpr std::uint32_t kInvalidImageSize = 0x8011;
constexpr std::uint32_t kPowerCycle = hadrix::HX_ERR_POWER_CYCLE_REQUIRED;
constexpr std::uint32_t kMessageOpenFailed = 0x30009;
// The image component table of the record: 8 entries before the table of
// pending components.
constexpr std::uint32_t kInfoComponents = 8;

// These values go out in the first parameter byte of the flash request and also pick the success
// text, so both uses must agree on them.
constexpr std::uint8_t kTypeFirmware = 0;
constexpr std::uint8_t kTypeBios = 1;
constexpr std::uint8_t kTypeFcode = 2;
constexpr std::uint8_t kTypeEfiBios = 3;
constexpr std::uint8_t kTypeCpld = 5;
// Sent in the fifth parameter byte when the force option is given, otherwise that byte is 0.
constexpr std::uint8_t kSkipSubsystemCheck = 8;

const char* const kOlderImage = "The image file has older version than that of the controller. The firmware is not "
                                "flashed.";

// The failures the library answers with a text of their own; the first
// ones take the firmware's status text when it has one.
struct FlashFailure {
    std::uint32_t code;
    // When true, getfwerrordescription is asked first and text is used only if that comes back
    // empty.
    bool statusText;
    const char* text;
};
// flashResult searches this from the top and stops at the first equal code, so a code needs one
// row at most. A code without a row ends as "Flash failed." with a return of -1. Success, a failed
// reset and a required power cycle are answered before the search.
constexpr FlashFailure kFlashFailures[] = {
    {3, true, "User specified size > whole image size"},
    {14, true, "Cannot allocate memory"},
    {15, true, "Flash download already in progress"},
    {16, true, "Flash operation failed; See event log for details"},
    {17, true, "Corrupt Image\n"},
    {18, true, "Firmware Image download not complete"},
    {19, true, "Firmware OPEN was not done"},
    {20, true, "Flash not issued"},
    {0x69, false, "newly flashed FW does not support OFU and a system reboot is required...."},
    {0x4002, false, "Controller is busy. Please retry after sometime"},
    {0x800A, false, "Invalid controller"},
    {0x800F, false, "The firmware flash image is invalid"},
    {0x8010, false, "Invalid Flash Image Signature"},
    {0x8011, false, "Invalid Flash Image Size"},
    {0x8012, false, "Invalid Flash Image FW Section"},
    {0x8013, false, "Invalid Flash Image BIOS Section"},
    {0x8014, false, "Invalid Flash Image Boot Block Section"},
    {0x8044, false, "Unsupported flash type"},
    {0x8047, false, "Controller Slot mapping is changed. Firmware download is not allowed."},
    {0x8049, false, "Flash image PNP details are not matching with controller. Firmware download is not allowed."},
    {0x8050, false, "Flash image contains invalid secure hash key."},
    {0x8109, false, "Invalid Flash Image Check Sum"},
    {0x810A, false, "Invalid Flash Image Product Id"},
    {0x810B, false, "Invalid Flash Image NVDATA"},
    {0x810C, false, "Invalid Flash Image BIOS Signature"},
    {0x810D, false, "Invalid Flash Image BIOS Check Sum"},
    {0x810E, false, "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or "
                    "PCIR offset"},
    {0x810F, false, "Invalid Flash Image, Chip or revision is not matching"},
    {0x8110, false, "Invalid Flash Image, Flash memory size is not matching"},
    {0x8135, false, "Controller is in invalid state. Please flash the firmware."},
};

const char* const kWrittenNotActive = "The firmware image is written but not active: the controller reset failed.";

// The leading decimal numbers of the first count pieces of a dotted
// version text, read up to its NUL within its field.
void versionNumbers(const char* field, std::size_t width, unsigned* numbers, std::size_t count)
{
    // Works on a bounded copy, so the parsing below can rely on a terminated string. With a count
    // of 2, "24.10.3" gives 24 and 10, and the third piece is not looked at.
    const std::string text = hba::fieldText(field, width);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at <= text.size(); ++i) {
        numbers[i] = static_cast<unsigned>(std::strtoul(text.c_str() + at, nullptr, 10));
        // strtoul would accept a leading blank or sign, so a piece that does not start with a
        // digit is forced to 0.
        if (at < text.size() && (text[at] < '0' || text[at] > '9'))
            numbers[i] = 0;
        const std::size_t dot = text.find('.', at);
        // With too few pieces the remaining numbers keep what the caller put there: "24" with a
        // count of 2 sets the first and leaves the second alone.
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
}

// The sentence that names the images a failed request wrote (before its
// failure, or after a failed download it went on from), or nothing when it
// wrote none.
std::string writtenImageNames(std::uint8_t written)
{
    // The order of the rows is the order of the names in the sentence, whatever order the images
    // were written in.
    static const struct {
        std::uint8_t flag;
        const char* name;
    } kImages[] = {
        {hadrix::HX_ANSWER_WROTE_FIRMWARE, "firmware"},    {hadrix::HX_ANSWER_WROTE_BIOS, "x86 BIOS"},
        {hadrix::HX_ANSWER_WROTE_FCODE, "FCode"},          {hadrix::HX_ANSWER_WROTE_EFI_BIOS, "EFI BIOS"},
        {hadrix::HX_ANSWER_WROTE_BIOS_REGION, "BIOS region"}, {hadrix::HX_ANSWER_WROTE_CPLD, "CPLD"},
    };
    std::vector<const char*> names;
    for (const auto& i : kImages)
        if ((written & i.flag) != 0)
            names.push_back(i.name);
    if (names.empty())
        return std::string();
    std::string list = names[0];
    // The last name is joined with "and", the ones before it with commas. Firmware, BIOS and CPLD
    // give "The flash wrote the firmware, x86 BIOS and CPLD images.", while firmware alone gives
    // "The flash wrote the firmware image."
    for (std::size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return "The flash wrote the " + list + (names.size() == 1 ? " image." : " images.");
}

const char* successText(std::uint8_t imageType)
{
    // Firmware has no case of its own; it takes the default, as would a type that is not listed.
    switch (imageType) {
    case kTypeBios: return "Bios Flash Successful";
    case kTypeEfiBios: return "EFI Bios Flash Successful";
    case kTypeFcode: return "Fcode Flash Successful";
    case kTypeCpld: return "CPLD Flash Successful";
    default: return "Firmware Flash Successful";
    }
}

} // namespace

CommandProcessor* ITCtFlshCp::create(std::uint16_t kind)
{
    // Static, so one list serves all calls of create rather than one for each command object.
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITCtFlshCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITCtFlshCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_CTRL_FWFLASH}); }

ITCtFlshCp::ITCtFlshCp() = default;
ITCtFlshCp::~ITCtFlshCp() = default;

// Reports a text with its code and hands the same code back, so a caller can report and return in
// one statement. Despite the name it also carries the successes, with code 0.
int ITCtFlshCp::refuse(int code, const std::string& text)
{
    handleOuput(code, text);
    return code;
}

// Returns 0 and sets the length, or returns -1 and leaves the length untouched when the size comes
// back negative.
int ITCtFlshCp::getFileLength(const char* name, std::uint64_t* length)
{
    const std::int64_t size = inputFileSize(name);
    if (size < 0)
        return -1;
    *length = static_cast<std::uint64_t>(size);
    return 0;
}

int ITCtFlshCp::readOptions(CmdObject* command, int kind, Request& request)
{
    const parser::OptionQuery query(command->getOptionList());
    // A null result means the path is filled in; any other result is the text of the refusal, and
    // the remaining options are then not looked at.
    if (const char* refusal = imageFileOption(query, request.path))
        return refuse(-1, refusal);
    const auto given = [&query](int token) { return query.getTokenCount(token) > 0; };
    request.noReset = given(parser::TOKEN_NORESET);
    request.noVerChk = given(parser::TOKEN_NOVERCHK);
    request.force = given(parser::TOKEN_FORCE);
    request.psoc = given(parser::TOKEN_PSOC);
    // Refused for every controller kind; the kind only selects the wording. This is why sendFlash
    // can send a constant 0 in the matching parameter.
    if (given(parser::TOKEN_FORCE_HCB))
        return refuse(-1, kind == hba::kKindIr3 ? "ForceHCB option is unsupported."
                                                : "ForceHCB option is unsupported in this platform.");
    // When several image keywords are given, the earliest test wins: BIOS, then EFI BIOS, then
    // FCode. With none of them the image is taken as firmware.
    request.imageType = given(parser::TOKEN_BIOS)      ? kTypeBios
                        : given(parser::TOKEN_EFIBIOS) ? kTypeEfiBios
                        : given(parser::TOKEN_FCODE)   ? kTypeFcode
                                                       : kTypeFirmware;
    // Tested last and on its own, so it overrides the choice above: BIOS and CPLD given together
    // yield type 5, not 1.
    if (given(parser::TOKEN_CPLD))
        request.imageType = kTypeCpld;
    return 0;
}

// The file is read once, into one buffer, and only when the controller's
// flash can take it: a larger file is answered as the library answers an
// image of the wrong size, before any of it is read.
int ITCtFlshCp::readFile(const Request& request, std::uint64_t limit)
{
    // Holds the messages that quote the path; snprintf cuts a longer text to fit.
    char text[1200];
    std::uint64_t length = 0;
    if (getFileLength(request.path.c_str(), &length) != 0) {
        std::snprintf(text, sizeof text, "\nFile doesn't exists or not a regular file. Name %s.\n\n",
                      request.path.c_str());
        return refuse(-1, text);
    }
    // A file of exactly the limit is accepted. The refusal returns the library's own code 0x8011
    // with the same text as that code's row in kFlashFailures, so the user sees one answer
    // whichever side finds the image too large.
    if (length > limit) {
        debugPrint(4, "ITCtFlshCp::process - the file holds %llu bytes, the flash takes %llu",
                   static_cast<unsigned long long>(length), static_cast<unsigned long long>(limit));
        return refuse(static_cast<int>(kInvalidImageSize), "Invalid Flash Image Size");
    }
    // The length is narrowed to 32 bits after the limit check, so the limit has to stay within 32
    // bits for the whole length to survive.
    fileLength_ = static_cast<std::uint32_t>(length);
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(request.path.c_str());
    if (file == nullptr) {
        CtMessage message(kMessageOpenFailed);
        std::snprintf(text, sizeof text, message.getText().c_str(), request.path.c_str());
        consoleMessage(text);
        // This failure is printed on the console and does not go through refuse, so only the
        // return code reaches the caller.
        return -1;
    }
    // The nothrow form yields null instead of an exception, which lets the file be closed before
    // the refusal. The buffer belongs to the object because sendFlash still needs it after this
    // method has returned.
    fileBuffer_.reset(new (std::nothrow) std::uint8_t[fileLength_]());
    if (fileBuffer_ == nullptr) {
        io->close(file);
        return refuse(-1, "Buffer allocation failed for fileBufferPtr");
    }
    // One read of the whole length of the file sized: one that is empty,
    // or has changed its size since, is not read.
    const bool sameSize = io->size(file) == static_cast<std::int64_t>(fileLength_);
    // The whole file is asked for as one item of fileLength_ bytes, so a short read counts as 0
    // items and is refused below instead of passing on a partial image.
    const std::size_t items = sameSize ? io->read(fileBuffer_.get(), fileLength_, 1, file) : 0;
    io->close(file);
    if (items != 1)
        return refuse(-1, "File read failed.");
    return 0;
}

// Runs the command in a fixed order: identify the controller, read the options, query the
// controller, load the file, then take one of two roads. The query has to precede the load because
// its flash size sets the limit for the file, and both roads use the buffer the load fills. Each
// step that returns nonzero ends the command with that code, except the controller query, whose
// result is passed on.
int ITCtFlshCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITCtFlshCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    if (hba::flavourOf(hba.kind) == nullptr)
        return refuse(-1, "\nFailed to get HadrixIt data provider");
    Request request;
    int rc = readOptions(command, hba.kind, request);
    if (rc != 0)
        return rc;

    // The controller's flash size bounds the file read.
    hadrix::KR_CTRL_INFO info;
    // The query's result is not checked before flashSize is read, so the record starts as zeros
    // rather than stack contents.
    std::memset(&info, 0, sizeof info);
    const int infoResult = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, &info);
    debugPrint(4, "ITCtFlshCp::process - controller information result 0x%x", infoResult);
    rc = readFile(request, imagelimits::flashLimit(info.flashSize));
    if (rc != 0)
        return rc;
    // The microcontroller road is told only whether the controller is in the invalid state, while
    // flashRoad gets the full result because it trusts the versions in the record only when that
    // is 0.
    rc = request.psoc ? boardMicrocontrollerRoad(hba, request, info, infoResult == static_cast<int>(kInvalidState))
                      : flashRoad(hba, request, info, infoResult);
    debugPrint(3, "Exiting ITCtFlshCp::process retCode=%d", rc);
    return rc;
}

// Gathers the versions the controller runs, checks the image, applies the noreset, downgrade and
// CPLD rules, and only then sends the request. All refusals come before sendFlash, so a refused
// image never reaches the flash. The image check and version comparison apply to firmware; other
// types skip them and keep the comparison's initial values.
int ITCtFlshCp::flashRoad(const hba::HbaIdentity& hba, const Request& request, const hadrix::KR_CTRL_INFO& info,
                          int infoResult)
{
    const bool invalid = infoResult == static_cast<int>(kInvalidState);
    Running running;
    if (infoResult == 0) {
        // The count comes from the controller, so it is capped at the size of the table: a
        // reported 12 reads 8 entries.
        const std::uint32_t n = info.imageComponentCount < kInfoComponents ? info.imageComponentCount : kInfoComponents;
        for (std::uint32_t i = 0; i < n; ++i) {
            const hadrix::HX_INFO_IMAGE_COMPONENT& c = info.imageComponent[i];
            // Only the first letters are compared, so a name that merely starts with APP matches
            // too. One number is read for the firmware and two for NVDATA; if several entries
            // match, the last one stays.
            if (std::strncmp(c.name, "APP", 3) == 0)
                versionNumbers(c.version, sizeof c.version, &running.firmwareMajor, 1);
            else if (std::strncmp(c.name, "NVDATA", 6) == 0)
                versionNumbers(c.version, sizeof c.version, running.nvdata, 2);
        }
        versionNumbers(info.packageVersion, sizeof info.packageVersion, running.package, 2);
    }
    const bool firmware = request.imageType == kTypeFirmware;
    Comparison comparison;
    if (firmware) {
        const int rc = checkImage(hba, comparison);
        if (rc != 0)
            return rc;
        // In the invalid state there is no running firmware to compare with, so the image is
        // checked but its version is not compared.
        if (!invalid)
            compareVersions(running, comparison);
    }
    bool noResetFlag = false;
    // In the invalid state the noreset option is passed over without a message: the flag stays
    // false and the request asks for the reset.
    if (!invalid && request.noReset) {
        const int rc = noResetRule(hba, request, running, comparison, noResetFlag);
        if (rc != 0)
            return rc;
    }
    std::uint8_t downgrade = 0;
    // For this kind only the firmware version counts here; an older package alone is not refused.
    // With noverchk the older image goes on, and the downgrade byte set to 1 tells the library so.
    if (firmware && comparison.firmwareDowngrade && hba.kind == hba::kKindIr3) {
        if (!request.noVerChk)
            return refuse(-1, kOlderImage);
        downgrade = 1;
    }
    // For the other kinds an older firmware or an older package is enough to refuse. With noverchk
    // the image goes on as well, but the downgrade byte stays 0.
    if (firmware && hba.kind != hba::kKindIr3 && (comparison.firmwareDowngrade || comparison.packageDowngrade) &&
        !request.noVerChk)
        return refuse(-1, kOlderImage);
    // CPLD images are taken only for a board whose product name equals kCpldBoardName, and never
    // for kKindIr3.
    if (request.imageType == kTypeCpld &&
        (hba.kind == hba::kKindIr3 ||
         hba::fieldText(info.productName, sizeof info.productName) != kCpldBoardName))
        return refuse(-1, "CPLD download is un-supported");
    const int result = sendFlash(hba, request, downgrade, noResetFlag);
    return flashResult(hba, request, result, noResetFlag);
}

// Decides whether the reset may be left out, setting noResetFlag and returning 0, or refuses the
// command. A refusal here comes before the noverchk tests in flashRoad, so noverchk does not lift
// a noreset refusal on a downgrade.
int ITCtFlshCp::noResetRule(const hba::HbaIdentity& hba, const Request& request, const Running& running,
                            const Comparison& comparison, bool& noResetFlag)
{
    if (request.imageType != kTypeFirmware) {
        noResetFlag = true;
    } else if (comparison.kind == ImageKind::Package) {
        if (comparison.packageDowngrade)
            return refuse(-1, "noreset option is not allowed during package downgrade.");
        noResetFlag = true;
    } else if (comparison.firmwareDowngrade) {
        return refuse(-1, "noreset option is not allowed during firmware downgrade");
    } else if (comparison.sameMajor && hba.kind != hba::kKindIr3) {
        // Both sides are packed as major * 256 + minor so that one comparison orders them. The
        // image's major is the top byte of its word and its minor the next. A controller at 14.2
        // gives 3586, and an image word of 0x0E010000 gives 14 * 256 + 1 = 3585, so noreset is
        // refused; equal values pass.
        const unsigned ctrlNvdata = (running.nvdata[0] * 256 + running.nvdata[1]) & 0xFFFF;
        const unsigned imageNvdata = (comparison.nvdataWord >> 24) * 256 + (comparison.nvdataWord >> 16 & 0xFF);
        if (ctrlNvdata > imageNvdata)
            return refuse(-1, "NVDATA mismatch found.noreset option is not allowed");
        noResetFlag = true;
    } else {
        noResetFlag = true;
    }
    return 0;
}

int ITCtFlshCp::sendFlash(const hba::HbaIdentity& hba, const Request& request, std::uint8_t downgrade,
                          bool noResetFlag)
{
    // process has already returned for a kind without a provider. If there were none here, the -1
    // returned below would match no row of the failure table and end as "Flash failed."
    HadrixItDp* dp = hba::flavourOf(hba.kind);
    // The request is given the address of fileBuffer_, not of a local, so the buffer must stay in
    // place until send returns.
    HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_FLASH_CTRL, hba.ctrlId,
                                       fileBuffer_.get(), fileLength_);
    // The five bytes are positional: image type, downgrade, no reset, host boot, subsystem check.
    // A forced BIOS flash without noreset goes out as 1 0 0 0 8.
    r.cmdParam_1b[0] = request.imageType;
    r.cmdParam_1b[1] = downgrade;
    r.cmdParam_1b[2] = noResetFlag ? 1 : 0;
    r.cmdParam_1b[3] = 0; // a forced host boot is refused above
    r.cmdParam_1b[4] = request.force ? kSkipSubsystemCheck : 0;
    debugPrint(4, "ITCtFlshCp::process - flash request: parameters %u %u %u %u %u data size %u", r.cmdParam_1b[0],
               r.cmdParam_1b[1], r.cmdParam_1b[2], r.cmdParam_1b[3], r.cmdParam_1b[4], r.dataSize);
    consoleMessage("Downloading image.Please wait...\n\n");
    if (dp == nullptr)
        return -1;
    const int result = hba::send(dp, r);
    // The flags are part of the answer, so they are taken after the send, and on failure too:
    // noteWrittenImages uses them to tell what was written before the error.
    written_ = r.answerFlags;
    return result;
}

// Turns the library's result into the user's message and the return code. Success, a failed reset
// and a required power cycle are settled first; what remains is a real failure, looked up in
// kFlashFailures after the images already written are noted.
int ITCtFlshCp::flashResult(const hba::HbaIdentity& hba, const Request& request, int result, bool noResetFlag)
{
    if (result == 0) {
        debugPrint(4, "ITCtFlshCp::process - Flash successful");
        // For kKindIr3 the reset is issued from here, unless noreset was granted; for other kinds
        // nothing more is done after a successful request.
        if (hba.kind == hba::kKindIr3 && !noResetFlag) {
            const int reset = ITUtils::hxResetCtrl(hba.kind, hba.ctrlId);
            // The flag is rebuilt from the requested type, so the detailed status names the
            // written image although the command as a whole reports -1.
            if (reset != 0) {
                // The image is in flash; the reset that makes it run failed.
                written_ = hadrix::HxWrittenFlagOfFlashType(request.imageType);
                noteWrittenImages(hba, reset);
                char text[96];
                std::snprintf(text, sizeof text, "Reset Controller failed. Return code = 0x%x\n",
                              static_cast<unsigned>(reset));
                return refuse(-1, text);
            }
        }
        return refuse(0, successText(request.imageType));
    }
    if (static_cast<std::uint32_t>(result) == hadrix::HX_ERR_RESET_FAILED)
        return writtenNotActive(hba, result);
    // The flash itself worked, so this nonzero result is returned as 0, with the power cycle left
    // to the user.
    if (static_cast<std::uint32_t>(result) == kPowerCycle)
        return refuse(0, "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect");
    // Placed before the search because the loop returns on a match; the written images are thus
    // noted for listed and unlisted codes alike.
    noteWrittenImages(hba, result);
    for (const FlashFailure& f : kFlashFailures) {
        if (f.code != static_cast<std::uint32_t>(result))
            continue;
        const std::string status = f.statusText ? getfwerrordescription(result) : std::string();
        return refuse(result, status.empty() ? f.text : status);
    }
    // The library's code is still reported with the text, but the command returns -1, unlike the
    // listed failures, which return the code itself.
    handleOuput(result, "Flash failed.");
    return -1;
}

void ITCtFlshCp::noteWrittenImages(const hba::HbaIdentity& hba, int result)
{
    // The image whose reset failed is named by the description already.
    const std::uint8_t written = static_cast<std::uint32_t>(result) == hadrix::HX_ERR_RESET_FAILED
                                     ? static_cast<std::uint8_t>(written_ & ~hadrix::HX_ANSWER_WROTE_FIRMWARE)
                                     : written_;
    // With firmware and BIOS written and the reset failed, the firmware bit is masked out and only
    // the BIOS is named. If firmware was the only image, the text is empty and no row is added.
    const std::string names = writtenImageNames(written);
    if (names.empty())
        return;
    debugPrint(4, "ITCtFlshCp::process - flash failed 0x%x after writing: %s", static_cast<unsigned>(result),
               names.c_str());
    // The row adds to the detailed status and leaves the command's own message and return code
    // alone.
    json::Object row;
    hba::buildStatusRow(hba.ctrlNumber, result, names, row);
    detailedStatus->Insert(row);
}

// The image is in flash, so the flash did not fail; but the reset that
// makes it run did, so the controller still runs the old one. The reset's
// code and text stand in the detailed status.
int ITCtFlshCp::writtenNotActive(const hba::HbaIdentity& hba, int reset)
{
    debugPrint(4, "ITCtFlshCp::process - image written, reset failed 0x%x", static_cast<unsigned>(reset));
    json::Object row;
    // This row carries the reset's code and text and goes in first; noteWrittenImages may then add
    // a second one for images other than the firmware.
    hba::buildStatusRow(hba.ctrlNumber, reset, ITUtils::retrieveHXErrorString(reset), row);
    detailedStatus->Insert(row);
    noteWrittenImages(hba, reset);
    // The reset's code is returned, so the command does not count as a success even though the
    // image is in flash.
    return refuse(reset, kWrittenNotActive);
}

} // namespace quovarn
