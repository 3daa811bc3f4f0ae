#pragma once
// Finds the RAID controllers served by the Corvane kernel drivers: opens the
// two driver nodes (creating them from /proc/devices when missing or stale),
// builds the adapter map of their SCSI hosts and turns it into ids,
// hardware-RAID controllers first, each group in PCI order.

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "transport/controller/Detection.h"
#include "transport/controller/NumberingDoubt.h"

struct AdapterMapEntry {
    uint16_t host_no;
    uint16_t domain;
    uint16_t bus;
    uint8_t slot;
    uint8_t func;
};

constexpr int kMaxAdapters = 32;

class LinuxCtrlId;

class LinuxControllerExplorer : public ControllerExplorer {
public:
    static LinuxControllerExplorer* getInstance();

    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supported) override;
    ~LinuxControllerExplorer() override;

    int getCtrlCount();
    // Copies all 32 entries; -1 for a null output.
    int getHostMap(AdapterMapEntry* out);

    int openDriverNode(uint32_t idType);
    static int isKernelVersionAtLeast(int major, int minor);
    int cli_get_adapter_map();
    int getProcAdapterMap();
    static int comparePciAddress(const void* a, const void* b);

    int getHandle(uint32_t idType) const { return idType == 0 ? hDvr_ : hDvrSwr_; }

    // Why the last scan may have missed a controller of the drivers, or
    // placed one out of its PCI order, so that the numbers of the
    // controllers after the Corvane ones may differ from a run in which it
    // succeeds; empty when the scan was whole.
    const std::string& getEnumerationDoubt() const { return followingDoubt_; }

    // Where the last scan put each controller it listed (in the order of
    // its list) and the hosts it left out that may be the drivers', for the
    // numbering of every road; taken once.
    std::vector<NumberingDevice> takeNumberingDevices();

    // Before a command that may change the controller of the id (a Corvane
    // controller's, or an HBA's, which comes after all of them): every
    // answer of the last scan that its number rests on (the entries of
    // /proc/devices of its driver and those before it, the SCSI hosts
    // listed, the driver name and device link of every host that comes
    // before it, at discovery or as it reads now) read once more and
    // compared with what the scan read. Empty when each answers as it did
    // (a host listed or gone that sorts after it aside); otherwise what
    // answered differently, with subject naming it.
    std::string confirmNumbering(const ControllerId& named, std::string& subject) const;
    // Before a command that may change the Corvane controller of the id,
    // addressed by what it is rather than by its number (a command for
    // every controller): the answers that tell what it is (its driver's
    // entry in /proc/devices, its own SCSI host's driver name and device
    // link, or its PCI address in the driver's host map) read once more.
    // Empty when each answers as it did (and for an HBA's id); otherwise
    // what answered differently, with subject naming it.
    std::string confirmIdentity(const ControllerId& named, std::string& subject) const;

private:
    static bool readHostDevice(const std::string& hostDir, const std::string& hostName, AdapterMapEntry& entry,
                               std::string& why);
    static std::string pciDriverOf(const std::string& hostDir);
    static int classifyHost(const std::string& hostDir, const std::string& hostName, char* drvname, std::size_t size,
                            std::string& unknown);
    void noteUnclassified(const std::string& hostDir, const std::string& hostName, const std::string& why);
    void recordNumbering(ArrayList<ControllerId*>& ids);
    LinuxControllerExplorer();
    void closeNodes();
    // false when the map is full.
    bool store(uint32_t idType, const AdapterMapEntry& entry);
    bool driverPresent() const;
    // Notes why the scan may have missed a controller (placeOfType -1), or
    // why a controller of that id type may be out of its PCI order.
    void doubt(const std::string& why, int placeOfType = -1);
    // The controller of an entry whose driver node is not open: why.
    std::string nodeFailure(uint32_t idType) const;

    int hDvr_ = -1;
    int hDvrSwr_ = -1;
    uint32_t ctrlCount_ = 0;
    uint32_t idTypes_[kMaxAdapters] = {};
    // Why an entry's host cannot be addressed; empty when it can.
    std::string hostFailure_[kMaxAdapters];
    AdapterMapEntry map_[kMaxAdapters] = {};
    // What openDriverNode learnt of each node: the major listed, the errno
    // of the failed step.
    int majors_[2] = {0, 0};
    std::string nodeWhy_[2];
    std::string enumerationDoubt_;
    std::string placeDoubt_[2];
    // What the controllers after the Corvane ones may be moved by.
    std::string followingDoubt_;
    // SCSI hosts that may be the drivers' (their proc_name did not say).
    struct Unclassified {
        std::string why;
        bool placeKnown = false;
        AdapterMapEntry place{};
    };
    std::vector<Unclassified> unclassified_;
    std::vector<NumberingDevice> numbering_;
    // An answer of the scan that controller numbers rest on, as it read: the
    // numbers of the controllers that sort at or after its place depend on
    // it (all of them when the place is unknown), and those of every HBA.
    struct Answer {
        enum Kind { Devices, HostList, ProcName, DeviceLink, ProcHostList, BusDevFn } kind;
        std::string path;     // what is read (a driver name for Devices)
        std::string hostName; // the host's class entry (ProcName, DeviceLink)
        std::string text;     // as read, in the form reread gives
        std::string what;     // what it is, for a message
        bool placeKnown = false;
        uint32_t idType = 0;
        AdapterMapEntry place{};
    };
    void remember(Answer::Kind kind, std::string path, std::string text, std::string what,
                  const std::string& hostName = {}, const AdapterMapEntry* place = nullptr, uint32_t idType = 0);
    static std::string reread(const Answer& answer);
    static bool placesBefore(const Answer& answer, const ControllerId& named);
    static bool hostAfterNow(const std::string& hostDir, const std::string& hostName, const ControllerId& named);
    static bool staysAfter(const Answer& answer, const ControllerId& named);
    bool hostsDifferAfter(const Answer& list, const std::string& now, const ControllerId& named) const;
    static bool identifies(const Answer& answer, const LinuxCtrlId& id);
    // What an answer read again says against what it read at discovery;
    // subject names what answered.
    static std::string differing(const Answer& answer, const std::string& now, std::string& subject);
    std::vector<Answer> answers_;
};
