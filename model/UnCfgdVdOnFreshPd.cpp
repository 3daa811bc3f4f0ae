// A virtual drive to be created on unconfigured drives: its candidates,
// the levels and sizes they allow, and the span admission rules.

#include <algorithm>

#include "model/Adapter.h"
#include "model/DriveMixMatrix.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnConfiguredVd.h"

namespace quovarn {

namespace {

// The block size of the first drive of the list that reports one; 0 when none.
uint16_t firstBlockSize(ArrayList<PhysicalDevice*>* list)
{
    for (uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
        uint16_t b = 0;
        if (list->get(i) != nullptr && list->get(i)->getBlockSize(&b) == 0)
            return b;
    }
    return 0;
}

// Interface and media of a drive; false when either cannot be read.
bool kindOf(PhysicalDevice* pd, uint8_t* interfaceCode, uint8_t* media)
{
    return pd != nullptr && pd->getDeviceInterface(interfaceCode) == 0 && pd->getPhyDeviceType(media) == 0;
}

} // namespace

// Frees the candidate list but not the drives in it, which come from the manager. A list obtained
// from getConfigurablePdList ends here too.
UnCfgdVdOnFreshPd::~UnCfgdVdOnFreshPd() { delete candidates_; }

UnCfgdVdOnFreshPd* UnCfgdVdOnFreshPd::create(::Controller* controller)
{
    Defaults d;
    if (!readDefaults(controller, &d))
        return nullptr;
    return new UnCfgdVdOnFreshPd(controller, d.stripe, d.cache, d.write, d.read, d.badBbu, 0);
}

int UnCfgdVdOnFreshPd::getPdPerSpan(uint8_t* v) const
{
    // 0 stands for "not set", so it is reported as a failure.
    if (v == nullptr || pdPerSpan_ == 0)
        return -1;
    *v = pdPerSpan_;
    return 0;
}

// Set the level first: an odd count is rounded down just when the level is a mirror at this
// moment. For a mirror 5 becomes 4, and 1 becomes 0, which reads as not set.
int UnCfgdVdOnFreshPd::setPdPerSpan(uint8_t v)
{
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    pdPerSpan_ = isMirror(level) ? static_cast<uint8_t>(v & ~1u) : v;
    return 0;
}

// Fills the candidate list that getPossibleRaidLevels, isPdMixAllowed, canAddPdToSpan and
// getPdPerSpanForMinSpans depend on; they refuse to work without it. The object keeps ownership,
// and each call that gets as far as rebuilding deletes the earlier list, so pointers to it must
// not be kept. Passing null just renews the candidates.
int UnCfgdVdOnFreshPd::getConfigurablePdList(ArrayList<PhysicalDevice*>** list)
{
    RaidManager* rm = getController() != nullptr ? RaidManager::getInstance(getController()) : nullptr;
    if (rm == nullptr)
        return -1;
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    int status = rm->getUncfgPdList(&uncfg);
    if (status != 0)
        return status;
    delete candidates_;
    candidates_ = new ArrayList<PhysicalDevice*>(4);
    for (uint16_t i = 0; uncfg != nullptr && i < uncfg->getCount(); ++i) {
        PhysicalDevice* pd = uncfg->get(i);
        // A null entry makes the whole call fail, and the half-filled list is dropped so that
        // later calls see no candidates.
        if (pd == nullptr) {
            delete candidates_;
            candidates_ = nullptr;
            return -1;
        }
        // A drive whose state cannot be read is left out, like one that is not configurable.
        uint8_t configurable = 0;
        if (pd->isConfigurable(&configurable) == 0 && configurable == 1)
            candidates_->add(pd);
    }
    if (candidates_->getCount() == 0) {
        delete candidates_;
        candidates_ = nullptr;
        return -1;
    }
    if (list != nullptr)
        *list = candidates_;
    return 0;
}

// Estimates how many candidates could serve together in one virtual drive and keeps the supported
// levels whose minimum drive count fits. The caller receives a new list on success; on failure the
// output is untouched.
int UnCfgdVdOnFreshPd::getPossibleRaidLevels(ArrayList<uint8_t>** levels, uint8_t ssdOnly)
{
    if (candidates_ == nullptr || levels == nullptr)
        return -1;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    uint16_t sasHdd = 0, sasSsd = 0, sataHdd = 0, sataSsd = 0, nvmeHdd = 0, nvmeSsd = 0, i6Hdd = 0, i6Ssd = 0;
    for (uint16_t i = 0; i < candidates_->getCount(); ++i) {
        uint8_t intf = 0, media = 0;
        if (!kindOf(candidates_->get(i), &intf, &media))
            continue;
        const bool ssd = media != 0;
        switch (intf) {
        case 2: ++(ssd ? sasSsd : sasHdd); break;
        case 3: ++(ssd ? sataSsd : sataHdd); break;
        case 5: ++(ssd ? nvmeSsd : nvmeHdd); break;
        case 6: ++(ssd ? i6Ssd : i6Hdd); break;
        default: break;
        }
    }
    // Without mixing, just the larger group of each media type is usable. With 4 SAS and 3 SATA
    // hard disks, 2 SAS SSDs and no mixing allowed, the total starts at 9, loses the 3 SATA disks,
    // then the smaller media group of 2, and ends at 4.
    uint32_t ssd = std::max(sasSsd, sataSsd);
    uint32_t hdd = std::max(sasHdd, sataHdd);
    uint32_t total = uint32_t(sasHdd) + sasSsd + sataHdd + sataSsd;
    bool ssdMix = false, hddMix = false, mediaMix = false;
    adapter->isAllowSSDMixInLd(&ssdMix);
    adapter->isAllowMixInLd(&hddMix);
    adapter->isAllowHDDSSDMix(&mediaMix);
    if (!ssdMix)
        total -= std::min(sasSsd, sataSsd);
    else
        ssd = uint32_t(sasSsd) + sataSsd;
    if (!hddMix)
        total -= std::min(sasHdd, sataHdd);
    else
        hdd = uint32_t(sasHdd) + sataHdd;
    // Must follow the two steps above, since hdd and ssd may have grown to the sums of their
    // groups there.
    if (!mediaMix)
        total -= std::min(hdd, ssd);
    if (ssdOnly != 0)
        total = ssd;
    // These drives are an alternative to the SAS and SATA pool and are not added to it: 4 usable
    // drives there and 6 NVMe SSDs give 6, not 10. Interface 6 is treated alike.
    if (nvmeSsd + nvmeHdd > 0)
        total = std::max<uint32_t>(total, std::max(nvmeSsd, nvmeHdd));
    if (i6Ssd + i6Hdd > 0)
        total = std::max<uint32_t>(total, std::max(i6Ssd, i6Hdd));
    ArrayList<uint8_t>* supported = nullptr;
    if (adapter->getSupportedRaidLevels(&supported) != 0 || supported == nullptr)
        return -1;
    auto* result = new ArrayList<uint8_t>(4);
    for (uint16_t i = 0; i < supported->getCount(); ++i) {
        const uint8_t level = supported->get(i);
        uint8_t minSpans = 0, minPerSpan = 0;
        // A level whose limits cannot be read is not offered.
        if (adapter->getMinSpanCount(&minSpans, level) != 0 || adapter->getMinPdPerSpan(&minPerSpan, level) != 0)
            continue;
        // Two spans of at least three drives need a total of 6.
        if (total >= uint32_t(minSpans) * minPerSpan)
            result->add(level);
    }
    // The adapter's list belongs to this method once it is returned, so it is deleted before
    // either way out.
    delete supported;
    if (result->getCount() == 0) {
        delete result;
        return -1;
    }
    *levels = result;
    return 0;
}

// Guards checkPdMix, which uses the candidate list without testing it.
bool UnCfgdVdOnFreshPd::isPdMixAllowed(PhysicalDevice* pd)
{
    if (candidates_ == nullptr || pd == nullptr)
        return false;
    return checkPdMix(pd);
}

// Asks whether enough candidates can be combined with this drive to reach the minimum for the
// current level. The drive counts itself if it is a candidate and its own kind may be mixed.
bool UnCfgdVdOnFreshPd::checkPdMix(PhysicalDevice* pd)
{
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    uint8_t intf = 0, media = 0;
    if (managerAndAdapter(&rm, &adapter) != 0 || !kindOf(pd, &intf, &media))
        return false;
    // Drives on these interfaces pass without any count of candidates.
    if (intf == 5 || intf == 6)
        return true;
    if (intf != 2 && intf != 3)
        return false;
    // Not the local kindOf: this one folds interface and media into one index for the matrix. The
    // counters below show 0 as SAS disk, 1 as SATA disk and 2 as SAS SSD.
    const uint8_t kind = DriveMixMatrix::kindOf(intf, media);
    const DriveMixMatrix* matrix = DriveMixMatrix::getInstance();
    uint32_t sasHdd = 0, sataHdd = 0, sasSsd = 0, sataSsd = 0, compatible = 0;
    for (uint16_t i = 0; i < candidates_->getCount(); ++i) {
        uint8_t ci = 0, cm = 0;
        if (!kindOf(candidates_->get(i), &ci, &cm))
            continue;
        const uint8_t other = DriveMixMatrix::kindOf(ci, cm);
        switch (other) {
        case 0: ++sasHdd; break;
        case 1: ++sataHdd; break;
        case 2: ++sasSsd; break;
        default: ++sataSsd; break;
        }
        if (matrix->isMixAllowed(kind, other) != 0)
            ++compatible;
    }
    bool mediaMix = false, ssdMix = false, hddMix = false;
    adapter->isAllowHDDSSDMix(&mediaMix);
    adapter->isAllowSSDMixInLd(&ssdMix);
    adapter->isAllowMixInLd(&hddMix);
    if (mediaMix) {
        // The matrix judges pairs, but two kinds that each go with this drive may not go with each
        // other. For a hard disk with 4 compatible disks, 3 SAS and 2 SATA SSDs, where SSD kinds
        // must not mix but disk kinds may, the 9 matches lose the smaller SSD group and become 7.
        const uint32_t cut = media == 0 ? (!ssdMix && hddMix ? std::min(sasSsd, sataSsd) : 0)
                                        : (!hddMix && ssdMix ? std::min(sasHdd, sataHdd) : 0);
        // The counts are unsigned, so the subtraction is held at 0.
        compatible = compatible >= cut ? compatible - cut : 0;
    }
    uint8_t level = kRaidUnset, minSpans = 0, minPerSpan = 0;
    getRaidLevel(&level);
    if (adapter->getMinSpanCount(&minSpans, level) != 0 || adapter->getMinPdPerSpan(&minPerSpan, level) != 0)
        return false;
    return compatible >= uint32_t(minSpans) * minPerSpan;
}

// The first drive is accepted without a comparison. Later ones are checked against the last span
// alone, so spans must be filled one after the other.
bool UnCfgdVdOnFreshPd::canAddPdToSpan(PhysicalDevice* pd)
{
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (candidates_ == nullptr || pd == nullptr || level == kRaidUnset)
        return false;
    if (spans_ == nullptr || spans_->getCount() == 0)
        return true;
    ArrayList<PhysicalDevice*>* last = spans_->get(spans_->getCount() - 1);
    RaidManager* rm = RaidManager::getInstance(getController());
    return rm != nullptr && rm->isPdCompatible(pd, last) && hasRoomForPd(last);
}

// Expects a span list to exist, which canAddPdToSpan has checked before calling. True also covers
// a full last span, as long as another span may be opened.
bool UnCfgdVdOnFreshPd::hasRoomForPd(ArrayList<PhysicalDevice*>* span)
{
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    if (managerAndAdapter(&rm, &adapter) != 0)
        return false;
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    // Multi-span levels use the chosen drives per span as the limit; for other levels the
    // adapter's maximum replaces it.
    uint8_t limit = pdPerSpan_;
    if (adapter->isMultiSpanRaidLevel(level) == 0 && adapter->getMaxPdPerSpan(&limit, level) != 0)
        return false;
    uint8_t maxSpans = 0;
    if (adapter->getMaxSpanCount(&maxSpans, level) != 0)
        return false;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    const uint16_t held = span != nullptr ? span->getCount() : 0;
    // With a limit of 4 and at most 8 spans, a third span holding 4 drives still gives true
    // because a fourth can start; at 8 full spans it is false. Enhanced RAID 1E lifts both limits
    // for kRaid10.
    return (e && level == kRaid10) || held < limit || spans_->getCount() < maxSpans;
}

// Has three outcomes: valid with status 0, a failure status, and status 0 with the flag still
// false. Callers must look at both values.
int UnCfgdVdOnFreshPd::isSpanConfigValid(bool* valid)
{
    if (valid == nullptr)
        return -1;
    *valid = false;
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (spans_ == nullptr || level == kRaidUnset)
        return -1;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    const bool multiSpan = adapter->isMultiSpanRaidLevel(level) == 1;
    // Without a chosen span width the layout is undecided rather than an error.
    if (multiSpan && pdPerSpan_ == 0)
        return 0;
    uint8_t minPer = 0, maxPer = 0, maxSpans = 0, minSpans = 0;
    if ((status = adapter->getMinPdPerSpan(&minPer, level)) != 0 ||
        (status = adapter->getMaxPdPerSpan(&maxPer, level)) != 0 ||
        (status = adapter->getMaxSpanCount(&maxSpans, level)) != 0 ||
        (status = adapter->getMinSpanCount(&minSpans, level)) != 0)
        return status;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    const uint16_t s = spans_->getCount();
    // Enhanced RAID 1E lifts the span count limits for mirrors; the limits per span below still
    // hold.
    if ((s < minSpans || s > maxSpans) && !(e && isMirror(level)))
        return -1;
    for (uint16_t i = 0; i < s; ++i) {
        ArrayList<PhysicalDevice*>* span = spans_->get(i);
        if (span == nullptr)
            return -1;
        const uint16_t n = span->getCount();
        if (isMirror(level) && (n & 1u) != 0)
            return -1;
        // Spans must all have the chosen width: with 4 drives per span, spans of 4, 4 and 3 are
        // refused. Just kRaid10 with enhanced RAID 1E may differ.
        if (multiSpan && n != pdPerSpan_ && !(e && level == kRaid10))
            return -1;
        if (n > maxPer || n < minPer)
            return -1;
    }
    *valid = true;
    return 0;
}

// Finds the smallest coerced size. An empty list gives the largest 64-bit value with status 0,
// which does not disturb the minimum over several spans but is no usable size by itself.
int UnCfgdVdOnFreshPd::getMinPdSize(ArrayList<PhysicalDevice*>* list, uint64_t* size)
{
    if (list == nullptr || size == nullptr)
        return -1;
    uint64_t smallest = ~uint64_t(0);
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        PhysicalDevice* pd = list->get(i);
        if (pd == nullptr)
            return -1;
        uint64_t s = 0;
        int status = pd->getCoercedSize(&s);
        if (status != 0)
            return status;
        smallest = std::min(smallest, s);
    }
    *size = smallest;
    return 0;
}

int UnCfgdVdOnFreshPd::getMinPdSizeOfSpans(SpanPdLists* spans, uint64_t* size)
{
    if (spans == nullptr || size == nullptr)
        return -1;
    uint64_t smallest = ~uint64_t(0);
    for (uint16_t i = 0; i < spans->getCount(); ++i) {
        uint64_t s = 0;
        int status = getMinPdSize(spans->get(i), &s);
        if (status != 0)
            return status;
        smallest = std::min(smallest, s);
    }
    *size = smallest;
    return 0;
}

// Sums the net capacity of the spans, counting each drive as the smallest one that matters. When
// the layout is still undecided it returns 0 without writing the size, so callers must preset it.
int UnCfgdVdOnFreshPd::getMaxVdSize(uint64_t* size)
{
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    bool valid = false;
    status = isSpanConfigValid(&valid);
    if (status != 0 || !valid)
        return status;
    uint64_t smallest = 0;
    if ((status = getMinPdSizeOfSpans(spans_, &smallest)) != 0)
        return status;
    bool srl03 = true;
    if ((status = adapter->isSRL03Supported(&srl03)) != 0)
        return status;
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    uint64_t sum = 0;
    for (uint16_t i = 0; i < spans_->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* span = spans_->get(i);
        uint64_t m = smallest;
        // With this support each span uses its own smallest drive, otherwise the smallest of all
        // spans counts. For kRaid50 with 3 drives per span and minimums of 1000 and 800 after
        // masking, that is 2000 + 1600 = 3600 against 2 * 1600 = 3200.
        if (srl03 && (status = getMinPdSize(span, &m)) != 0)
            return status;
        uint64_t mask = 0;
        getPdBlkSzMask(&mask, firstBlockSize(span));
        m &= mask;
        const uint64_t n = span->getCount();
        switch (level) {
        case kRaid0:
        case kRaid1Many:
        case kRaid00: sum += m * n; break;
        case kRaid1:
        case kRaid10:
        case kRaid1Alt: sum += n * m / 2; break;
        case kRaid5:
        case kRaid50: sum += m * (n - 1); break;
        case kRaid6:
        case kRaid60: sum += m * (n - 2); break;
        default: return -1;
        }
    }
    if (size == nullptr)
        return -1;
    *size = sum;
    return 0;
}

int UnCfgdVdOnFreshPd::getConfigurableSize(uint64_t* size) { return configurableSizeOf(*this, size); }

// Rounds the request to what the drives can hold. Outside the pooled mirror case it works out the
// first span's share and multiplies it by the number of spans, so the first span stands for all of
// them. An undecided layout returns 0 and leaves the size unwritten.
int UnCfgdVdOnFreshPd::computeVdSize(uint64_t* size, uint64_t requested)
{
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (size == nullptr || level == kRaidUnset || spans_ == nullptr || spans_->getCount() == 0)
        return -1;
    ArrayList<PhysicalDevice*>* first = spans_->get(0);
    // Besides the null checks, this keeps the drive count used as a divisor below from being zero.
    if (first == nullptr || first->getCount() == 0 || first->get(0) == nullptr)
        return -1;
    uint16_t block = 0;
    first->get(0)->getBlockSize(&block);
    // Covers a first drive that reports no block size, so that the mask is still built from a real
    // value.
    if (block == 0)
        block = 512;
    bool valid = false;
    status = isSpanConfigValid(&valid);
    if (status != 0 || !valid)
        return status;
    uint64_t mask = 0;
    getPdBlkSzMask(&mask, block);
    const uint64_t s = spans_->getCount();
    const uint64_t p = requested / s;
    const uint64_t h = first->getCount();
    uint64_t t = 0;
    if (e && isMirror(level))
        for (uint16_t i = 0; i < spans_->getCount(); ++i)
            t += spans_->get(i) != nullptr ? spans_->get(i)->getCount() : 0;
    uint64_t f = 0;
    if (isMirror(level)) {
        // Enhanced RAID 1E spreads the mirror over the drives of all spans, unless there is a
        // single span of at most two. With 8 drives, a request of 1000 and a mask that keeps
        // multiples of 8, each drive holds 250, cut to 248, and the size is 8 * 248 / 2 = 992.
        if (e && !(s < 2 && t < 3)) {
            *size = t * ((2 * requested / t) & mask) / 2;
            return 0;
        }
        f = h * ((2 * p / h) & mask) / 2;
    } else if (stripedShare(level, h, p, mask, &f) != 0) {
        return -1;
    }
    *size = s * f;
    return 0;
}

int UnCfgdVdOnFreshPd::isSizeValid(bool* valid)
{
    if (valid == nullptr)
        return -1;
    *valid = false;
    uint64_t maximum = 0;
    int status = getMaxVdSize(&maximum);
    if (status != 0)
        return status;
    // The maximum is preset to 0, so an undecided layout arrives here and is reported as not
    // valid, without an error.
    if (maximum == 0)
        return 0;
    uint64_t requested = 0;
    getSize(&requested);
    if (requested > maximum)
        return -1;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    if ((status = managerAndAdapter(&rm, &adapter)) != 0)
        return status;
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    bool slicing = false;
    adapter->isSlicingSupportedWithSpanning(&slicing);
    // Without slicing support a multi-span virtual drive must take the whole space, so just the
    // exact maximum passes.
    if (adapter->isMultiSpanRaidLevel(level) == 1 && !slicing && requested < maximum)
        return -1;
    *valid = true;
    return 0;
}

// Spreads the candidates over the fewest spans the level allows. With 11 candidates and 2 spans
// that is 5 drives each, or 4 for a mirror. A result below the level's minimum becomes 0 with
// status 0, so callers must test for it; one above the maximum is cut to the maximum.
int UnCfgdVdOnFreshPd::getPdPerSpanForMinSpans(uint8_t* v)
{
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (v == nullptr || candidates_ == nullptr || level == kRaidUnset)
        return -1;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    uint8_t minSpans = 0, minPer = 0, maxPer = 0;
    if ((status = adapter->getMinSpanCount(&minSpans, level)) != 0 ||
        (status = adapter->getMinPdPerSpan(&minPer, level)) != 0 ||
        (status = adapter->getMaxPdPerSpan(&maxPer, level)) != 0)
        return status;
    if (minSpans == 0)
        return -1;
    uint32_t per = candidates_->getCount() / minSpans;
    if (isMirror(level))
        per &= ~1u;
    if (per < minPer)
        per = 0;
    else if (per > maxPer)
        per = maxPer;
    *v = static_cast<uint8_t>(per);
    return 0;
}

// When nothing matches it still returns 0 and leaves the output untouched, so the caller must
// preset the pointer to null. Otherwise the caller gets a new list to delete, while the drives in
// it stay with their owner.
int UnCfgdVdOnFreshPd::candidatesWith(uint8_t interfaceCode, ArrayList<PhysicalDevice*>** list)
{
    if (list == nullptr)
        return -1;
    auto* found = new ArrayList<PhysicalDevice*>(4);
    for (uint16_t i = 0; candidates_ != nullptr && i < candidates_->getCount(); ++i) {
        uint8_t intf = 0;
        PhysicalDevice* pd = candidates_->get(i);
        if (pd != nullptr && pd->getDeviceInterface(&intf) == 0 && intf == interfaceCode)
            found->add(pd);
    }
    if (found->getCount() == 0)
        delete found;
    else
        *list = found;
    return 0;
}

// Leaves the decision to the manager and looks at neither the candidates nor the level, unlike
// isPdMixAllowed. Without a controller or manager no pair is allowed.
bool UnCfgdVdOnFreshPd::isPdPairMixAllowed(PhysicalDevice* a, PhysicalDevice* b)
{
    RaidManager* rm = getController() != nullptr ? RaidManager::getInstance(getController()) : nullptr;
    return rm != nullptr && rm->isPdMixAllowed(a, b);
}

} // namespace quovarn
