#include "transport/linux/LinuxControllerExplorer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "runtime/os/Platform.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/linux/SysfsAccess.h"
#include "transport/support/TransportLog.h"

using quovarn::os::platform;

namespace {

struct DriverNode {
    const char* procName;
    const char* node;
};

const DriverNode kDriverNodes[2] = {
    {"corvane_sas_ioctl", "/dev/corvane_sas_ioctl_node"},
    {"corvane_swr_ioctl", "/dev/corvane_swr_ioctl_node"},
};

const char* const kProcHbaMaps[2] = {"/proc/scsi/corvane_sas/hba_map/", "/proc/scsi/corvsr/hba_map/"};

// The id type of a SCSI host's driver name, -1 for a foreign driver.
int idTypeOfDriver(const char* name)
{
    if (std::strcmp(name, "corvane_sas") == 0)
        return 0;
    if (std::strcmp(name, "corvsr") == 0 || std::strcmp(name, "corvsr2") == 0)
        return 1;
    return -1;
}

// The major listed in /proc/devices for a driver name, 0 when none.
int findMajor(const char* driverName)
{
    FILE* f = platform().fopen("/proc/devices", "r");
    if (f == nullptr)
        return 0;
    char line[80];
    int major = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strstr(line, driverName) != nullptr) {
            if (std::sscanf(line, "%d", &major) != 1)
                major = 0;
            break;
        }
    }
    std::fclose(f);
    return major;
}

// The code of a controller of the drivers that cannot be reached at all
// (no firmware status stands behind it).
constexpr uint32_t kUnusableController = 255;

} // namespace

LinuxControllerExplorer* LinuxControllerExplorer::getInstance()
{
    static LinuxControllerExplorer instance;
    return &instance;
}

// The platform is made first so that it outlives the explorer, whose
// destructor closes the driver nodes at process exit.
LinuxControllerExplorer::LinuxControllerExplorer() { (void)platform(); }

LinuxControllerExplorer::~LinuxControllerExplorer() { closeNodes(); }

void LinuxControllerExplorer::closeNodes()
{
    if (hDvr_ >= 0)
        platform().close(hDvr_);
    if (hDvrSwr_ >= 0)
        platform().close(hDvrSwr_);
    hDvr_ = hDvrSwr_ = -1;
}

int LinuxControllerExplorer::openDriverNode(uint32_t idType)
{
    if (idType > 1)
        return -1;
    const DriverNode& d = kDriverNodes[idType];
    int& handle = idType == 0 ? hDvr_ : hDvrSwr_;
    std::string& why = nodeWhy_[idType];
    // A second pass opens the node again; do not leak the earlier descriptor.
    if (handle >= 0) {
        platform().close(handle);
        handle = -1;
    }
    why.clear();
    int major = findMajor(d.procName);
    majors_[idType] = major;
    if (major <= 0) {
        why = std::string("/proc/devices lists no ") + d.procName;
        return -1;
    }
    auto failed = [&why, &d](const char* step) {
        char text[160];
        std::snprintf(text, sizeof text, "%s of %s failed (errno %d)", step, d.node, errno);
        why = text;
        return -1;
    };
    bool create = true;
    if (platform().access(d.node, R_OK) == 0) {
        struct stat st;
        if (platform().stat(d.node, &st) != 0)
            return failed("stat");
        if (S_ISCHR(st.st_mode) && int(::major(st.st_rdev)) == major) {
            create = false;
        } else if (platform().unlink(d.node) != 0) {
            return failed("unlink");
        }
    }
    if (create && platform().mknod(d.node, S_IFCHR | 0400, makedev(unsigned(major), 0)) != 0)
        return failed("mknod");
    handle = platform().open(d.node, O_RDONLY);
    if (handle < 0)
        return failed("open");
    return 0;
}

bool LinuxControllerExplorer::driverPresent() const
{
    return hDvr_ >= 0 || hDvrSwr_ >= 0 || majors_[0] > 0 || majors_[1] > 0;
}

void LinuxControllerExplorer::doubt(const std::string& why, int placeOfType)
{
    QV_TLOG(1, "LinuxControllerExplorer: %s: %s",
            placeOfType < 0 ? "the Corvane controllers may not all be counted" : "a Corvane controller's place is unknown",
            why.c_str());
    std::string& kept = placeOfType < 0 ? enumerationDoubt_ : placeDoubt_[placeOfType > 0 ? 1 : 0];
    if (kept.empty())
        kept = why;
}

std::string LinuxControllerExplorer::nodeFailure(uint32_t idType) const
{
    return std::string("the Corvane driver node cannot be used: ") + nodeWhy_[idType > 1 ? 1 : idType];
}

int LinuxControllerExplorer::isKernelVersionAtLeast(int major, int minor)
{
    struct utsname u;
    if (platform().uname(&u) != 0)
        return -1;
    const char* dot = std::strchr(u.release, '.');
    if (dot == nullptr)
        return -1;
    int kMajor = std::atoi(u.release);
    int kMinor = std::atoi(dot + 1);
    return (kMajor > major || (kMajor == major && kMinor >= minor)) ? 1 : 0;
}

bool LinuxControllerExplorer::store(uint32_t idType, const AdapterMapEntry& entry)
{
    if (ctrlCount_ >= uint32_t(kMaxAdapters)) {
        doubt("the drivers serve more than " + std::to_string(kMaxAdapters) + " controllers");
        return false;
    }
    map_[ctrlCount_] = entry;
    idTypes_[ctrlCount_] = idType;
    hostUnknown_[ctrlCount_] = false;
    ++ctrlCount_;
    return true;
}

int LinuxControllerExplorer::cli_get_adapter_map()
{
    ctrlCount_ = 0;
    char classPath[kSysfsPathMax];
    int rc = cli_get_sysfs_class_path(classPath, "scsi_host");
    QV_TLOG(4, "cli_sysfs_scan_for_new_devices: classpath = %s\n", classPath);
    std::vector<quovarn::os::DirEntry> entries;
    if (rc != 0 || platform().readDirectory(classPath, entries) != 0)
        return -1;
    for (const auto& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        QV_TLOG(4, "cli_sysfs_scan_for_new_devices: direntry->d_name = %s\n", e.name.c_str());
        std::string hostDir = std::string(classPath) + "/" + e.name;
        if (hostDir.size() + 16 >= kSysfsPathMax)
            continue;
        QV_TLOG(4, "cli_sysfs_scan_for_new_devices: path = %s\n", hostDir.c_str());
        if (cli_is_path_dir(hostDir.c_str()) != 0 && cli_is_path_link(hostDir.c_str()) != 0)
            continue;
        std::string attr = hostDir + "/proc_name";
        QV_TLOG(4, "cli_get_adapter_map: path = %s\n", attr.c_str());
        if (cli_is_path_file(attr.c_str()) != 0)
            continue;
        char drvname[40];
        if (!cli_read_trimmed_attribute(attr.c_str(), drvname, 33)) {
            // Its driver is unknown: it may be one of the drivers' hosts.
            doubt("the driver of SCSI host " + e.name + " could not be read");
            continue;
        }
        QV_TLOG(4, "cli_get_adapter_map: drvname = %s\n", drvname);
        int idType = idTypeOfDriver(drvname);
        if (idType < 0)
            continue;
        QV_TLOG(4, "cli_get_adapter_map: corvane_sas driver found\n");
        // A host of the drivers whose device cannot be read is still one of
        // their controllers: it is counted, with its place in the PCI order
        // unknown. Without its host number nothing can be sent to it: it
        // sorts last (and is no end mark of the map) and fails.
        AdapterMapEntry entry{};
        const HostDevice device = readHostDevice(hostDir, entry);
        if (device != HostDevice::Whole)
            doubt("the PCI address of " + std::string(drvname) + " host " + e.name + " could not be read", idType);
        if (device == HostDevice::NoHost) {
            entry.domain = 0xFFFF;
            entry.bus = 0xFFFF;
        }
        if (store(uint32_t(idType), entry) && device == HostDevice::NoHost)
            hostUnknown_[ctrlCount_ - 1] = true;
    }
    QV_TLOG(4, "cli_sysfs_scan_for_new_devices:  Exiting rval 0x%X\n", 0xFFFFFFFFu);
    return ctrlCount_ == 0 ? 1 : 0;
}

// The host number and PCI address of a driver's host, from its device link.
LinuxControllerExplorer::HostDevice LinuxControllerExplorer::readHostDevice(const std::string& hostDir,
                                                                            AdapterMapEntry& entry)
{
    std::string device = hostDir + "/device";
    QV_TLOG(4, "cli_get_adapter_map: path = %s\n", device.c_str());
    if (cli_is_path_link(device.c_str()) != 0)
        return HostDevice::NoHost;
    QV_TLOG(4, "cli_get_adapter_map: path %s is link", device.c_str());
    char resolved[PATH_MAX];
    if (platform().realpath(device.c_str(), resolved) == nullptr)
        return HostDevice::NoHost;
    QV_TLOG(4, "cli_get_adapter_map: devicedir = %s\n", resolved);
    if (cli_is_path_dir(resolved) != 0)
        return HostDevice::NoHost;
    std::string dir = resolved;
    std::size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos)
        return HostDevice::NoHost;
    unsigned hostNo = 0;
    if (std::sscanf(dir.c_str() + slash + 1, "host%u", &hostNo) != 1)
        return HostDevice::NoHost;
    entry.host_no = uint16_t(hostNo);
    QV_TLOG(4, "cli_get_adapter_map: host_no = %d\n", int(hostNo));
    std::string parent = dir.substr(0, slash);
    std::size_t pslash = parent.find_last_of('/');
    unsigned domain = 0, bus = 0, slot = 0, func = 0;
    const bool pci = pslash != std::string::npos &&
                     std::sscanf(parent.c_str() + pslash + 1, "%x:%x:%x.%x", &domain, &bus, &slot, &func) == 4;
    if (pci) {
        entry.domain = uint16_t(domain);
        entry.bus = uint16_t(bus);
        entry.slot = uint8_t(slot);
        entry.func = uint8_t(func);
    }
    QV_TLOG(4, "cli_get_adapter_map: domain=%d, bus=%d slot=%d func=%d\n", int(entry.domain), int(entry.bus),
            int(entry.slot), int(entry.func));
    return pci ? HostDevice::Whole : HostDevice::NoPci;
}

int LinuxControllerExplorer::getProcAdapterMap()
{
    ctrlCount_ = 0;
    for (uint32_t idType = 0; idType < 2; ++idType) {
        std::vector<quovarn::os::DirEntry> entries;
        if (platform().readDirectory(kProcHbaMaps[idType], entries) != 0)
            continue;
        std::vector<std::string> names;
        for (const auto& e : entries)
            if (e.name != "." && e.name != "..")
                names.push_back(e.name);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string path = std::string(kProcHbaMaps[idType]) + name + "/bus_devfn";
            FILE* f = platform().fopen(path.c_str(), "r");
            if (f == nullptr)
                continue;
            unsigned long value = 0;
            if (std::fscanf(f, "%lu", &value) != 1)
                value = 0;
            std::fclose(f);
            AdapterMapEntry entry{};
            entry.host_no = uint16_t(std::strtoul(name.c_str(), nullptr, 10));
            entry.domain = uint16_t((value >> 24) & 0xFF);
            entry.bus = uint16_t((value >> 16) & 0xFF);
            entry.slot = uint8_t((value >> 8) & 0xFF);
            entry.func = uint8_t(value & 0xFF);
            store(idType, entry);
        }
    }
    return ctrlCount_ == 0 ? 1 : 0;
}

int LinuxControllerExplorer::getCtrlCount()
{
    QV_TLOG(4, "Entering LinuxControllerExplorer::getCtrlCount");
    enumerationDoubt_.clear();
    placeDoubt_[0].clear();
    placeDoubt_[1].clear();
    openDriverNode(0);
    openDriverNode(1);
    QV_TLOG(4, "LinuxControllerExplorer::getCtrlCount _hDvr=%d _hDvrSwr =%d", hDvr_, hDvrSwr_);
    std::memset(map_, 0, sizeof map_);
    std::memset(idTypes_, 0, sizeof idTypes_);
    ctrlCount_ = 0;
    int kernel = isKernelVersionAtLeast(2, 5);
    QV_TLOG(4, "LinuxControllerExplorer::getCtrlCount kernelVer=%d ", kernel);
    if (kernel == -1) {
        if (driverPresent())
            doubt("the kernel release could not be read, so the drivers' SCSI hosts could not be looked up");
        return 0;
    }
    // The drivers' hosts are counted even when their nodes cannot be used:
    // each stays a controller, answering why, so that the controllers after
    // it keep their numbers.
    int rc = kernel == 1 ? cli_get_adapter_map() : getProcAdapterMap();
    if (rc == -1 && driverPresent())
        doubt("the SCSI hosts could not be listed");
    if (rc != 0) {
        ctrlCount_ = 0;
        return 0;
    }
    QV_TLOG(4, "controller count as per dev node list=%d ", int(ctrlCount_));
    return int(ctrlCount_);
}

int LinuxControllerExplorer::getHostMap(AdapterMapEntry* out)
{
    if (out == nullptr)
        return -1;
    std::memcpy(out, map_, sizeof map_);
    return 0;
}

// Domain, bus, device, function; equal addresses are ordered by host number
// so that the order is total and the same on every run.
int LinuxControllerExplorer::comparePciAddress(const void* a, const void* b)
{
    const auto* x = *static_cast<LinuxCtrlId* const*>(a);
    const auto* y = *static_cast<LinuxCtrlId* const*>(b);
    auto cmp = [](auto l, auto r) { return l < r ? -1 : (l > r ? 1 : 0); };
    if (int c = cmp(x->getDomain(), y->getDomain()))
        return c;
    if (int c = cmp(x->getBus(), y->getBus()))
        return c;
    if (int c = cmp(x->getDevice(), y->getDevice()))
        return c;
    if (int c = cmp(x->getFunction(), y->getFunction()))
        return c;
    return cmp(x->getHostNo(), y->getHostNo());
}

ArrayList<ControllerId*>* LinuxControllerExplorer::explore(ArrayList<CtVendorDeviceId*>* supported)
{
    if (supported == nullptr)
        return nullptr;
    QV_TLOG(3, "Entering LinuxControllerExplorer::explore ");
    int count = getCtrlCount();
    QV_TLOG(3, "LinuxControllerExplorer::explore ctrlCount=%d", count);
    if (count <= 0)
        return nullptr;
    ArrayList<LinuxCtrlId*> found{uint16_t(count)};
    for (int i = 0; i < count; ++i) {
        const AdapterMapEntry& e = map_[i];
        auto* id = new LinuxCtrlId(idTypes_[i], getHandle(idTypes_[i]), e.host_no, e.bus, e.slot, e.func, e.domain);
        if (getHandle(idTypes_[i]) < 0) {
            id->setInitFailure(kUnusableController);
            id->setInitFailureReason(nodeFailure(idTypes_[i]));
        } else if (hostUnknown_[i]) {
            id->setInitFailure(kUnusableController);
            id->setInitFailureReason("its SCSI host could not be read from sysfs");
        }
        found.add(id);
    }
    found.sort(&LinuxControllerExplorer::comparePciAddress);
    auto* result = new ArrayList<ControllerId*>(uint16_t(count));
    for (uint32_t wanted = 0; wanted < 2; ++wanted)
        for (uint16_t i = 0; i < found.getCount(); ++i)
            if (found.get(i)->getType() == wanted) {
                // A controller of unknown PCI place may belong anywhere
                // among those of its driver; one the scan may have missed
                // anywhere among all of them.
                const std::string& why = !enumerationDoubt_.empty() ? enumerationDoubt_ : placeDoubt_[wanted];
                if (!why.empty())
                    found.get(i)->setNumberDoubt("the Corvane controllers", why);
                result->add(found.get(i));
            }
    QV_TLOG(3, "returning LinuxControllerExplorer::explore ctrlIdListPtr");
    return result;
}
