// The parameters of a virtual drive to be created, and the stripe and size
// helpers both kinds share.

#include "model/UnConfiguredVd.h"

#include <cstring>

#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"

namespace quovarn {

// Works per span, so the RAID 50 and 60 codes give up one or two drives just as RAID 5 and 6 do: 4
// drives leave 3 at kRaid50 and 2 at kRaid60. Halves round down, so 5 mirrored drives count as 2.
// Unknown levels, kRaidUnset and spans too small for their parity give 0, which stripedShare turns
// into a refusal.
uint32_t dataDrivesOf(uint8_t level, uint32_t n)
{
    switch (level) {
    case kRaid0:
    case kRaid1Many:
    case kRaid00: return n;
    case kRaid1:
    case kRaid10:
    case kRaid1Alt: return n / 2;
    case kRaid5:
    case kRaid50: return n >= 1 ? n - 1 : 0;
    case kRaid6:
    case kRaid60: return n >= 2 ? n - 2 : 0;
    default: return 0;
    }
}

// Mirror levels are refused even though dataDrivesOf can count them. On -1 the caller's share is
// left unwritten.
int stripedShare(uint8_t level, uint64_t n, uint64_t perSpan, uint64_t mask, uint64_t* share)
{
    switch (level) {
    case kRaid0:
    case kRaid00:
    case kRaid5:
    case kRaid50:
    case kRaid6:
    case kRaid60: break;
    default: return -1;
    }
    const uint64_t d = dataDrivesOf(level, static_cast<uint32_t>(n));
    // Leaving here keeps the division below from dividing by zero. The mask is applied to one
    // drive's share before multiplying, so each drive holds whole stripes: level 5, 4 drives, 1000
    // blocks and a mask clearing the low 6 bits give 1000 / 3 = 333, cut to 320, times 3 = 960.
    if (d == 0)
        return -1;
    *share = d * ((perSpan / d) & mask);
    return 0;
}

// The object starts with an unset level, size 0 and its own drive list; the policies are stored as
// passed, without a range check.
UnConfiguredVd::UnConfiguredVd(::Controller* controller, uint8_t stripe, uint8_t ioPolicy, uint8_t writePolicy,
                               uint8_t readPolicy, uint8_t writeCacheBadBbu, uint8_t nonShared)
    : pdList_(new ArrayList<PhysicalDevice*>(1)), controller_(controller), stripe_(stripe), ioPolicy_(ioPolicy),
      readPolicy_(readPolicy), writePolicy_(writePolicy), writeCacheBadBbu_(writeCacheBadBbu), nonShared_(nonShared)
{
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    // A status of 0 from managerAndAdapter guarantees a non-null adapter, so the second test may
    // use it. A failed read does not stop construction; the policy just falls back to 0.
    if (managerAndAdapter(&rm, &adapter) != 0 || adapter->getDefaultDiskCachePolicy(&diskCachePolicy_) != 0)
        diskCachePolicy_ = 0;
}

// Frees the list that getPdList hands out by pointer, so such a pointer must not outlive this
// object.
UnConfiguredVd::~UnConfiguredVd() { delete pdList_; }

int UnConfiguredVd::managerAndAdapter(RaidManager** rm, Adapter** adapter) const
{
    *rm = controller_ != nullptr ? RaidManager::getInstance(controller_) : nullptr;
    if (*rm == nullptr)
        return -1;
    *adapter = nullptr;
    int status = (*rm)->getAdapter(adapter);
    // An adapter reported as read but null becomes an error, so callers need to test only the
    // status.
    if (status == 0 && *adapter == nullptr)
        status = -1;
    return status;
}

// The chain stops at the first failed read, so on false the record may be partly filled and must
// not be used.
bool UnConfiguredVd::readDefaults(::Controller* controller, Defaults* d)
{
    RaidManager* rm = controller != nullptr ? RaidManager::getInstance(controller) : nullptr;
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return false;
    bool slicing = false, srl03 = true;
    if (adapter->getDefaultStrpSz(&d->stripe) != 0 || adapter->getDefaultCachePolicy(&d->cache) != 0 ||
        adapter->getDefaultRdPolicy(&d->read) != 0 || adapter->getDefaultWrPolicy(&d->write) != 0 ||
        adapter->getDefaultWriteCacheBadBBU(&d->badBbu) != 0 || adapter->isSlicingSupportedWithSpanning(&slicing) != 0 ||
        adapter->isSRL03Supported(&srl03) != 0)
        return false;
    return !(slicing && srl03);
}

// The return value is 0 even for an unknown code, so callers must test the result for 0xFFFFFFFF.
// Code 7 gives 1 << 6 = 64 KiB, and code 13 gives 4096.
int UnConfiguredVd::getStripeSize(uint8_t stripeCode, uint32_t* kib)
{
    uint32_t value = 0xFFFFFFFFu;
    if (stripeCode == 0)
        value = 0;
    else if (stripeCode <= 13)
        value = 1u << (stripeCode - 1);
    if (kib != nullptr)
        *kib = value;
    modelDebug(3, "inputStripeSizeEnum: %d, outputStripeSizeInKB: %d", stripeCode, int(value));
    return 0;
}

int UnConfiguredVd::isGreaterThanMinVdSize(uint64_t sizeKib, uint16_t drives, uint8_t raidLevel, uint32_t stripeCode,
                                           uint8_t spans)
{
    modelDebug(3, "Enter UnConfiguredVd::isGreaterThanMinVdSize");
    uint32_t stripeKib = 0;
    // Capping comes before the narrowing cast because 256 would otherwise wrap to code 0 and pass
    // as valid; 255 is rejected below.
    getStripeSize(static_cast<uint8_t>(stripeCode > 0xFF ? 0xFF : stripeCode), &stripeKib);
    if (stripeKib == 0xFFFFFFFFu) {
        modelDebug(3, "Invalid StripeSize.");
        modelDebug(3, "Exit UnConfiguredVd::isGreaterThanMinVdSize return false");
        return -1;
    }
    // Code 0 is a half-KiB stripe, which whole KiB cannot express. Doubling the size moves both
    // values to half-KiB units, so 4 KiB becomes 8 units against a stripe of 1. The trace below
    // then shows the converted values.
    if (stripeKib == 0) {
        sizeKib *= 2;
        stripeKib = 1;
    }
    // Here drives counts the whole virtual drive, not one span as in dataDrivesOf, so parity is
    // subtracted once per span: 8 drives in 2 spans leave 6 at kRaid50 and 4 at kRaid60. With a 64
    // KiB stripe, those 6 need at least 384 KiB.
    uint32_t dataDrives = drives;
    switch (raidLevel) {
    case kRaid1:
    case kRaid10: dataDrives = drives / 2u; break;
    case kRaid5:
    case kRaid50: dataDrives = uint32_t(drives) - spans; break;
    case kRaid6:
    case kRaid60: dataDrives = uint32_t(drives) - 2u * spans; break;
    default: break;
    }
    modelDebug(3, "SizeInKB: %llx, stripeSizeInKB: %d, nDataDrives: %d, spanDepth: %d, nRaidLevel: %d",
               static_cast<unsigned long long>(sizeKib), int(stripeKib), int(dataDrives), spans, raidLevel);
    const uint32_t minimum = stripeKib * dataDrives;
    const bool ok = sizeKib >= minimum;
    modelDebug(3, ok ? "Exit UnConfiguredVd::isGreaterThanMinVdSize return true"
                     : "Exit UnConfiguredVd::isGreaterThanMinVdSize return false");
    return ok ? 0 : -1;
}

int UnConfiguredVd::getPdBlkSzMask(uint64_t* mask, uint16_t blockSize)
{
    if (mask == nullptr)
        return -1;
    // Follows the current stripe_, so a later setStrpSz makes an earlier mask stale. The & 63
    // keeps the shift count within the 64-bit width.
    uint64_t m = ~uint64_t(0) << (stripe_ & 63);
    if (blockSize == 4096) {
        const uint32_t blocks = static_cast<uint32_t>((uint64_t(1) << (stripe_ & 63)) / 8u);
        const uint32_t k = blocks - 1u;
        const uint64_t before = m;
        // One 4096-byte block spans eight 512-byte ones, so the same stripe needs fewer low bits
        // cleared. Stripe 7 is 128 small blocks or 16 large ones: the OR restores three bits and
        // the mask goes from ...FF80 to ...FFF0.
        m |= ~uint64_t(k);
        modelDebug(3, "getPdBlkSzMask Mask before:%llx stripeSizeInBlks:%d sectorSize:%d stripeMask:%llx",
                   static_cast<unsigned long long>(before), int(blocks), 8, static_cast<unsigned long long>(m));
        modelDebug(3, "getPdBlkSzMask mask:%llx", static_cast<unsigned long long>(m));
    }
    *mask = m;
    return 0;
}

int UnConfiguredVd::getPdList(ArrayList<PhysicalDevice*>** list) const { return get(pdList_, list); }

// May overwrite the write policy, so a caller wanting its own must call setWritePolicy afterwards.
// A failed adapter or OEM read is ignored, and the level is stored regardless.
int UnConfiguredVd::setRaidLevel(uint8_t level)
{
    raidLevel_ = level;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    uint32_t oem = 0;
    if (managerAndAdapter(&rm, &adapter) == 0 && adapter->getOem(&oem) == 0 && oem == 2)
        writePolicy_ = 0;
    return 0;
}

int UnConfiguredVd::getCacheBypass(uint8_t* sizeCode, uint8_t* mode) const
{
    // Both pointers are checked before either is written, so a failure never leaves half a result.
    if (sizeCode == nullptr || mode == nullptr)
        return -1;
    *sizeCode = cacheBypassSize_;
    *mode = cacheBypassMode_;
    return 0;
}

int UnConfiguredVd::setCacheBypass(uint8_t sizeCode, uint8_t mode)
{
    cacheBypassSize_ = sizeCode;
    cacheBypassMode_ = mode;
    return 0;
}

// Hands out the internal buffer, not a copy: a later setName changes the text behind the pointer.
int UnConfiguredVd::getName(const char** name) const
{
    if (name == nullptr)
        return -1;
    *name = name_;
    return 0;
}

int UnConfiguredVd::setName(const char* name)
{
    if (name == nullptr)
        return -1;
    // The scan is bounded by the 16-byte buffer, so longer or unterminated text is refused without
    // reading further. Copying n + 1 bytes brings the terminator along; 15 characters fill the
    // buffer exactly.
    const size_t n = strnlen(name, sizeof name_);
    if (n >= sizeof name_)
        return -1;
    std::memcpy(name_, name, n + 1);
    return 0;
}

// Stores only the pointer, and the destructor does not delete it. Since null is refused, an id
// once set can be replaced but not cleared.
int UnConfiguredVd::setVdId(VdIdCvf* id)
{
    if (id == nullptr)
        return -1;
    vdId_ = id;
    return 0;
}

namespace {

// A free function cannot reach the protected managerAndAdapter, so the lookup is repeated through
// getController. Any lookup failure becomes -1, while the getter's own status passes through
// unchanged.
template <typename Getter>
int forwardList(const UnConfiguredVd& vd, ArrayList<uint8_t>** list, Getter getter)
{
    RaidManager* rm = vd.getController() != nullptr ? RaidManager::getInstance(vd.getController()) : nullptr;
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    return getter(adapter, list);
}

} // namespace

int UnConfiguredVd::getValidStrpSzLst(ArrayList<uint8_t>** list)
{
    // The captureless lambda selects the adapter call; the list pointer goes to it unchecked.
    return forwardList(*this, list, [](Adapter* a, ArrayList<uint8_t>** l) { return a->getValidStrpSzLst(l); });
}

int UnConfiguredVd::getValidWrPolicyLst(ArrayList<uint8_t>** list)
{
    return forwardList(*this, list, [](Adapter* a, ArrayList<uint8_t>** l) { return a->getValidWrPolicyLst(l); });
}

int UnConfiguredVd::getValidRdPolicyLst(ArrayList<uint8_t>** list)
{
    return forwardList(*this, list, [](Adapter* a, ArrayList<uint8_t>** l) { return a->getValidRdPolicyLst(l); });
}

int UnConfiguredVd::getValidCachePolicy(ArrayList<uint8_t>** list)
{
    return forwardList(*this, list, [](Adapter* a, ArrayList<uint8_t>** l) { return a->getValidCachePolicy(l); });
}

} // namespace quovarn
