#pragma once
// The MPI configuration pages of a simulated IOC. A page is named by its
// type (or, for type 0x0F, its extended type), its number and its page
// address; it has a version, an attribute (read-only, changeable,
// persistent) and three copies: current, default and NVRAM. The model
// builds the pages it holds the facts of (IOC page 0 from the PCI identity,
// manufacturing page 5 from the SAS address and the PHYs, IOC page 6 from
// the integrated-RAID limits); the description's "configPages" add others
// or change these (hex or named fields), and the state keeps every copy, so
// a write of one run shows in the next.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/record/FieldTable.h"

namespace quovarn::sim {

struct Hba;
struct HbaFault;

struct ConfigPage {
    uint8_t type = 0;      // 0x00-0x0E, or 0x0F: extended
    uint8_t extType = 0;   // the extended type (0 for a plain page)
    uint8_t number = 0;
    uint32_t address = 0;  // the page address (form and handle) the page answers
    uint8_t version = 0;
    uint8_t attribute = 0; // 0x00 read-only, 0x10 changeable, 0x20 persistent
    // The three copies, each the whole page (header included) of the same
    // length, a multiple of 4 bytes.
    std::vector<uint8_t> current;
    std::vector<uint8_t> defaults;
    std::vector<uint8_t> nvram;
    // Non-zero: every request for the page but the header is answered with
    // this IOC status and no data (a page the firmware refuses to give).
    uint16_t iocStatus = 0;
    // Built by the model (and only changed by the description's fields and
    // set); a page the description gives anew is not.
    bool model = false;

    bool extended() const { return type == 0x0F; }
    size_t length() const { return current.size(); }
};

// The pages of an IOC in the order they were made, with the two lookups a
// CONFIG request needs: the page of an exact name, and the pages of one
// type and number (a get-next walk looks at those only). A request names
// its page, so a lookup that went over every page made a command's cost
// grow with the square of the devices. The lookups are built at the first
// request and kept while pages are only added; a page removed (or the
// list replaced or copied) drops them. A page's name (type, extended
// type, number, address) is never changed in place: a page of another name
// is removed and added.
class ConfigPageList {
public:
    using iterator = std::vector<ConfigPage>::iterator;
    using const_iterator = std::vector<ConfigPage>::const_iterator;

    ConfigPageList() = default;
    ConfigPageList(const ConfigPageList& o) : pages_(o.pages_) {}
    ConfigPageList(ConfigPageList&& o) noexcept : pages_(std::move(o.pages_)) { o.forget(); }
    ConfigPageList& operator=(const ConfigPageList& o);
    ConfigPageList& operator=(ConfigPageList&& o) noexcept;

    iterator begin() { return pages_.begin(); }
    iterator end() { return pages_.end(); }
    const_iterator begin() const { return pages_.begin(); }
    const_iterator end() const { return pages_.end(); }
    size_t size() const { return pages_.size(); }
    bool empty() const { return pages_.empty(); }
    ConfigPage* data() { return pages_.data(); }
    const ConfigPage* data() const { return pages_.data(); }
    ConfigPage& operator[](size_t i) { return pages_[i]; }
    const ConfigPage& operator[](size_t i) const { return pages_[i]; }

    void push_back(ConfigPage p);
    iterator erase(const_iterator at);
    iterator erase(const_iterator first, const_iterator last);
    void clear();

    // The first page of that name; null when there is none.
    ConfigPage* find(uint8_t type, uint8_t extType, uint8_t number, uint32_t address);
    // The positions of the pages of that type and number, in list order.
    const std::vector<uint32_t>& ofKind(uint8_t type, uint8_t extType, uint8_t number);

private:
    void index();
    void add(size_t position);
    void forget();

    std::vector<ConfigPage> pages_;
    bool indexed_ = false;
    std::unordered_map<uint64_t, uint32_t> byName_;
    std::unordered_map<uint32_t, std::vector<uint32_t>> byKind_;
};

// The named fields of a page whose layout the model knows, and the length
// of such a page when a description entry gives neither data nor length.
struct PageLayout {
    uint8_t type;
    uint8_t extType;
    uint8_t number;
    size_t size;
    const FieldDef* fields;
    size_t count;
};

// A page the model builds from its facts: its three copies the body (the
// header is stamped over its first bytes).
ConfigPage makeModelPage(uint8_t type, uint8_t extType, uint8_t number, uint32_t address, uint8_t version,
                         std::vector<uint8_t> body, uint8_t attribute = 0x00);
// ModelPages.cpp: the pages of the board, the PHYs, the lanes and the
// attached devices; the layouts of those pages; and the SAS PHY page 1 of a
// PHY written again after its counters changed.
void buildBoardAndTopologyPages(Hba& h);
const PageLayout* modelPageLayout(uint8_t type, uint8_t extType, uint8_t number);
// PortMappingPages.cpp: SAS port page 0 per port, SAS device page 1 per
// device and the driver-mapping entries of the description; their count.
void buildPortAndMappingPages(Hba& h);
size_t driverMappingEntries(const Hba& h);
// UtilityPages.cpp: manufacturing page 11, BIOS page 2, IOC page 8 and the
// SAS and PCIe IO unit pages 250 of the model, and their layouts.
void buildUtilityPages(Hba& h);
const PageLayout* utilityPageLayout(uint8_t type, uint8_t extType, uint8_t number);
// The counters of IO unit page 250 of the extended type (SAS 0x10, PCIe
// 0x1B) zeroed in every copy, the valid-counter flags kept; false when
// nothing changed (no such page, or all were zero).
bool clearEventCounters(Hba& h, uint8_t extType);
void refreshPhyCounters(Hba& h, size_t phy);
// After a device came back or a link changed: the SAS IO unit page 0, the
// SAS PHY pages 0 and the device and expander pages built anew.
void refreshTopologyPages(Hba& h);
// The bytes of a page that a host's write may change (for pages whose
// layout says so); false: the whole page.
bool writableBytes(const ConfigPage& p, std::vector<bool>& mask);
// After a host's write of a page: the model follows what the page says (a
// PHY disabled or enabled in SAS IO unit page 1), its other pages built anew.
void pageWritten(Hba& h, uint8_t type, uint8_t extType, uint8_t number);

// The pages of an HBA: the model's, then the description's entries over
// them. Throws std::invalid_argument for a mistaken entry.
void loadConfigPages(Hba& h, const nlohmann::json& entries);
// Every page with its three copies, as loadConfigPages reads them back.
nlohmann::json configPagesJson(const Hba& h);
// A hard reset: every current copy becomes its NVRAM copy.
void resetConfigPages(Hba& h);

// Whether a fault's page conditions (type, extended type, number, action)
// hold for a CONFIG request frame.
bool configFaultMatches(const HbaFault& f, const std::vector<uint8_t>& frame);
// What the trace line of a CONFIG request tells about it: action, page
// type and number, extended type, page address and length.
std::string describeConfigRequest(const std::vector<uint8_t>& frame);

} // namespace quovarn::sim
