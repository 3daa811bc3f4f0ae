#include "commands/flash/ITGetImageCp.h"

#include "commands/flash/FlashOptions.h"
#include "driver/CpController.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/ReplaceFile.h"

#include <cstdio>
#include <new>
#include <string>

namespace quovarn {
namespace {

// The region keywords in the order they are looked for, the image type
// each asks for and its answer.
constexpr OptionChoice kRegions[] = {
    {parser::TOKEN_BIOS, 2, "Upload BIOS Success "},
    {parser::TOKEN_FIRMWARE, 0, "Upload firmware Success"},
    {parser::TOKEN_FWBACKUP, 5, "Upload firmware Back Up Success"},
    {parser::TOKEN_NVDATA, 3, "Upload NVDATA Success"},
    {parser::TOKEN_MPB, 6, "Upload MPB Success"},
    {parser::TOKEN_FLASH, 10, "Upload Flash Success"},
};

const char* const kNoLength = "Failed to Get the Length of Image.\n";
const char* const kNoWrite = "Failed to write the image to the file.\n";

HX_LIB_REQUEST uploadRequest(std::uint32_t ctrlId, std::uint8_t imageType, std::uint8_t* data, std::uint32_t size)
{
    HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_UPLOAD_CTRL_IMAGE, ctrlId, data, size);
    r.cmdParam_1b[0] = imageType;
    return r;
}

} // namespace

CommandProcessor* ITGetImageCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITGetImageCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITGetImageCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_GET_IMAGE}); }

int ITGetImageCp::readRegion(MWCliRootCp& reporter, int kind, std::uint32_t ctrlId, std::uint8_t imageType,
                             Region& region)
{
    HadrixItDp* dp = hba::flavourOf(kind);
    HX_LIB_REQUEST length = uploadRequest(ctrlId, imageType, nullptr, 0);
    const int asked = dp != nullptr ? hba::send(dp, length) : -1;
    debugPrint(4, "ITGetImageCp::uploadImage - image type %u length request 0x%x length %u", imageType, asked,
               length.dataSize);
    // Without a length there is nothing to ask for: the failure ends the
    // upload, and so does a region of no bytes, which the adapter lacks.
    if (asked != 0 || length.dataSize == 0) {
        reporter.handleOuput(asked != 0 ? asked : -1, kNoLength);
        return asked != 0 ? asked : static_cast<int>(hadrix::HX_ERR_IMAGE_NOT_PRESENT);
    }
    region.bytes.reset(new (std::nothrow) std::uint8_t[length.dataSize]());
    if (region.bytes == nullptr) {
        reporter.handleOuput(-1, "Failed to Allocate memory.\n");
        return -1;
    }
    region.length = length.dataSize;
    debugPrint(4, "ITGetImageCp::uploadImage - data request of %u bytes", region.length);
    HX_LIB_REQUEST data = uploadRequest(ctrlId, imageType, region.bytes.get(), region.length);
    const int read = hba::send(dp, data);
    if (read != 0) {
        debugPrint(4, "ITGetImageCp::uploadImage - data request 0x%x", read);
        region.bytes.reset();
        region.length = 0;
        reporter.handleOuput(read, "Failed to upload the image \n");
        return read;
    }
    return 0;
}

int ITGetImageCp::uploadImage(CpController* controller, std::uint8_t imageType, ReplacementFile& file)
{
    debugPrint(3, "Entering ITGetImageCp::uploadImage");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    Region region;
    const int rc = readRegion(*this, hba.kind, hba.ctrlId, imageType, region);
    if (rc != 0)
        return rc;
    if (!file.write(region.bytes.get(), region.length)) {
        handleOuput(-1, kNoWrite);
        return -1;
    }
    debugPrint(3, "Exiting ITGetImageCp::uploadImage - %u bytes written", region.length);
    return 0;
}

int ITGetImageCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITGetImageCp::process");
    const parser::OptionQuery query(command->getOptionList());
    const parser::KeyValue* option = query.getKeyValue(parser::TOKEN_FILEPATH, 0);
    const std::string name = option != nullptr ? option->getValue() : std::string();
    // The file is made (beside its name) before anything is asked of the
    // adapter; one that cannot be made ends the command with status 1
    // through the run's normal end, and a second line says why (unless the
    // open said it already).
    ReplacementFile file;
    if (name.empty() || file.open(name) != ReplaceFileResult::Written) {
        std::fprintf(stderr, "Unable to create temporary file '%s'\n", name.c_str());
        if (name.empty() || !file.refusalSaid())
            std::fprintf(stderr, "'%s' is not written: %s\n", name.c_str(),
                         name.empty() ? "no file name was given" : file.refusal().c_str());
        return handleOuput(1, "Unable to create temporary file '" + name + "'");
    }
    const OptionChoice* region = firstGiven(query, kRegions);
    if (region == nullptr) {
        file.commit();
        return 0;
    }
    int rc = uploadImage(controller, region->value, file);
    // The bytes take the name's place only once they are all in the file;
    // after a failure the name keeps what it had.
    if (rc == 0 && file.commit() != ReplaceFileResult::Written) {
        rc = -1;
        handleOuput(rc, kNoWrite);
    }
    if (rc == 0)
        handleOuput(0, region->text);
    debugPrint(3, "Exiting ITGetImageCp::process retCode=%d", rc);
    return rc;
}

} // namespace quovarn
