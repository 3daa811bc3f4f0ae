#pragma once
// The drive-operation status processor (CPID 18) of Corvane controllers:
// progress of rebuild, copyback, initialisation, erase, sanitize and
// patrol read, and the drive error counters, PHY error counters and SMART
// data of the selected drives.

#include "commands/vdpd/VdPdCommon.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class EnclSlotId;

// The 32-byte drive progress record (DCMD 0x02060000).
#pragma pack(push, 1)
struct KrPdOpProgress {
    std::uint16_t progress;     // 0: of 65535
    std::uint16_t timeValue;    // 2: seconds
};
struct KrPdProgress {
    std::uint8_t active;        // 0: bit 0 rebuild, 1 patrol read, 2 clear, 3 copyback, 4 erase, 6 sanitize
    std::uint8_t reserved1[3];  // 1
    KrPdOpProgress rebuild;     // 4: also copyback
    KrPdOpProgress patrolRead;  // 8
    KrPdOpProgress clear;       // 12: also erase and sanitize
    std::uint8_t paused;        // 16: the bits of active, sanitize excepted
    std::uint8_t reserved17[15];// 17
};
#pragma pack(pop)
static_assert(sizeof(KrPdProgress) == 32);
static_assert(offsetof(KrPdProgress, rebuild) == 4);
static_assert(offsetof(KrPdProgress, patrolRead) == 8);
static_assert(offsetof(KrPdProgress, clear) == 12);
static_assert(offsetof(KrPdProgress, paused) == 16);

class ShowDrvOpStatus : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    ShowDrvOpStatus() = default;
    ~ShowDrvOpStatus() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The estimate of a virtual drive's operation (the EPD view).
    static void formatEstimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, char* text,
                                        bool pointInTime);
    // The estimate of a drive's own operation, with point-in-time progress.
    static std::string driveTimeLeft(std::uint16_t progress, std::uint16_t timeValue);

    // The walks over a 512-byte PHY page or log; each stays inside it.
    static void walkSataCounters(const std::uint8_t* page, json::Object& counters);
    // false when the page is no protocol-specific port page.
    static bool walkSasPorts(const std::uint8_t* page, json::Object& row, json::Array& rows);
    static std::string phyLegend();

private:
    struct Run;
    int start(Run& run, CpController* controller, CmdObject* command);
    void emptySlotCounters(Run& run, ArrayList<EnclSlotId*>& slots);
    int slotCounter(std::uint16_t enclosure, std::uint8_t slot, std::uint32_t* count);
    void progressView(Run& run);
    void epdView(Run& run);
    void errorCounters(Run& run);
    bool phyCounters(Run& run);
    void smartData(Run& run);
    void finishMembers(Run& run);
};

} // namespace quovarn
