/*
 * Lays out the PCI side of the simulated sysfs and hangs the mpt3sas driver's nodes beneath it.
 * The constructor turns controllers and HBAs into one list of functions, adding root ports as
 * their buses call for them; nothing reaches the file system until build() writes that list out.
 * buildHbaTree() then asks the same topology for each HBA's directory, so the topology must have
 * been made from the same HBA list. Writes to the trigger files flow back through a callback into
 * the simulator's HBA state.
 */
#include "simulator/hba/HbaSysfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "simulator/Simulator.h"
#include "simulator/hba/MptLayout.h"
#include "simulator/vfs/VirtualFs.h"

namespace quovarn::sim {
namespace {

constexpr uint16_t kSimVendorId = 0xC0A5; // the simulated platform's own parts (root ports)
constexpr uint32_t kClassRaid = 0x010400;
constexpr uint32_t kClassPciBridge = 0x060400;

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A config file given in the description is returned whole, and pciConfigSize then has no effect;
// the size applies only to a config built from the identity.
std::vector<uint8_t> hbaConfig(const Hba& h, const PciFunction& id)
{
    if (!h.pciConfig.empty())
        return h.pciConfig;
    std::vector<uint8_t> config = pciConfigSpace(id);
    if (h.pciConfigSize)
        config.resize(*h.pciConfigSize, 0);
    return config;
}

} // namespace

PciTopology::PciTopology(Simulator& sim, const Machine& m, const HbaSide& side)
{
    // Controllers come before HBAs because their root port number is fixed by the bus, while an
    // HBA can move to a free one.
    for (const Controller& c : m.controllers) {
        Function f;
        const Record info = buildControllerInfo(sim, c);
        f.id.address = c.pci;
        f.id.vendorId = static_cast<uint16_t>(info.get(0, 2));
        f.id.deviceId = static_cast<uint16_t>(info.get(2, 2));
        f.id.subsystemVendorId = static_cast<uint16_t>(info.get(4, 2));
        f.id.subsystemId = static_cast<uint16_t>(info.get(6, 2));
        f.id.classCode = kClassRaid;
        f.id.interruptLine = 10;
        // rootPortPath() may append a port to functions_, which can reallocate the vector; f
        // therefore stays a local and is pushed only once its path is known.
        f.path = rootPortPath(c.pci.domain, c.pci.bus, true, f.id.link) + "/" + c.pci.text();
        f.config = pciConfigSpace(f.id);
        f.vendorFile = false; // the Corvane side writes its own
        functions_.push_back(std::move(f));
    }
    for (const Hba& h : side.hbas) {
        Function f;
        f.id = h.pci;
        f.path = rootPortPath(h.pci.address.domain, h.pci.address.bus, false, h.pci.link) + "/" + h.pci.address.text();
        f.config = hbaConfig(h, f.id);
        functions_.push_back(std::move(f));
    }
}

// Returns the directory a function on this bus sits in, creating the root port if needed. The
// result is a copy, so later growth of functions_ cannot invalidate it.
std::string PciTopology::rootPortPath(uint16_t domain, uint8_t bus, bool corvaneRule, const PcieLink& link)
{
    char root[32];
    std::snprintf(root, sizeof root, "/sys/devices/pci%04x:00", domain);
    // An HBA on bus 0 sits directly under the root complex, while a controller on bus 0 still goes
    // through a port.
    if (bus == 0 && !corvaneRule)
        return root;
    // Functions on one bus share the port made for the first of them.
    for (const Function& f : functions_)
        if (f.id.rootPort && f.id.address.domain == domain && f.id.secondaryBus == bus)
            return f.path;
    // A bus's root port is device (bus & 0x1F) + 1 of bus 0; an HBA whose
    // port number is taken by another bus gets the next free one.
    auto taken = [&](unsigned device) -> const Function* {
        for (const Function& f : functions_)
            if (f.id.rootPort && f.id.address.domain == domain && f.id.address.device == device)
                return &f;
        return nullptr;
    };
    // Bus 0x03 gives device 4, and so does bus 0x23. If 4 is taken, an HBA on 0x23 tries 5; after
    // 31 the search wraps to 1, so device 0 is never tried.
    unsigned device = (bus & 0x1Fu) + 1;
    if (!corvaneRule)
        for (unsigned tries = 0; tries < 31 && taken(device) != nullptr; ++tries)
            device = device % 31 + 1;
    // Reached by a controller whose number another bus already holds, or by an HBA when all 31
    // numbers are in use: the function goes beneath the existing port.
    if (const Function* shared = taken(device))
        return shared->path;
    Function port;
    port.id.address.domain = domain;
    port.id.address.device = static_cast<uint8_t>(device);
    port.id.vendorId = kSimVendorId;
    port.id.deviceId = static_cast<uint16_t>(0x0A00 + device);
    port.id.classCode = kClassPciBridge;
    port.id.link = link;
    port.id.rootPort = true;
    port.id.secondaryBus = bus;
    port.id.portNumber = static_cast<uint8_t>(device);
    port.path = std::string(root) + "/" + port.id.address.text();
    port.config = pciConfigSpace(port.id);
    functions_.push_back(std::move(port));
    // The path is read from the stored element because port has been moved from.
    return functions_.back().path;
}

// Root ports are skipped; with a duplicate address the function added first is found, so a
// controller comes before an HBA.
const PciTopology::Function* PciTopology::find(const PciAddress& a) const
{
    for (const Function& f : functions_)
        if (!f.id.rootPort && f.id.address.text() == a.text())
            return &f;
    return nullptr;
}

// An unknown address gives an empty string, which callers would otherwise prepend to their paths.
std::string PciTopology::devicePath(const PciAddress& a) const
{
    const Function* f = find(a);
    return f != nullptr ? f->path : std::string();
}

void PciTopology::build(VirtualFs& fs) const
{
    std::vector<const Function*> order;
    for (const Function& f : functions_)
        order.push_back(&f);
    // The sort is stable so that, of functions sharing an address, the one added first is written
    // and the later ones are dropped below.
    std::stable_sort(order.begin(), order.end(),
                     [](const Function* a, const Function* b) { return a->id.address.text() < b->id.address.text(); });
    const std::string devices = "/sys/bus/pci/devices";
    fs.dir(devices);
    std::set<std::string> listed;
    for (const Function* f : order) {
        const std::string name = f->id.address.text();
        if (!listed.insert(name).second)
            continue; // one entry per address
        fs.dir(f->path);
        fs.file(f->path + "/config", asText(f->config));
        if (f->vendorFile) {
            char vendor[16];
            std::snprintf(vendor, sizeof vendor, "0x%04x\n", f->id.vendorId);
            fs.file(f->path + "/vendor", vendor);
        }
        fs.link(devices + "/" + name, VirtualFs::relative(devices, f->path));
    }
}

void buildHbaTree(VirtualFs& fs, Simulator& sim, const PciTopology& topology, bool hostClass)
{
    HbaSide& side = sim.hbaSide();
    if (!side.driverLoaded)
        return;
    fs.dir("/proc/mpt");
    fs.device(mpt::kNodePath, true, mpt::kNodeMajor, mpt::kNodeMinor, 0600);
    // The write callback runs after this loop has ended, so it keeps the simulator pointer and the
    // ioc number and looks the HBA up at each write, instead of holding a reference into the hbas
    // vector. The simulator must outlive the file system.
    Simulator* simulator = &sim;
    for (const Hba& h : side.hbas) {
        // The function is bound to the driver, as its driver link says.
        const std::string pciDir = topology.devicePath(h.pci.address);
        fs.dir("/sys/bus/pci/drivers/mpt3sas");
        fs.link(pciDir + "/driver", VirtualFs::relative(pciDir, "/sys/bus/pci/drivers/mpt3sas"));
        // Without a SCSI host the HBA keeps its driver link but gets no host directory or trigger
        // files.
        if (!h.scsiHost)
            continue;
        const std::string hostName = "host" + std::to_string(h.hostNo);
        const std::string hostDir = pciDir + "/" + hostName;
        const std::string classDir = hostDir + "/scsi_host/" + hostName;
        fs.dir(hostDir);
        fs.file(classDir + "/proc_name", "mpt3sas\n");
        fs.file(classDir + "/unique_id", std::to_string(h.ioc) + "\n");
        char sas[32];
        std::snprintf(sas, sizeof sas, "0x%016llx\n", static_cast<unsigned long long>(h.sasAddress));
        fs.file(classDir + "/host_sas_address", sas);
        // The index k selects both the file's name and size and the HBA's stored record, so the
        // two arrays must keep the same order.
        for (size_t k = 0; k < kTriggerKinds; ++k) {
            const uint8_t ioc = h.ioc;
            // A write replaces the trigger record (cut or zero-padded to its
            // size); the next run reads what was written.
            fs.file(classDir + "/" + kTriggerFiles[k].name, asText(h.triggers[k]), 0644,
                    [simulator, ioc, k](const std::string& bytes) {
                        Hba* target = simulator->hbaSide().findIoc(ioc);
                        if (target == nullptr)
                            return ENODEV;
                        std::vector<uint8_t>& t = target->triggers[k];
                        // Zeroing the whole record first keeps bytes of a longer earlier write
                        // from surviving a shorter one.
                        t.assign(kTriggerFiles[k].size, 0);
                        std::memcpy(t.data(), bytes.data(), std::min(bytes.size(), t.size()));
                        simulator->markChanged();
                        return 0;
                    });
        }
        fs.link(classDir + "/device", VirtualFs::relative(classDir, hostDir));
        // Only the class link depends on hostClass; the host's own directory exists either way.
        if (hostClass)
            fs.link("/sys/class/scsi_host/" + hostName, VirtualFs::relative("/sys/class/scsi_host", classDir));
    }
}

} // namespace quovarn::sim
