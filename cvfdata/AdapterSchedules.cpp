// AdapterDataCvf: the patrol-read and consistency-check schedules. The
// patrol-read record is read afresh on every use, the consistency-check
// record once per object; both come in a standard form (an id list of
// excluded VDs) and, on controllers with extended VD numbering, a shorter
// form with a 256-bit map. Start times count seconds since 2000-01-01 in
// the host's local time without daylight saving; execution delays are
// seconds between runs, passed through as the firmware keeps them.

#include <cstring>
#include <ctime>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrCtrlProp.h"
#include "cvfdata/records/KrSchedule.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

// Reads and writes the patrol-read and consistency-check schedules, and reads their progress,
// through firmware commands. A schedule getter loads the record, a Form from prForm or ccForm
// tells where the fields of the held form lie, and the value is picked out of the raw bytes. A
// setter changes bytes in place and sends the whole record back. At most one of a schedule's two
// pointers is set. Patrol-read setters reload before changing, save setEPDPrStatus, which needs a
// record already held. A failed consistency-check write drops the cached record.
constexpr uint32_t kOpPrProgress = 0x01070100;
constexpr uint32_t kOpPrGet = 0x01070200;
constexpr uint32_t kOpPrSet = 0x01070300;
constexpr uint32_t kOpPrStart = 0x01070400;
constexpr uint32_t kOpPrStop = 0x01070500;
constexpr uint32_t kOpPrSuspendResume = 0x01070600;
constexpr uint32_t kOpCcProgress = 0x01140100;
constexpr uint32_t kOpCcGet = 0x01140200;
constexpr uint32_t kOpCcSet = 0x01140300;
constexpr uint32_t kOpCtrlTime = 0x01080101;
constexpr uint32_t kOpPropGet = 0x01020100;
constexpr int kStatusSoftwareRaid = 2; // the schedule opcodes are not sent to a software-RAID controller
// Stored as the execution delay when a consistency-check setter is given 0 seconds. The
// patrol-read setter has no such mapping and stores 0 as it is.
constexpr uint32_t kContinuous = 0xFFFFFFFF;
// Ids 0 to 255 take one bit each, so the map is 256 / 8 = 32 bytes.
constexpr size_t kMapIds = 256;
// A patrol-read state that has no name: shown as unknown.
constexpr int kPrStateUnknown = 254;

// Where the fields of the form that is held lie.
struct Form {
    // Points into the object's buffer without owning it. A Form goes stale once the record is
    // reloaded or dropped, so build it after the load and do not keep it across another one.
    uint8_t* record;
    size_t size;
    bool extended;
    size_t idList;    // standard form: the uint16 ids; 0 in the extended form
    size_t maxIds;    // ids that fit the standard form
    size_t nextStart;
    size_t execDelay;
};

// The form follows from which pointer is set. One must be loaded before the call, since with both
// null the result carries a null record. The values are positional: a new member of Form has to go
// into the same place in the four initialiser lists of prForm and ccForm.
Form prForm(uint8_t* standard, uint8_t* extended)
{
    if (extended != nullptr)
        return {extended, sizeof(KrPrPropertiesExt), true, 0, kMapIds, offsetof(KrPrPropertiesExt, nextStart),
                offsetof(KrPrPropertiesExt, execDelay)};
    // The excluded field holds uint16 ids, so its byte size over 2 is the number that fits.
    return {standard, sizeof(KrPrPropertiesStd), false, offsetof(KrPrPropertiesStd, excluded),
            sizeof(KrPrPropertiesStd::excluded) / 2, offsetof(KrPrPropertiesStd, nextStart),
            offsetof(KrPrPropertiesStd, execDelay)};
}

Form ccForm(uint8_t* standard, uint8_t* extended)
{
    if (extended != nullptr)
        return {extended, sizeof(KrCcScheduleExt), true, 0, kMapIds, offsetof(KrCcScheduleExt, nextStart),
                offsetof(KrCcScheduleExt, execDelay)};
    return {standard, sizeof(KrCcScheduleStd), false, offsetof(KrCcScheduleStd, excluded),
            sizeof(KrCcScheduleStd::excluded) / 2, offsetof(KrCcScheduleStd, nextStart),
            offsetof(KrCcScheduleStd, execDelay)};
}

// Writes little-endian whatever the host's byte order, as le32 reads it: 86400 (0x00015180) is
// stored as 80 51 01 00. Going byte by byte also avoids an unaligned store into the raw record.
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Byte 0 names the form that is asked for or sent, and must agree with the buffer size passed
// along with it.
Mailbox formMailbox(bool extended)
{
    Mailbox m;
    m.b[0] = extended ? 1 : 0;
    return m;
}

// Both offsets come from the patrol-read structs but are used on consistency-check records too.
// The two extended records must therefore keep the map at one offset, and the four records the
// count; moving either in one struct would make the helpers below touch wrong bytes.
constexpr size_t kMapOffset = offsetof(KrPrPropertiesExt, excludedMap);
constexpr size_t kCountOffset = offsetof(KrPrPropertiesStd, excludedCount);

// Appends without clearing, so entries already in the caller's list stay. In the map, bit id % 8
// of byte id / 8 stands for an id: byte 1 holding 0x04 gives id 10. The map yields ids in
// ascending order, the standard form in stored order.
void appendExcluded(const Form& f, ArrayList<uint16_t>* list)
{
    if (f.extended) {
        for (size_t id = 0; id < kMapIds; ++id)
            if ((f.record[kMapOffset + id / 8] >> (id % 8)) & 1u)
                list->add(static_cast<uint16_t>(id));
        return;
    }
    // The count is the firmware's; the list holds no more than its field.
    const size_t count = f.record[kCountOffset] < f.maxIds ? f.record[kCountOffset] : f.maxIds;
    for (size_t i = 0; i < count; ++i)
        list->add(le16(f.record + f.idList + 2 * i));
}

// A list the record cannot hold is refused before anything changes.
bool fits(const Form& f, ArrayList<uint16_t>* list)
{
    // In the extended form maxIds is 256 and the ids must also be below 256: id 300 would land in
    // byte 37, past the 32-byte map. The standard form takes any uint16 id.
    if (list->getCount() > f.maxIds)
        return false;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        if (f.extended && list->get(i) >= kMapIds)
            return false;
    return true;
}

// Does no bounds checks of its own, so the list must have passed fits for the same Form.
void storeExcluded(const Form& f, ArrayList<uint16_t>* list)
{
    // The loop only sets bits, so without this clearing a VD taken off the list would stay
    // excluded. The standard form needs none, as appendExcluded does not read ids beyond the
    // count.
    if (f.extended)
        std::memset(f.record + kMapOffset, 0, kMapIds / 8);
    f.record[kCountOffset] = static_cast<uint8_t>(list->getCount());
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        const uint16_t id = list->get(i);
        if (f.extended) {
            // Id 10 ORs 0x04 into byte 1, which keeps the bits of other ids already set in that
            // byte.
            f.record[kMapOffset + id / 8] = static_cast<uint8_t>(f.record[kMapOffset + id / 8] | (1u << (id % 8)));
        } else {
            // Low byte first, as le16 reads it: id 258 (0x0102) becomes 02 01.
            f.record[f.idList + 2 * i] = static_cast<uint8_t>(id);
            f.record[f.idList + 2 * i + 1] = static_cast<uint8_t>(id >> 8);
        }
    }
}

// Seconds since the epoch of the schedule times for a local time; -1 when
// it cannot be converted, -2 before the epoch or past 32 bits.
int scheduleSeconds(const struct tm* when, uint32_t* seconds)
{
    // mktime normalises the struct it is given, so it works on a copy and the caller's time stays
    // as entered.
    struct tm copy = *when;
    // Forced to standard time, which displayTime counts on: 10:00 in July, in a zone whose
    // standard time is one hour ahead of UTC, becomes 09:00 UTC and not 08:00.
    copy.tm_isdst = 0;
    const time_t t = std::mktime(&copy);
    // The error value of mktime is also the last second before 1970. The range check would refuse
    // that instant anyway, so no usable time is lost.
    if (t == static_cast<time_t>(-1))
        return -1;
    // Computed in 64 bits so that a time before 2000 shows as negative instead of wrapping to a
    // large value. The upper limit reaches into the year 2136.
    const long long d = static_cast<long long>(t) - static_cast<long long>(AdapterDataCvf::y2kTime());
    if (d < 0 || d > 0xFFFFFFFFLL)
        return -2;
    *seconds = static_cast<uint32_t>(d);
    return 0;
}

// Reverses scheduleSeconds. With a one-hour summer shift, a July 10:00 was stored as standard
// time, so localtime_r first gives 11:00 with tm_isdst 1; taking off 3600 seconds and converting
// again gives 10:00.
void displayTime(uint32_t seconds, struct tm* out)
{
    time_t t = AdapterDataCvf::y2kTime() + static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    if (local.tm_isdst == 1) {
        // Stored without daylight saving: a summer time shows as it was entered.
        t -= AdapterDataCvf::getdstInSec();
        localtime_r(&t, &local);
    }
    *out = local;
}

} // namespace

// ---- time helpers

time_t AdapterDataCvf::y2kTime()
{
    // This is local midnight, so the result depends on the host's zone and cannot be a constant.
    // tm_year counts from 1900, hence 100 for the year 2000.
    struct tm epoch {};
    epoch.tm_mday = 1;
    epoch.tm_mon = 0;
    epoch.tm_year = 100;
    epoch.tm_isdst = 0;
    return std::mktime(&epoch);
}

long AdapterDataCvf::getdstInSec()
{
    // The shift is the difference of the zone's UTC offsets in winter and
    // in summer. (Converting one time with the daylight-saving flag 0 and 1
    // would give an hour even in a zone that has no summer time.)
    long offsets[2] = {0, 0};
    // tm_mon counts from 0, so these are January and July: one is winter and the other summer in
    // either hemisphere.
    const int months[2] = {0, 6};
    for (int i = 0; i < 2; ++i) {
        struct tm probe {};
        probe.tm_mday = 1;
        probe.tm_mon = months[i];
        probe.tm_year = 100;
        probe.tm_hour = 12;
        // With -1 the C library decides whether daylight saving applies on that day. A fixed 0 or
        // 1 would impose an answer instead of finding it.
        probe.tm_isdst = -1;
        const time_t t = std::mktime(&probe);
        struct tm local {};
        localtime_r(&t, &local);
        offsets[i] = local.tm_gmtoff;
    }
    // Offsets of 3600 in January and 7200 in July give 3600. South of the equator the difference
    // is negative, hence the change of sign; a zone without summer time gives 0.
    const long d = offsets[1] - offsets[0];
    return d < 0 ? -d : d;
}

int AdapterDataCvf::getCtrlTime(KrCtrlTime* record)
{
    if (record == nullptr)
        return -1;
    return sendDcmd(getController(), kOpCtrlTime, Mailbox(), record, sizeof *record);
}

// ---- loaders and write-back

int AdapterDataCvf::getPrProperties()
{
    modelDebug(3, "Entering AdapterDataCvf::getPrProperties");
    // The controller information decides the form below. A failure here returns with the old
    // record still held, while a failed command further down leaves none.
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    // Both pointers are freed and cleared before the command, so a change of form cannot leave two
    // records behind and a failed read cannot leave a stale one.
    delete[] prProperties_;
    delete[] prPropertiesShort_;
    prProperties_ = nullptr;
    prPropertiesShort_ = nullptr;
    // The same bit picks the form here and in getCcScProperties. Buffer size, mailbox and the
    // pointer filled at the end must all follow this one choice.
    const bool extended = infoBit(2024, 5);
    const size_t size = extended ? sizeof(KrPrPropertiesExt) : sizeof(KrPrPropertiesStd);
    auto* record = new uint8_t[size]();
    status = sendDcmd(getController(), kOpPrGet, formMailbox(extended), record, static_cast<uint32_t>(size));
    if (status != 0) {
        delete[] record;
        return status;
    }
    (extended ? prPropertiesShort_ : prProperties_) = record;
    return 0;
}

// Sends the held record in the form it was read, or returns 1 with nothing sent when none is held.
// After a failed write the changed record stays until the next getPrProperties replaces it.
int AdapterDataCvf::setPrProperties()
{
    if (prProperties_ == nullptr && prPropertiesShort_ == nullptr)
        return 1;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    return sendDcmd(getController(), kOpPrSet, formMailbox(f.extended), f.record, static_cast<uint32_t>(f.size));
}

int AdapterDataCvf::getCcScProperties()
{
    modelDebug(3, "Entering AdapterDataCvf::getCcScProperties");
    // Later calls stop here and work on the held record, edits included, until dropCcSchedule
    // clears it.
    if (ccSchedule_ != nullptr || ccScheduleShort_ != nullptr)
        return 0;
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    const bool extended = infoBit(2024, 5);
    const size_t size = extended ? sizeof(KrCcScheduleExt) : sizeof(KrCcScheduleStd);
    auto* record = new uint8_t[size]();
    status = sendDcmd(getController(), kOpCcGet, formMailbox(extended), record, static_cast<uint32_t>(size));
    if (status != 0) {
        delete[] record;
        return status;
    }
    (extended ? ccScheduleShort_ : ccSchedule_) = record;
    return 0;
}

// The null pointers are what makes getCcScProperties read again, and they keep a second call from
// freeing the records twice.
void AdapterDataCvf::dropCcSchedule()
{
    delete[] ccSchedule_;
    delete[] ccScheduleShort_;
    ccSchedule_ = nullptr;
    ccScheduleShort_ = nullptr;
}

int AdapterDataCvf::setCcScProperties()
{
    if (ccSchedule_ == nullptr && ccScheduleShort_ == nullptr)
        return 1;
    const Form f = ccForm(ccSchedule_, ccScheduleShort_);
    int status = sendDcmd(getController(), kOpCcSet, formMailbox(f.extended), f.record, static_cast<uint32_t>(f.size));
    if (status != 0)
        dropCcSchedule(); // the firmware kept its own schedule: the next use reads it
    return status;
}

int AdapterDataCvf::getPrStatus(KrSchedProgress* record)
{
    // Cleared first, so that fields the answer does not fill read as 0 instead of the caller's old
    // bytes.
    std::memset(record, 0, sizeof *record);
    return sendDcmd(getController(), kOpPrProgress, Mailbox(), record, sizeof *record);
}

int AdapterDataCvf::getCcScStatus(KrSchedProgress* record)
{
    std::memset(record, 0, sizeof *record);
    return sendDcmd(getController(), kOpCcProgress, Mailbox(), record, sizeof *record);
}

// ---- patrol read

int AdapterDataCvf::prField(size_t offset)
{
    // The value -1 cannot clash with a field, since a byte reads as 0 to 255.
    if (getPrProperties() != 0)
        return -1;
    return prForm(prProperties_, prPropertiesShort_).record[offset];
}

// Offsets from the standard struct are used on both forms here and in the methods below, so mode,
// maxConcurrent and driveClassFlags must lie alike in the two layouts. A failed read returns 0,
// which a caller cannot tell from a stored 0.
int AdapterDataCvf::getPrMode()
{
    int v = prField(offsetof(KrPrPropertiesStd, mode));
    return v < 0 ? 0 : v;
}

int AdapterDataCvf::getPrConcurrentPd()
{
    int v = prField(offsetof(KrPrPropertiesStd, maxConcurrent));
    return v < 0 ? 0 : v;
}

// Reads the byte that getPrConcurrentPd reads, but hands a failure back as a status and then
// leaves *count alone.
int AdapterDataCvf::getMaxConcurrentPD(uint8_t* count)
{
    int status = getPrProperties();
    if (status == 0)
        *count = prForm(prProperties_, prPropertiesShort_).record[offsetof(KrPrPropertiesStd, maxConcurrent)];
    return status;
}

// The fresh read keeps the other fields at the firmware's present values when the whole record
// goes back. A failed load becomes -1, whereas a failed write passes on its own status.
int AdapterDataCvf::setPrByte(size_t offset, uint8_t value)
{
    if (getPrProperties() != 0)
        return -1;
    prForm(prProperties_, prPropertiesShort_).record[offset] = value;
    return setPrProperties();
}

int AdapterDataCvf::setPrMode(uint8_t mode) { return setPrByte(offsetof(KrPrPropertiesStd, mode), mode); }

int AdapterDataCvf::setMaxConcurrentPD(uint8_t count)
{
    return setPrByte(offsetof(KrPrPropertiesStd, maxConcurrent), count);
}

int AdapterDataCvf::getSSDPrStatus(uint8_t* flags)
{
    int status = getKrCtlrProp();
    if (status != 0)
        return status;
    status = getPrProperties();
    if (status == 0)
        *flags = prForm(prProperties_, prPropertiesShort_).record[offsetof(KrPrPropertiesStd, driveClassFlags)];
    return status;
}

int AdapterDataCvf::setSSDPrStatus(uint8_t flags)
{
    modelDebug(3, "Entering AdapterDataCvf::setSSDPrStatus");
    // The properties are read anew here so that the permission bit tested below is current.
    // Whatever ctrlProp_ held before, unsent edits included, is lost.
    delete[] ctrlProp_;
    ctrlProp_ = new uint8_t[sizeof(KrCtrlProp)]();
    int status = sendDcmd(getController(), kOpPropGet, Mailbox(), ctrlProp_, sizeof(KrCtrlProp));
    if (status != 0) {
        // A zeroed buffer left in ctrlProp_ would pass for loaded properties.
        delete[] ctrlProp_;
        ctrlProp_ = nullptr;
        return status;
    }
    status = getPrProperties();
    if (status != 0)
        return status;
    // Tests bit 6 of the first byte of flags32, so 0x40 must be set there for the write to go on.
    if (((ctrlProp_[offsetof(KrCtrlProp, flags32)] >> 6) & 1u) == 0)
        return -1; // patrol read on SSDs is not allowed
    prForm(prProperties_, prPropertiesShort_).record[offsetof(KrPrPropertiesStd, driveClassFlags)] = flags;
    return setPrProperties();
}

// Loads nothing: it edits the record left by an earlier patrol-read call and returns 1 when there
// is none. The other fields go out as they were at that load. The byte is the one setSSDPrStatus
// writes, without the permission test.
int AdapterDataCvf::setEPDPrStatus(uint8_t flags)
{
    if (prProperties_ == nullptr && prPropertiesShort_ == nullptr)
        return 1;
    prForm(prProperties_, prPropertiesShort_).record[offsetof(KrPrPropertiesStd, driveClassFlags)] = flags;
    return setPrProperties();
}

uint32_t AdapterDataCvf::getPrExecDelay()
{
    if (getPrProperties() != 0)
        return 0;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    return le32(f.record + f.execDelay);
}

int AdapterDataCvf::setPrExecDelay(uint32_t seconds)
{
    if (getPrProperties() != 0)
        return -1;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    put32(f.record + f.execDelay, seconds);
    return setPrProperties();
}

int AdapterDataCvf::getPatrolReadSchedStartTime(struct tm* when)
{
    int status = getPrProperties();
    if (status != 0)
        return status;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    displayTime(le32(f.record + f.nextStart), when);
    return 0;
}

int AdapterDataCvf::setPrStartTime(const struct tm* when)
{
    // The load runs before the null test, so even a null time costs a firmware read and replaces
    // the held record.
    if (getPrProperties() != 0 || when == nullptr)
        return -1;
    uint32_t seconds = 0;
    // Converting before the record is touched means that -1 and -2 come back with nothing changed.
    int status = scheduleSeconds(when, &seconds);
    if (status != 0)
        return status;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    put32(f.record + f.nextStart, seconds);
    return setPrProperties();
}

// A null list is no error: the record is still loaded and its status returned.
int AdapterDataCvf::getPRSchedExcludedLdList(ArrayList<uint16_t>* list)
{
    int status = getPrProperties();
    if (status == 0 && list != nullptr)
        appendExcluded(prForm(prProperties_, prPropertiesShort_), list);
    return status;
}

int AdapterDataCvf::setPRSchedExcludedLdList(ArrayList<uint16_t>* list)
{
    if (list == nullptr)
        return -1;
    // The load has to come before the check, because whether the list fits depends on the form the
    // controller uses.
    int status = getPrProperties();
    if (status != 0)
        return status;
    const Form f = prForm(prProperties_, prPropertiesShort_);
    if (!fits(f, list))
        return -1;
    storeExcluded(f, list);
    return setPrProperties();
}

int AdapterDataCvf::getPrState()
{
    KrSchedProgress p{};
    return getPrStatus(&p) != 0 ? kPrStateUnknown : p.state;
}

uint32_t AdapterDataCvf::getPrNumIteration()
{
    KrSchedProgress p{};
    return getPrStatus(&p) != 0 ? 0 : p.iterations;
}

// Gives a count only while state is 2. Another state or a failed command yields 0, so 0 alone does
// not show that a run has finished nothing.
int AdapterDataCvf::getPrNumPdComplete()
{
    KrSchedProgress p{};
    return getPrStatus(&p) == 0 && p.state == 2 ? p.done : 0;
}

int AdapterDataCvf::startPr() { return sendDcmd(getController(), kOpPrStart, Mailbox(), nullptr, 0); }
int AdapterDataCvf::stopPr() { return sendDcmd(getController(), kOpPrStop, Mailbox(), nullptr, 0); }
// Suspend and resume share one opcode and differ in mailbox byte 0: 0 here, 1 in resumePr.
// formMailbox serves just to set that byte; no schedule form is involved.
int AdapterDataCvf::suspendPr() { return sendDcmd(getController(), kOpPrSuspendResume, formMailbox(false), nullptr, 0); }
int AdapterDataCvf::resumePr() { return sendDcmd(getController(), kOpPrSuspendResume, formMailbox(true), nullptr, 0); }

// ---- consistency check

int AdapterDataCvf::ccSchedSupported()
{
    // With a record held, getCcScProperties would return 0 without asking the controller, so the
    // cache goes first. Statuses other than the software-RAID one return 1, so 1 does not promise
    // that a record was loaded.
    dropCcSchedule();
    return getCcScProperties() == kStatusSoftwareRaid ? 0 : 1;
}

int AdapterDataCvf::getCcSchedMode(uint8_t* mode)
{
    int status = getCcScProperties();
    if (status == 0)
        *mode = ccForm(ccSchedule_, ccScheduleShort_).record[offsetof(KrCcScheduleStd, mode)];
    return status;
}

int AdapterDataCvf::getCcSchedExecDelay(uint32_t* seconds)
{
    int status = getCcScProperties();
    if (status == 0) {
        const Form f = ccForm(ccSchedule_, ccScheduleShort_);
        *seconds = le32(f.record + f.execDelay);
    }
    return status;
}

int AdapterDataCvf::setCcScExecDelay(int32_t seconds)
{
    int status = getCcScProperties();
    if (status != 0)
        return status;
    const Form f = ccForm(ccSchedule_, ccScheduleShort_);
    // Both 0 and -1 are stored as 0xFFFFFFFF, 0 through the mapping and -1 through the cast. In
    // setCcSchedMode -1 leaves the delay unchanged instead.
    put32(f.record + f.execDelay, seconds == 0 ? kContinuous : static_cast<uint32_t>(seconds));
    return setCcScProperties();
}

int AdapterDataCvf::getCcSchedStartTime(struct tm* when)
{
    int status = getCcScProperties();
    if (status != 0)
        return status;
    const Form f = ccForm(ccSchedule_, ccScheduleShort_);
    displayTime(le32(f.record + f.nextStart), when);
    return 0;
}

int AdapterDataCvf::setCcScStartTime(const struct tm* when)
{
    int status = getCcScProperties();
    if (status != 0)
        return status;
    if (when == nullptr)
        return -1;
    uint32_t seconds = 0;
    status = scheduleSeconds(when, &seconds);
    if (status != 0)
        return status;
    const Form f = ccForm(ccSchedule_, ccScheduleShort_);
    put32(f.record + f.nextStart, seconds);
    return setCcScProperties();
}

int AdapterDataCvf::getCcSchedExcludedLdList(ArrayList<uint16_t>* list)
{
    int status = getCcScProperties();
    if (status == 0 && list != nullptr)
        appendExcluded(ccForm(ccSchedule_, ccScheduleShort_), list);
    return status;
}

int AdapterDataCvf::setCcSchedMode(uint8_t mode, ArrayList<uint16_t>* list, const struct tm* when, int32_t seconds)
{
    modelDebug(3, "Entering AdapterDataCvf::setCcSchedMode");
    int status = getCcScProperties();
    // A cached schedule returns without loading ctrlInfo_, which mode 2 below reads, so the
    // controller information is requested here as well.
    if (status == 0)
        status = getCtlrInfo();
    if (status != 0)
        return status;
    const Form f = ccForm(ccSchedule_, ccScheduleShort_);
    // Everything the record cannot take is refused before it changes.
    if (list != nullptr && !fits(f, list))
        return -1;
    uint32_t start = 0;
    // A null time, or one with tm_mday and tm_year both 0, keeps the stored start. A real date has
    // tm_mday from 1 to 31, so it is not taken for blank.
    const bool newStart = when != nullptr && (when->tm_mday != 0 || when->tm_year != 0);
    if (newStart) {
        status = scheduleSeconds(when, &start);
        if (status != 0)
            return status;
    }
    // From here the cached record changes, so nothing before the send may return early; later
    // getters would otherwise see a half-changed schedule.
    f.record[offsetof(KrCcScheduleStd, mode)] = mode;
    // Mode 2 takes its concurrency from the controller's maxLds byte. In other modes the stored
    // value goes back as it was.
    if (mode == 2)
        f.record[offsetof(KrCcScheduleStd, concurrent)] = ctrlInfo_[offsetof(KrCtrlInfo, maxLds)];
    // A null list keeps the stored exclusions, while an empty one clears them.
    if (list != nullptr)
        storeExcluded(f, list);
    if (newStart)
        put32(f.record + f.nextStart, start);
    // Here -1 keeps the stored delay, 0 becomes 0xFFFFFFFF and 3600 goes in as given.
    if (seconds != -1)
        put32(f.record + f.execDelay, seconds == 0 ? kContinuous : static_cast<uint32_t>(seconds));
    return setCcScProperties();
}

// Progress is asked of the firmware on each call and not cached. On failure *state keeps the
// caller's value, and the two methods below treat their output the same way.
int AdapterDataCvf::getCcSchedState(uint8_t* state)
{
    KrSchedProgress p{};
    int status = getCcScStatus(&p);
    if (status == 0)
        *state = p.state;
    return status;
}

int AdapterDataCvf::getCcSchedNumIteration(uint32_t* count)
{
    KrSchedProgress p{};
    int status = getCcScStatus(&p);
    if (status == 0)
        *count = p.iterations;
    return status;
}

int AdapterDataCvf::getCcSchedNumLdDone(uint8_t* count)
{
    KrSchedProgress p{};
    int status = getCcScStatus(&p);
    if (status == 0)
        *count = p.done;
    return status;
}

} // namespace quovarn
