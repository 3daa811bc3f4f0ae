// show file=<image>: reads the image file, finds the component headers of a
// Corvane firmware package and reports its components, or hands HBA images
// to the IT analysis.

#include "commands/sysshow/ImageBytes.h"
#include "commands/sysshow/ShowSystemCp.h"

#include "commands/flash/ImageLimits.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtError.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kHeaderBytes = sizeof(_FLASH_HDR);
constexpr std::size_t kVersionChars = 49;
constexpr std::size_t kTagCount = sizeof kImageSignatureTags / sizeof kImageSignatureTags[0];
constexpr std::uint32_t kSbrWindowStart = 1024;
constexpr std::uint32_t kSbrWindowBytes = 1280;
constexpr std::uint32_t kSbrEntryBytes = 6;
constexpr std::uint32_t kSbrEntriesBias = 34;

bool codeIs(const _FLASH_HDR& header, const char* code, std::size_t chars)
{
    return std::strncmp(header.componentCode, code, chars) == 0;
}

bool knownComponent(std::uint32_t code)
{
    for (std::uint32_t known : kFlashComponentCodes)
        if (known == code)
            return true;
    return false;
}

// The environment block of a header as far as it lies in the image: its
// start and the bytes of its length word and entries; 0 bytes when the
// block or its length reaches past the end of the file.
std::uint32_t environmentBytes(const ImageBytes& image, std::uint32_t headerAt, const _FLASH_HDR& header,
                               std::uint64_t& start)
{
    start = static_cast<std::uint64_t>(headerAt) + header.environmentOffset;
    if (!image.has(start, 4))
        return 0;
    const std::uint64_t bytes = 4 + static_cast<std::uint64_t>(image.u32(start));
    return image.has(start, bytes) ? static_cast<std::uint32_t>(bytes) : 0;
}

} // namespace

void ShowSystemCp::addStatusMembers(int code, const std::string& description, const json::Object& objectInfo,
                                    json::Object& status)
{
    status["Status Code"] = json::TrivialType_T<long>(code);
    status["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failure");
    status["Description"] = json::TrivialType_T<std::string>(description);
    if (!objectInfo.Empty())
        status["Object Information"] = objectInfo;
}

char* ShowSystemCp::trimTrailingSpaces(char* text)
{
    if (text == nullptr || *text == '\0')
        return text;
    for (std::size_t n = std::strlen(text); n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])); --n)
        text[n - 1] = '\0';
    return text;
}

int ShowSystemCp::refuse(json::Object& status, const char* text)
{
    CtError::getInstance()->addStatusMembers(-1, text, json::Object(), status);
    printCmdStatusResponse(status, json::Object());
    return -1;
}

const std::uint8_t* ShowSystemCp::readImageFile(const char* path)
{
    FileIO* io = FileIO::getInstance();
    // Only a regular file: a FIFO or a device would block or never end.
    FileHandle* file = openInputFile(path);
    if (file == nullptr) {
        handleOuput(-1, "Could not open image file");
        return nullptr;
    }
    // The size of the file opened: a file larger than any image is no
    // image, and is not read.
    const std::int64_t length = io->size(file);
    imageTooLarge_ = length > static_cast<std::int64_t>(imagelimits::kMaxReportedImageBytes);
    if (length <= 0 || imageTooLarge_) {
        if (imageTooLarge_)
            debugPrint(4, "ShowSystemCp::readImageFile - the file holds %lld bytes, more than an image can have",
                       static_cast<long long>(length));
        io->close(file);
        return nullptr;
    }
    imageSize_ = static_cast<std::uint32_t>(length);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[imageSize_]);
    const std::size_t items = io->read(buffer.get(), imageSize_, 1, file);
    io->close(file);
    if (items == 0) {
        handleOuput(-1, "Could not read file into buffer");
        imageSize_ = 0;
        return nullptr;
    }
    image_ = std::move(buffer);
    return image_.get();
}

void ShowSystemCp::getFlashHeadersInMem(const std::uint8_t* data, std::uint32_t size)
{
    flashHeaderCount_ = 0;
    std::memset(static_cast<void*>(flashHeaders_.get()), 0, sizeof(FlashHeaderEntry) * kMaxFlashHeaders);
    const ImageBytes image(data, size);
    std::uint32_t matchedTag = 0;
    bool matched = false;
    std::uint64_t pos = 0;
    while (image.has(pos, 4) && flashHeaderCount_ < kMaxFlashHeaders) {
        const std::uint32_t word = image.u32(pos);
        const std::uint64_t headerAt = pos;
        pos += 4;
        bool tagged = matched ? word == matchedTag : false;
        for (std::size_t i = 0; !matched && !tagged && i < kTagCount; ++i)
            tagged = word == kImageSignatureTags[i];
        if (!tagged || !image.has(headerAt, kHeaderBytes))
            continue;
        FlashHeaderEntry& entry = flashHeaders_[flashHeaderCount_];
        std::memcpy(&entry.header, image.at(headerAt), kHeaderBytes);
        pos = headerAt + kHeaderBytes;
        if (!knownComponent(flashComponentWord(entry.header))) {
            std::memset(static_cast<void*>(&entry), 0, sizeof entry);
            continue;
        }
        entry.position = static_cast<std::uint32_t>(headerAt);
        if (!matched) {
            matchedTag = word;
            matched = true;
        }
        ++flashHeaderCount_;
        const std::uint64_t next = headerAt + entry.header.length;
        // A length that points back into this header or past the file ends the scan.
        if (next < pos || next > size)
            break;
        pos = next;
    }
}

void ShowSystemCp::readSbrPnpId(std::uint32_t headerPosition)
{
    const ImageBytes image(image_.get(), imageSize_);
    const std::uint64_t start = static_cast<std::uint64_t>(headerPosition) + kSbrWindowStart;
    std::uint8_t window[kSbrWindowBytes] = {};
    std::uint32_t held = 0;
    if (image.has(start, 1)) {
        held = static_cast<std::uint32_t>(std::min<std::uint64_t>(kSbrWindowBytes, image.size() - start));
        std::memcpy(window, image.at(start), held);
    }
    const ImageBytes view(window, held);
    const std::uint64_t first = static_cast<std::uint64_t>(view.u32(4)) + kSbrEntriesBias;
    const std::uint32_t fill = static_cast<std::uint8_t>(view.u32(8) - kSbrEntriesBias);
    std::uint32_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    for (std::uint64_t at = first; at + kSbrEntryBytes <= first + fill && view.has(at, kSbrEntryBytes);
         at += kSbrEntryBytes) {
        const std::uint32_t value = view.u32(at);
        const unsigned type = view.u8(at + 4) | (view.u8(at + 5) & 0x03) << 8;
        if (type == 0) {
            vendor = value & 0xFFFF;
            device = value >> 16;
        } else if (type == 11) {
            subVendor = value & 0xFFFF;
            subDevice = value >> 16;
        }
    }
    std::snprintf(pnpId_, sizeof pnpId_, "%04X_%04X_%04X_%04X", vendor, device, subVendor, subDevice);
}

std::string ShowSystemCp::headerText(const FlashHeaderEntry& entry, std::uint32_t offsetField, std::size_t maxChars) const
{
    const ImageBytes image(image_.get(), imageSize_);
    return image.text(static_cast<std::uint64_t>(entry.position) + offsetField, maxChars);
}

void ShowSystemCp::packageVersion(const FlashHeaderEntry& entry, json::Object& data)
{
    const ImageBytes image(image_.get(), imageSize_);
    std::uint64_t start = 0;
    const std::uint32_t bytes = environmentBytes(image, entry.position, entry.header, start);
    const char* value = bytes == 0 ? nullptr : findKeyValue("PACKAGE", image.at(start), bytes);
    json::Object version;
    version["Version"] = json::TrivialType_T<std::string>(value != nullptr ? value : "NA");
    data["Firmware Package Version"] = version;
}

bool ShowSystemCp::headersInsideImage() const
{
    const ImageBytes image(image_.get(), imageSize_);
    for (std::uint32_t i = 0; i < flashHeaderCount_; ++i) {
        const FlashHeaderEntry& entry = flashHeaders_[i];
        if (!image.has(static_cast<std::uint64_t>(entry.position) + entry.header.versionOffset, 1))
            return false;
        std::uint64_t start = 0;
        if (codeIs(entry.header, "APP ", 4) && flashHeaderCount_ > 1 &&
            environmentBytes(image, entry.position, entry.header, start) == 0)
            return false;
    }
    return true;
}

void ShowSystemCp::componentReport(json::Object& data)
{
    json::Array rows;
    for (std::uint32_t i = 0; i < flashHeaderCount_; ++i) {
        const FlashHeaderEntry& entry = flashHeaders_[i];
        const _FLASH_HDR& header = entry.header;
        json::Object row;
        std::string ver = headerText(entry, header.versionOffset, kVersionChars);
        const std::string name(header.componentCode,
                               strnlen(header.componentCode, kHeaderBytes - offsetof(_FLASH_HDR, componentCode)));
        debugPrint(4, "ShowSystemCp::ShowFirmwareImage name=%s ver=%s", name.c_str(), ver.c_str());
        row["Component"] = json::TrivialType_T<std::string>(name);
        static const char* const plain[] = {"CBB", "HIIM", "APP ", "NVDT", "CTLR", "PCLI", "BTBL", "PBLP"};
        if (codeIs(header, "SBR", 3)) {
            row["Version"] = json::TrivialType_T<std::string>(ver);
            rows.Insert(json::UnknownElement(row));
            readSbrPnpId(entry.position);
            row["Component"] = json::TrivialType_T<std::string>("PnP ID");
            row["Version"] = json::TrivialType_T<std::string>(pnpId_);
        } else if (codeIs(header, "BIOS", 4)) {
            char text[kVersionChars + 1] = {};
            std::snprintf(text, sizeof text, "%s", ver.c_str());
            row["Version"] = json::TrivialType_T<std::string>(trimTrailingSpaces(text));
        } else {
            for (const char* code : plain)
                if (codeIs(header, code, std::strlen(code)))
                    row["Version"] = json::TrivialType_T<std::string>(ver);
        }
        if (codeIs(header, "APP ", 4) && flashHeaderCount_ > 1)
            packageVersion(entry, data);
        rows.Insert(json::UnknownElement(row));
    }
    if (!rows.Empty())
        data["Image Overview"] = rows;
}

int ShowSystemCp::ShowFirmwareImage(CmdObject* command)
{
    debugPrint(3, "Entering ShowSystemCp::ShowFirmwareImage");
    json::Object status;
    getHeadline(status);
    parser::OptionQuery query(command->getOptionList());
    parser::KeyValue* option = query.getKeyValue(parser::TOKEN_FILEPATH, 0);
    if (option == nullptr)
        return refuse(status, "File option is missing");
    const std::string path = option->getValue();
    if (path.empty())
        return refuse(status, "source file name is missing");
    const std::uint8_t* image = readImageFile(path.c_str());
    if (image == nullptr)
        return refuse(status, imageTooLarge_ ? "Invalid image" : "Reading File failed");

    getFlashHeadersInMem(image, imageSize_);
    const int rc = checkSignatureFields(image, imageSize_);
    debugPrint(3, "ShowSystemCp::ShowFirmwareIMage CheckSignatureFields - TotalFlashHeaders:%d retCode:%d",
               flashHeaderCount_, rc);
    const _FLASH_HDR& first = flashHeaders_[0].header;
    if (flashHeaderCount_ <= 1 && !codeIs(first, "BIOS", 4) && rc != 0)
        return refuse(status, "Invalid image");
    if (isSignedImage(image, imageSize_) && codeIs(first, "BIOS", 4)) {
        const ImageBytes bytes(image, imageSize_);
        std::uint64_t start = 0;
        const std::uint32_t length = environmentBytes(bytes, flashHeaders_[0].position, first, start);
        if (length == 0 || findKeyValue("FlashRegion", bytes.at(start), length) == nullptr) {
            debugPrint(3, "ShowSystemCp::ShowFirmwareIMage - Exiting as it's a IT Signed BIOS");
            return refuse(status, "Invalid image");
        }
    }
    const bool isIT = isITFirmware(image, imageSize_, flashHeaderCount_);
    debugPrint(3, "ShowSysCp::ShowFirmwareImage - isITImage:%d", isIT ? 1 : 0);
    if (isIT)
        return readITImageContents(image, imageSize_);
    if (flashHeaderCount_ == 0)
        return refuse(status, "Invalid image");

    if (!headersInsideImage())
        return refuse(status, "Invalid image");
    json::Object data;
    componentReport(data);
    CtError::getInstance()->addStatusMembers(0, "", json::Object(), status);
    printCmdStatusResponse(status, data);
    return 0;
}

} // namespace quovarn
