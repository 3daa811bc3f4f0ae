// The enclosure table: built from the legacy or the extended enclosure list
// of the firmware; the de-duplicated table drops one of two partners.

#include "cvfdata/ExtEnclList.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/RaidManager.h"

namespace quovarn {

namespace {

// Used in two roles: a partner id of this value means the entry has no partner, and dropPartners
// writes it over the device id of an entry it drops. present() then filters on it.
constexpr uint16_t kNoEnclosure = 0xFFFF;

// The entries of a legacy list; at most 32 fit its fixed buffer.
std::vector<EnclRecord> legacyEntries(const uint8_t* list)
{
    uint32_t count = le32(list);
    if (count > kLegacyEnclMax)
        count = kLegacyEnclMax;
    std::vector<EnclRecord> out;
    for (uint32_t i = 0; i < count; ++i) {
        KrLegacyEnclEntry e;
        std::memcpy(&e, list + kLegacyEnclEntries + sizeof e * i, sizeof e);
        out.push_back(enclRecordOf(e));
    }
    return out;
}

// The entries of an extended list, walked by each entry's own length within
// the list's length; an entry of length 0, or one that would end past the
// list, ends the walk.
std::vector<EnclRecord> extendedEntries(const uint8_t* list)
{
    // The length in the list's head does not count the first 8 bytes: a stored 100 means the walk
    // may go up to byte 108. The sum is made in 64 bits so that a huge stored length cannot wrap
    // to a small one.
    const uint64_t size = uint64_t(le32(list)) + 8;
    const uint32_t count = le32(list + 4);
    std::vector<EnclRecord> out;
    uint64_t offset = kExtEnclEntries;
    // The 255 limit matches the uint8_t counts of the tables; a longer vector would lose entries
    // in the cast to uint8_t.
    for (uint32_t i = 0; i < count && out.size() < 255; ++i) {
        // The four bytes of the entry's own length must lie within the list before they are read.
        if (offset + 4 > size)
            break;
        const uint32_t length = le32(list + offset);
        if (length == 0 || offset + length > size)
            break;
        KrExtEnclEntry e{};
        // A shorter entry leaves the rest of e zero and a longer one is cut to the fields known
        // here. The walk still advances by the stored length, so the next entry is found either
        // way.
        std::memcpy(&e, list + offset, length < sizeof e ? length : sizeof e);
        out.push_back(enclRecordOf(e));
        offset += length;
    }
    return out;
}

// Drops one of each pair of partners (entries after E whose device id is
// E's partner): the higher connector index, then the higher device id.
int dropPartners(RaidManager* manager, std::vector<EnclRecord>& entries, bool usePartners, const char* who,
                 bool extended)
{
    // Dropped entries stay in the vector with their id overwritten, so indexes and references
    // remain valid during the nested loops. An entry already dropped as a partner is skipped here
    // without another query.
    for (size_t i = 0; i < entries.size(); ++i) {
        EnclRecord& e = entries[i];
        if (e.deviceId == kNoEnclosure) {
            modelDebug(4, "Continuing.. ");
            continue;
        }
        if (extended)
            modelDebug(3, "extractExtEnclosureList processing eDevID=%d connIdx=%d pos=%d", e.deviceId,
                       e.connectorIndex, e.position);
        uint8_t record[sizeof(KrPdInfo)] = {};
        // The drive information is read before usePartners is looked at, so a failed read ends the
        // extraction even when no partner is going to be dropped.
        int status = manager->getEnclPDInfo(e.deviceId, record);
        if (status != 0) {
            if (extended)
                modelDebug(3, "Exiting %s retCode=%d", who, status);
            else
                modelDebug(3, "Exiting %s as getEnclPDInfo is not successful", who);
            return status;
        }
        const uint16_t partner = le16(record + offsetof(KrPdInfo, enclPartnerDevId));
        if (!usePartners || partner == kNoEnclosure)
            continue;
        // Searching only the later entries settles a pair at its earlier member, and the first
        // match ends the search.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            EnclRecord& f = entries[j];
            if (f.deviceId != partner)
                continue;
            // Example: id 10 on connector 0 names partner 20, which sits on connector 1. 1 is the
            // higher index, so 20 is dropped and 10 stays. With both on connector 0 the ids
            // decide, and 20 is dropped again.
            if (e.connectorIndex != f.connectorIndex)
                (e.connectorIndex > f.connectorIndex ? e : f).deviceId = kNoEnclosure;
            else
                (e.deviceId < f.deviceId ? f : e).deviceId = kNoEnclosure;
            break;
        }
    }
    return 0;
}

// Copies the entries that were not dropped, in their old order, so the result can be stored under
// a uint8_t count.
std::vector<EnclRecord> present(const std::vector<EnclRecord>& entries)
{
    std::vector<EnclRecord> out;
    for (const EnclRecord& r : entries)
        if (r.deviceId != kNoEnclosure && out.size() < 255)
            out.push_back(r);
    return out;
}

} // namespace

// The controller is not kept: the build methods take it as an argument. Both tables are null with
// a count of 0 until one of them is built.
ExtEnclList::ExtEnclList(::Controller* /*controller*/) {}

ExtEnclList::~ExtEnclList()
{
    delete[] enclTable_;
    delete[] completeTable_;
}

// The same object is returned whichever controller is passed, and its contents come from the
// controller given to the latest build call. A caller therefore builds the table for its own
// controller before reading it.
ExtEnclList* ExtEnclList::getInstance(::Controller* controller)
{
    static ExtEnclList instance(controller);
    return &instance;
}

// A separate table that shares nothing with the process-wide one; the caller owns it and deletes
// it.
ExtEnclList* ExtEnclList::create(::Controller* controller) { return new ExtEnclList(controller); }

void ExtEnclList::replace(EnclRecord** table, uint8_t* count, const EnclRecord* records, uint8_t n)
{
    // Frees the old records, so pointers obtained earlier from getEnclRecord or
    // getCompleteListRecord for this table are invalid after a rebuild. An empty result still
    // allocates one zeroed record, which keeps the table pointer non-null while the count is 0.
    delete[] *table;
    *table = new EnclRecord[n == 0 ? 1 : n]();
    *count = n;
    for (uint8_t i = 0; i < n; ++i) {
        (*table)[i] = records[i];
        if (records[i].fault != 0)
            allEnclOk_ = 0;
    }
}

// Chooses the list format by what the adapter supports and remembers the choice in extendedList_.
// No partner is looked up here, so an enclosure reached over two paths keeps both of its records.
int ExtEnclList::EnclosureCompleteList(::Controller* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    extendedList_ = adapter->isSupportEnclExt() != 0 ? 1 : 0;
    if (extendedList_ != 0)
        return ExtEnclosureCompleteList(controller);
    std::unique_ptr<uint8_t[]> list(new uint8_t[kLegacyEnclListSize]());
    // A failed read gives an empty table (whatever the answer carried) to a
    // caller that reads it anyway; its status tells the others that the
    // controller's enclosures are unknown, not none.
    const int status = manager->getEnclListInfo(list.get());
    std::vector<EnclRecord> entries;
    if (status == 0)
        entries = legacyEntries(list.get());
    else
        modelDebug(3, "ExtEnclList::EnclosureCompleteList getEnclListInfo retCode:%d", status);
    replace(&completeTable_, &completeCount_, entries.data(), static_cast<uint8_t>(entries.size()));
    return status;
}

// Can also be called directly, without the capability check of EnclosureCompleteList. On a failed
// read it returns before replace, so the complete table built earlier stays in place, whereas the
// legacy path stores an empty one.
int ExtEnclList::ExtEnclosureCompleteList(::Controller* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    if (manager == nullptr)
        return -1;
    uint8_t* list = nullptr;
    int status = manager->getKrExtEnclList(&list);
    modelDebug(3, "ExtEnclList::ExtEnclosureCompleteList getKrExtEnclList retCode:%d", status);
    if (status != 0)
        return status;
    if (list == nullptr)
        return -1;
    // The manager hands over the buffer, and it is released here with delete[] on leaving the
    // method.
    std::unique_ptr<uint8_t[]> owned(list);
    std::vector<EnclRecord> entries = extendedEntries(list);
    replace(&completeTable_, &completeCount_, entries.data(), static_cast<uint8_t>(entries.size()));
    return 0;
}

// The manager, the adapter and the partner capability the de-duplication
// needs; -1 with the caller's exit line for the step that failed.
int ExtEnclList::partnerSetting(::Controller* controller, RaidManager** manager, Adapter** adapter, bool* partners,
                                const char* const exits[3])
{
    *manager = RaidManager::getInstance(controller);
    if (*manager == nullptr) {
        modelDebug(3, "%s", exits[0]);
        return -1;
    }
    if ((*manager)->getAdapter(adapter) != 0 || *adapter == nullptr) {
        modelDebug(3, "%s", exits[1]);
        return -1;
    }
    if ((*adapter)->isEnclPartnerDevIdSupported(partners) != 0) {
        modelDebug(3, "%s", exits[2]);
        return -1;
    }
    return 0;
}

// Marks the partners in entries, which is changed in place, then stores what is left. The
// de-duplicated table is replaced only after dropPartners has succeeded, so a failure leaves the
// previous one readable.
int ExtEnclList::keepOnePerEnclosure(RaidManager* manager, std::vector<EnclRecord>& entries, bool usePartners,
                                     bool extended)
{
    int status = dropPartners(manager, entries, usePartners,
                              extended ? "ExtEnclList::extractExtEnclosureList" : "ExtEnclList::extractEnclosureList",
                              extended);
    if (status != 0)
        return status;
    std::vector<EnclRecord> kept = present(entries);
    replace(&enclTable_, &enclCount_, kept.data(), static_cast<uint8_t>(kept.size()));
    return 0;
}

// Builds the de-duplicated table, going through the extended list when the adapter supports it.
// The complete table is not touched.
int ExtEnclList::extractEnclosureList(::Controller* controller, uint8_t allPathsFlag)
{
    modelDebug(3, "Entering ExtEnclList::extractEnclosureList");
    // The order must follow the steps of partnerSetting: no manager, no adapter, no answer about
    // the partner capability.
    static const char* const exits[3] = {
        "Exiting ExtEnclList::extractEnclosureList as rmPtr is NULL",
        "Exiting ExtEnclList::extractEnclosureList as getAdapter is not successful",
        "Exiting ExtEnclList::extractEnclosureList as isEnclPartnerDevIdSupported is not successful"};
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    bool partners = false;
    if (partnerSetting(controller, &manager, &adapter, &partners, exits) != 0)
        return -1;
    extendedList_ = adapter->isSupportEnclExt() != 0 ? 1 : 0;
    if (extendedList_ != 0) {
        int status = extractExtEnclosureList(controller, allPathsFlag);
        if (status != 0)
            modelDebug(3, "Exiting ExtEnclList::extractEnclosureList as extractExtEnclosureList is not successful");
        return status;
    }
    std::unique_ptr<uint8_t[]> list(new uint8_t[kLegacyEnclListSize]());
    int status = manager->getEnclListInfo(list.get());
    if (status != 0) {
        modelDebug(3, "Exiting ExtEnclList::extractEnclosureList retCode=%d", status);
        return status;
    }
    std::vector<EnclRecord> entries = legacyEntries(list.get());
    // Partners are dropped only when the caller did not ask for all paths and the adapter reports
    // partner ids; otherwise both records of a pair are kept.
    return keepOnePerEnclosure(manager, entries, allPathsFlag == 0 && partners, false);
}

// Fetches the manager and the adapter itself, so it works both from extractEnclosureList and when
// called directly.
int ExtEnclList::extractExtEnclosureList(::Controller* controller, uint8_t allPathsFlag)
{
    modelDebug(3, "Entering ExtEnclList::extractExtEnclosureList");
    static const char* const exits[3] = {
        "Exiting ExtEnclList::extractExtEnclosureList ",
        "Exiting ExtEnclList::extractExtEnclosureList as getAdapter is not successful",
        "Exiting ExtEnclList::extractExtEnclosureList as isEnclPartnerDevIdSupported is not supported"};
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    bool partners = false;
    if (partnerSetting(controller, &manager, &adapter, &partners, exits) != 0)
        return -1;
    uint8_t* list = nullptr;
    int status = manager->getKrExtEnclList(&list);
    if (status != 0) {
        modelDebug(3, "Exiting ExtEnclList::extractExtEnclosureList retCode=%d", status);
        return status;
    }
    if (list == nullptr) {
        modelDebug(3, "Exiting ExtEnclList::extractExtEnclosureList primList is NULL and retCode=%d", -1);
        return -1;
    }
    // Owned from here on, so the buffer is freed after the entries have been copied out of it.
    std::unique_ptr<uint8_t[]> owned(list);
    std::vector<EnclRecord> entries = extendedEntries(list);
    return keepOnePerEnclosure(manager, entries, allPathsFlag == 0 && partners, true);
}

// The index is not checked in this getter or the ones after it: it must be below getEnclCount(),
// or below getCompleteListCount() for the complete table. Both counts are 0 before the first
// build, when there is no table to read.
int ExtEnclList::getEnclDeviceId(uint8_t index, uint16_t* deviceId) const
{
    *deviceId = enclTable_[index].deviceId;
    return 0;
}

int ExtEnclList::getEnclConnectorIndex(uint8_t index, uint16_t* connector) const
{
    *connector = enclTable_[index].connectorIndex;
    return 0;
}

int ExtEnclList::getEnclType(uint8_t index, uint16_t* type) const
{
    *type = enclTable_[index].type;
    return 0;
}

bool ExtEnclList::isEnclFault(uint8_t index) const { return enclTable_[index].fault != 0; }

// Gives a pointer into the table, not a copy; it is valid until the next extraction replaces the
// table.
int ExtEnclList::getEnclRecord(uint8_t index, EnclRecord** record) const
{
    *record = &enclTable_[index];
    return 0;
}

int ExtEnclList::getCompleteListEnclDeviceId(uint8_t index, uint16_t* deviceId) const
{
    *deviceId = completeTable_[index].deviceId;
    return 0;
}

// The pointer belongs to the complete table and is valid until that table is built again.
int ExtEnclList::getCompleteListRecord(uint8_t index, EnclRecord** record) const
{
    *record = &completeTable_[index];
    return 0;
}

} // namespace quovarn
