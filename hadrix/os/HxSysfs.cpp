// Where the library's controllers sit in the Linux device model: the sysfs
// root, class and bus paths, attributes and links, the SCSI host of an ioc
// number or of a SAS address, the PCI function's configuration space, and
// the "/proc/scsi/scsi" commands that add and remove SCSI devices.
//
// Every path lives in a 256-byte buffer and holds at most 255 characters; a
// path that would not fit is a failure, never a cut path.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::size_t kMaxPathChars = HX_PATH_BYTES - 1;
// Upper bound of one configuration space read in hx_sysfs_get_pci_info. A caller that asks for
// more than 4096 bytes fails there, since the count read can never reach its length.
constexpr std::size_t kPageBytes = 4096;
constexpr const char* kProcScsi = "/proc/scsi/scsi";

os::Platform& P() { return os::platform(); }

// snprintf into a 256-byte path: false when the path would not fit.
template <typename... Args>
bool formatPath(char* path, const char* format, Args... args)
{
    // snprintf returns the length the whole text needs, not what it stored, so a cut shows as a
    // count above 255: 255 characters pass, 256 fail. A negative count is a formatting error and
    // fails too. The buffer must have HX_PATH_BYTES bytes, as its size is not passed.
    const int n = std::snprintf(path, HX_PATH_BYTES, format, args...);
    return n >= 0 && static_cast<std::size_t>(n) <= kMaxPathChars;
}

// root + "/" + kind + "/" + name; it must be a directory.
std::uint32_t sysfsPath(char* path, const char* kind, const char* name)
{
    if (path == nullptr || name == nullptr)
        return HX_ERR_SYSFS;
    char root[HX_PATH_BYTES];
    hx_get_sysfs_mnt_path(root, sizeof root);
    // Cleared before formatting, so that after a failure below the caller still holds terminated
    // text: OSSpecificInit and hx_set_sysfs_present print the path they were refused. With root
    // "/sys", kind "class" and name "scsi_host" it becomes "/sys/class/scsi_host".
    std::memset(path, 0, HX_PATH_BYTES);
    if (!formatPath(path, "%s/%s/%s", root, kind, name))
        return HX_ERR_SYSFS;
    // The test uses lstat through pathIs, so a symbolic link to a directory does not count as one
    // here.
    return hx_is_path_dir(path) == 1 ? HX_SUCCESS : HX_ERR_SYSFS;
}

// The first line of a small attribute, terminated within the bytes read.
bool readFirstLine(const char* path, char* text, std::size_t textBytes)
{
    std::size_t got = 0;
    // One byte is held back for the terminator, as hx_read_attribute writes none. textBytes must
    // therefore be at least 1. An empty attribute succeeds and gives an empty string.
    if (hx_read_attribute(path, text, textBytes - 1, &got) != HX_SUCCESS)
        return false;
    text[got] = '\0';
    text[std::strcspn(text, "\n")] = '\0';
    return true;
}

// Domain, bus, device and function of a bus id; fields that are missing
// keep their values.
void parseBusId(const char* busId, std::uint32_t* domain, std::uint32_t* bus, std::uint8_t* device,
                std::uint8_t* function)
{
    // strtok_r writes terminators into its input, so the fields are cut from a copy and busId
    // stays as it was.
    char copy[HX_PATH_BYTES];
    std::snprintf(copy, sizeof copy, "%s", busId);
    char* save = nullptr;
    // The delimiters change on the way: ":" ends domain and bus, "." ends the device, and an empty
    // set returns the remainder as the function. "0000:3b:00.1" gives domain 0, bus 0x3b (59),
    // device 0 and function 1; all fields are read as hexadecimal.
    char* field = strtok_r(copy, ":", &save);
    if (field == nullptr)
        return;
    HXDebugLog(HX_DBG_MORE_DETAIL, "%s: Header Hex string  %s  ", "GetBDFfromBusId", field);
    // The domain field is consumed even when the caller does not want it. GetBDFfromBusId passes
    // null here and still gets its bus from the second field.
    if (domain != nullptr)
        *domain = static_cast<std::uint32_t>(std::strtoul(field, nullptr, 16));
    if ((field = strtok_r(nullptr, ":", &save)) == nullptr)
        return;
    *bus = static_cast<std::uint32_t>(std::strtoul(field, nullptr, 16));
    if ((field = strtok_r(nullptr, ".", &save)) == nullptr)
        return;
    *device = static_cast<std::uint8_t>(std::strtoul(field, nullptr, 16));
    if ((field = strtok_r(nullptr, "", &save)) == nullptr)
        return;
    *function = static_cast<std::uint8_t>(std::strtoul(field, nullptr, 16));
}

// Whether the directory entry is the controller's PCI function.
bool isControllerFunction(const std::string& devices, const std::string& entry, const CHXCtrl& ctrl)
{
    char link[HX_PATH_BYTES];
    char target[HX_PATH_BYTES];
    char name[64];
    // The entry has to be a symbolic link; the last component of its resolved target is the bus id
    // that gets parsed. An absolute link target comes back from hx_get_sysfs_link as an empty
    // string with success, and is then refused by hx_get_sysfs_name_from_path because it has no
    // slash.
    if (!formatPath(link, "%s/%s", devices.c_str(), entry.c_str()) || hx_is_path_link(link) != 1 ||
        hx_get_sysfs_link(link, target, sizeof target) != HX_SUCCESS ||
        hx_get_sysfs_name_from_path(target, name, sizeof name) != HX_SUCCESS)
        return false;
    // parseBusId leaves missing fields alone, so these all-ones values are what a malformed name
    // is compared with, instead of zeros that could match a real bus 0, device 0, function 0.
    std::uint32_t domain = 0xFFFFFFFFu, bus = 0xFFFFFFFFu;
    std::uint8_t device = 0xFF, function = 0xFF;
    parseBusId(name, &domain, &bus, &device, &function);
    // The domain too: on a host with several PCI segments the same bus,
    // device and function exist once per segment.
    return domain == GetCtrlSegment(&ctrl) && bus == GetCtrlPciBus(&ctrl) && device == GetCtrlPciDevice(&ctrl) &&
           function == GetCtrlPciFunction(&ctrl);
}

// 1 when the host's host_sas_address holds the 16 digits after its "0x".
int ValidateSysfsPath(const char* hostName, const char* sasDigits)
{
    char path[HX_PATH_BYTES];
    if (!formatPath(path, "%s%s/host_sas_address", kScsiHostClassDir, hostName))
        return 0;
    std::size_t got = 0;
    char text[HX_SAS_ADDRESS_TEXT] = {};
    if (hx_read_attribute(path, text, sizeof text, &got) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "Failed to open file %s\n", path);
        return 0;
    }
    // The attribute must fill the whole buffer, so shorter text is refused before the digits are
    // compared. memcmp needs no terminator, which the read does not supply. The comparison is
    // case-sensitive and expects lowercase digits, as the "%.8x" in GetSysFsScsiHostMapping
    // produces.
    return got == sizeof text && std::memcmp(text + 2, sasDigits, 16) == 0 ? 1 : 0;
}

// Builds one command line and hands it to the kernel in a single write. Host 2, channel 0, target
// 5, lun 0 with verb "add" gives "scsi add-single-device 2 0 5 0" and a newline. The verb also
// selects the message logged when the open fails.
std::uint32_t procScsiCommand(const char* caller, const char* verb, int host, int channel, int target, int lun)
{
    char command[HX_PATH_BYTES];
    std::snprintf(command, sizeof command, "scsi %s-single-device %d %d %d %d\n", verb, host, channel, target, lun);
    const int fd = P().open(kProcScsi, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (std::strcmp(verb, "add") == 0)
            HXDebugLog(HX_DBG_ERROR, "hx_proc_add_single_device: Failed to open handle to /proc/scsi/scsi\n");
        else
            HXDebugLog(HX_DBG_ERROR,
                       "hx_proc_remove_single_device: Failed to open handle to /proc/scsi/scsi. errno: %d, Buffer: %s\n",
                       errno, command);
        return HX_ERR_PROC_SCSI;
    }
    const std::size_t length = std::strlen(command);
    const ssize_t written = P().write(fd, command, length);
    // Saved before close, which may itself set errno, so the message below reports the write's
    // error.
    const int error = errno;
    P().close(fd);
    // A short write counts as a failure just like -1: the rest is not sent afterwards, because the
    // kernel takes each write as a command of its own.
    if (written != static_cast<ssize_t>(length)) {
        HXDebugLog(HX_DBG_ERROR, "%s: write to /proc/scsi/scsi failed. errno: %d, Buffer: %s\n", caller, error,
                   command);
        return HX_ERR_PROC_SCSI;
    }
    return HX_SUCCESS;
}

} // namespace

// Gives the root that sysfsPath puts in front of class and bus paths: SYSFS_PATH from the
// environment if set, else "/sys". Trailing slashes are stripped because callers add their own:
// "/mnt/sys//" becomes "/mnt/sys", and "/" becomes an empty root, so that paths then begin
// "/class" or "/bus".
std::uint32_t hx_get_sysfs_mnt_path(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return HX_ERR_SYSFS;
    std::memset(buffer, 0, size);
    const char* env = P().getenv("SYSFS_PATH");
    std::snprintf(buffer, size, "%s", env != nullptr ? env : "/sys");
    if (env != nullptr)
        for (std::size_t n = std::strlen(buffer); n > 0 && buffer[n - 1] == '/'; --n)
            buffer[n - 1] = '\0';
    return HX_SUCCESS;
}

std::uint32_t hx_get_sysfs_class_path(char* path, const char* className) { return sysfsPath(path, "class", className); }

std::uint32_t hx_get_sysfs_bus_path(char* path, const char* busName) { return sysfsPath(path, "bus", busName); }

// Opens, reads once and closes. The data is raw and unterminated, and fewer bytes than length,
// even none, is still success: callers that need a full count compare bytesRead themselves, as
// ValidateSysfsPath and hx_sysfs_get_pci_info do. Once the arguments are accepted, a failure
// leaves the count at 0.
std::uint32_t hx_read_attribute(const char* path, char* buffer, std::size_t length, std::size_t* bytesRead)
{
    if (path == nullptr || buffer == nullptr || bytesRead == nullptr)
        return HX_ERR_SYSFS;
    *bytesRead = 0;
    // O_NONBLOCK keeps the open from waiting on a special file, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs the process
    // starts.
    const int fd = P().open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return HX_ERR_SYSFS;
    const ssize_t n = P().read(fd, buffer, length);
    P().close(fd);
    if (n < 0)
        return HX_ERR_SYSFS;
    *bytesRead = static_cast<std::size_t>(n);
    return HX_SUCCESS;
}

// Resolves a relative link by text alone, without asking the file system about the result. From
// "/sys/bus/pci/devices/X" with target "../../../devices/pci0/X" the leading run holds three
// climbs; the base "/sys/bus/pci/devices" shrinks to "/sys", and the result is
// "/sys/devices/pci0/X". The target is cleared first, so a failure leaves it empty.
std::uint32_t hx_get_sysfs_link(const char* linkPath, char* target, std::size_t targetSize)
{
    if (linkPath == nullptr || target == nullptr || targetSize == 0)
        return HX_ERR_SYSFS;
    std::memset(target, 0, targetSize);
    char raw[HX_PATH_BYTES];
    const ssize_t n = P().readlink(linkPath, raw, sizeof raw);
    // A target that fills the buffer may have been cut.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof raw)
        return HX_ERR_SYSFS;
    // readlink does not terminate what it stores. The check above refused a count equal to the
    // buffer size, so this index is in range.
    raw[n] = '\0';
    if (raw[0] != '.')
        return HX_SUCCESS; // callers find no name in an empty path
    // The leading run of "." and "/" climbs from the link's directory.
    std::size_t run = 0;
    while (raw[run] == '.' || raw[run] == '/')
        ++run;
    const std::string lead(raw, run);
    std::size_t climbs = 0;
    // Walks the run one component at a time. Empty parts from doubled slashes and single "." parts
    // add no climb. A run that ends in "/" leaves the loop through its condition, as the next
    // start then equals the size.
    for (std::size_t at = 0; at < lead.size();) {
        std::size_t slash = lead.find('/', at);
        const std::string part = lead.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (slash == std::string::npos && part.empty())
            break;
        if (part == "..")
            ++climbs;
        else if (!part.empty() && part != ".")
            return HX_ERR_SYSFS; // "..." is a name, not a climb
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    std::string base = linkPath;
    const std::size_t own = base.find_last_of('/');
    if (own == std::string::npos)
        return HX_ERR_SYSFS;
    base.erase(own); // the link's own name
    for (std::size_t i = 0; i < climbs; ++i) {
        const std::size_t slash = base.find_last_of('/');
        // More ".." than the link path has components.
        if (slash == std::string::npos)
            return HX_ERR_SYSFS;
        base.erase(slash);
    }
    const char* lastSlash = std::strrchr(lead.c_str(), '/');
    // The remainder starts at the last slash of the run and so brings its own separator: for
    // "../../x" it is "/x", which joins the base directly.
    const std::string rest = lastSlash != nullptr ? std::string(raw + (lastSlash - lead.c_str())) : "/" + std::string(raw + run);
    const std::string resolved = base + rest;
    // Two limits apply: the caller's buffer, which must also hold the terminator, and the 255
    // characters allowed for every path. The copy below takes size + 1 bytes to include that
    // terminator.
    if (resolved.size() >= targetSize || resolved.size() > kMaxPathChars)
        return HX_ERR_SYSFS;
    std::memcpy(target, resolved.c_str(), resolved.size() + 1);
    return HX_SUCCESS;
}

namespace {
int pathIs(const char* path, mode_t kind, const char* caller)
{
    if (path == nullptr)
        return 0;
    struct stat st;
    // lstat looks at the entry itself and does not follow it. With stat, hx_is_path_link could
    // never answer 1, and isControllerFunction would find no PCI function.
    if (P().lstat(path, &st) != 0) {
        HXDebugLog(HX_DBG_MORE_DETAIL, "%s: stat on %s failed ", caller, path);
        return 0;
    }
    return (st.st_mode & S_IFMT) == kind ? 1 : 0;
}
} // namespace

int hx_is_path_dir(const char* path) { return pathIs(path, S_IFDIR, "hx_is_path_dir"); }
int hx_is_path_file(const char* path) { return pathIs(path, S_IFREG, "hx_is_path_file"); }
int hx_is_path_link(const char* path) { return pathIs(path, S_IFLNK, "hx_is_path_link"); }

// Gives the last component of a path: "/a/b/" yields "b", since trailing slashes go first. Text
// without a slash, an empty path and "/" alone fail.
std::uint32_t hx_get_sysfs_name_from_path(const char* path, char* name, std::size_t nameSize)
{
    if (path == nullptr || name == nullptr || nameSize == 0)
        return HX_ERR_SYSFS;
    std::string p = path;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return HX_ERR_SYSFS;
    std::snprintf(name, nameSize, "%s", p.c_str() + slash + 1);
    return HX_SUCCESS;
}

// Public form of parseBusId without the domain. It reports success even when busId lacks fields,
// and the matching outputs then keep what the caller put there, so set them beforehand if that
// matters.
std::uint32_t GetBDFfromBusId(std::uint32_t* bus, std::uint8_t* device, std::uint8_t* function, const char* busId)
{
    if (busId == nullptr || bus == nullptr || device == nullptr || function == nullptr)
        return HX_ERR_NULL_POINTER;
    parseBusId(busId, nullptr, bus, device, function);
    return HX_SUCCESS;
}

namespace {

// Every SCSI host of the mpt3sas driver: its number and the ioc number it
// serves (its unique_id). Another driver's host may carry the same
// unique_id; proc_name tells them apart. False when the class directory
// cannot be read.
bool mpt3sasHosts(std::vector<std::pair<std::uint32_t, std::uint32_t>>& hosts)
{
    hosts.clear();
    char classPath[HX_PATH_BYTES];
    const std::uint32_t rval = hx_get_sysfs_class_path(classPath, "scsi_host");
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s:hx_get_sysfs_class_path failed with ravl=0x%x", "hx_sysfs_get_host_no", rval);
        return false;
    }
    std::vector<os::DirEntry> entries;
    if (P().readDirectory(classPath, entries) != 0)
        return false;
    for (const os::DirEntry& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        unsigned number = 0;
        if (std::sscanf(e.name.c_str(), "host%u", &number) != 1)
            number = 0;
        char path[HX_PATH_BYTES];
        char text[64];
        // Seven characters are compared, so this is a prefix test. A host whose attributes cannot
        // be read or whose path would not fit is passed over, and the rest of the directory is
        // still searched.
        if (!formatPath(path, "%s/%s/proc_name", classPath, e.name.c_str()) ||
            !readFirstLine(path, text, sizeof text) || std::strncmp(text, "mpt3sas", 7) != 0)
            continue;
        if (!formatPath(path, "%s/%s/unique_id", classPath, e.name.c_str()) || !readFirstLine(path, text, sizeof text))
            continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(text, &end, 10);
        // end equal to text means that no digits were found. Without that test an empty unique_id
        // would be taken for ioc number 0.
        if (end != text && id <= 0xFFFFFFFFul)
            hosts.emplace_back(number, static_cast<std::uint32_t>(id));
    }
    return true;
}

} // namespace

// Finds the SCSI host whose ioc number equals the controller's m_handle; the first match wins.
// When none matches, the result is still HX_SUCCESS and hostNo is untouched, so callers preset it:
// OSSpecificDiscoverCtrl starts with kNoHost.
std::uint32_t hx_sysfs_get_host_no(std::uint32_t ctrlId, std::uint32_t* hostNo)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr || hostNo == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hosts;
    if (!mpt3sasHosts(hosts))
        return HX_ERR_SYSFS;
    for (const auto& [number, ioc] : hosts)
        if (ioc == ctrl->m_handle) {
            *hostNo = number;
            HXDebugLog(HX_DBG_DETAIL, "%s: Handle matched", "hx_sysfs_get_host_no");
            break;
        }
    return HX_SUCCESS;
}

// Lists the ioc numbers in directory order, duplicates included. An unreadable class directory
// must come back as an error and not as an empty list: hostCarries takes the error as "cannot
// tell", but an empty list as proof that no host carries the number.
std::uint32_t hx_sysfs_mpt3sas_iocs(std::vector<std::uint32_t>& iocs)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hosts;
    iocs.clear();
    if (!mpt3sasHosts(hosts))
        return HX_ERR_SYSFS;
    for (const auto& host : hosts)
        iocs.push_back(host.second);
    return HX_SUCCESS;
}

std::uint32_t GetPCIInfoFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length)
{
    const char* f = "GetPCIInfoFunc";
    // Only a definite "older" answer, 0, refuses. An unreadable kernel version gives -1 and goes
    // on, and the directory test on the sysfs bus path then decides.
    if (hx_check_kernel_version(2, 5) == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: works only if kernel is >= 2.5", f);
        return HX_ERR_INVALID_CMD;
    }
    if (buffer == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pPciConfigSpace is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    return hx_sysfs_get_pci_info(ctrlId, buffer, length);
}

std::uint32_t hx_sysfs_get_pci_info(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length)
{
    const char* f = "hx_sysfs_get_pci_info";
    char busPath[HX_PATH_BYTES];
    if (hx_get_sysfs_bus_path(busPath, "pci") != HX_SUCCESS)
        return HX_ERR_SYSFS;
    const std::string devices = std::string(busPath) + "/devices";
    if (devices.size() > kMaxPathChars)
        return HX_ERR_SYSFS;
    std::vector<std::uint8_t> page(kPageBytes + 1, 0);
    std::vector<os::DirEntry> entries;
    if (P().readDirectory(devices.c_str(), entries) != 0)
        return HX_ERR_SYSFS;
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    // The first entry that matches the controller settles the call. Any failure after that returns
    // at once, since no other entry can be the same function.
    for (const os::DirEntry& e : entries) {
        if (e.name == "." || e.name == ".." || !isControllerFunction(devices, e.name, *ctrl))
            continue;
        char config[HX_PATH_BYTES];
        if (!formatPath(config, "%s/%s/config", devices.c_str(), e.name.c_str()) || hx_is_path_file(config) != 1)
            return HX_ERR_SYSFS;
        std::size_t got = 0;
        if (hx_read_attribute(config, reinterpret_cast<char*>(page.data()), kPageBytes, &got) != HX_SUCCESS)
            return HX_ERR_SYSFS;
        // Checked before the copy, so the caller's buffer is never partly filled. Linux lets an
        // unprivileged process read only the first 64 bytes of most functions' configuration
        // space; a request for 256 then fails here with 64 bytes read.
        if (buffer == nullptr || got < length) {
            HXDebugLog(HX_DBG_ERROR, "%s: PCI config space buffer from sysfs not complete, len 0x%x ", f,
                       static_cast<unsigned>(got));
            return HX_ERR_SYSFS;
        }
        std::memcpy(buffer, page.data(), length);
        return HX_SUCCESS;
    }
    return HX_ERR_SYSFS;
}

std::uint32_t GetSysFsScsiHostMapping(std::uint32_t ctrlId, std::uint32_t size, char* path)
{
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    HXPage page;
    const std::uint32_t rval = GetManufacturingPage5(ctrlId, page);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetSysFsScsiHostMapping: GetManufacturingPage5 failed retval %d\n",
                   static_cast<int>(rval));
        return rval;
    }
    std::uint32_t low = 0, high = 0;
    if (page.size() < 24)
        return HX_ERR_INVALID_CONFIG_PAGE; // no first PHY entry
    // The address is two 32-bit words, the low one first, read in host byte order; memcpy avoids
    // an unaligned access. The text puts the high word first: low 0x12345678 and high 0x50000000
    // give "5000000012345678", padded to 16 digits plus the terminator.
    std::memcpy(&low, page.data() + 16, 4);
    std::memcpy(&high, page.data() + 20, 4);
    char digits[17];
    std::snprintf(digits, sizeof digits, "%.8x%.8x", high, low);
    return MapScsiHostBySasAddress(digits, size, path);
}

// Searches the SCSI hosts for one with this SAS address and writes its class path. sasDigits must
// hold 16 characters without "0x", as ValidateSysfsPath compares exactly that many. With valid
// arguments, path is an empty string whenever the call fails.
std::uint32_t MapScsiHostBySasAddress(const char* sasDigits, std::uint32_t size, char* path)
{
    if (sasDigits == nullptr || path == nullptr || size == 0)
        return HX_ERR_NULL_POINTER;
    std::memset(path, 0, size);
    std::vector<os::DirEntry> entries;
    if (P().readDirectory(kScsiHostClassDir, entries) != 0)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    for (const os::DirEntry& e : entries) {
        if (e.name == "." || e.name == ".." || ValidateSysfsPath(e.name.c_str(), sasDigits) != 1)
            continue;
        const int n = std::snprintf(path, size, "%s/%s", kScsiHostClassDir, e.name.c_str());
        if (n < 0 || static_cast<std::uint32_t>(n) >= size) {
            std::memset(path, 0, size); // a cut path would name another file
            return HX_ERR_SCSI_HOST_NOT_FOUND;
        }
        return HX_SUCCESS;
    }
    return HX_ERR_SCSI_HOST_NOT_FOUND;
}

std::uint32_t hx_proc_add_single_device(int host, int channel, int target, int lun)
{
    return procScsiCommand("hx_proc_add_single_device", "add", host, channel, target, lun);
}

std::uint32_t hx_proc_remove_single_device(int host, int channel, int target, int lun)
{
    return procScsiCommand("hx_proc_remove_single_device", "remove", host, channel, target, lun);
}

// The target id is the only part of the device address the caller chooses: the host number comes
// from the controller's entry, and channel and lun are 0.
std::uint32_t hx_proc_remove_ld(std::uint32_t ctrlId, std::uint16_t targetId)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    return hx_proc_remove_single_device(static_cast<int>(GetCtrlHostNo(ctrl)), 0, targetId, 0);
}

// Each list ends at 0xFFFF or at its limit, 256 removals and 2 additions, and a null list is
// skipped. Removals run first, so a target id in both lists is dropped and then added afresh. With
// removals {5, 0xFFFF} and additions {7, 0xFFFF}, target 5 is removed, then 7 is added. A failed
// command is logged and does not stop the ones after it.
std::uint32_t hx_proc_add_new_ld(std::uint32_t ctrlId, const std::uint16_t* removals, const std::uint16_t* additions)
{
    constexpr std::size_t kMaxRemovals = 256;
    constexpr std::size_t kMaxAdditions = 2;
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    const int host = static_cast<int>(GetCtrlHostNo(ctrl));
    std::uint32_t rval = HX_SUCCESS;
    for (std::size_t i = 0; removals != nullptr && i < kMaxRemovals && removals[i] != 0xFFFF; ++i) {
        rval = hx_proc_remove_single_device(host, 0, removals[i], 0);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "hx_proc_add_new_ld: hx_proc_remove_single_device failed. targetID: %d, errno: %d\n",
                       removals[i], errno);
    }
    for (std::size_t i = 0; additions != nullptr && i < kMaxAdditions && additions[i] != 0xFFFF; ++i) {
        rval = hx_proc_add_single_device(host, 0, additions[i], 0);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "hx_proc_add_new_ld: hx_proc_add_single_device failed. targetID: %d, errno: %d\n",
                       additions[i], errno);
    }
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
