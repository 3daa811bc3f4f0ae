/*
 * Runs the certificate slot commands of a controller: export of a signing request, import and
 * retrieval of a certificate chain, slot status and invalidation. process() reads the options,
 * checks the slot against page 50, reads the subject file, and then dispatches by verb. The
 * handlers work on shared members and rely on that order: they index page50.records with the slot
 * group, and show and get use the slot page already read. Small helpers choose between the HBA
 * library and the Adapter through onHba(), so the handlers stay the same for both.
 */
#include "commands/security/SpdmSecurityCp.h"

#include "cvfdata/records/KrSecurity.h"
#include "driver/CpController.h"
#include "hbadata/ITUtils.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/InputFile.h"
#include "runtime/os/ReplaceFile.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

// Id types compared in readOptions: 15 may take the HBA road, 16 is refused.
constexpr std::uint32_t kIdTypeIt = 15;
constexpr std::uint32_t kIdTypeIr3 = 16;
// The adapter's counterpart of the empty-page answer below: for show and get it means an empty
// slot, not a failed command.
constexpr int kStatusPageNotPresent = 170;
// The HBA's answer (0x4000 + IOC status "invalid state") for a slot's
// page that holds nothing.
constexpr int kHbaStatusPageEmpty = 16392;
// Counts as success, but its own text replaces the operation's name in the output.
constexpr int kStatusResetNeeded = 89;
constexpr std::size_t kSubjectFileMax = 256;
// The subject field of the record runs from byte 24 to 279, 256 bytes, so 254 characters and the
// closing zero fit.
constexpr std::size_t kSubjectLineMax = 254;
constexpr std::size_t kChainMax = 4096;
constexpr std::size_t kPage50Groups = 8;

// CSR exchange record offsets.
constexpr std::size_t kCsrBaseAlgo = 8;
// The algorithm fields are 4 bytes each, the two length fields 2 bytes, all with the low byte
// first.
constexpr std::size_t kCsrHashAlgo = 12;
constexpr std::size_t kCsrSubjectLength = 16;
constexpr std::size_t kCsrSubject = 24;
constexpr std::size_t kCsrLength = 280;
constexpr std::size_t kCsrData = 288;
constexpr std::size_t kCsrDataMax = 1024;
// The chain starts behind 8 bytes, of which the import fills three: group, slot and seal.
constexpr std::size_t kChainData = 8;

// Writes the low bytes of the value, lowest first, whatever the host's byte order.
void putLe(std::uint8_t* at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A certificate is one DER SEQUENCE: tag 0x30, a definite length in its
// shortest form, then that many bytes. Its whole length (head included)
// when one starts at p and ends within the n bytes, else 0.
constexpr std::uint8_t kDerSequence = 0x30;
constexpr std::uint8_t kDerLongForm = 0x80;
constexpr std::size_t kDerMaxLengthBytes = 4;

std::size_t derSequenceBytes(const std::uint8_t* p, std::size_t n)
{
    // Tag and first length byte must both be there before either is looked at.
    if (n < 2 || p[0] != kDerSequence)
        return 0;
    std::size_t head = 2;
    std::size_t length = p[1];
    if ((p[1] & kDerLongForm) != 0) {
        // In the long form the low 7 bits say how many length bytes follow.
        const std::size_t count = p[1] & 0x7Fu;
        // No indefinite length, no leading zero, no long form for what the
        // short form holds.
        if (count == 0 || count > kDerMaxLengthBytes || n - head < count || p[head] == 0)
            return 0;
        // The length bytes come highest first: 30 82 01 0A gives 1 * 256 + 10 = 266, the head
        // grows to 4 bytes, and the result is 270.
        length = 0;
        for (std::size_t i = 0; i < count; ++i)
            length = length << 8 | p[head + i];
        head += count;
        // A length such as 81 7F is refused, because 127 fits the short form.
        if (length < kDerLongForm)
            return 0;
    }
    // The length is compared with the bytes left, not added to the head first, so a huge length
    // cannot wrap around. The head is within n here, so the subtraction cannot wrap either.
    return length <= n - head ? head + length : 0;
}

// One or more DER certificates whose lengths cover the bytes exactly.
bool isDerChain(const std::uint8_t* p, std::size_t n)
{
    // Without this test the loop would not run and no bytes at all would pass as a chain.
    if (n == 0)
        return false;
    while (n > 0) {
        // An accepted certificate has at least 2 bytes, so the loop always moves on. A single
        // stray byte after the last certificate makes the whole chain fail.
        const std::size_t bytes = derSequenceBytes(p, n);
        if (bytes == 0)
            return false;
        p += bytes;
        n -= bytes;
    }
    return true;
}

// The chain as SPDM carries it is taken too: its 2-byte length covering
// the whole, 2 reserved zero bytes and the root hash (32, 48 or 64 bytes,
// the digest sizes of the SPDM hashes) in front of the DER certificates.
constexpr std::size_t kSpdmChainHead = 4;
constexpr std::size_t kSpdmRootHashBytes[] = {32, 48, 64};

bool isSpdmChain(const std::vector<std::uint8_t>& file)
{
    // The length has its low byte first and counts the whole file: one of 1000 bytes must begin
    // with E8 03 00 00.
    if (file.size() <= kSpdmChainHead || (file[0] | file[1] << 8) != static_cast<int>(file.size()) || file[2] != 0 ||
        file[3] != 0)
        return false;
    // The file does not say how long its root hash is, so the sizes are tried in turn. One fits
    // when the bytes behind it are DER certificates up to the very end.
    for (std::size_t hash : kSpdmRootHashBytes)
        if (file.size() > kSpdmChainHead + hash &&
            isDerChain(file.data() + kSpdmChainHead + hash, file.size() - kSpdmChainHead - hash))
            return true;
    return false;
}

} // namespace

// Other kinds get nullptr; the caller takes over the new object.
CommandProcessor* SpdmSecurityCp::create(std::uint16_t kind)
{
    return kind == 7 || kind == 15 ? new SpdmSecurityCp() : nullptr;
}

ArrayList<unsigned short>* SpdmSecurityCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_SPDM_SECURITY);
}

int SpdmSecurityCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SpdmSecurityCp::process");
    parser::OptionQuery query(command->getOptionList());
    int code = readOptions(controller, command, query);
    if (code != 0)
        return code;
    // Has to follow readOptions, which sets the verb, the slot and the road, and to precede
    // dispatch(), whose handlers trust the slot group as an index.
    code = getBasicSecurityInfo(query);
    if (code != 0)
        return code;
    if (const KeyValue* file = query.getKeyValue(parser::TOKEN_FILEPATH, 0)) {
        filePath = file->getValue();
        if (filePath.empty())
            return handleOuput(-1, "file name is missing");
    }
    if (const KeyValue* subjectFile = query.getKeyValue(parser::TOKEN_SUBJECT, 0)) {
        subjectFilePath = subjectFile->getValue();
        if (subjectFilePath.empty())
            return handleOuput(-1, "Subject file is missing");
        // The failure has already been reported in there, so only the code is passed on.
        if (validateAndReadSubject() != 0)
            return -1;
    }
    // Asked before dispatch(), so nothing has been changed on the controller when the confirmation
    // is missing.
    if (invalidate && !force)
        return handleOuput(-1, "This is a destructive command and invalidates the slot. Please use 'force' option to "
                               "confirm.");
    return dispatch();
}

int SpdmSecurityCp::readOptions(CpController* controller, CmdObject* command, const parser::OptionQuery& query)
{
    ControllerId* id = controller->getController()->getControllerId();
    if (id->getType() == kIdTypeIr3)
        return handleOuput(-1, "Un-supported Command");
    // Both tests must hold: an id of this class with another type still goes through the adapter.
    if (auto* hba = dynamic_cast<HxItCtrlId*>(id); hba != nullptr && hba->getType() == kIdTypeIt) {
        // An HBA has no adapter: its requests go to the library directly.
        hbaKind = static_cast<int>(hba->getType());
        hbaCtrlId = hba->getHxCtrlId();
    } else {
        RaidManager* manager = RaidManager::getInstance(controller->getController());
        // A missing manager and a missing adapter both end as -1. Past this point the adapter is
        // used without a null test whenever onHba() is false.
        int status = manager == nullptr ? -1 : manager->getAdapter(&adapter);
        if (status == 0 && adapter == nullptr)
            status = -1;
        if (status != 0) {
            CtMessage message(61);
            return handleOuput(status, message.getText());
        }
    }
    verb = command->getVerb();
    // The cast keeps 8 bits, so 256 would be stored as 0. The range is judged later on the full
    // value.
    if (const KeyValue* o = query.getKeyValue(parser::TOKEN_SLOTGROUP, 0))
        slotGroup = static_cast<std::uint8_t>(getKeyValueInt(o));
    if (const KeyValue* o = query.getKeyValue(parser::TOKEN_SLOT, 0))
        slot = static_cast<std::uint8_t>(getKeyValueInt(o));
    seal = query.getTokenCount(parser::TOKEN_SEAL) > 0;
    invalidate = query.getTokenCount(parser::TOKEN_INVALIDATE) > 0;
    force = query.getTokenCount(parser::TOKEN_FORCE) > 0;
    return 0;
}

// Asks for feature support first, then reads page 50, then checks group and slot against its
// counts. For show and get the slot's own page follows, since its request needs a slot known to
// exist.
int SpdmSecurityCp::getBasicSecurityInfo(const parser::OptionQuery& query)
{
    if (!platformSecuritySupported())
        return handleOuput(-1, "Platform security feature is not supported");
    const int status = readPage50();
    if (status != 0)
        return handleOuput(status, errorText(status));
    // The full values are compared, not the 8 bits kept; the page holds
    // algorithm records for 8 groups only.
    const KeyValue* groupOption = query.getKeyValue(parser::TOKEN_SLOTGROUP, 0);
    const KeyValue* slotOption = query.getKeyValue(parser::TOKEN_SLOT, 0);
    // An absent option counts as 0. A negative number becomes a very large unsigned one, so the
    // single upper bound refuses it as well.
    const unsigned group = groupOption != nullptr ? static_cast<unsigned>(getKeyValueInt(groupOption)) : 0;
    const unsigned slotValue = slotOption != nullptr ? static_cast<unsigned>(getKeyValueInt(slotOption)) : 0;
    // The second test guards the records array: a page that reports more than 8 groups must not
    // lead to an index past its end.
    if (group >= page50.slotGroupCount || group >= kPage50Groups)
        return handleOuput(-1, "Invalid Slotgroup");
    if (slotValue >= page50.slotCount)
        return handleOuput(-1, "Invalid Slot");
    // The other verbs do not look at the slot page, so pageStatus has a meaning only for show and
    // get.
    if (verb == parser::TOKEN_SHOW || verb == parser::TOKEN_GET) {
        pageStatus = readSecurityPage();
        // The empty-slot status is let through and kept in pageStatus: show then prints an empty
        // slot, while get reports that there is nothing to write.
        if (pageStatus != 0 && pageStatus != (onHba() ? kHbaStatusPageEmpty : kStatusPageNotPresent))
            return handleOuput(pageStatus, errorText(pageStatus));
    }
    return 0;
}

// Takes the first line of the file as the subject. Each failure is reported here, so the caller
// must not report it again.
int SpdmSecurityCp::validateAndReadSubject()
{
    std::vector<std::uint8_t> bytes;
    switch (readInputFile(subjectFilePath, kSubjectFileMax, bytes)) {
    case InputFileResult::Read: break;
    case InputFileResult::TooLarge: handleOuput(-1, "File size is more than 256 bytes"); return -1;
    default: handleOuput(-1, "Subject file not found"); return -1;
    }
    std::size_t end = 0;
    // Stops at a line feed, at a zero byte or after 254 characters, whichever comes first; the
    // rest of the file is ignored.
    while (end < bytes.size() && end < kSubjectLineMax && bytes[end] != '\n' && bytes[end] != '\0')
        ++end;
    if (end < bytes.size() && end < kSubjectLineMax && bytes[end] == '\n')
        ++end; // the line read keeps its line feed
    subject.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    // Removes the line feed kept above along with surrounding white space. A file that begins with
    // a line feed therefore gives an empty subject.
    cleanSubject(subject);
    return 0;
}

void SpdmSecurityCp::cleanSubject(std::string& text)
{
    if (text.empty())
        return;
    // The search starts at the second character, so a line break in first place does not cut the
    // text to nothing; the loop below strips it as leading white space.
    const std::size_t lineEnd = text.find_first_of("\r\n", 1);
    if (lineEnd != std::string::npos)
        text.resize(lineEnd);
    std::size_t first = 0;
    // The cast is needed because isspace is undefined for negative char values other than EOF.
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    text.erase(0, first);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

int SpdmSecurityCp::dispatch()
{
    switch (verb) {
    case parser::TOKEN_EXPORT: return handleExportCSR();
    case parser::TOKEN_IMPORT: return handleImportCSR();
    case parser::TOKEN_GET: return handleGetCSR();
    case parser::TOKEN_SHOW: return handleShowSlotStaus();
    case parser::TOKEN_SET: return handleInvalidateSlot();
    default: return handleOuput(-1, "Un-supported Command");
    }
}

int SpdmSecurityCp::handleShowSlotStaus()
{
    operationText = "Show Slot status";
    const auto* page = reinterpret_cast<const SpdmSecurityPage0*>(pageBytes.data());
    // The page bytes are used only when the read succeeded; an empty-slot status leads to Yes for
    // IsEmpty and No for ContainsCertificate.
    const bool present = pageStatus == 0;
    const bool certificate = present && (page->flags & 0x04) != 0;
    json::Object row;
    row["SlotGroup"] = json::TrivialType_T<long>(slotGroup);
    row["Slot"] = json::TrivialType_T<long>(slot);
    // The slot is empty when bits 1 to 3 are all clear. Flags of 0x05 mean not empty, with a
    // certificate and sealed; 0x01 alone still counts as empty.
    row["IsEmpty"] = json::TrivialType_T<std::string>(!present || (page->flags & 0x0E) == 0 ? "Yes" : "No");
    row["ContainsCertificate"] = json::TrivialType_T<std::string>(certificate ? "Yes" : "No");
    // The algorithms belong to the slot group and come from page 50, not from the slot's page.
    // They are shown only with a certificate.
    if (certificate) {
        std::string base;
        std::string hash;
        ITUtils::getTpmBaseAlgoNames(page50.records[slotGroup].baseAsymAlgo, base);
        ITUtils::getTpmHashAlgoNames(page50.records[slotGroup].hashAlgo, hash);
        row["Sealed"] = json::TrivialType_T<std::string>((page->flags & 0x01) != 0 ? "Yes" : "No");
        row["Base Algorithm"] = json::TrivialType_T<std::string>(base.substr(0, 300));
        row["Hash Algorithm"] = json::TrivialType_T<std::string>(hash.substr(0, 300));
    }
    json::Array rows;
    rows.Insert(json::UnknownElement(row));
    (*responseData)["Slot Status Details"] = rows;
    handleOuput(0, operationText);
    return 0;
}

int SpdmSecurityCp::handleExportCSR()
{
    operationText = "Export Certificate Signing Request";
    auto record = std::make_unique<KrPsecCsrReqRes>();
    std::uint8_t* b = record->bytes;
    // The zeroes also end the subject, which is copied without a terminator of its own.
    std::memset(b, 0, sizeof record->bytes);
    b[0] = slotGroup;
    b[1] = slot;
    putLe(b + kCsrBaseAlgo, page50.records[slotGroup].baseAsymAlgo, 4);
    putLe(b + kCsrHashAlgo, page50.records[slotGroup].hashAlgo, 4);
    // The length includes the closing zero: a subject of 12 characters is sent as 13.
    putLe(b + kCsrSubjectLength, static_cast<std::uint32_t>(subject.size() + 1), 2);
    std::memcpy(b + kCsrSubject, subject.data(), subject.size());
    // The same record carries the answer, so b points at the reply from here on.
    int status = sendExport(*record);
    if (status != 0)
        operationText = errorText(status);
    // The reset status goes on to write the file, because it still comes with a usable answer; its
    // text is kept for the final message.
    if (status != 0 && status != kStatusResetNeeded)
        return handleOuput(status, operationText);
    const std::size_t length = static_cast<std::size_t>(b[kCsrLength]) | static_cast<std::size_t>(b[kCsrLength + 1]) << 8;
    // The length comes from the controller and must be bounded before it decides how many bytes
    // are read from the record.
    if (length > kCsrDataMax)
        return handleOuput(-1, "Invalid length reported by the controller");
    if (!writeWholeFile(b + kCsrData, length))
        return -1;
    if (status == kStatusResetNeeded)
        status = 0;
    handleOuput(status, operationText);
    return status;
}

// The file is fully checked before the request is sent, so a wrong file leaves the slot untouched.
int SpdmSecurityCp::handleImportCSR()
{
    operationText = "Import Certificate Chain";
    auto record = std::make_unique<KrPsecCerChainReq>();
    std::memset(record->bytes, 0, sizeof record->bytes);
    record->bytes[0] = slotGroup;
    record->bytes[1] = slot;
    record->bytes[2] = seal ? 1 : 0;
    std::vector<std::uint8_t> chain;
    switch (readInputFile(filePath, kChainMax, chain)) {
    case InputFileResult::Read: break;
    case InputFileResult::TooLarge: return handleOuput(-1, "File size is more than 4096 bytes");
    default: return handleOuput(-1, "Failed to open the file");
    }
    // The record carries no length: the controller finds the chain's end in
    // the chain itself, so what is sent must be one.
    if (chain.empty())
        return handleOuput(-1, "File is empty");
    // Both forms are sent exactly as read: the SPDM head and root hash are checked but not
    // stripped.
    if (!isDerChain(chain.data(), chain.size()) && !isSpdmChain(chain))
        return handleOuput(-1, "File is not a DER certificate chain");
    std::memcpy(record->bytes + kChainData, chain.data(), chain.size());
    return finishWrite(sendImport(*record));
}

int SpdmSecurityCp::handleInvalidateSlot()
{
    operationText = "Invalidate Slot Certificate Chain";
    // The braces clear the whole request, so the fields not set below go out as zero.
    KrPsecSlotMgmtReq request{};
    request.slotGroup = slotGroup;
    request.slot = slot;
    request.action = 1;
    return finishWrite(sendInvalidate(request));
}

// Shared end of import and invalidate. The text must be looked up before status 89 is turned into
// 0, or the user would see plain success without the note that belongs to it.
int SpdmSecurityCp::finishWrite(int status)
{
    if (status != 0)
        operationText = errorText(status);
    if (status == kStatusResetNeeded)
        status = 0;
    handleOuput(status, operationText);
    return status;
}

bool SpdmSecurityCp::platformSecuritySupported()
{
    // The adapter pointer is used directly, which holds because readOptions refuses a command that
    // got none.
    return onHba() ? ITUtils::isPlatformSecSupported(hbaKind, hbaCtrlId) : adapter->isPlatformSecSupported() != 0;
}

int SpdmSecurityCp::readPage50()
{
    if (onHba())
        return ITUtils::GetMfgExtPage50(hbaKind, hbaCtrlId, &page50);
    return adapter->getMfgExtPage(reinterpret_cast<std::uint8_t*>(&page50), 50, sizeof page50);
}

int SpdmSecurityCp::readSecurityPage()
{
    // Cleared first so that a failed or short read leaves zeroes behind, not bytes of a slot read
    // earlier.
    std::fill(pageBytes.begin(), pageBytes.end(), 0);
    if (onHba())
        return ITUtils::getSecurityPage0(hbaKind, hbaCtrlId, slotGroup, slot,
                                         reinterpret_cast<SpdmSecurityPage0*>(pageBytes.data()));
    return adapter->getSecurityPage0(slotGroup, slot, static_cast<int>(pageBytes.size()), pageBytes.data());
}

// The HBA library takes its own records of the same layouts.
static_assert(sizeof(KrPsecCsrReqRes) == sizeof(hadrix::KR_CTRL_PSEC_CSR_REQ_RES), "CSR record");
static_assert(sizeof(KrPsecCerChainReq) == sizeof(hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ), "chain record");
static_assert(sizeof(KrPsecSlotMgmtReq) == sizeof(hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ), "slot record");

// The HBA library fills its own record, so the bytes are copied there and back; without the second
// copy handleExportCSR would read its own request as the answer.
int SpdmSecurityCp::sendExport(KrPsecCsrReqRes& record)
{
    if (!onHba())
        return adapter->exportCSR(&record);
    auto library = std::make_unique<hadrix::KR_CTRL_PSEC_CSR_REQ_RES>();
    std::memcpy(library.get(), record.bytes, sizeof record.bytes);
    const int status = ITUtils::exportCSR(hbaKind, hbaCtrlId, library.get());
    std::memcpy(record.bytes, library.get(), sizeof record.bytes);
    return status;
}

// Nothing is copied back, as the import takes only a status from the library.
int SpdmSecurityCp::sendImport(KrPsecCerChainReq& record)
{
    if (!onHba())
        return adapter->importCSR(&record);
    auto library = std::make_unique<hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ>();
    std::memcpy(library.get(), record.bytes, sizeof record.bytes);
    return ITUtils::importCSR(hbaKind, hbaCtrlId, library.get());
}

int SpdmSecurityCp::sendInvalidate(KrPsecSlotMgmtReq& record)
{
    if (!onHba())
        return adapter->setInvalidateSlot(record);
    hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ library{};
    // Copying by the library's size covers the request exactly, which the size assertion above
    // guarantees.
    std::memcpy(&library, &record, sizeof library);
    return ITUtils::setInvalidateSlot(hbaKind, hbaCtrlId, &library);
}

// The two roads number their statuses differently (an empty slot is 170 on one and 16392 on the
// other), so the text must come from the side that gave the status.
std::string SpdmSecurityCp::errorText(int status)
{
    return onHba() ? ITUtils::retrieveHXErrorString(status) : getfwerrordescription(status);
}

int SpdmSecurityCp::handleGetCSR()
{
    const auto* page = reinterpret_cast<const SpdmSecurityPage0*>(pageBytes.data());
    // A slot whose flags are set but that holds no chain has nothing to
    // write: the file stays as it is.
    if (pageStatus != 0 || page->flags == 0 || page->chainLength == 0)
        return handleOuput(-1, "Security page is empty for this slot");
    // The reported length decides how much of the page is written out, so it is held to the 4096
    // bytes that an import accepts too.
    if (page->chainLength > kChainMax)
        return handleOuput(-1, "Invalid length reported by the controller");
    if (!writeWholeFile(page->chain, page->chainLength))
        return -1;
    handleOuput(0, "Get Certificate Chain");
    return 0;
}

// Reports its own failure, which is why callers return -1 without a further message. The two
// failures differ in text only.
bool SpdmSecurityCp::writeWholeFile(const std::uint8_t* bytes, std::size_t length)
{
    switch (replaceFileContents(filePath, bytes, length)) {
    case ReplaceFileResult::Written:
        return true;
    case ReplaceFileResult::OpenFailed:
        handleOuput(-1, "Failed to open the file");
        return false;
    case ReplaceFileResult::WriteFailed:
        break;
    }
    handleOuput(-1, "Failed to write the file");
    return false;
}

} // namespace quovarn
