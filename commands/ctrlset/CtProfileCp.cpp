/*
 * Shows the controller's profile table or selects another profile, once process has found that the
 * firmware offers profile management. The list is read in two steps: a short probe gives the head
 * with the entry count, and a second read sized from that count brings the entries, which
 * fillProfileRow turns into rows. The rows collect in rows_, and showProfiles publishes them only
 * if the whole table could be read. setProfile needs just the probe, to see what is current and
 * pending, and then sends the new id together with the present personality.
 */
#include "commands/ctrlset/CtProfileCp.h"

#include "commands/energypack/BbuShared.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {
namespace {

using namespace parser;

// The head of the profile list.
struct ProfileListHead {
    std::uint16_t current;  // 0: the profile in force
    std::uint16_t pending;  // 2: set and waiting for a reboot; 0xFFFF when none
    std::uint16_t stride;   // 4: bytes from one entry to the next
    std::uint16_t count;    // 6: entries
    std::uint8_t reserved8[8];
};
// The head is filled by copying raw bytes, so its size and offsets must match the firmware's
// layout exactly; the asserts stop a build in which they do not.
static_assert(sizeof(ProfileListHead) == 16, "profile list head is 16 bytes");
static_assert(offsetof(ProfileListHead, pending) == 2, "pending profile at 2");
static_assert(offsetof(ProfileListHead, stride) == 4, "entry stride at 4");
static_assert(offsetof(ProfileListHead, count) == 6, "entry count at 6");

// The part of a profile entry that is read; the firmware spaces entries
// by the stride of the head.
struct ProfileEntry {
    std::uint16_t id;       // 0
    std::uint8_t mode;      // 2: 1 RAID, 2 HBA, 4 SDS, 8 JBOD
    std::uint8_t reserved3[5];
    std::uint16_t maxPd;    // 8
    std::uint16_t maxLd;    // 10
    std::uint16_t maxAhci;  // 12
    std::uint16_t maxPcie;  // 14
    std::uint8_t flags;     // 16: bit 0 default, 1 compatible, 2 optimal, 4 write back
};
static_assert(offsetof(ProfileEntry, mode) == 2, "mode at 2");
static_assert(offsetof(ProfileEntry, maxPd) == 8, "maximum drives at 8");
static_assert(offsetof(ProfileEntry, maxLd) == 10, "maximum logical drives at 10");
static_assert(offsetof(ProfileEntry, maxAhci) == 12, "maximum AHCI devices at 12");
static_assert(offsetof(ProfileEntry, maxPcie) == 14, "maximum PCIe devices at 14");
static_assert(offsetof(ProfileEntry, flags) == 16, "flags at 16");
// The bytes of an entry that must have been read before it is used.
constexpr std::size_t kEntryUsed = offsetof(ProfileEntry, flags) + 1;

// Room for the head and one entry: 16 + 64 = 80 bytes.
constexpr std::size_t kListProbe = 80;
constexpr std::size_t kEntrySpacing = 64;
constexpr std::uint16_t kNonePending = 0xFFFF;
// For this OEM value mode 8 is named eHBA instead of JBOD.
constexpr std::uint32_t kOemEhba = 2;
constexpr std::uint8_t kSupportNone = 0;
// The one support level at which setProfile goes on; other nonzero levels still allow show.
constexpr std::uint8_t kSupportListAndSet = 1;
constexpr int kHighestProfile = 255;
constexpr int kStatusReboot = 116;

const char* modeName(std::uint8_t mode, bool ehba)
{
    switch (mode) {
    case 1: return "RAID";
    case 2: return "HBA";
    case 4: return "SDS";
    case 8: return ehba ? "eHBA" : "JBOD";
    default: return "Undefined";
    }
}

json::String yesNo(bool b) { return json::String(b ? "Yes" : "No"); }

} // namespace

CommandProcessor* CtProfileCp::create(std::uint16_t kind) { return createForCorvane<CtProfileCp>(kind); }

ArrayList<unsigned short>* CtProfileCp::getTokenList() { return cpidTokenList(TOKEN_CPID_CTRL_PRFL_INFO); }

std::string CtProfileCp::getProfileLegend()
{
    return "ProfID=Profile ID|MaxPhyDrv=Maximum Physical Drives|MaxLD=Maximum Logical Drives\n"
           "MaxPCIeDev=Maximum PCIe Devices|MaxAHCIDev=Maximum AHCI Devices\n"
           "Dflt=Default Profile|WBSup=Write Back Support|Curr=Current Profile\n"
           "Optm=Optimal Profile|Pend=Pending Profile|Cmp=Compatible Profile";
}

// Returns null both without a manager and when the manager reports an error, and prints nothing;
// the callers decide what to answer.
Adapter* CtProfileCp::fetchAdapter(CpController* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0)
        return nullptr;
    return adapter;
}

// bytes must have at least kEntryUsed readable bytes, which buildProfileTable checks. Each call
// writes the same set of columns, so one row object can serve for entry after entry without being
// cleared.
void CtProfileCp::fillProfileRow(const std::uint8_t* bytes, std::uint16_t current, std::uint16_t pending, bool ehba,
                                 json::Object& row)
{
    ProfileEntry e{};
    // Copies 17 bytes, up to and including flags, and not sizeof(ProfileEntry), which is 18
    // because of padding at the end; the bounds check covers only those 17.
    std::memcpy(&e, bytes, kEntryUsed);
    row["Mode"] = json::String(modeName(e.mode, ehba));
    row["ProfID"] = json::String(std::to_string(e.id));
    row["MaxPhyDrv"] = json::Number(e.maxPd);
    row["MaxLD"] = json::Number(e.maxLd);
    row["MaxPCIeDev"] = json::Number(e.maxPcie);
    row["MaxAHCIDev"] = json::Number(e.maxAhci);
    // The flags are independent bits: 0x13 has bits 0, 1 and 4 set and gives Yes for Dflt, Cmp and
    // WBSup, and No for Optm.
    row["Dflt"] = yesNo((e.flags & 0x01) != 0);
    row["Curr"] = yesNo(e.id == current);
    row["Optm"] = yesNo((e.flags & 0x04) != 0);
    row["Pend"] = yesNo(e.id == pending);
    row["WBSup"] = yesNo((e.flags & 0x10) != 0);
    row["Cmp"] = yesNo((e.flags & 0x02) != 0);
}

// Returns 0 or -1 and prints nothing. On -1 rows_ may already hold the entries before the bad one,
// which the caller has to drop.
int CtProfileCp::buildProfileTable(CpController* controller, json::Object& row)
{
    Adapter* adapter = fetchAdapter(controller);
    if (adapter == nullptr)
        return -1;
    std::uint32_t oem = 0;
    adapter->getOem(&oem);
    std::vector<std::uint8_t> probe(kListProbe, 0);
    if (adapter->getProfileInfo(probe.data(), static_cast<std::uint16_t>(probe.size())) != 0)
        return -1;
    ProfileListHead head;
    std::memcpy(&head, probe.data(), sizeof head);
    // Room for every entry at the spacing the firmware uses; a count whose
    // list would not fit the 16-bit length cannot be read.
    const long length = (static_cast<long>(head.count) - 1) * static_cast<long>(kEntrySpacing) + kListProbe;
    if (length > 0xFFFF)
        return -1;
    std::vector<std::uint8_t> list(static_cast<std::size_t>(length), 0);
    if (adapter->getProfileInfo(list.data(), static_cast<std::uint16_t>(list.size())) != 0)
        return -1;
    ProfileListHead answered;
    std::memcpy(&answered, list.data(), sizeof answered);
    // A stride below 17 would make the used parts of neighbouring entries overlap, and a stride of
    // 0 would read the first entry again and again. Without entries the stride does not matter.
    if (head.count > 0 && answered.stride < kEntryUsed)
        return -1;
    for (std::size_t i = 0; i < head.count; ++i) {
        // The buffer was sized for a spacing of 64, but the entries are found by the stride in the
        // answer, so a larger stride can run past the end. With 3 entries and a stride of 100 the
        // last starts at 216, beyond the 208 bytes read, and the table is refused.
        const std::size_t at = sizeof(ProfileListHead) + i * answered.stride;
        // Only entries that lie wholly inside what was read.
        if (at + kEntryUsed > list.size())
            return -1;
        fillProfileRow(list.data() + at, head.current, head.pending, oem == kOemEhba, row);
        rows_.Insert(json::UnknownElement(row));
    }
    return 0;
}

int CtProfileCp::showProfiles(CpController* controller)
{
    row_.Clear();
    const int built = buildProfileTable(controller, row_);
    // Narrowed to one byte, so the -1 of buildProfileTable becomes 255, and that is the code
    // looked up and reported; 0 stays 0.
    const int code = static_cast<std::uint8_t>(built);
    if (code != 0) {
        // A table that cannot be read keeps no half-built rows.
        rows_.Clear();
        std::snprintf(messageBuffer, sizeof messageBuffer, "%s", getfwerrordescription(code).c_str());
        return handleOuput(code, messageBuffer);
    }
    if (!rows_.Empty()) {
        (*responseData)["Controller Properties"] = json::UnknownElement(rows_);
        (*responseData)["Legacy Message"] = json::String(getProfileLegend());
    }
    return 0;
}

int CtProfileCp::setProfile(CpController* controller, CmdObject* command, std::uint8_t support)
{
    if (support != kSupportListAndSet)
        return handleOuput(-1, "Set profile not supported");
    OptionQuery options(command->getOptionList());
    KeyValue* option = options.getKeyValue(TOKEN_PROFILE_ID, 0);
    const long long typed = option != nullptr ? getKeyValueLong(option) : 0;
    Adapter* adapter = fetchAdapter(controller);
    if (adapter == nullptr)
        return -1;
    // The whole typed number is checked: 65536 must not become profile 0.
    if (typed < 0 || typed > kHighestProfile)
        return handleOuput(-1, "Invalid profile id");
    const auto id = static_cast<std::uint16_t>(typed);

    std::vector<std::uint8_t> probe(kListProbe, 0);
    const int read = adapter->getProfileInfo(probe.data(), static_cast<std::uint16_t>(probe.size()));
    ProfileListHead head;
    std::memcpy(&head, probe.data(), sizeof head);
    // Nothing is sent only if the id is in force and no other profile is waiting. With one
    // pending, asking for the current id still goes through, since it differs from what the next
    // reboot would bring.
    if (head.current == id && head.pending == kNonePending)
        return handleOuput(read, "No change in profile settings");

    // The set request takes personality and profile together. The present personality is read
    // first and sent back as it is, so that only the profile changes; if it cannot be read,
    // nothing is sent.
    KrPersonality personality{};
    const int got = adapter->getPersonality(&personality);
    if (got != 0)
        return handleOuput(got, "Failed to get personality settings");
    const int status = adapter->setPersonality(personality.current, id);
    // Both statuses mean the profile was accepted, and both are reported with code 0; only the
    // text tells the user whether a reboot is needed.
    if (status == 0 || status == kStatusReboot) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "ProfileID %d %s", static_cast<int>(id),
                      status == 0 ? "has been set"
                                  : "has been set. Please reboot the system for the changes to take effect");
        return handleOuput(0, messageBuffer);
    }
    return handleOuput(status, getfwerrordescription(status));
}

int CtProfileCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtProfileCp::process");
    const std::uint16_t verb = command->getVerb();
    // Rows from an earlier call on the same object must not appear in this table.
    rows_.Clear();
    Adapter* adapter = fetchAdapter(controller);
    if (adapter == nullptr)
        return -1;
    // Starts as no support, so a query that leaves the value untouched is answered like a
    // controller without profile management.
    std::uint8_t support = kSupportNone;
    adapter->getProfileMgmtSupport(&support);
    if (support == kSupportNone)
        return handleOuput(-1, "Profile management operations are not supported");
    if (verb == TOKEN_SET)
        return setProfile(controller, command, support);
    if (verb == TOKEN_SHOW)
        return showProfiles(controller);
    if (!rows_.Empty())
        (*responseData)["Controller Properties"] = json::UnknownElement(rows_);
    return 0;
}

} // namespace quovarn
