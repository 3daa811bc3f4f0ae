#include "commands/maint/ITStVpdCp.h"

#include "cvfdata/VpdText.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxResultCodes.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/InputFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quovarn {

namespace {

constexpr std::size_t kHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;
constexpr std::uint8_t kPageNumber = 1;
// A keyword file is a few hundred bytes; anything near this is no VPD.
constexpr std::uint64_t kMaxFileBytes = 1u << 20;
constexpr const char* kInvalidData = "Invalid VPD data.";

const std::string kDashes = "\n" + std::string(59, '-');

void print(const std::string& text) { consoleMessage(text.c_str()); }

hba::ConfigPageHead pageOneHead(std::uint8_t action)
{
    hba::ConfigPageHead h;
    h.action = action;
    h.pageType = kPageTypeManufacturing;
    h.pageNumber = kPageNumber;
    return h;
}

} // namespace

CommandProcessor* ITStVpdCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStVpdCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStVpdCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SHOW_IT_VPD, parser::TOKEN_CPID_SET_QV_VPD});
}

ITStVpdCp::ITStVpdCp()
{
    token_[0] = '\0';
    std::memset(image_, 0, sizeof image_);
}

std::uint8_t ITStVpdCp::calcVPDChecksum(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(0x100 - sum);
}

int ITStVpdCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStVpdCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    if (hba.kind == hba::kKindIr3)
        return handleOuput(-1, hba::kUnsupportedCommandCapital);
    const parser::OptionQuery q(command->getOptionList());
    const bool program = q.getTokenCount(parser::TOKEN_SET) > 0;

    // A page that could not be read is no page without VPD: a show ends
    // with the read's code; a write needs the page as it stands, or it
    // would put a zeroed header and area over NVRAM.
    const int read = readPage(hba);
    if (program && read != 0)
        return -1;
    if (read != 0)
        return handleOuput(read, "Failed to get VPD information");
    int result = 0;
    if (!program) {
        PrintVPD(record_.data() + kHead);
    } else {
        const parser::KeyValue* file = q.getKeyValue(parser::TOKEN_FILEPATH, 0);
        result = programFromFile(hba, file != nullptr ? file->getValue() : std::string());
    }
    debugPrint(3, "Exiting ITStVpdCp::process retCode=%d", result);
    return result;
}

int ITStVpdCp::readPage(const hba::HbaIdentity& hba)
{
    record_.assign(kBufferBytes, 0);
    areaBytes_ = 0;
    const int code = hba::sendConfigPage(hba.kind, hba.ctrlId, pageOneHead(kPageActionReadNvram), record_);
    if (code != 0) {
        if (code == static_cast<int>(hadrix::HX_ERR_INVALID_CTRL)) {
            print("GetConfigPageInfo: Invalid controller");
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x%X\n",
                          static_cast<unsigned>(code));
            print(line);
        }
        // Whatever a failed request left is no page.
        record_.assign(kBufferBytes, 0);
        return code;
    }
    // The VPD area is what the page's own header covers, at most 256 bytes.
    const std::uint32_t pageBytes = std::min<std::uint32_t>(hba::configPageBytes(record_, false),
                                                            static_cast<std::uint32_t>(kBufferBytes - kHead));
    areaBytes_ = pageBytes > kPageHeaderBytes ? std::min<std::size_t>(pageBytes - kPageHeaderBytes, kVpdAreaBytes) : 0;
    return 0;
}

int ITStVpdCp::writePage(const hba::HbaIdentity& hba)
{
    return hba::sendConfigPage(hba.kind, hba.ctrlId, pageOneHead(kPageActionWriteNvram), record_);
}

int ITStVpdCp::programFromFile(const hba::HbaIdentity& hba, const std::string& path)
{
    std::vector<std::uint8_t> text;
    switch (readInputFile(path, kMaxFileBytes, text)) {
    case InputFileResult::OpenFailed: {
        const std::string line = std::string("\n") + kProductName +
                                 ": File does not exists or not a regular file. Name: " + path + ".\n";
        print(line);
        return -1;
    }
    case InputFileResult::TooLarge:
    case InputFileResult::ReadFailed:
        // A read that brought nothing is no VPD to write.
        return handleOuput(-1, kInvalidData);
    case InputFileResult::Read:
        break;
    }
    if (text.empty())
        return handleOuput(-1, kInvalidData);

    std::vector<std::uint8_t> image;
    std::uint32_t length = 0;
    if (!parseVpd(reinterpret_cast<const char*>(text.data()), text.size(), image, length))
        return handleOuput(-1, "VPD File parse failed.\n");
    // The lengths of a file go into the image unchanged: an image whose
    // resources and keywords do not add up, whose read-only part is not
    // closed by its checksum or that lacks the end tag is never written.
    const std::string fault = vpdImageFault(image.data(), length);
    if (!fault.empty()) {
        print("VPD image refused: " + fault + "\n");
        return handleOuput(-1, kInvalidData);
    }
    std::memcpy(record_.data() + kHead + kPageHeaderBytes, image.data(), length);
    if (writePage(hba) != 0)
        return handleOuput(-1, "VPD write failed.\n");
    return handleOuput(0, "VPD Information Written successfully On the Controller.\n");
}

void ITStVpdCp::VpdParseResTag(std::uint16_t length, const std::uint8_t* data)
{
    std::string lines;
    vpdKeywordLines(data, length, lines);
    print(lines);
}

bool ITStVpdCp::PrintVPD(const std::uint8_t* page)
{
    const std::uint8_t* area = page + kPageHeaderBytes;
    const std::size_t areaBytes = areaBytes_;
    if (areaBytes == 0 || area[0] != kVpdTagIdString) {
        handleOuput(0, "VPD information is not programmed on this controller");
        return true;
    }
    VpdResourceHead head{};
    if (areaBytes >= sizeof head)
        std::memcpy(&head, area, sizeof head);
    // The name never reaches past the area.
    const std::size_t room = areaBytes > sizeof head ? areaBytes - sizeof head : 0;
    char name[kVpdAreaBytes + 1];
    copyVpdText(name, sizeof name, area + sizeof head, std::min<std::size_t>(head.length, room));
    handleOuput(0, "");

    print(kDashes + "\n                      VPD Information                      " + kDashes +
          "\n Product Name   : " + name + " ");
    const VpdWalkEnd end = walkVpdResources(area, areaBytes, sizeof head + head.length,
                                            [this](const std::uint8_t* data, std::size_t length) {
                                                VpdParseResTag(static_cast<std::uint16_t>(length), data);
                                                return true;
                                            });
    const bool complete = end == VpdWalkEnd::EndTag;
    print(kDashes + "\n");
    if (!complete)
        print(std::string("\n") + kProductName + ": VPD information incomplete.\n");
    return complete;
}

} // namespace quovarn
