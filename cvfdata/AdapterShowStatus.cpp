// AdapterDataCvf report sections of the controller's state: Status, High
// Availability and the next scheduled tasks.

#include <cstdio>
#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/AdapterShow.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "model/ModelDebug.h"
#include "model/RaidManager.h"
#include "runtime/messages/Messages.h"
#include "runtime/support/RunFlags.h"

namespace quovarn {

namespace {

// The numeric code comes from RaidManager::getControllerStatus. Anything outside the five cases
// gives "Unknown", including the -1 that getShowStatus passes when it has no manager.
const char* controllerStatusText(int code)
{
    switch (code) {
    case 0: return "Optimal";
    case 1: return "Needs Attention";
    case 2: return "Safe-Mode";
    case 3: return "Certificate provision Mode";
    case 15: return "Failed";
    default: return "Unknown";
    }
}

// The OEM firms by OEM code 1 to 10; code 1 is the maker itself.
const char* const kOemFirms[10] = {
    "Corvane", "Altamira Systems", "Brenholt Computing", "Caldris Data", "Dunmere Technologies",
    "Eskerfield", "Fallowmark Servers", "Glenvar Storage", "Harrowgate Electronics", "Isolde Networks",
};

// Selects between two vocabularies for the battery. Personality 3 turns the "BBU" prefix of the
// status row into "Energy Pack".
bool usesAlternateWords() { return Resource::getInstance()->getPersonality() == 3; }

} // namespace

// ---- Status

int AdapterDataCvf::getShowStatus(json::Object* section)
{
    modelDebug(3, "Entering AdapterDataCvf::getShowStatus");
    RaidManager* manager = RaidManager::getInstance(getController());
    // Every infoBit and ctrlInfo_ read below depends on this call having succeeded, so a failure
    // leaves before a single row is added.
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    json::Object& s = *section;
    uint32_t oem = 0;
    getOem(&oem);
    // A manager that cannot be had, like a failed health query, is no
    // evidence of health: the status is then unknown.
    const int health = manager != nullptr ? manager->getControllerStatus(nullptr) : -1;
    show::text(s, "Controller Status", controllerStatusText(health));
    // The two error counters are adjacent 16-bit little-endian fields, read through le16 so that
    // host byte order does not matter.
    show::number(s, "Memory Correctable Errors", le16(ctrlInfo_ + 1492));
    show::number(s, "Memory Uncorrectable Errors", le16(ctrlInfo_ + 1494));
    show::number(s, "ECC Bucket Count", le16(ctrlInfo_ + 1524));
    show::text(s, "Any Offline VD Cache Preserved", show::yesNo(infoBit(1528, 5)));
    // batteryStatus_ is read only when this query returns 0. A failed battery query does not fail
    // the section: the row stays, with the text "NA" in place of the number.
    const bool pack = getBatteryInfo() == 0;
    const std::string packKey = std::string(usesAlternateWords() ? "Energy Pack" : "BBU") + " Status";
    if (pack)
        show::number(s, packKey, static_cast<long>(le32(batteryStatus_ + 8)));
    else
        show::text(s, packKey, "NA");
    show::text(s, "PD Firmware Download in progress", show::yesNo(infoBit(1528, 0)));
    show::text(s, oemWording ? "Support Drive Firmware Download" : "Support PD Firmware Download", "Yes");
    show::text(s, "Lock Key Assigned", show::yesNo(infoBit(1528, 1)));
    show::text(s, "Failed to get lock key on bootup", show::yesNo(infoBit(1528, 2)));
    show::text(s, "Lock key has not been backed up", show::yesNo(infoBit(1528, 3)));
    show::text(s, "Bios was not detected during boot", show::yesNo(infoBit(1528, 4)));
    show::text(s, "Controller must be rebooted to complete security operation", show::yesNo(infoBit(1528, 6)));
    show::text(s, "A rollback operation is in progress", show::yesNo(infoBit(1528, 7)));
    show::text(s, "SSC Policy is WB", show::yesNo(infoBit(1529, 1)));
    show::text(s, "Controller has booted into safe mode", show::yesNo(infoBit(1529, 2)));
    show::text(s, "Controller shutdown required", show::yesNo(infoBit(2381, 0)));
    show::text(s, "Controller has booted into certificate provision mode", show::yesNo(infoBit(2381, 1)));
    int result = 0;
    // The personality is queried only if at least one of the two low bits of byte 2024 is set.
    // With both clear the row is left out and the section still succeeds. A failed query becomes
    // the return value, although all the rows above are already in the section.
    if (infoBit(2024, 0) || infoBit(2024, 1)) {
        KrPersonality personality{};
        result = getPersonality(&personality);
        if (result == 0)
            show::text(s, "Current Personality", showPersonality(personality.current, oem, "eHBA-MODE"));
    }
    modelDebug(3, "Exiting AdapterDataCvf::getShowStatus retcode = %d", result);
    return result;
}

// ---- High Availability

int AdapterDataCvf::getShowClusterInfo(json::Object* section)
{
    int status = beginSection("getShowClusterInfo");
    if (status != 0)
        return status;
    json::Object& s = *section;
    // The node count drives the whole section: 0 gives topology "None" and "Cluster Permitted" No,
    // 1 gives "None" and Yes, and 2 or more takes the cluster branch with its peer and mismatch
    // rows.
    const uint8_t nodes = ctrlInfo_[1496];
    show::text(s, "Topology Type", nodes > 1 ? "Server Storage Cluster" : "None");
    if (nodes > 1) {
        // The domain id is the 16 bytes from 2004 written as lower-case hex, with 0xFF bytes
        // skipped as filler. For example 05 FF A3 followed by FF bytes gives "05a3". If all
        // sixteen are 0xFF the row is present with empty text.
        std::string domain;
        for (size_t i = 0; i < 16; ++i) {
            const uint8_t b = ctrlInfo_[2004 + i];
            if (b == 0xFF)
                continue;
            char t[4];
            // The explicit zero keeps two digits per byte, so 0x05 does not shrink to "5" and blur
            // the byte boundaries. Two digits and the terminator fit in t.
            std::snprintf(t, sizeof t, b < 0x10 ? "0%x" : "%x", b);
            domain += t;
        }
        show::text(s, "Domain Id", domain);
        // Bit 0 is tested first, so a peer with that bit clear is "Inactive" whatever bit 1 says.
        // Bit 1 only separates "Incompatible" from "Active".
        const char* peer = !infoBit(2000, 0) ? "Inactive" : infoBit(2000, 1) ? "Incompatible" : "Active";
        show::text(s, "Peer Controller Status", peer);
        show::number(s, "Maximum Controller Nodes", nodes);
        // Bits 0 and 1 of byte 2000 are absent here because they already feed the peer status
        // above.
        static const struct {
            size_t byte;
            unsigned bit;
            const char* text;
        } kReasons[] = {{2000, 2, "Hardware Incompatible"},
                        {2000, 3, "FW Level Mismatch"},
                        {2000, 4, "Controller Property Mismatch"},
                        {2000, 6, "Cluster is Passive"},
                        {2001, 0, "Security key mismatch between controllers"}};
        // Each reason gets its own object, so the repeated "Details" key cannot overwrite an
        // earlier reason. The final value is an array when a reason was found and the plain text
        // "None" otherwise, so a reader of the report must accept both forms.
        json::Array details;
        for (const auto& r : kReasons)
            if (infoBit(static_cast<uint16_t>(r.byte), static_cast<uint8_t>(r.bit))) {
                json::Object item;
                show::text(item, "Details", r.text);
                details.Insert(item);
            }
        if (details.Empty())
            show::text(s, "Incompatible Details", "None");
        else
            s["Incompatible Details"] = details;
    } else {
        show::text(s, "Cluster Permitted", show::yesNo(nodes != 0));
        show::text(s, "Cluster Active", show::yesNo(ctrlInfo_[1497] != 0));
    }
    modelDebug(3, "Exiting AdapterDataCvf::getShowClusterInfo retcode = %d", 0);
    return 0;
}

// ---- Scheduled Tasks

int AdapterDataCvf::getShowNextSchdTask(json::Object* section)
{
    modelDebug(3, "Entering AdapterDataCvf::getShowNextSchdTask");
    json::Object& s = *section;
    uint32_t oem = 0;
    int status = getOem(&oem);
    if (status != 0)
        return status;
    struct tm ccStart {};
    status = getCcSchedStartTime(&ccStart);
    if (status != 0)
        return status;
    // The schedule may be held in a short or a long layout. The short one wins when present, and
    // the same flag must choose the field offset below, since the interval sits at 108 in one and
    // 156 in the other.
    const bool ccShort = ccScheduleShort_ != nullptr;
    const uint8_t* cc = ccShort ? ccScheduleShort_ : ccSchedule_;
    if (cc == nullptr)
        return -1;
    const uint32_t ccEvery = le32(cc + (ccShort ? 108 : 156));
    show::text(s, "Consistency Check Reoccurrence", ccEvery == 0xFFFFFFFFu ? "Continuous" : show::hoursText(ccEvery));
    // Only a mode of 0 turns the launch time into "NA"; the nonzero start value keeps that result
    // for a mode really reported as 0.
    uint8_t mode = 0xFF;
    status = getCcSchedMode(&mode);
    if (status != 0)
        return status;
    char t[100];
    // struct tm counts months from 0 and years from 1900, so tm_mon 0 prints as 01 and tm_year 100
    // as 2000. Minutes and seconds are fixed zeros; only the hour is taken from the schedule.
    std::snprintf(t, sizeof t, "%02d/%02d/%02d, %02d:00:00", ccStart.tm_mon + 1, ccStart.tm_mday, ccStart.tm_year + 1900,
                  ccStart.tm_hour);
    show::text(s, "Next Consistency check launch", mode != 0 ? t : "NA");

    status = getPrProperties();
    if (status != 0)
        return status;
    const bool prShort = prPropertiesShort_ != nullptr;
    const uint8_t* pr = prShort ? prPropertiesShort_ : prProperties_;
    const struct tm prStart = show::firmwareLocalTime(le32(pr + (prShort ? 104 : 196)));
    // The signed view makes 0xFFFFFFFF compare as -1, "Continuous". Zero is "Unknown" here,
    // whereas the consistency check interval passes zero on to hoursText.
    const int32_t prEvery = static_cast<int32_t>(le32(pr + (prShort ? 108 : 200)));
    show::text(s, "Patrol Read Reoccurrence",
               prEvery == -1 ? "Continuous" : prEvery == 0 ? "Unknown" : show::hoursText(static_cast<uint32_t>(prEvery)));
    std::snprintf(t, sizeof t, "%02d/%02d/%02d, %02d:00:00", prStart.tm_mon + 1, prStart.tm_mday, prStart.tm_year + 1900,
                  prStart.tm_hour);
    show::text(s, "Next Patrol Read launch", t);

    // The defaults stand when the battery properties cannot be read, so a controller without them
    // still gets a complete task list.
    std::string learnEvery = "NA", nextLearn = "NA";
    if (getBBUProperties() == 0) {
        learnEvery = show::hoursText(le32(bbuProperties_ + 0));
        nextLearn = show::dateTimeText(show::firmwareLocalTime(le32(bbuProperties_ + 4)));
    }
    show::text(s, "Battery learn Reoccurrence", learnEvery);
    // OEM code 2 gets the learn interval but not the next learn time.
    if (oem != 2)
        show::text(s, "Next Battery Learn", nextLearn);
    // Codes start at 1 and the table at 0, so code 10 reads entry 9. The range test keeps 0 and 11
    // upwards from indexing outside the table.
    show::text(s, "OEMID", oem >= 1 && oem <= 10 ? kOemFirms[oem - 1] : "Unknown");
    modelDebug(3, "Exiting AdapterDataCvf::getShowNextSchdTask retCode = %d", 0);
    return 0;
}

} // namespace quovarn
