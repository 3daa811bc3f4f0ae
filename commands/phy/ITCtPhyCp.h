#pragma once
// /cN/pX show, show phyerrorcounters, show phyevents, set state, reset and
// compare linkspeed on an HBA (CPID 110): the PHY table over SAS IO unit
// page 0, SAS PHY page 0 and the SAS device pages, the SAS PHY and PCIe
// link error counters and events, the PHY enable flag of SAS IO unit page
// 1, the PHY resets of request 1/48 and the link rate test.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class ITCtPhyCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 110; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITCtPhyCp() = default;
    ~ITCtPhyCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // What the command is answered with on an HBA of the id type before any
    // request (a form the kind never serves: every PHY, a link speed set,
    // the PHY state and resets on the IR3 flavour); null when it runs.
    static const char* answerBeforeSending(const CmdObject& command, unsigned idType);

    // One (code, name) pair of an event name table; the table ends with a
    // pair without a name.
    struct EventName {
        std::uint8_t code;
        const char* name;
    };
    static const EventName kSasPhyEvents[];
    static const EventName kPcieLinkEvents[];

    // The text of a logical link rate code (the high nibble of
    // NegotiatedLinkRate).
    static std::string GetSASPhyLinkSpeed(std::uint8_t code);
    // The name of code in the table, or prefix + " #" + two hex digits.
    static std::string getEventName(const EventName* table, std::uint8_t code, const char* prefix);
    static std::string getErrorCounterLegend();

    // The pages one PHY row is built from: each null when not read, with
    // the bytes that may be read.
    struct PhyPages {
        const std::uint8_t* phy0 = nullptr; // SAS PHY page 0
        std::uint16_t phy0Bytes = 0;
        const std::uint8_t* own = nullptr;  // SAS device page 0 of handle PHY + 1
        std::uint16_t ownBytes = 0;
        const std::uint8_t* attached = nullptr; // SAS device page 0 of the attached handle
        std::uint16_t attachedBytes = 0;
    };
    // The 22 columns of a PHY table row into row (cleared first). The
    // collection's variant always formats "APhy" with "%2d" and shows
    // DeviceInfo AND 3 as "DTYPE".
    static void buildPhyInfoRow(json::Object& row, std::uint32_t phy, const std::string& linkSpeed, bool disabled,
                                const PhyPages& pages, bool allFormat, bool collection);
    // Whether a SAS PHY page 0 / SAS device page 0 holds the fields a row reads.
    static bool phyPage0Usable(const std::uint8_t* page, std::uint16_t bytes);
    static bool devicePage0Usable(const std::uint8_t* page, std::uint16_t bytes);
    // SAS PHY page 0, SAS device page 0 (0x20000000 OR handle); a page is
    // handed back only when its read succeeded and it holds the fields.
    static int readPhyPage0(int kind, std::uint32_t ctrlId, std::uint32_t phy, std::uint8_t** page,
                            std::uint16_t* bytes);
    static int readDevicePage0(int kind, std::uint32_t ctrlId, std::uint16_t handle, std::uint8_t** page,
                               std::uint16_t* bytes);

    int GetPhyLinkErrorStat(std::uint32_t phy);
    int GetPCIELinkErrorStat();
    int GetPhyLinkEventStat(std::uint32_t phy);
    int GetPCIELinkEventStat(std::uint32_t link);
    int SetPhyState(bool enable, std::uint32_t count, bool all, std::uint32_t phy, std::string& message);
    int PhyLinkReset(bool hard, std::uint32_t phy, std::string& message);
    int resetPhyEventCounters(std::uint32_t phy, std::string& message);

    void addPhyInfoRow(std::uint32_t phy, const std::string& linkSpeed, bool disabled, const PhyPages& pages,
                       bool allFormat);
    void addPhyErrorCounterRow(std::uint32_t phy, std::uint32_t invalidDword, std::uint32_t disparity,
                               std::uint32_t lossSync, std::uint32_t resetProblem);
    void addPcieLinkErrorRow(std::uint32_t link, std::uint32_t correctable, std::uint32_t nonFatal,
                             std::uint32_t fatal);
    void addPhyEventRow(std::uint32_t phy, const std::string& name, std::uint32_t info);
    void addLinkEventRow(std::uint32_t link, const std::string& name, std::uint32_t info);
    void addPhyStatusRow(std::uint32_t phy, int code, const std::string& message);
    void addLinkStatusRow(std::uint32_t link, int code, const std::string& message);
    void addPathStatusRow(const std::string& path, const std::string& message, int code);
    void addPhyOperationRow(int code, std::uint32_t phy, const std::string& operation, const std::string& message);
    void addLinkTestRow(std::uint32_t phy, bool passed);

private:
    int showPhys(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    int showErrorCounters(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    int showEvents(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    int setState(const std::string& value, const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    int reset(bool hard, bool errorLog, const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    int compare(int speed, const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count);
    // The shared end of the PHY show and the link test.
    int showEnd(int code, bool legend);
    // The own detailed status over the shared one, when it holds rows.
    void ownStatusOverShared();
    std::string phyPath(std::uint32_t phy) const;
    // The PHY's entry of SAS IO unit page 0; null beyond the page.
    const std::uint8_t* ioUnitEntry(std::uint32_t phy) const;

    json::Object statusRow_;
    json::Object tableRow_;
    json::Array ownStatus_;
    json::Array mainTable_;
    json::Array pcieErrorTable_;
    json::Array pcieEventTable_;
    json::Array sasEventTable_;
    std::uint32_t phyCounter_ = 0;

    hba::HbaIdentity hba_;
    std::uint8_t ctrlNumber_ = 0;
    const std::uint8_t* ioUnit0_ = nullptr;
    std::uint32_t ioUnit0Bytes_ = 0;
};

} // namespace quovarn
