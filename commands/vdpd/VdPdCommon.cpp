#include "commands/vdpd/VdPdCommon.h"

#include "driver/CpController.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quovarn::vdpd {

bool has(const parser::OptionQuery& query, int token) { return query.getKeyValue(token, 0) != nullptr; }

int value(const parser::OptionQuery& query, int token, int n)
{
    const parser::KeyValue* option = query.getKeyValue(token, n);
    return option == nullptr ? 0 : parser::getKeyValueInt(option);
}

std::string driveName(int ctrl, std::uint16_t enclosure, std::uint8_t slot)
{
    char text[48];
    if (enclosure == 0xFFFF)
        std::snprintf(text, sizeof text, "/c%d/s%d", ctrl, slot);
    else
        std::snprintf(text, sizeof text, "/c%d/e%d/s%d", ctrl, enclosure, slot);
    return text;
}

std::string driveName(int ctrl, PhysicalDevice* pd)
{
    std::uint16_t enclosure = 0xFFFF;
    std::uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    return driveName(ctrl, enclosure, slot);
}

std::string estimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, bool pointInTime)
{
    // Single precision, as the firmware's own estimate is made.
    const float percent = static_cast<float>(progress) * 100.0f / 65535.0f;
    const float remaining = 100.0f - percent;
    float estimate = 0.0f;
    if (pointInTime)
        estimate = static_cast<float>(timeValue) * remaining;
    else if (percent > 0.0f)
        estimate = static_cast<float>(timeValue) / percent * remaining;
    // A tiny progress gives a quotient beyond any whole number of seconds:
    // keep it inside the range before it becomes one.
    const float limit = static_cast<float>(std::numeric_limits<std::int32_t>::max() - 127);
    if (!(estimate > 0.0f))
        estimate = 0.0f;
    else if (estimate > limit)
        estimate = limit;
    const std::int32_t seconds = static_cast<std::int32_t>(estimate);
    const std::int32_t minutes = seconds / 60;
    char text[128];
    if (seconds <= 59)
        std::snprintf(text, sizeof text, "%d Seconds", seconds);
    else if (minutes <= 59)
        std::snprintf(text, sizeof text, "%d Minutes", minutes);
    else if (minutes <= 1439)
        std::snprintf(text, sizeof text, "%d Hours %d Minutes", minutes / 60, minutes % 60);
    else
        std::snprintf(text, sizeof text, "%d Days %d Hours %d Minutes", minutes / 1440, (minutes % 1440) / 60,
                      (minutes % 1440) % 60);
    return text;
}

} // namespace quovarn::vdpd

namespace quovarn {

int DriveSelectionCp::runOnSelectedDrives(CpController* controller, CmdObject* command, const DriveStep& step,
                                          bool* resolved)
{
    ArrayList<PhysicalDevice*> drives(4);
    const int found = extractDriveList(controller, command, &drives, nullptr);
    *resolved = found == 0;
    if (found != 0)
        return static_cast<std::uint8_t>(found);
    std::uint8_t code = detailedStatus->Empty() ? 0 : 255;
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        noteFirstFailure(code, step(pd, vdpd::driveName(getCurrentCtrlNumber(), pd)));
    }
    return code;
}

bool DriveSelectionCp::openManager(CpController* controller, CmdObject* command, const char* noManager, int* result)
{
    if (command == nullptr) {
        *result = handleOuput(-1, "");
        return false;
    }
    currentRaidManager = RaidManager::getInstance(controller->getController());
    if (currentRaidManager == nullptr) {
        *result = handleOuput(-1, noManager);
        return false;
    }
    return true;
}

void DriveSelectionCp::resultRow(const std::string& name, int status, std::uint8_t* code)
{
    char text[256] = {};
    getFWErrorMsg(status, text);
    if (code != nullptr)
        noteFirstFailure(*code, status);
    crtDtldStatusForPd(name, status != 0 ? std::string(text) : std::string("-"), status);
}

int DriveSelectionCp::endRun(int code, bool resolved)
{
    if (resolved)
        return handleOuput(code, "");
    // The selection printed its document already; this adds nothing.
    handleOuput(code, "No drive found!");
    return code;
}

} // namespace quovarn
