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

// "hostN", the whole text; false for anything else.
bool parseHostName(const char* text, unsigned& hostNo)
{
    int used = 0;
    return std::sscanf(text, "host%u%n", &hostNo, &used) == 1 && used > 4 && text[used] == '\0';
}

// "DDDD:BB:DD.F", the whole text.
bool parsePciName(const char* text, unsigned& domain, unsigned& bus, unsigned& slot, unsigned& func)
{
    int used = 0;
    return std::sscanf(text, "%x:%x:%x.%x%n", &domain, &bus, &slot, &func, &used) == 4 && text[used] == '\0' &&
           domain <= 0xFFFF && bus <= 0xFF && slot <= 0x1F && func <= 7;
}

// The names of a folder's entries, sorted, one blank between.
std::string namesText(const std::vector<quovarn::os::DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        if (e.name != "." && e.name != "..")
            names.push_back(e.name);
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : " ") + n;
    return text;
}

// A folder's listing as namesText gives it; "(cannot be listed)" when it
// cannot be read.
std::string listingText(const char* path)
{
    std::vector<quovarn::os::DirEntry> entries;
    if (platform().readDirectory(path, entries) != 0)
        return "(cannot be listed)";
    return namesText(entries);
}

// The words of a text, split at its blanks.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A SCSI host's driver name as a read finds it: the trimmed text, or why
// there is none.
std::string procNameText(const std::string& attr)
{
    if (cli_is_path_file(attr.c_str()) != 0)
        return "(no proc_name)";
    char name[40] = {};
    if (!cli_read_trimmed_attribute(attr.c_str(), name, sizeof name))
        return "(unreadable)";
    return name;
}

// An entry's place as text.
std::string placeText(const AdapterMapEntry& e)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%02x:%02x.%x host%u", e.domain, e.bus, e.slot, e.func, e.host_no);
    return text;
}

std::string busDevFnText(const std::string& path)
{
    FILE* f = platform().fopen(path.c_str(), "r");
    unsigned long value = 0;
    const bool read = f != nullptr && std::fscanf(f, "%lu", &value) == 1;
    if (f != nullptr)
        std::fclose(f);
    return read ? std::to_string(value) : "(unreadable)";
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
    remember(Answer::Devices, d.procName, std::to_string(major),
             std::string("the major of ") + d.procName + " in /proc/devices", {}, nullptr, idType);
    if (major <= 0) {
        why = std::string("/proc/devices lists no ") + d.procName;
        return -1;
    }
    auto failed = [&why, &d](const char* step) {
        const int osError = errno;
        char text[200];
        std::snprintf(text, sizeof text, "%s of %s failed: %s (errno %d)", step, d.node, std::strerror(osError),
                      osError);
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
    hostFailure_[ctrlCount_].clear();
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
    // The listing the scan goes by is the one remembered: a second listing
    // may answer otherwise.
    remember(Answer::HostList, classPath, namesText(entries), std::string("the SCSI hosts listed in ") + classPath);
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
        std::string unknown;
        char drvname[40] = {};
        const int idType = classifyHost(hostDir, e.name, drvname, sizeof drvname, unknown);
        if (!unknown.empty()) {
            noteUnclassified(hostDir, e.name, unknown);
            continue;
        }
        const std::string nameWhat = "the driver name (proc_name) of SCSI host " + e.name;
        if (idType < 0) {
            // Another driver's host: were it one of the Corvane drivers', the
            // controllers at or after its PCI place would be numbered after it.
            AdapterMapEntry place{};
            std::string unused;
            const bool known = readHostDevice(hostDir, e.name, place, unused);
            remember(Answer::ProcName, hostDir + "/proc_name", drvname, nameWhat, e.name, known ? &place : nullptr);
            continue;
        }
        QV_TLOG(4, "cli_get_adapter_map: corvane_sas driver found\n");
        // A host of the drivers whose device link does not lead to its PCI
        // function's hostN directory is still one of their controllers: it
        // is counted, failed, with its place in the PCI order unknown. Its
        // host number is not taken from such a link, which may name another
        // host: it sorts last (and is no end mark of the map) and nothing
        // is sent to it.
        AdapterMapEntry entry{};
        std::string why;
        if (!readHostDevice(hostDir, e.name, entry, why)) {
            doubt("the PCI address of " + std::string(drvname) + " host " + e.name + " could not be read", idType);
            // Its own host number, from its class entry, so that no other
            // host's map entry is taken for it.
            unsigned own = 0;
            entry = AdapterMapEntry{};
            entry.host_no = parseHostName(e.name.c_str(), own) && own <= 0xFFFF ? uint16_t(own) : uint16_t(0xFFFF);
            entry.domain = 0xFFFF;
            entry.bus = 0xFFFF;
        }
        const AdapterMapEntry* place = why.empty() ? &entry : nullptr;
        remember(Answer::ProcName, hostDir + "/proc_name", drvname, nameWhat, e.name, place, uint32_t(idType));
        remember(Answer::DeviceLink, hostDir, why.empty() ? placeText(entry) : why,
                 "the device link of SCSI host " + e.name, e.name, place, uint32_t(idType));
        if (store(uint32_t(idType), entry) && !why.empty())
            hostFailure_[ctrlCount_ - 1] = why;
    }
    QV_TLOG(4, "cli_sysfs_scan_for_new_devices:  Exiting rval 0x%X\n", 0xFFFFFFFFu);
    return ctrlCount_ == 0 ? 1 : 0;
}


// The host number and PCI address of a driver's host, from its device link,
// which must lead to <pci address>/hostN with N the host's own number;
// false, with why, when it does not.
bool LinuxControllerExplorer::readHostDevice(const std::string& hostDir, const std::string& hostName,
                                             AdapterMapEntry& entry, std::string& why)
{
    std::string device = hostDir + "/device";
    QV_TLOG(4, "cli_get_adapter_map: path = %s\n", device.c_str());
    if (cli_is_path_link(device.c_str()) != 0) {
        why = "its SCSI host " + hostName + " has no device link";
        return false;
    }
    QV_TLOG(4, "cli_get_adapter_map: path %s is link", device.c_str());
    const std::string malformed = "the device link of its SCSI host " + hostName +
                                  " does not lead to a PCI function's " + hostName + " directory";
    char resolved[PATH_MAX];
    if (platform().realpath(device.c_str(), resolved) == nullptr) {
        why = malformed;
        return false;
    }
    QV_TLOG(4, "cli_get_adapter_map: devicedir = %s\n", resolved);
    const std::string dir = resolved;
    const std::size_t slash = dir.find_last_of('/');
    unsigned hostNo = 0, ownNo = 0;
    if (cli_is_path_dir(resolved) != 0 || slash == std::string::npos ||
        !parseHostName(dir.c_str() + slash + 1, hostNo) || !parseHostName(hostName.c_str(), ownNo) ||
        hostNo != ownNo || hostNo > 0xFFFF) {
        why = malformed;
        return false;
    }
    QV_TLOG(4, "cli_get_adapter_map: host_no = %d\n", int(hostNo));
    const std::string parent = dir.substr(0, slash);
    const std::size_t pslash = parent.find_last_of('/');
    unsigned domain = 0, bus = 0, slot = 0, func = 0;
    if (pslash == std::string::npos || !parsePciName(parent.c_str() + pslash + 1, domain, bus, slot, func)) {
        why = malformed;
        return false;
    }
    entry.host_no = uint16_t(hostNo);
    entry.domain = uint16_t(domain);
    entry.bus = uint16_t(bus);
    entry.slot = uint8_t(slot);
    entry.func = uint8_t(func);
    QV_TLOG(4, "cli_get_adapter_map: domain=%d, bus=%d slot=%d func=%d\n", int(entry.domain), int(entry.bus),
            int(entry.slot), int(entry.func));
    return true;
}

// The id type of a SCSI host from its proc_name: 0 or 1 for the drivers'
// hosts, -1 for another driver's. An answer that leaves the host out must
// say so positively: a name of another driver counts only when a second
// read gives the same; a missing, empty or unreadable name, or two reads
// that disagree, leave the host unclassified, with why.
int LinuxControllerExplorer::classifyHost(const std::string& hostDir, const std::string& hostName, char* drvname,
                                          std::size_t size, std::string& unknown)
{
    const std::string attr = hostDir + "/proc_name";
    QV_TLOG(4, "cli_get_adapter_map: path = %s\n", attr.c_str());
    if (cli_is_path_file(attr.c_str()) != 0) {
        unknown = "SCSI host " + hostName + " has no driver name (proc_name)";
        return -1;
    }
    if (!cli_read_trimmed_attribute(attr.c_str(), drvname, size)) {
        unknown = "the driver of SCSI host " + hostName + " could not be read";
        return -1;
    }
    QV_TLOG(4, "cli_get_adapter_map: drvname = %s\n", drvname);
    if (drvname[0] == '\0') {
        unknown = "SCSI host " + hostName + " names no driver (its proc_name is empty)";
        return -1;
    }
    const int idType = idTypeOfDriver(drvname);
    if (idType >= 0)
        return idType;
    char again[40] = {};
    if (!cli_read_trimmed_attribute(attr.c_str(), again, sizeof again) || std::strcmp(again, drvname) != 0) {
        unknown = "the driver of SCSI host " + hostName + " read as \"" + drvname + "\" and then as \"" + again + "\"";
        return -1;
    }
    // The name stands only when the host's PCI function agrees: one bound
    // to a Corvane driver may be its controller whatever the name says.
    const std::string bound = pciDriverOf(hostDir);
    if (idTypeOfDriver(bound.c_str()) >= 0 || bound == "corvane_swr") {
        unknown = "SCSI host " + hostName + " names the driver \"" + drvname + "\" while its PCI function is bound to " +
                  bound;
        return -1;
    }
    return -1;
}

// The driver the PCI function behind a SCSI host is bound to (the name its
// device link's function gives in its driver link); empty when that cannot
// be read.
std::string LinuxControllerExplorer::pciDriverOf(const std::string& hostDir)
{
    char resolved[PATH_MAX];
    if (platform().realpath((hostDir + "/device").c_str(), resolved) == nullptr)
        return {};
    std::string function = resolved;
    const std::size_t slash = function.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    function.resize(slash);
    char driver[PATH_MAX];
    if (platform().realpath((function + "/driver").c_str(), driver) == nullptr)
        return {};
    const char* name = std::strrchr(driver, '/');
    return name != nullptr ? name + 1 : driver;
}

// A host that may be one of the drivers': the hardware-RAID controllers at
// or after its PCI address, every software-RAID controller and every
// controller after the Corvane ones may have another number than in a run
// that could classify it; all the Corvane ones when its address is unknown.
void LinuxControllerExplorer::noteUnclassified(const std::string& hostDir, const std::string& hostName,
                                               const std::string& why)
{
    QV_TLOG(1, "LinuxControllerExplorer: %s", why.c_str());
    Unclassified u;
    u.why = why;
    std::string unused;
    u.placeKnown = readHostDevice(hostDir, hostName, u.place, unused);
    unclassified_.push_back(u);
}

int LinuxControllerExplorer::getProcAdapterMap()
{
    ctrlCount_ = 0;
    for (uint32_t idType = 0; idType < 2; ++idType) {
        std::vector<quovarn::os::DirEntry> entries;
        if (platform().readDirectory(kProcHbaMaps[idType], entries) != 0)
            continue;
        remember(Answer::ProcHostList, kProcHbaMaps[idType], namesText(entries),
                 std::string("the hosts listed in ") + kProcHbaMaps[idType]);
        std::vector<std::string> names;
        for (const auto& e : entries)
            if (e.name != "." && e.name != "..")
                names.push_back(e.name);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // An entry the driver lists is one of its controllers: one that
            // is no host number may be one, and one whose address cannot be
            // read is a failed controller of unknown PCI place.
            char* end = nullptr;
            const unsigned long hostNo = std::strtoul(name.c_str(), &end, 10);
            if (name.empty() || *end != '\0' || hostNo > 0xFFFF) {
                doubt(std::string("the entry ") + kProcHbaMaps[idType] + name + " is no host number");
                continue;
            }
            std::string path = std::string(kProcHbaMaps[idType]) + name + "/bus_devfn";
            const std::string valueText = busDevFnText(path);
            const bool read = valueText.front() != '(';
            const unsigned long value = read ? std::strtoul(valueText.c_str(), nullptr, 10) : 0;
            AdapterMapEntry entry{};
            entry.host_no = uint16_t(hostNo);
            remember(Answer::BusDevFn, path, valueText, "the PCI address in " + path, name, nullptr, idType);
            if (!read) {
                doubt("the PCI address of host " + name + " could not be read from " + path, int(idType));
                entry.domain = 0xFFFF;
                entry.bus = 0xFFFF;
                if (store(idType, entry))
                    hostFailure_[ctrlCount_ - 1] = "its PCI address could not be read from " + path;
                continue;
            }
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
    answers_.clear();
    enumerationDoubt_.clear();
    followingDoubt_.clear();
    unclassified_.clear();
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

namespace {

// A controller's place among those of its driver: its PCI address and host
// number, in the order comparePciAddress gives (an unknown address, bus
// 0xFFFF, sorts last).
uint64_t numberingKey(uint16_t domain, uint32_t bus, uint8_t slot, uint8_t func, uint32_t hostNo)
{
    return uint64_t(domain) << 48 | uint64_t(bus & 0xFFFF) << 32 | uint64_t(slot) << 24 | uint64_t(func) << 16 |
           uint64_t(hostNo & 0xFFFF);
}

NumberingPlace::Group groupOf(uint32_t idType)
{
    return idType == 0 ? NumberingPlace::CorvaneHw : NumberingPlace::CorvaneSw;
}

} // namespace

// The controllers listed, each at its place (one of unknown PCI place may be
// anywhere among its driver's); a scan that may have missed controllers
// leaves any number of them possible before every one; a host whose driver
// could not be told may be a controller of either driver at its place, or
// anywhere among theirs when its place is not known, or another driver's.
void LinuxControllerExplorer::recordNumbering(ArrayList<ControllerId*>& ids)
{
    numbering_.clear();
    const std::string subject = "the Corvane controllers";
    for (uint16_t i = 0; i < ids.getCount(); ++i) {
        const auto* id = static_cast<const LinuxCtrlId*>(ids.get(i));
        NumberingDevice d;
        d.id = ids.get(i);
        const NumberingPlace::Group group = groupOf(id->getType());
        d.chosen = NumberingPlace::at(
            group, numberingKey(id->getDomain(), id->getBus(), id->getDevice(), id->getFunction(), id->getHostNo()));
        if (id->getBus() == 0xFFFF) {
            d.others.push_back(NumberingPlace::first(group));
            d.subject = subject;
            d.reason = placeDoubt_[id->getType() > 0 ? 1 : 0];
        }
        numbering_.push_back(std::move(d));
    }
    if (!enumerationDoubt_.empty()) {
        NumberingDevice missed;
        missed.countUnknown = true;
        missed.chosen = NumberingPlace::first(NumberingPlace::CorvaneHw);
        missed.subject = subject;
        missed.reason = enumerationDoubt_;
        numbering_.push_back(std::move(missed));
    }
    for (const Unclassified& u : unclassified_) {
        NumberingDevice d;
        d.subject = subject;
        d.reason = u.why;
        for (const NumberingPlace::Group group : {NumberingPlace::CorvaneHw, NumberingPlace::CorvaneSw}) {
            if (u.placeKnown) {
                d.others.push_back(NumberingPlace::at(
                    group, numberingKey(u.place.domain, u.place.bus, u.place.slot, u.place.func, u.place.host_no)));
                continue;
            }
            d.others.push_back(NumberingPlace::first(group));
            d.others.push_back(NumberingPlace::last(group));
        }
        numbering_.push_back(std::move(d));
    }
}

std::vector<NumberingDevice> LinuxControllerExplorer::takeNumberingDevices()
{
    std::vector<NumberingDevice> out;
    out.swap(numbering_);
    return out;
}

ArrayList<ControllerId*>* LinuxControllerExplorer::explore(ArrayList<CtVendorDeviceId*>* supported)
{
    if (supported == nullptr)
        return nullptr;
    QV_TLOG(3, "Entering LinuxControllerExplorer::explore ");
    int count = getCtrlCount();
    QV_TLOG(3, "LinuxControllerExplorer::explore ctrlCount=%d", count);
    // Without either driver no host can be theirs: what the others' hosts
    // answer moves no number.
    if (!driverPresent())
        unclassified_.clear();
    followingDoubt_ = enumerationDoubt_;
    if (followingDoubt_.empty() && !unclassified_.empty())
        followingDoubt_ = unclassified_.front().why;
    numbering_.clear();
    if (count <= 0) {
        // No controller listed: what may have been missed still moves the
        // numbers of the other roads' controllers.
        ArrayList<ControllerId*> none(1);
        recordNumbering(none);
        return nullptr;
    }
    ArrayList<LinuxCtrlId*> found{uint16_t(count)};
    for (int i = 0; i < count; ++i) {
        const AdapterMapEntry& e = map_[i];
        auto* id = new LinuxCtrlId(idTypes_[i], getHandle(idTypes_[i]), e.host_no, e.bus, e.slot, e.func, e.domain);
        if (getHandle(idTypes_[i]) < 0) {
            id->setInitFailure(kUnusableController);
            id->setInitFailureReason(nodeFailure(idTypes_[i]));
        } else if (!hostFailure_[i].empty()) {
            id->setInitFailure(kUnusableController);
            id->setInitFailureReason(hostFailure_[i]);
        }
        found.add(id);
    }
    found.sort(&LinuxControllerExplorer::comparePciAddress);
    auto* result = new ArrayList<ControllerId*>(uint16_t(count));
    for (uint32_t wanted = 0; wanted < 2; ++wanted)
        for (uint16_t i = 0; i < found.getCount(); ++i)
            if (found.get(i)->getType() == wanted)
                result->add(found.get(i));
    // The numbers the drivers' own answers leave in doubt.
    recordNumbering(*result);
    NumberingDoubts().compute(numbering_);
    QV_TLOG(3, "returning LinuxControllerExplorer::explore ctrlIdListPtr");
    return result;
}

void LinuxControllerExplorer::remember(Answer::Kind kind, std::string path, std::string text, std::string what,
                                       const std::string& hostName, const AdapterMapEntry* place, uint32_t idType)
{
    Answer a;
    a.kind = kind;
    a.path = std::move(path);
    a.hostName = hostName;
    a.text = std::move(text);
    a.what = std::move(what);
    a.placeKnown = place != nullptr;
    if (place != nullptr)
        a.place = *place;
    a.idType = idType;
    answers_.push_back(std::move(a));
}

std::string LinuxControllerExplorer::reread(const Answer& a)
{
    switch (a.kind) {
    case Answer::Devices:
        return std::to_string(findMajor(a.path.c_str()));
    case Answer::HostList:
    case Answer::ProcHostList:
        return listingText(a.path.c_str());
    case Answer::ProcName:
        return procNameText(a.path);
    case Answer::DeviceLink: {
        AdapterMapEntry entry{};
        std::string why;
        return readHostDevice(a.path, a.hostName, entry, why) ? placeText(entry) : why;
    }
    case Answer::BusDevFn:
        return busDevFnText(a.path);
    }
    return {};
}

// Whether the answer places (or leaves out) a controller numbered at or
// before the named one: every answer of the scan for an HBA (they are
// numbered after every Corvane controller); for a Corvane controller the
// majors of its driver and of the hardware-RAID driver (whose controllers
// come first), the other answers of no one host, and those of a host of
// unknown place or one that sorts before or at it, as the scan read it.
bool LinuxControllerExplorer::placesBefore(const Answer& a, const ControllerId& named)
{
    const auto* id = named.getType() <= 1 ? dynamic_cast<const LinuxCtrlId*>(&named) : nullptr;
    if (id != nullptr && a.kind == Answer::Devices)
        return a.idType <= id->getType();
    if (id == nullptr || a.hostName.empty())
        return true;
    // The software-RAID controllers come after the hardware-RAID ones
    // wherever they are.
    if (id->getType() != a.idType)
        return id->getType() > a.idType;
    if (!a.placeKnown)
        return true;
    LinuxCtrlId at(a.idType, -1, a.place.host_no, a.place.bus, a.place.slot, a.place.func, a.place.domain);
    const LinuxCtrlId* self = id;
    const LinuxCtrlId* other = &at;
    return comparePciAddress(&self, &other) >= 0;
}

// Whether a host sorts after the named controller as it reads now: its
// driver name and device link put it after it (a name that is not the
// software-RAID driver's may make it a hardware-RAID controller, one whose
// place is unknown may sort anywhere among them). A host the scan would
// skip now places nothing.
bool LinuxControllerExplorer::hostAfterNow(const std::string& hostDir, const std::string& hostName,
                                           const ControllerId& named)
{
    if (cli_is_path_dir(hostDir.c_str()) != 0 && cli_is_path_link(hostDir.c_str()) != 0)
        return true;
    Answer now;
    now.kind = Answer::DeviceLink;
    now.hostName = hostName;
    now.idType = idTypeOfDriver(procNameText(hostDir + "/proc_name").c_str()) == 1 ? 1 : 0;
    std::string why;
    now.placeKnown = readHostDevice(hostDir, hostName, now.place, why);
    return !placesBefore(now, named);
}

// Whether a host answer that placed its host after the named controller
// still does: the host's place may have moved since.
bool LinuxControllerExplorer::staysAfter(const Answer& a, const ControllerId& named)
{
    if (a.kind != Answer::ProcName && a.kind != Answer::DeviceLink)
        return true;
    const std::string suffix = "/proc_name";
    const std::string hostDir = a.kind == Answer::ProcName ? a.path.substr(0, a.path.size() - suffix.size()) : a.path;
    return hostAfterNow(hostDir, a.hostName, named);
}

// Whether two listings of the SCSI hosts differ only in hosts that sort
// after the named controller: a host gone by where the scan placed it, a
// new one by its answers now.
bool LinuxControllerExplorer::hostsDifferAfter(const Answer& list, const std::string& now,
                                               const ControllerId& named) const
{
    const std::vector<std::string> before = wordsOf(list.text);
    const std::vector<std::string> after = wordsOf(now);
    for (const std::string& name : before) {
        if (listed(after, name))
            continue;
        const auto placed = std::find_if(answers_.begin(), answers_.end(), [&name](const Answer& a) {
            return a.kind == Answer::ProcName && a.hostName == name;
        });
        if (placed == answers_.end() || placesBefore(*placed, named))
            return false;
    }
    for (const std::string& name : after)
        if (!listed(before, name) && !hostAfterNow(list.path + "/" + name, name, named))
            return false;
    return true;
}

std::string LinuxControllerExplorer::differing(const Answer& a, const std::string& now, std::string& subject)
{
    subject = a.hostName.empty() ? a.what : "SCSI host " + a.hostName;
    const std::string differs =
        a.what + " read \"" + a.text + "\" at discovery and \"" + now + "\" when read again before the command";
    QV_TLOG(1, "LinuxControllerExplorer: %s", differs.c_str());
    return differs;
}

std::string LinuxControllerExplorer::confirmNumbering(const ControllerId& named, std::string& subject) const
{
    // Without either driver no host is theirs: the hosts place nothing.
    if (!driverPresent())
        return {};
    for (const Answer& a : answers_) {
        if (!placesBefore(a, named) && staysAfter(a, named))
            continue;
        const std::string now = reread(a);
        if (now == a.text || (a.kind == Answer::HostList && hostsDifferAfter(a, now, named)))
            continue;
        return differing(a, now, subject);
    }
    return {};
}

// Whether the answer tells what the named Corvane controller is: its
// driver's entry in /proc/devices (the node its requests go through), and
// its own host's driver name, device link or PCI address.
bool LinuxControllerExplorer::identifies(const Answer& a, const LinuxCtrlId& id)
{
    if (a.kind == Answer::Devices)
        return a.idType == id.getType();
    if (a.kind != Answer::ProcName && a.kind != Answer::DeviceLink && a.kind != Answer::BusDevFn)
        return false;
    unsigned hostNo = 0;
    if (a.kind == Answer::BusDevFn) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(a.hostName.c_str(), &end, 10);
        if (a.hostName.empty() || *end != '\0' || n > 0xFFFF)
            return false;
        hostNo = unsigned(n);
    } else if (!parseHostName(a.hostName.c_str(), hostNo)) {
        return false;
    }
    return hostNo == id.getHostNo();
}

std::string LinuxControllerExplorer::confirmIdentity(const ControllerId& named, std::string& subject) const
{
    const auto* id = named.getType() <= 1 ? dynamic_cast<const LinuxCtrlId*>(&named) : nullptr;
    if (id == nullptr)
        return {};
    for (const Answer& a : answers_) {
        if (!identifies(a, *id))
            continue;
        const std::string now = reread(a);
        if (now != a.text)
            return differing(a, now, subject);
    }
    return {};
}
