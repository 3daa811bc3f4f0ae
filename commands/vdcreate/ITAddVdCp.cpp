/*
 * Creates one virtual drive on an HBA from the drives and options of a command. The process method
 * runs the whole sequence, and the steps hand their results on through members: the drive list
 * turns named drives into device ids, the controller data sets the limits, and the stored
 * configuration shows which array and target ids are free. The drives are then checked for a
 * forbidden mix, and the smallest of them bounds the size. A record is built and sent only after
 * these checks pass. Each step relies on members filled earlier, so the order matters.
 */
#include "commands/vdcreate/ITAddVdCp.h"

#include "commands/vdpd/ITVdCommon.h"
#include "cvfdata/records/KrPdInfo.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quovarn {
namespace {

using parser::OptionQuery;

// The drive-mix flags.
enum Mix { kSas, kSata, k4096, k512, kWithoutPi, kWithPi, kUnusable, kHdd, kSsd };

constexpr std::uint8_t kRaid0 = 0;
constexpr std::uint8_t kRaid1 = 1;
constexpr std::uint8_t kRaid10 = 32;
// This marks a refused level and never goes into a record.
constexpr std::uint8_t kUnsupportedLevel = 255;
constexpr std::uint8_t kPrlRaid1E = 17;
constexpr std::uint16_t kDriveOnline = 24;
constexpr std::uint8_t kVdOptimal = 3;
constexpr std::uint8_t kCreateWithPi = 8;
constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;
constexpr std::uint8_t kMediaSsd = 1;
constexpr std::uint8_t kPdPiCapable = 0x10;      // drive information byte 408, bit 4
constexpr std::uint8_t kCtrlPiCapable = 0x01;    // controller information byte 1956, bit 0
constexpr std::uint32_t kFirstConfigBytes = 872;
// No configuration of 256 volumes and spares comes near this; a larger
// size is no size to allocate on a library's word.
constexpr std::uint32_t kMostConfigBytes = 64 * 1024;
constexpr std::size_t kLongestName = 15;
// 15 characters and a closing zero byte fill the field.
constexpr std::size_t kNameField = 16;
// One place for each value that an 8-bit target id can take.
constexpr std::size_t kIdTable = 256;

// Options of the general form that an HBA does not take.
constexpr int kRefusedOptions[] = {
    parser::TOKEN_PD_PER_ARRAY, parser::TOKEN_PDCACHE, parser::TOKEN_DS, parser::TOKEN_WT,
    parser::TOKEN_WB, parser::TOKEN_AWB, parser::TOKEN_FWB, parser::TOKEN_RAN,
    parser::TOKEN_RA, parser::TOKEN_CIO, parser::TOKEN_DIO, parser::TOKEN_AFTERLD,
    parser::TOKEN_LUMATIER, parser::TOKEN_HOTSPARE, parser::TOKEN_CACHEBYPASSSIZE, parser::TOKEN_CACHEBYPASSMODE,
    parser::TOKEN_STRPSZ, parser::TOKEN_NONSHARED, parser::TOKEN_UNMAP, parser::TOKEN_EMULATION_TYPE,
    // One volume per drive: the record sent makes one volume of all the
    // drives named, which is not what each asks for.
    parser::TOKEN_EACH,
};

// The result is never null, so callers can hand it to strcmp or strlen without a test.
const char* textOf(const KeyValue* option)
{
    const char* text = option == nullptr ? nullptr : option->getValueCStr();
    return text == nullptr ? "" : text;
}

// A whole decimal text; false for anything else (a sign, a blank, an
// overflow).
bool decimal(const char* text, std::uint64_t* value)
{
    if (text == nullptr || *text == '\0')
        return false;
    std::uint64_t v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
        // The test runs before the multiplication, which could wrap. With a largest value of 255,
        // v = 25 would accept digit 5 (250 / 10 = 25) and refuse digit 6 (249 / 10 = 24).
        if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// The level code of the text after r: 10 is RAID 10, 1 RAID 1, and only
// the text "0" RAID 0.
std::uint8_t levelOf(const char* text)
{
    // The text is compared because strtol also turns "00" into 0, which has to end as unsupported.
    if (std::strcmp(text, "0") == 0)
        return kRaid0;
    char* end = nullptr;
    const long level = std::strtol(text, &end, 10);
    // No digits at all, or anything after them as in "10x", is refused.
    if (end == text || *end != '\0')
        return kUnsupportedLevel;
    if (level == 10)
        return kRaid10;
    if (level == 1)
        return kRaid1;
    return kUnsupportedLevel;
}

// a x b, the largest value where it does not fit.
std::uint64_t times(std::uint64_t a, std::uint64_t b)
{
    // Dividing first finds the overflow without causing it, and the test on a keeps the division
    // away from zero. The largest value then acts as a limit, where a wrapped product would look
    // like a small size.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

} // namespace

CommandProcessor* ITAddVdCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITAddVdCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITAddVdCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_ADD_VD}); }

ITAddVdCp::ITAddVdCp() : deviceIds_(4) {}

ITAddVdCp::~ITAddVdCp() = default;

int ITAddVdCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITAddVdCp::process");
    const OptionQuery query(command->getOptionList());
    const hba::HbaIdentity hba = hba::identityOf(controller);
    // The later library calls take the kind and the controller id from these members.
    idType_ = static_cast<std::uint32_t>(hba.kind);
    ctrlId_ = hba.ctrlId;
    if (hba::namesJbod(command))
        return fail(-1, hba::kUnsupportedCommandPlain);

    pdList_ = std::make_unique<HX_PD_LIST_BUFFER>();
    std::memset(pdList_.get(), 0, sizeof *pdList_);
    const int listed = ITUtils::GetPdList(hba.kind, ctrlId_, pdList_.get());
    if (listed != 0) {
        // No partly filled list stays behind after a failed read.
        pdList_.reset();
        return fail(listed, "Getting Drive list failed");
    }
    ctrlInfo_ = std::make_unique<hadrix::KR_CTRL_INFO>();
    // ctrlInfo_ is handed over here, and the drive limits, the protection support and the strip
    // code are read from it later, so this call has to come before getPropertiesFromKeyval.
    if (const int refused = hba::refuseWithoutVirtualDrives(*this, hba, ctrlInfo_.get()); refused != 0)
        return refused;
    if (!GivenPdsValid(query))
        return fail(-1, "Invalid PDs specified");
    // GivenPdsValid collected an id for each named drive, while this call adds up the group sizes.
    // The two counts must agree: four named drives with one group of 3 are refused below.
    const int options = getPropertiesFromKeyval(query);
    if (options != 0)
        return options;
    // Drive entries are built from collected ids only.
    if (deviceIds_.getCount() != driveCount_)
        return fail(-1, "Invalid PDs specified");

    if (!readConfiguration())
        return fail(-1, "Unable to read the configuration");
    HX_CONFIG_DATA header;
    // Copying the header out avoids reading the byte buffer through a pointer of another type.
    std::memcpy(&header, config_.data(), sizeof header);
    debugPrint(4, "ITAddVdCp::process VDs=%d max=%d", header.logDrvCount, ctrlInfo_->maxVolumes);
    // The ids are searched only when there is room: with maxVolumes at 2, a configuration that
    // already holds 2 drives is refused first.
    if (header.logDrvCount >= ctrlInfo_->maxVolumes || !findFreeArrayIDsTargetIDs(&freeArrayId_, &freeTargetId_))
        return fail(-1, "Maximum VD configuration reached");
    // The method has already reported the cause, so only the code is returned.
    if (!isValidPdListProvided())
        return -1;
    if (query.getKeyValue(parser::TOKEN_PI, 0) != nullptr) {
        protection_ = kCreateWithPi;
        // isValidPdListProvided fills mix_, so this test has to follow it; one drive without the
        // capability is enough to refuse.
        if (mix_[kWithoutPi] != 0)
            return fail(-1, "One or more drives are not Data Protection capable .");
    }
    if (!validateUserGivenSize(query))
        return -1;

    const int result = createConfig();
    debugPrint(3, "Exiting ITAddVdCp::process retCode=%d", result);
    // fail carries the success message too, with code 0.
    if (result == 0)
        return fail(0, "Add VD Operation Success");
    return fail(result, ITUtils::retrieveHXErrorString(result));
}

// The ids are collected in the order of the options, and createConfig keeps that order in the
// array. A drive that is not in the list ends the search, with the ids before it already
// collected.
bool ITAddVdCp::GivenPdsValid(const OptionQuery& query)
{
    const int slots = query.getTokenCount(parser::TOKEN_OBJ_PD);
    const KeyValue* first = query.getKeyValue(parser::TOKEN_OBJ_PD, 0);
    // drives=all names no drive one by one.
    if (slots == 0 || first == nullptr || parser::getKeyValueInt(first) == parser::TOKEN_OBJ_ALL)
        return false;
    const std::uint32_t count = hba::pdListCount(*pdList_);
    for (int n = 0; n < slots; ++n) {
        const long slot = parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_PD, n));
        const KeyValue* enclosureOption = query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n);
        const long enclosure = enclosureOption == nullptr ? -1 : parser::getKeyValueInt(enclosureOption);
        bool found = false;
        for (std::uint32_t i = 0; i < count && !found; ++i) {
            const hadrix::KR_DRIVE_LIST_ENTRY& e = pdList_->entries[i];
            // An enclosure's own device shares its enclosure and slot with
            // a drive; it is never one.
            if (e.deviceId == e.enclDeviceId)
                continue;
            if (e.enclDeviceId == enclosure && e.slotNumber == slot) {
                deviceIds_.add(e.deviceId);
                found = true;
            }
        }
        if (!found) {
            debugPrint(4, "ITAddVdCp::GivenPdsValid no drive %ld:%ld", enclosure, slot);
            return false;
        }
    }
    return true;
}

// The refused options are caught before any value is read. The remaining ones are held against the
// limits in ctrlInfo_, and driveCount_ and stripCode_ are set only once everything has passed.
int ITAddVdCp::getPropertiesFromKeyval(const OptionQuery& query)
{
    std::memset(message_, 0, sizeof message_);
    for (int token : kRefusedOptions)
        if (query.getKeyValue(token, 0) != nullptr)
            return fail(-1, "Un-supported option provided");

    unsigned drives = 0;
    std::uint64_t previous = 0;
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_DG); ++n) {
        std::uint64_t size = 0;
        // Only plain digits count, and a group of more than 255 drives is refused before its size
        // enters the sum.
        if (!decimal(textOf(query.getKeyValue(parser::TOKEN_DG, n)), &size) || size > 255)
            return fail(-1, "Invalid PDs specified");
        if (previous != 0 && size != previous)
            return fail(-1, "Array size mismatch");
        previous = size;
        drives += static_cast<unsigned>(size);
    }
    if (query.getKeyValue(parser::TOKEN_PI, 0) != nullptr && (ctrlInfo_->piSupport & kCtrlPiCapable) == 0)
        return fail(-1, "Controller does not support Data Protection.");
    // The record holds one volume, so a second size or name would have nothing to apply to.
    if (query.getTokenCount(parser::TOKEN_SIZE) > 1 || query.getTokenCount(parser::TOKEN_NAME) > 1)
        return fail(-1, "Multiple VDs in the same array is not supported");
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_NAME); ++n) {
        const char* name = textOf(query.getKeyValue(parser::TOKEN_NAME, n));
        if (std::strlen(name) > kLongestName)
            return fail(-1, "VD name cannot exceed more than 15 characters");
        // Clearing the field first leaves zero bytes behind the name, which createConfig copies
        // along with it.
        std::memset(name_, 0, sizeof name_);
        std::memcpy(name_, name, std::strlen(name));
    }

    const KeyValue* level = query.getKeyValue(parser::TOKEN_RAID_TYPE, 0);
    raidLevel_ = level == nullptr ? kRaid0 : levelOf(textOf(level));
    if (raidLevel_ == kUnsupportedLevel)
        return fail(-1, "Unsupported RAID level");

    // One controller word packs both limits: the low four bits are the minimum and the bits above
    // them the maximum, so 0x00A2 allows 2 to 10 drives. RAID 10 takes its limits from the
    // raid1eDrives word.
    const std::uint16_t limits = raidLevel_ == kRaid0   ? ctrlInfo_->raid0Drives
                                 : raidLevel_ == kRaid1 ? ctrlInfo_->raid1Drives
                                                        : ctrlInfo_->raid1eDrives;
    const unsigned minimum = limits & 0xFu;
    const unsigned maximum = static_cast<unsigned>(limits >> 4);
    debugPrint(4, "ITAddVdCp::getPropertiesFromKeyval level=%d drives=%u min=%u max=%u", raidLevel_, drives, minimum,
               maximum);
    // The array record has room for 32 drives, whatever the controller allows.
    if (drives < minimum || drives > maximum || drives > hadrix::KR_MAX_ARRAY_DRIVES) {
        std::snprintf(message_, sizeof message_, "Cannot create configuration with %d drive(s)",
                      static_cast<int>(drives));
        return fail(-1, message_);
    }
    // The check above holds the count to 32 or fewer, so it fits in eight bits.
    driveCount_ = static_cast<std::uint8_t>(drives);
    // The strip option is among the refused ones, so the controller's largest strip code is used.
    stripCode_ = ctrlInfo_->maxStripeCode;
    return 0;
}

// The first read has a fixed size. When the header states more than that, a second read fetches
// the whole stated size into a buffer grown to match.
bool ITAddVdCp::readConfiguration()
{
    config_.assign(kFirstConfigBytes, 0);
    int result = ITUtils::getConfigDataInfo(static_cast<int>(idType_), ctrlId_, config_.data(), kFirstConfigBytes);
    if (result != 0)
        return false;
    HX_CONFIG_DATA header;
    std::memcpy(&header, config_.data(), sizeof header);
    if (header.size > kFirstConfigBytes) {
        if (header.size > kMostConfigBytes) {
            debugPrint(2, "ITAddVdCp: configuration size %u refused", header.size);
            return false;
        }
        config_.assign(header.size, 0);
        result = ITUtils::getConfigDataInfo(static_cast<int>(idType_), ctrlId_, config_.data(), header.size);
        if (result != 0)
            return false;
        // The second answer may state other counts than the first, so the header is taken again
        // before its records are checked.
        std::memcpy(&header, config_.data(), sizeof header);
    }
    // Every record the header counts lies within the size it states and
    // within the bytes read.
    const std::uint64_t needed = sizeof(HX_CONFIG_DATA) + std::uint64_t{header.arrayCount} * sizeof(HX_CONFIG_ARRAY) +
                                 std::uint64_t{header.logDrvCount} * sizeof(HX_LD_CONFIG) +
                                 std::uint64_t{header.sparesCount} * sizeof(HX_CONFIG_SPARE);
    const std::uint64_t stated = header.size;
    // The walk in findFreeArrayIDsTargetIDs has no bounds test of its own and relies on this one.
    // The sum is kept in 64 bits so that large counts cannot wrap it.
    if (needed > std::min<std::uint64_t>(stated, config_.size())) {
        debugPrint(2, "ITAddVdCp: configuration of %u bytes cannot hold its records (%llu)", header.size,
                   static_cast<unsigned long long>(needed));
        return false;
    }
    return true;
}

// The lowest unused ids are chosen: with target ids 0, 1 and 3 in use, 2 is free. The outputs are
// written only when both an array id and a target id were found.
bool ITAddVdCp::findFreeArrayIDsTargetIDs(std::uint16_t* arrayId, std::uint8_t* targetId) const
{
    bool arrayUsed[kIdTable] = {};
    bool targetUsed[kIdTable] = {};
    HX_CONFIG_DATA header;
    std::memcpy(&header, config_.data(), sizeof header);
    std::size_t at = sizeof header;
    // The arrays follow the header directly and the logical drives follow the arrays, so the
    // offset runs on from this loop into the next.
    for (std::uint16_t a = 0; a < header.arrayCount; ++a, at += sizeof(HX_CONFIG_ARRAY)) {
        HX_CONFIG_ARRAY array;
        std::memcpy(&array, config_.data() + at, sizeof array);
        // A reference of 256 or more has no place in the table and cannot clash with an id handed
        // out here, which is at most 255.
        if (array.arrayRef < kIdTable)
            arrayUsed[array.arrayRef] = true;
    }
    for (std::uint16_t l = 0; l < header.logDrvCount; ++l, at += sizeof(HX_LD_CONFIG)) {
        HX_LD_CONFIG ld;
        std::memcpy(&ld, config_.data() + at, sizeof ld);
        targetUsed[ld.head.targetId] = true;
    }
    const bool* freeArray = std::find(std::begin(arrayUsed), std::end(arrayUsed), false);
    const bool* freeTarget = std::find(std::begin(targetUsed), std::end(targetUsed), false);
    if (freeArray == std::end(arrayUsed) || freeTarget == std::end(targetUsed))
        return false;
    *arrayId = static_cast<std::uint16_t>(freeArray - arrayUsed);
    *targetId = static_cast<std::uint8_t>(freeTarget - targetUsed);
    debugPrint(4, "ITAddVdCp: free array id %d, free target id %d", *arrayId, *targetId);
    return true;
}

// A mix shows only after all drives were seen, so the loop gathers flags and the tests come after
// it. The loop also leaves the smallest size and the sector size for validateUserGivenSize.
bool ITAddVdCp::isValidPdListProvided()
{
    auto pd = std::make_unique<KrPdInfo>();
    for (std::uint16_t i = 0; i < deviceIds_.getCount(); ++i) {
        std::memset(pd.get(), 0, sizeof *pd);
        if (ITUtils::getPdInfo(static_cast<int>(idType_), ctrlId_, deviceIds_.get(i), pd.get(), 1) != 0) {
            fail(-1, "Failed to get PD Information");
            return false;
        }
        if (pd->fwState != 0)
            mix_[kUnusable] = 1;
        // The interface type sits in the upper four bits: 0x20 gives 2, which is SAS.
        const std::uint8_t interface = static_cast<std::uint8_t>(pd->interfaceByte >> 4);
        if (interface == kInterfaceSas)
            mix_[kSas] = 1;
        else if (interface == kInterfaceSata)
            mix_[kSata] = 1;
        // A block size of 0 counts as 512 bytes, so such a drive may join 512-byte drives but not
        // 4096-byte ones.
        if (pd->userDataBlockSize == 0 || pd->userDataBlockSize == 512)
            mix_[k512] = 1;
        else if (pd->userDataBlockSize == 4096)
            mix_[k4096] = 1;
        if (pd->mediaType == kMediaSsd)
            mix_[kSsd] = 1;
        else if (pd->mediaType == 0)
            mix_[kHdd] = 1;
        // Each drive sets exactly one of these two flags, so both are set only when the drives
        // differ.
        mix_[(pd->properties[0] & kPdPiCapable) != 0 ? kWithPi : kWithoutPi] = 1;
        // 0 means that no size is known yet, and a drive that reports 0 is passed over: sizes 0,
        // 900 and 800 give 800.
        if (pd->coercedSize != 0 && (smallestSize_ == 0 || pd->coercedSize < smallestSize_))
            smallestSize_ = pd->coercedSize;
        sectorSize_ = pd->userDataBlockSize;
    }
    // The last check that applies names the fault.
    const char* problem = nullptr;
    // The tests are separate, not an else chain: SAS with SATA plus an unusable drive reports the
    // unusable drive.
    if (mix_[kSas] && mix_[kSata])
        problem = "Mix of SAS and SATA type drives";
    if (mix_[kSsd] && mix_[kHdd])
        problem = "Mix of SSD and HDD type drives";
    if (mix_[k512] && mix_[k4096])
        problem = "Mix of different sector sizes";
    if (mix_[kUnusable])
        problem = "Some of the specified drives cannot be used for configuration.";
    if (mix_[kWithPi] && mix_[kWithoutPi])
        problem = "Mix of PI and Non-PI drives.";
    if (problem != nullptr) {
        fail(-1, problem);
        return false;
    }
    return true;
}

// The mask clears the low bits of a block count and so rounds it down to whole strips. With
// 512-byte sectors and strip code 7 it clears seven bits, which leaves multiples of 128.
void ITAddVdCp::getPdBlkSzMask(std::uint64_t* mask, std::uint16_t sectorSize) const
{
    // Shifting a 64-bit value by 64 or more is undefined, so such codes get a mask of 0, which
    // later ends as no space.
    constexpr unsigned kBits = std::numeric_limits<std::uint64_t>::digits;
    const unsigned code = stripCode_;
    if (sectorSize == 4096) {
        // A strip of 2^code 512-byte blocks is 2^code / 8 sectors of 4096
        // bytes (none below code 3).
        const std::uint64_t sectors = code >= 3 && code < kBits + 3 ? std::uint64_t{1} << (code - 3) : 0;
        *mask = sectors == 0 ? 0 : ~(sectors - 1);
        return;
    }
    *mask = code < kBits ? ~std::uint64_t{0} << code : 0;
}

// Works out how many blocks each drive gives, in the drives' own sectors, from the requested size
// or from the full capacity. It needs the strip code, the sector size and the smallest drive size
// from the earlier steps.
bool ITAddVdCp::validateUserGivenSize(const OptionQuery& query)
{
    std::uint64_t mask = 0;
    getPdBlkSzMask(&mask, sectorSize_);
    // The member itself is rounded, since createConfig stores it as the array size: 1000 blocks
    // with a mask for 128 become 896.
    smallestSize_ &= mask;
    const std::uint64_t d = driveCount_;
    const std::uint64_t s = smallestSize_;
    // n is the number of drives whose space counts as data: all of them for RAID 0, half of them
    // for the mirrored levels.
    std::uint64_t n = d;
    std::uint64_t full = 0;
    if (raidLevel_ == kRaid0) {
        full = times(d, s);
    } else {
        n = d / 2;
        full = times(n, s);
        // An odd count at RAID 10 cannot be split into pairs: 5 drives give n = 2 with one left
        // over, so the branch for RAID 1E computes the size instead.
        oddMirror_ = raidLevel_ == kRaid10 && d % 2 != 0 ? 1 : 0;
    }

    const KeyValue* sizeOption = query.getKeyValue(parser::TOKEN_SIZE, 0);
    std::uint64_t requested = 0;
    if (sizeOption != nullptr) {
        // Not a number (the word remaining, for one) asks for no blocks.
        if (!decimal(textOf(sizeOption), &requested))
            requested = 0;
        // The division turns a request in 512-byte blocks into sectors of the drive: 8000 becomes
        // 1000 with 4096-byte sectors. The test keeps a sector size below 512 from dividing by
        // zero.
        if (sectorSize_ != 0 && sectorSize_ / 512 != 0)
            requested /= sectorSize_ / 512;
    }

    if (oddMirror_ != 0) {
        // RAID 1E: half of every drive holds data.
        const std::uint64_t capacity = times(s / 2, d);
        // Three drives of 1000 blocks hold 500 x 3 = 1500 blocks of data. Without a size option
        // the comparison uses one drive's share.
        if ((sizeOption != nullptr ? requested : s) > capacity)
            return fail(-1, "Insufficient space."), false;
        // The request is spread over all drives and doubled for the mirror copy: 900 blocks on 3
        // drives take 300 x 2 = 600 on each. Without a size each drive is used in full.
        blocksPerDrive_ = sizeOption != nullptr ? times(requested / d, 2) : s;
    } else {
        const std::uint64_t wanted = sizeOption != nullptr ? requested : full;
        // n is 0 when a mirrored level has a single drive, and the test also protects the division
        // below. The comma operator lets fail report before false is returned.
        if (wanted > full || n == 0)
            return fail(-1, "Insufficient space."), false;
        // At RAID 10 with 4 drives, n is 2 and 2000 blocks take 1000 on each drive. The division
        // drops a remainder.
        blocksPerDrive_ = raidLevel_ == kRaid1 ? wanted : wanted / n;
    }
    debugPrint(4, "ITAddVdCp::validateUserGivenSize smallest=%llu blocksPerDrive=%llu",
               static_cast<unsigned long long>(s), static_cast<unsigned long long>(blocksPerDrive_));
    // A span of no blocks is no virtual drive.
    if (blocksPerDrive_ == 0)
        return fail(-1, "Insufficient space."), false;
    return true;
}

// The record carries one array and one logical drive that uses it. A failed drive query returns
// before anything is sent, so the controller's configuration is still untouched then.
int ITAddVdCp::createConfig()
{
    auto record = std::make_unique<HX_ADD_CONFIG_RECORD>();
    // Fields that are not set below go out as zero.
    std::memset(record.get(), 0, sizeof *record);
    HX_CONFIG_DATA& header = record->header;
    header.size = 0;
    header.arrayCount = 1;
    header.arraySize = sizeof(HX_CONFIG_ARRAY);
    header.logDrvCount = 1;
    header.logDrvSize = sizeof(HX_LD_CONFIG);
    header.sparesCount = 0;
    header.sparesSize = sizeof(HX_CONFIG_SPARE);

    hadrix::KR_ARRAY& array = record->array;
    // This is the size already rounded down to whole strips.
    array.size = smallestSize_;
    array.numDrives = driveCount_;
    array.arrayRef = freeArrayId_;
    auto pd = std::make_unique<KrPdInfo>();
    for (std::uint8_t i = 0; i < driveCount_ && i < hadrix::KR_MAX_ARRAY_DRIVES; ++i) {
        const std::uint16_t deviceId = deviceIds_.get(i);
        std::memset(pd.get(), 0, sizeof *pd);
        // The drive is asked again because isValidPdListProvided keeps no sequence number, and the
        // entry needs one beside the device id.
        if (ITUtils::getPdInfo(static_cast<int>(idType_), ctrlId_, deviceId, pd.get(), 1) != 0)
            return fail(-1, "Failed to get PD Information");
        array.pd[i].deviceId = deviceId;
        array.pd[i].seqNum = pd->seqNum;
        array.pd[i].state = kDriveOnline;
    }

    hadrix::KR_LD_CONFIG& ld = record->ld;
    // RAID 10 on more than 2 drives goes out as code 17; on 2 drives it keeps its own code 32, as
    // RAID 0 and RAID 1 keep theirs.
    ld.params.PRL = raidLevel_ == kRaid10 && driveCount_ > 2 ? kPrlRaid1E : raidLevel_;
    ld.params.RLQ = 0;
    ld.params.SRL = 0;
    ld.properties.targetId = freeTargetId_;
    ld.params.PI = protection_;
    ld.params.stripeSize = stripCode_;
    ld.params.numDrives = driveCount_;
    ld.params.spanDepth = 1;
    ld.params.state = kVdOptimal;
    ld.span[0].startBlock = 0;
    ld.span[0].numBlocks = blocksPerDrive_;
    // This has to equal the arrayRef of the array above, since it ties the span to that array.
    ld.span[0].arrayRef = freeArrayId_;
    // The whole 16-byte field is copied, zero bytes included, so a short name is padded.
    std::memcpy(ld.properties.name, name_, kNameField);
    ld.properties.diskCachePolicy = 0;

    HadrixItDp* dp = hba::flavourOf(static_cast<int>(idType_));
    if (dp == nullptr)
        return -1;
    // The request is built on the record's address, so the record has to stay alive until send
    // returns; the local unique_ptr sees to that.
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_CONFIG_CMD_TYPE, hadrix::HX_ADD_CONFIG, ctrlId_,
                                             reinterpret_cast<std::uint8_t*>(record.get()), sizeof *record);
    debugPrint(4, "ITAddVdCp::createConfig level=%d drives=%d blocksPerDrive=%llu target=%d", ld.params.PRL,
               driveCount_, static_cast<unsigned long long>(blocksPerDrive_), freeTargetId_);
    return hba::send(dp, request);
}

} // namespace quovarn
