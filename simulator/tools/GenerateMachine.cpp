// quovarn-sim-machine: writes a machine description of a size chosen on the
// command line, for measuring the tool on machines larger than the bundled
// one.
//
//   quovarn-sim-machine [--flavour IT|IR3] [--hbas N] [--drives D] [--output FILE]
//   quovarn-sim-machine --corvane [--drives D] [--output FILE]
//
// HBA machines: N HBAs of the flavour, each with D drives in SES enclosures
// of 48 bays, each enclosure an expander with its SEP, the expanders
// cascaded: the first on the HBA's PHYs 0-3, each further one on the four
// PHYs of the one before. One bay in thirty of an IT HBA (at most eight)
// holds an NVMe drive on the HBA's PCIe lanes 8-15; the other bays hold SAS
// and SATA drives (every fourth one SATA) on the expanders' PHYs. An IR3 HBA holds a RAID 1 of its first two drives,
// a RAID 0 of the next four and a hot spare.
//
// Corvane machines: one controller of D drives in enclosures of 48 bays
// behind cascaded expanders, three quarters of them in RAID 5 volumes of
// eight drives (at most 64), two hot spares, the rest unconfigured.
//
// The output is deterministic: the same arguments write the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kBays = 48;            // bays of an enclosure
constexpr int kUplinks = 4;          // PHYs of a wide link between expanders
constexpr int kMaxNvme = 8;          // NVMe drives on lanes 8-15
// Lanes below this one are written as empty entries, so that an NVMe drive's place in the list is
// its lane number.
constexpr int kNvmeFirstLane = 8;

// The defaults make one IT HBA with 240 drives, written to standard output because output is
// empty. With corvane set, ir3 and hbas have no effect.
struct Options {
    bool corvane = false;
    bool ir3 = false;
    int hbas = 1;
    int drives = 240;
    std::string output;
};

std::string hex(uint64_t v, int digits = 16)
{
    // Room for the prefix, 16 digits and the terminator. digits is a minimum without the prefix,
    // so the default gives 18 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}

// Pads to at least five digits: "QVS" and 10003 give QVS10003, "QVH" and 2 give QVH00002.
std::string numbered(const char* prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}

// The SES content of an enclosure of kBays bays: every bay's element, two
// power supplies, three fans, two sensors, an alarm and the ESC.
Json sesContent(uint64_t logicalId, int filled)
{
    Json slots = Json::array();
    // The first byte of an element is its SES status: 01h is OK and 05h is not installed. Bays
    // fill from 0 without holes, and a bay with an NVMe drive counts as filled.
    for (int b = 0; b < kBays; ++b)
        slots.push_back(b < filled ? "01000000" : "05000000");
    return {{"logicalId", hex(logicalId)},
            {"vendor", "QVNSIM"},
            {"product", "SimBay 48"},
            {"revision", "0100"},
            {"types",
             Json::array({{{"type", 23}, {"text", "Drive Slots"}, {"elements", slots}},
                          {{"type", 2}, {"text", "Power Supply"}, {"elements", {"01000020", "01000020"}}},
                          {{"type", 3}, {"text", "Cooling"}, {"elements", {"01000A23", "01000A23", "01000B23"}}},
                          {{"type", 4},
                           {"text", "Temperature"},
                           {"overall", "01000000"},
                           {"elements", {"01002E00", "01003100"}}},
                          {{"type", 6}, {"elements", {"01000000"}}},
                          {{"type", 7}, {"text", "ESC"}, {"elements", {"01000000"}}}})}};
}

Json hostMembers()
{
    return {{"nodename", "qvsim"},          {"release", "5.14.0-sim"},   {"version", "#1 SMP PREEMPT_DYNAMIC"},
            {"machine", "x86_64"},          {"driverVersion", "07.727.03.00"}, {"supportDeviceChange", 1},
            {"ipv4", "192.0.2.10"}};
}

// ---- HBAs ----------------------------------------------------------------

struct HbaPlan {
    int index = 0;      // position among the HBAs
    bool ir3 = false;
    int drives = 0;     // in the bays, bay d of enclosure d / kBays
    int enclosures = 0; // of kBays bays, one expander each
    uint64_t address = 0;
};

HbaPlan planHba(int index, bool ir3, int drives)
{
    // Enclosures are rounded up: 48 drives need one, 49 need two and 240 need five; without drives
    // there is none. The HBAs' addresses lie 1000h apart, which leaves room for the expander, SEP
    // and enclosure ids that are counted up from them.
    HbaPlan p;
    p.index = index;
    p.ir3 = ir3;
    p.drives = drives;
    p.enclosures = (drives + kBays - 1) / kBays;
    p.address = 0x5fffff1000e00000ull + (static_cast<uint64_t>(index) << 12);
    return p;
}

// The NVMe drive a bay holds (one bay in thirty, at most kMaxNvme of an IT
// HBA), else -1: the bay's drive is on a SAS expander PHY.
int nvmeOf(const HbaPlan& p, int d)
{
    // Drive 29 is NVMe 0, drive 59 is NVMe 1 and drive 239 is NVMe 7. Drive 269 would be number 8,
    // past the limit, and is a SAS or SATA drive instead.
    if (p.ir3 || d % 30 != 29 || d / 30 >= kMaxNvme)
        return -1;
    return d / 30;
}
// Must give the same number as counting the drives nvmeOf accepts, because the lanes are written
// from this count and the NVMe devices from nvmeOf. 59 drives give 1 in both, 60 give 2.
int nvmeCount(const HbaPlan& p) { return p.ir3 ? 0 : std::min(kMaxNvme, p.drives / 30); }

// An enclosure takes a step of four ids and uses three: expander, SEP and logical id. Enclosure 1
// has 104h, 105h and 106h past the HBA's address, so the three never meet.
uint64_t expanderAddress(const HbaPlan& p, int e) { return p.address + 0x100 + 4 * e; }
uint64_t sepAddress(const HbaPlan& p, int e) { return p.address + 0x101 + 4 * e; }
uint64_t enclosureLogicalId(const HbaPlan& p, int e) { return p.address + 0x102 + 4 * e; }
uint64_t driveAddress(const HbaPlan& p, int d)
{
    // The drive number starts at bit 4 and the HBA's index at bit 24. With at most 1000 drives the
    // number stays far below the index, so addresses are distinct across HBAs.
    return 0x5000c5a000000000ull + (static_cast<uint64_t>(p.index) << 24) + (static_cast<uint64_t>(d) << 4);
}
uint64_t nvmeWwid(const HbaPlan& p, int n)
{
    return 0x0025385a71000000ull + (static_cast<uint64_t>(p.index) << 12) + static_cast<uint64_t>(n);
}
// Looks only at the number. Drives 59 and 119 also match but are NVMe, so callers ask nvmeOf
// first.
bool isSata(int d) { return d % 4 == 3; }

// An expander's PHYs: the uplink, the bays, the downlink to the next
// expander, the SEP on the last (virtual) PHY.
int expanderPhys() { return kUplinks + kBays + kUplinks + 1; }

// Lists what is attached to the 57 PHYs of an expander: 0-3 lead up, 4-51 to the bays, 52-55 down
// to the next expander and 56 to the SEP. A PHY with nothing attached is left out of the list.
Json expanderEntry(const HbaPlan& p, int e)
{
    // The first expander hangs on the HBA's PHYs 0-3, a later one on PHYs 52-55 of the expander
    // before it.
    const uint64_t up = e == 0 ? p.address : expanderAddress(p, e - 1);
    const int upFirst = e == 0 ? 0 : kUplinks + kBays; // the upstream side's PHYs
    Json attached = Json::array();
    for (int k = 0; k < kUplinks; ++k)
        attached.push_back({{"phy", k}, {"sasAddress", hex(up)}, {"attachedPhy", upFirst + k}});
    const int first = e * kBays;
    // Stops at the last drive, so the last enclosure may be partly filled. An NVMe bay keeps its
    // PHY number but gets no entry, as its drive is reached over PCIe.
    for (int b = 0; b < kBays && first + b < p.drives; ++b)
        if (nvmeOf(p, first + b) < 0)
            attached.push_back({{"phy", kUplinks + b}, {"sasAddress", hex(driveAddress(p, first + b))}});
    // The other end of the next expander's uplink: PHY 52 here meets PHY 0 there. Both entries
    // describe the same link, so a change to the PHY layout has to reach both.
    if (e + 1 < p.enclosures)
        for (int k = 0; k < kUplinks; ++k)
            attached.push_back(
                {{"phy", kUplinks + kBays + k}, {"sasAddress", hex(expanderAddress(p, e + 1))}, {"attachedPhy", k}});
    attached.push_back({{"phy", expanderPhys() - 1}, {"sasAddress", hex(sepAddress(p, e))}});
    return {{"sasAddress", hex(expanderAddress(p, e))},
            {"deviceInfo", "0x00000102"},
            {"enclosure", e + 2},
            {"expander", {{"phys", expanderPhys()}, {"attached", attached}}}};
}

Json sasDriveEntry(const HbaPlan& p, int d)
{
    // Type, names, size and deviceInfo all follow from this one choice, so they cannot disagree
    // within an entry.
    const bool sata = isSata(d);
    Json drive = sata ? Json{{"vendor", "ATA"},
                             {"product", "SIMSATA SSD 960G"},
                             {"revision", "0003"},
                             {"serial", numbered("QVS", p.index * 10000 + d)},
                             {"rawBlocks", 1875385008ull},
                             {"media", "SSD"},
                             {"interface", "SATA"}}
                      : Json{{"vendor", "QVNSIM"},
                             {"product", "SIMSAS HDD 4T"},
                             {"revision", "0002"},
                             {"serial", numbered("QVH", p.index * 10000 + d)},
                             {"rawBlocks", 7814037168ull},
                             {"media", "HDD"},
                             {"rotationRate", 7200}};
    // The bay follows from the drive number: drive 50 is in slot 2 of enclosure handle 3. Its
    // serial adds 10000 per HBA, so on HBA 1 it ends in 10050.
    return {{"sasAddress", hex(driveAddress(p, d))},
            {"deviceInfo", sata ? "0x00000081" : "0x00000401"},
            {"enclosure", d / kBays + 2},
            {"slot", d % kBays},
            {"drive", drive}};
}

Json nvmeEntry(const HbaPlan& p, int d)
{
    // WWID and serial count NVMe drives, while enclosure and slot count bays: drive 59 of HBA 0
    // has serial QVN00001 and sits in slot 11 of handle 3. d must be a drive that nvmeOf accepts,
    // since -1 would run into both numbers.
    const int k = nvmeOf(p, d);
    return {{"wwid", hex(nvmeWwid(p, k))},
            {"deviceInfo", "0x00000013"},
            {"enclosure", d / kBays + 2},
            {"slot", d % kBays},
            {"fields", {{"SupportedLinkRates", "0x0F"}, {"MaxPortWidth", 4}, {"NegotiatedPortWidth", 4}}},
            {"drive",
             {{"vendor", "NVMe"},
              {"product", "SIMNVME 1.6T"},
              {"revision", "0004"},
              {"serial", numbered("QVN", p.index * 10000 + k)},
              {"rawBlocks", 3125627568ull},
              {"media", "SSD"},
              {"interface", "NVMe"}}}};
}

Json sepEntry(const HbaPlan& p, int e)
{
    // The address is the one on the expander's last PHY and in the enclosure's "sep", which is how
    // the three entries refer to one another. Device type 13 is the SCSI type of an enclosure
    // services device.
    return {{"sasAddress", hex(sepAddress(p, e))},
            {"deviceInfo", "0x00004401"},
            {"enclosure", e + 2},
            {"slot", 0},
            {"fields", {{"ConnectorName", "C0.0"}}},
            {"drive",
             {{"vendor", "QVNSIM"},
              {"product", "SimBay 48 SEP"},
              {"revision", "0100"},
              {"deviceType", 13},
              {"boardVersion", "33b96b3801000000010200000500030c"}}}};
}

Json hbaEnclosures(const HbaPlan& p)
{
    Json list = Json::array();
    // Handle 1 is the HBA's own enclosure, so those with bays begin at 2. Expander, SEP and drive
    // entries work out e + 2 for themselves and must change along with this.
    list.push_back({{"handle", 1}, {"logicalId", hex(p.address)}, {"managementType", 0}, {"numSlots", 16}});
    for (int e = 0; e < p.enclosures; ++e) {
        // With 50 drives the first enclosure has 48 filled bays and the second 2. The rounding in
        // planHba ensures at least one in each.
        const int filled = std::min(kBays, p.drives - e * kBays);
        list.push_back({{"handle", e + 2},
                        {"logicalId", hex(enclosureLogicalId(p, e))},
                        {"managementType", 4},
                        {"sep", hex(sepAddress(p, e))},
                        {"numSlots", kBays},
                        {"level", e + 1},
                        {"flags", "0x0014"},
                        {"ses", sesContent(enclosureLogicalId(p, e), filled)}});
    }
    return list;
}

Json connectors(bool ir3)
{
    Json c = Json::array();
    // Four PHYs per connector: four connectors cover the 16 PHYs of an IT HBA and two the 8 of an
    // IR3 HBA, matching "phys" in hba().
    const int count = ir3 ? 2 : 4;
    const int width = ir3 ? 4 : 4;
    for (int k = 0; k < count; ++k) {
        Json phys = Json::array();
        for (int i = 0; i < width; ++i)
            phys.push_back(k * width + i);
        const std::string range =
            " (" + std::to_string(k * width) + "-" + std::to_string(k * width + width - 1) + ")";
        // IT connectors are named in pairs and IR3 ones singly. The third IT connector, k = 2,
        // becomes "C1.0 (8-11)", while the second IR3 one is "C1 (4-7)".
        const std::string name = ir3 ? "C" + std::to_string(k) : "C" + std::to_string(k / 2) + "." + std::to_string(k % 2);
        c.push_back({{"name", name + range}, {"location", "internal"}, {"receptacleId", k + 1}, {"phys", phys}});
    }
    return c;
}

// Handles enough for every device: the PHYs and lanes first, then one per
// drive, expander and SEP.
int maxDevHandle(const HbaPlan& p)
{
    // The default 240 drives in five enclosures need 290, so 1024 is enough. 1000 drives in 21
    // enclosures need 1082, which doubles the limit to 2048.
    const int needed = 16 + 16 + p.drives + 2 * p.enclosures + 8;
    int handles = 1024;
    while (handles < needed)
        handles *= 2;
    return handles;
}

Json ir3Raid(const HbaPlan& p)
{
    Json disks = Json::array();
    // Drives 0 and 1 belong to the mirror, 2 to 5 to the stripe, and 6 is the spare, which alone
    // gets a pool and a different state. Fewer drives simply shorten the list.
    for (int d = 0; d < 7 && d < p.drives; ++d) {
        Json disk = {{"number", d}, {"sasAddress", hex(driveAddress(p, d))}, {"state", d == 6 ? 4 : 7}};
        if (d == 6)
            disk["hotSparePool"] = 1;
        disks.push_back(disk);
    }
    Json volumes = Json::array();
    // A volume is written only when all its members exist: five drives give the mirror alone, and
    // one drive gives none. Its members are the numbers given in the disk list above.
    if (p.drives >= 2)
        volumes.push_back({{"type", 2},
                           {"state", 5},
                           {"statusFlags", "0x00000001"},
                           {"settings", "0x0002"},
                           {"name", "SimMirror"},
                           {"wwid", hex(0x6f5c100000000001ull + (static_cast<uint64_t>(p.index) << 16))},
                           {"members", {0, 1}},
                           {"mbr", Json::array({{{"status", "0x80"}, {"type", "0x83"}, {"start", 2048}, {"sectors", 1048576}}})}});
    if (p.drives >= 6)
        volumes.push_back({{"type", 0},
                           {"state", 5},
                           {"statusFlags", "0x00000001"},
                           {"name", "SimStripe"},
                           {"wwid", hex(0x6f5c100000000002ull + (static_cast<uint64_t>(p.index) << 16))},
                           {"members", {2, 3, 4, 5}}});
    return {{"configNum", 1}, {"physDisks", disks}, {"volumes", volumes}};
}

Json hba(const HbaPlan& p)
{
    const int n = p.index;
    char pci[16];
    // The HBAs get a bus each from 41h on. Sixteen of them, the most the command line allows, end
    // at 50h and keep to two digits.
    std::snprintf(pci, sizeof pci, "0000:%02x:00.0", 0x41 + n);
    Json sasPhys = Json::array();
    // Only the first expander is attached to the HBA itself; the others are reached through it.
    // With no drives there are no expanders and the list stays empty.
    if (p.enclosures > 0)
        for (int k = 0; k < kUplinks; ++k)
            sasPhys.push_back({{"attached", hex(expanderAddress(p, 0))}, {"port", 0}, {"attachedPhy", k}});
    Json devices = Json::array();
    for (int e = 0; e < p.enclosures; ++e)
        devices.push_back(expanderEntry(p, e));
    // A second loop instead of one shared with the expanders, so that all expanders come before
    // the SEPs and those before the drives.
    for (int e = 0; e < p.enclosures; ++e)
        devices.push_back(sepEntry(p, e));
    Json nvme = Json::array();
    // A bay's drive goes to exactly one of the two lists: over the expander into devices, or over
    // PCIe into nvme.
    for (int d = 0; d < p.drives; ++d) {
        if (nvmeOf(p, d) < 0)
            devices.push_back(sasDriveEntry(p, d));
        else
            nvme.push_back(nvmeEntry(p, d));
    }
    // Members that differ by flavour are chosen in place; those only one flavour has are added
    // further down. The tracer number drops the first of the five digits numbered() gives, so HBA
    // 3 ends in 0003.
    Json h = {{"flavour", p.ir3 ? "IR3" : "IT"},
              {"ioc", n},
              {"hostNo", 2 + n},
              {"pci", pci},
              {"vendorId", "0x1F5C"},
              {"deviceId", p.ir3 ? "0x0097" : "0x00E6"},
              {"subsystemVendorId", "0x1F5C"},
              {"subsystemId", p.ir3 ? "0x3090" : "0x4116"},
              {"revision", 0},
              {"pcie", {{"maxSpeed", 4}, {"maxWidth", 8}, {"speed", 4}, {"width", 8}}},
              {"firmware", "24.00.00.00"},
              {"bios", "10.00.00.00"},
              {"sasAddress", hex(p.address)},
              {"phys", p.ir3 ? 8 : 16},
              {"portType", "0x30"},
              {"boardName", p.ir3 ? "SIM-HBA-8i IR" : "SIM-HBA-16i IT"},
              {"boardAssembly", p.ir3 ? "SIMASM-2308-B01" : "SIMASM-2416-A02"},
              {"tracerNumber", std::string(p.ir3 ? "SIMHBA3IR" : "SIMHBA2IT") + numbered("", n).substr(1)},
              {"nvdataDefault", "05.01.02.03"},
              {"nvdataPersistent", "05.01.02.03"},
              {"enclosureName", p.ir3 ? "SIM-HBA-8i" : "SIM-HBA-16i"},
              {"connectors", connectors(p.ir3)}};
    if (!p.ir3) {
        h["pcieSupport"] = true;
        h["lanes"] = 16;
        h["boardMicrocontroller"] = {{"partNumber", "0204010300000102"}, {"version", "0000000000010002"}};
    }
    Json pages = Json::array(
        {{{"type", 0},
          {"number", 7},
          {"fields", {{"IOCTemperature", 52}, {"IOCTemperatureUnits", 2}, {"BoardTemperature", 38}, {"BoardTemperatureUnits", 2}}}}});
    if (p.ir3) {
        pages.push_back({{"type", 9},
                         {"number", 4},
                         {"fields",
                          {{"ResyncRate", 30},
                           {"CoercionMode", 1},
                           {"RAID1VolumeSettings", "0x4"},
                           {"RAID10VolumeSettings", "0x4"},
                           {"MaxHotSpares", 2},
                           {"MaxPhysDisksPerVol", 8},
                           {"MaxPhysDisks", 16},
                           {"MaxVolumes", 2}}}});
        pages.push_back({{"type", 9}, {"number", 10}, {"fields", {{"FlagsValid", 1}, {"TreatRAID1EAsRAID10", 1}, {"PISupported", 0}}}});
    }
    h["configPages"] = pages;
    // Serves as the limit for both handles and targets, so the two stay equal as the machine
    // grows.
    const int handles = maxDevHandle(p);
    h["iocFacts"] = {{"MsgVersion", "0x0206"},
                     {"HeaderVersion", "0x2A00"},
                     {"IOCCapabilities", p.ir3 ? "0x00001000" : "0x00000038"},
                     {"RequestCredit", 1024},
                     {"MaxChainDepth", 128},
                     {"IOCRequestFrameSize", 32},
                     {"ReplyFrameSize", 32},
                     {"MaxDevHandle", handles},
                     {"MaxTargets", handles},
                     {"MaxSasExpanders", 128},
                     {"MaxEnclosures", 128},
                     {"MaxVolumes", p.ir3 ? 2 : 0}};
    h["sasPhys"] = sasPhys;
    if (!p.ir3) {
        Json lanes = Json::array();
        // Lanes 0-7 are empty objects and NVMe k is on lane 8 + k: 90 drives have three NVMe
        // drives and give 11 entries. The list ends at the last drive, even though "lanes" says
        // 16.
        for (int l = 0; l < kNvmeFirstLane + nvmeCount(p); ++l)
            lanes.push_back(l >= kNvmeFirstLane ? Json{{"attached", hex(nvmeWwid(p, l - kNvmeFirstLane))}}
                                                : Json::object());
        h["pcieLanes"] = lanes;
    }
    h["enclosures"] = hbaEnclosures(p);
    h["sasDevices"] = devices;
    // nvme is empty for an IR3 HBA, because nvmeOf turns down all its drives, so leaving it out
    // loses nothing.
    if (!p.ir3) {
        h["pcieDevices"] = nvme;
    } else {
        h["raid"] = ir3Raid(p);
    }
    return h;
}

Json hbaMachine(const Options& o)
{
    Json hbas = Json::array();
    // The drive count is per HBA, not shared out: two HBAs with 240 drives make 480.
    for (int n = 0; n < o.hbas; ++n)
        hbas.push_back(hba(planHba(n, o.ir3, o.drives)));
    // The clock is a constant and not the time of the run, otherwise two runs with the same
    // arguments would differ.
    return {{"host", hostMembers()},
            {"clock", {{"now", 1767225600}}},
            {"mpt3sas", {{"version", "43.100.00.00"}}},
            {"hbas", hbas}};
}

// ---- Corvane -------------------------------------------------------------

constexpr int kCvfRaidDrives = 8; // drives of a RAID 5 volume
constexpr int kCvfMaxLds = 64;
constexpr uint64_t kCvfAddress = 0x5fffff1000a0b000ull;

// Enclosure device ids count down from 252, drive ids up from 0 past them.
int cvfEnclosureId(int e) { return 252 - e; }

int cvfDriveId(int d, int enclosures)
{
    // Ids 252 - enclosures + 1 .. 252 belong to the enclosures.
    const int low = 252 - enclosures + 1;
    // Five enclosures hold ids 248 to 252, so drive 247 keeps its number and drive 248 becomes
    // 253. Below that point id and number are equal, which hides a forgotten conversion on small
    // machines.
    return d < low ? d : d + enclosures;
}

Json cvfMachine(const Options& o)
{
    const int drives = o.drives;
    // Unlike an HBA, the controller has at least one enclosure even without drives; it then has no
    // filled bay.
    const int enclosures = std::max(1, (drives + kBays - 1) / kBays);
    // 240 drives: three quarters are 180, which makes 22 volumes of eight or 176 drives, then two
    // spares and 62 unconfigured. With 1000 drives the limit of 64 volumes applies, and 512 drives
    // are in use.
    const int lds = std::min(kCvfMaxLds, drives * 3 / 4 / kCvfRaidDrives);
    // Volumes take at most three quarters of the drives, so the difference is never negative. A
    // single drive makes no volume and becomes a spare.
    const int spares = std::min(2, drives - lds * kCvfRaidDrives);
    Json encs = Json::array();
    Json expanders = Json::array();
    for (int e = 0; e < enclosures; ++e) {
        const uint64_t expander = kCvfAddress + 0x100 + 4 * e;
        const uint64_t logicalId = kCvfAddress + 0x102 + 4 * e;
        // The lower bound matters when there are no drives, the upper one for all enclosures
        // before the last.
        const int filled = std::max(0, std::min(kBays, drives - e * kBays));
        encs.push_back({{"deviceId", cvfEnclosureId(e)},
                        {"index", e + 1},
                        {"slots", kBays},
                        {"position", e + 1},
                        {"vendor", "QVNSIM"},
                        {"product", "SimBay 48"},
                        {"revision", "0100"},
                        {"sasAddress", hex(kCvfAddress + 0x101 + 4 * e)},
                        {"serial", "QVB" + std::to_string(cvfEnclosureId(e)) + "A"},
                        {"psocBlock", "33b96b3801000000030002010700040001"},
                        {"ses", sesContent(logicalId, filled)}});
        Json links = Json::array();
        // The first expander names the controller's PHYs, the later ones PHYs 52-55 of the
        // expander before. The downlinks below state the same links from the other side, so the
        // two must agree.
        for (int k = 0; k < kUplinks; ++k)
            links.push_back(e == 0 ? Json{{"phy", k}, {"controllerPhy", k}}
                                   : Json{{"phy", k},
                                          {"expander", hex(kCvfAddress + 0x100 + 4 * (e - 1))},
                                          {"remotePhy", kUplinks + kBays + k}});
        // Drives are named by device id here, and likewise in the array members, the drive list
        // and the spares. All go through cvfDriveId with the same enclosure count, or the
        // references would miss.
        for (int b = 0; b < filled; ++b)
            links.push_back({{"phy", kUplinks + b}, {"drive", cvfDriveId(e * kBays + b, enclosures)}});
        if (e + 1 < enclosures)
            for (int k = 0; k < kUplinks; ++k)
                links.push_back({{"phy", kUplinks + kBays + k},
                                 {"expander", hex(kCvfAddress + 0x100 + 4 * (e + 1))},
                                 {"remotePhy", k}});
        // The SEP is named by its enclosure's device id, on the same last PHY as behind an HBA.
        links.push_back({{"phy", expanderPhys() - 1}, {"enclosure", cvfEnclosureId(e)}});
        expanders.push_back({{"sasAddress", hex(expander)},
                             {"logicalId", hex(logicalId)},
                             {"phys", expanderPhys()},
                             {"zoning", false},
                             {"port", 0},
                             {"links", links}});
    }
    Json driveList = Json::array();
    Json arrays = Json::array();
    Json ldList = Json::array();
    Json spareList = Json::array();
    for (int a = 0; a < lds; ++a) {
        Json members = Json::array();
        // Arrays take the drives in order, eight at a time: array 2 holds drives 16 to 23. The
        // state given to the drives further down relies on this order.
        for (int m = 0; m < kCvfRaidDrives; ++m)
            members.push_back({{"deviceId", cvfDriveId(a * kCvfRaidDrives + m, enclosures)}, {"sequence", 1}});
        arrays.push_back({{"ref", a}, {"blocksPerDrive", 2097152000ull}, {"members", members}});
        // One volume per array, with the same number as target id and array reference. The span
        // counts seven of the eight drives, 14680064000 blocks, as RAID 5 uses one drive's worth
        // for parity.
        ldList.push_back({{"targetId", a},
                          {"sequence", 1},
                          {"name", "vol" + std::to_string(a)},
                          {"raidLevel", 5},
                          {"raidQualifier", 3},
                          {"stripeCode", 7},
                          {"drivesPerSpan", kCvfRaidDrives},
                          {"spans", Json::array({{{"startBlock", 0}, {"blocks", 2097152000ull * (kCvfRaidDrives - 1)}, {"arrayRef", a}}})},
                          {"state", 3},
                          {"defaultCache", 5},
                          {"currentCache", 5}});
    }
    for (int d = 0; d < drives; ++d) {
        const int id = cvfDriveId(d, enclosures);
        const bool sata = d % 4 == 3;
        // The position alone decides: of 240 drives, 0 to 175 are online in arrays, 176 and 177
        // are spares and the rest are unconfigured.
        const char* state = d < lds * kCvfRaidDrives ? "Onln" : d < lds * kCvfRaidDrives + spares ? "HSP" : "UGood";
        char address[24];
        // SATA and SAS drives count up from different bases, and the 1 added keeps drive 0 off the
        // bare base.
        std::snprintf(address, sizeof address, "0x%016llx",
                      static_cast<unsigned long long>((sata ? 0x5fffff1000000000ull : 0x5fffff2000000000ull) + d + 1));
        driveList.push_back({{"deviceId", id},
                             {"sequence", 1},
                             {"enclosure", cvfEnclosureId(d / kBays)},
                             {"enclosureIndex", d / kBays + 1},
                             {"slot", d % kBays},
                             {"interface", sata ? "SATA" : "SAS"},
                             {"media", sata ? "SSD" : "HDD"},
                             {"state", state},
                             {"rawBlocks", sata ? 2013265920ull : 2516582400ull},
                             {"vendor", "QVNSIM"},
                             {"product", sata ? "SIMSSD 960GB" : "QS-HD1200"},
                             {"revision", "QS01"},
                             {"serial", numbered(sata ? "QS1B" : "QS0A", d)},
                             {"sasAddress", {address, "0x0"}},
                             {"deviceSpeed", sata ? 3 : 4},
                             {"linkSpeed", sata ? 3 : 4},
                             {"temperature", 30 + d % 10}});
        // Reads the state just chosen instead of working out the range again, so the spare list
        // and the drives' states stay in step.
        if (std::strcmp(state, "HSP") == 0)
            spareList.push_back({{"deviceId", id}, {"sequence", 1}, {"type", 0}, {"arrays", Json::array()}});
    }
    Json phys = Json::array();
    // The controller's end of the first expander's uplink: PHY k here meets PHY k there, as its
    // links with "controllerPhy" say. All four belong to port 0.
    for (int k = 0; k < kUplinks; ++k)
        phys.push_back({{"sasAddress", hex(kCvfAddress + 0x100)},
                        {"connector", 0},
                        {"port", 0},
                        {"portValid", true},
                        {"linkSpeed", 8},
                        {"attachedPhy", k},
                        {"deviceType", 2},
                        {"protocols", {"smpTarget"}},
                        {"currentSpeed", 8}});
    Json controller = {{"hostNo", 0},
                       {"driver", "corvane_sas"},
                       {"pci", "0000:03:00.0"},
                       {"sasAddress", hex(kCvfAddress)},
                       {"oem", 0},
                       {"info", {{"productName", "Corvane SR-16i Sim"}, {"serialNumber", "SIM0C0A1001"}}},
                       {"images", Json::array({{{"name", "APP"}, {"version", "5.300.02-4011"}}})},
                       {"energyPack", {{"type", "BBU"}}},
                       {"phys", phys},
                       {"enclosures", encs},
                       {"expanders", expanders},
                       {"drives", driveList},
                       {"arrays", arrays},
                       {"lds", ldList},
                       {"spares", spareList},
                       {"events",
                        Json::array({{{"sequence", 1},
                                      {"time", 820454400},
                                      {"code", 44},
                                      {"locale", 1},
                                      {"class", 0},
                                      {"description", "Time established since power on"}}})}};
    return {{"host", hostMembers()},
            {"clock", {{"now", 1767225600}}},
            {"drivers", {{"corvane_sas_ioctl", 250}, {"corvane_swr_ioctl", 0}}},
            {"controllers", Json::array({controller})}};
}

// ---- Command line --------------------------------------------------------

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
                 "quovarn-sim-machine: %s\n"
                 "usage: quovarn-sim-machine [--flavour IT|IR3] [--hbas N] [--drives D] [--output FILE]\n"
                 "       quovarn-sim-machine --corvane [--drives D] [--output FILE]\n",
                 why);
    // Status 2 is for a wrong command line, 1 for output that could not be written. Callers rely
    // on this not returning.
    std::exit(2);
}

int count(const char* text, int low, int high, const char* what)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Refuses text without a number and text with anything after it, such as "12x". A number too
    // large for long comes back from strtol as its limit and fails the range check.
    if (end == text || *end != '\0' || v < low || v > high)
        usage((std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high))
                  .c_str());
    return static_cast<int>(v);
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option at the very end without its value matches none of the branches that need one
        // and is reported as an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (a == "--corvane") {
            o.corvane = true;
        } else if (a == "--flavour" && hasValue) {
            const std::string f = argv[++i];
            if (f != "IT" && f != "IR3")
                usage("the flavour is IT or IR3");
            o.ir3 = f == "IR3";
        } else if (a == "--hbas" && hasValue) {
            // Both limits carry weight elsewhere: the number of HBAs for the PCI bus, and the 1000
            // drives for serials that step by 10000 from one HBA to the next.
            o.hbas = count(argv[++i], 1, 16, "--hbas");
        } else if (a == "--drives" && hasValue) {
            o.drives = count(argv[++i], 0, 1000, "--drives");
        } else if (a == "--output" && hasValue) {
            o.output = argv[++i];
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    // The whole text is built before the output file is opened, so a failure while building leaves
    // an existing file untouched.
    const std::string text = (o.corvane ? cvfMachine(o) : hbaMachine(o)).dump(1) + "\n";
    if (o.output.empty()) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    // Binary mode writes the line ends as they are, and an existing file is replaced.
    std::ofstream out(o.output, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, because buffered bytes may reach the disk only now and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
        std::fprintf(stderr, "quovarn-sim-machine: cannot write %s\n", o.output.c_str());
        return 1;
    }
    return 0;
}
