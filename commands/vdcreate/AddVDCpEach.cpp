// One RAID 0 virtual drive per drive, and one EPD (or JBOD) per drive.

#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/UnConfiguredVd.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>

namespace quovarn {

using namespace vdcreate;
using parser::OptionQuery;

// One drive address: slot and enclosure device id.
struct AddVDCp::DriveAddress {
    std::uint8_t slot = 0;
    std::uint16_t enclosure = 0;
    DriveAddress() = default;
    DriveAddress(std::uint8_t s, std::uint16_t e) : slot(s), enclosure(e) {}
    // The drive is looked up anew on each call and no pointer is kept, so an address stays usable
    // after processR0each has refreshed the manager.
    PhysicalDevice* getPd(RaidManager* manager) const
    {
        // EnclSlotId takes the enclosure first, the reverse of the DriveAddress constructor.
        EnclSlotId id(enclosure, slot);
        return manager->getPd(&id);
    }
    std::string toString() const
    {
        // The longest text, "65535:255", needs 10 bytes with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d:%d", enclosure, slot);
        return text;
    }
};

// On success the caller owns the list in *out, which then holds at least one address. On failure
// the list is freed, *out is left untouched and the result of reportResult is returned.
int AddVDCp::perDriveList(CmdObject* command, ArrayList<DriveAddress>** out)
{
    const OptionQuery q = options(command);
    auto* list = new ArrayList<DriveAddress>(4);
    const int named = q.getTokenCount(parser::TOKEN_OBJ_PD);
    // Without a drive token, or with kAllDrives as its first value, the addresses come from the
    // manager's unconfigured drives.
    if (named == 0 || intOption(q, parser::TOKEN_OBJ_PD) == kAllDrives) {
        ArrayList<PhysicalDevice*>* uncfg = nullptr;
        if (manager_->getUncfgPdList(&uncfg) != 0 || uncfg == nullptr) {
            delete list;
            return reportResult(-1, "Failed to get unconfig pd list", true, false);
        }
        for (std::uint16_t i = 0; i < uncfg->getCount(); ++i) {
            std::uint8_t slot = 0;
            std::uint16_t encl = 0;
            uncfg->get(i)->getSlotNumber(&slot);
            uncfg->get(i)->getEnclDeviceId(&encl);
            list->add(DriveAddress(slot, encl));
        }
    } else {
        // The i-th drive token and the i-th enclosure token form one address, so both must be
        // given in the same order.
        for (int i = 0; i < named; ++i)
            list->add(DriveAddress(static_cast<std::uint8_t>(intOption(q, parser::TOKEN_OBJ_PD, i)),
                                   static_cast<std::uint16_t>(intOption(q, parser::TOKEN_OBJ_ENCLOSURE, i))));
    }
    if (list->getCount() == 0) {
        delete list;
        return reportResult(-1, "Couldn't find configurable PDs", true, false);
    }
    *out = list;
    return 0;
}

namespace {

// A drive that does not exist is not configurable; a drive whose answer
// cannot be read counts as configurable and meets the firmware's refusal.
bool isConfigurable(PhysicalDevice* pd)
{
    std::uint8_t configurable = 1;
    if (pd == nullptr)
        return false;
    pd->isConfigurable(&configurable);
    return configurable != 0;
}

} // namespace

// Returns true for a failed drive, so that callers can fold the result into their own failure
// flag.
bool AddVDCp::fillResultRow(const std::string& drive, int code, const std::string& success, json::Object& row)
{
    if (code == 0) {
        fillDriveRow(drive, 0, "Success", success, row);
        return false;
    }
    const std::string text = getfwerrordescription(code);
    fillDriveRow(drive, code, "Failed", text.empty() ? "Configuration failed on PD" : text, row);
    return true;
}

// Also called directly, with code -1, for drives that are turned down here before any request is
// made for them.
void AddVDCp::fillDriveRow(const std::string& drive, int code, const std::string& status,
                           const std::string& description, json::Object& row)
{
    row["Drive"] = json::TrivialType_T<std::string>(drive);
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["Status"] = json::TrivialType_T<std::string>(status);
    row["Description"] = json::TrivialType_T<std::string>(description);
}

// Runs cfgOnNewArray once per drive, each time with a userPdListListPtr_ that holds one span of
// one drive. A failed drive does not stop the loop; it gets its own row and turns the final result
// into -1.
int AddVDCp::processR0each(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::processR0each");
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool allowed = false, notPiEligible = false;
    manager_->canCreateVdOnFreshPds(&allowed, &notPiEligible);
    if (!allowed)
        return reportResult(-1, "Configuration not allowed", true, false);
    ArrayList<DriveAddress>* drives = nullptr;
    int code = perDriveList(command, &drives);
    if (code != 0)
        return code;
    // Span lists left by an earlier command are freed, but not the drives they point to.
    for (std::uint16_t i = 0; userPdListListPtr_ != nullptr && i < userPdListListPtr_->getCount(); ++i)
        delete userPdListListPtr_->get(i);
    delete userPdListListPtr_;
    userPdListListPtr_ = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    auto* single = new ArrayList<PhysicalDevice*>(4);
    bool failed = false;
    std::uint16_t notConfigurable = 0;
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        const DriveAddress& address = drives->get(i);
        // Asked again in each round, because the VD made in the round before may have changed the
        // answer.
        manager_->canCreateVdOnFreshPds(&allowed, &notPiEligible);
        PhysicalDevice* pd = address.getPd(manager_);
        const bool configurable = isConfigurable(pd);
        if (!configurable)
            ++notConfigurable;
        json::Object row;
        if (allowed && configurable) {
            // The same inner list serves all rounds. It and the outer list are emptied first, or
            // cfgOnNewArray would see the drives of earlier rounds as well.
            while (single->getCount() > 0)
                single->remove(single->getCount() - 1);
            single->add(pd);
            while (userPdListListPtr_->getCount() > 0)
                userPdListListPtr_->remove(userPdListListPtr_->getCount() - 1);
            userPdListListPtr_->add(single);
            VdIdCvf* id = nullptr;
            code = cfgOnNewArray(controller, &id, command);
            // cfgOnNewArray hands over the id, and nothing here needs it.
            delete id;
            // The call stands to the left of the || on purpose: after a first failure the short
            // circuit would otherwise skip it and leave later rows empty.
            failed = fillResultRow(address.toString(), code, "Add VD", row) || failed;
            // The next round's lookup and checks must see the configuration with the new VD in it.
            manager_->refresh();
            manager_->getAdapter(&adapter);
        } else {
            fillDriveRow(address.toString(), -1, "Failed", allowed ? "Not Configurable" : "Configuration not allowed",
                         row);
            failed = true;
        }
        detailedStatus->Insert(json::UnknownElement(row));
    }
    // The outer list lets go of the shared inner list before that is deleted, so it never holds a
    // dangling entry.
    while (userPdListListPtr_->getCount() > 0)
        userPdListListPtr_->remove(userPdListListPtr_->getCount() - 1);
    delete single;
    delete userPdListListPtr_;
    userPdListListPtr_ = nullptr;
    const bool noneConfigurable = notConfigurable == drives->getCount();
    delete drives;
    // With three drives of which one is refused, the command returns -1, yet the other two VDs
    // exist and their rows say Success.
    if (failed || noneConfigurable)
        return reportResult(-1, "", true, false);
    return 0;
}

// Converts the drives one by one and goes on after a failure, as processR0each does. The JBOD
// token changes only the last argument of the closing report.
int AddVDCp::processEPDEach(CpController* /*controller*/, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::processEPDEach");
    const OptionQuery q = options(command);
    raidLevel = kRaid0;
    const bool epd = !given(q, parser::TOKEN_OBJ_JBOD);
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    ArrayList<DriveAddress>* drives = nullptr;
    int code = perDriveList(command, &drives);
    if (code != 0)
        return code;
    const bool named = given(q, parser::TOKEN_OBJ_PD);
    bool failed = false;
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        const DriveAddress& address = drives->get(i);
        PhysicalDevice* pd = address.getPd(manager_);
        const bool configurable = isConfigurable(pd);
        json::Object row;
        if (configurable) {
            code = pd->makeDriveAsEPD();
            failed = fillResultRow(address.toString(), code, "-", row) || failed;
        } else if (named) {
            // A drive the user asked for must be answered with a row. One that merely came from
            // the unconfigured list is passed over, with no row and no effect on the result.
            fillDriveRow(address.toString(), -1, "Failed", "Not Configurable", row);
            failed = true;
        } else {
            continue;
        }
        detailedStatus->Insert(json::UnknownElement(row));
    }
    delete drives;
    return reportResult(failed ? -1 : 0, "", false, epd);
}

} // namespace quovarn
