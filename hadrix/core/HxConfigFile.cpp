// The flavour's configuration file: "hadrixconfit.ini" (IT: the current
// directory, then "/var/log") or "hadrixconf.ini" (IR3: the current
// directory, then the directory named by HADRIX_INI_FILE_PATH, then
// "/var/log"). Lines of key=value; keys exact and case-sensitive. Each is
// opened the tool's one way for a configuration (FileIO::openConfiguration):
// at most its first mebibyte is read, and a file that may not steer the
// run is passed over as absent.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kVarLog = "/var/log";
constexpr int kLineBytes = 100; // lines of at most 99 characters

#if defined(QUOVARN_HX_IT)
constexpr const char* kReaderName = "CHXDebug_ReadIniFile";
#else
constexpr const char* kReaderName = "ReadIniFile";
#endif

// One line of the file: the key before the first "=" and the words after it.
struct IniLine {
    std::string key;
    std::vector<std::string> words; // blank-, CR- or LF-separated
};

enum class LineKind { Entry, Skip, End };

LineKind parseLine(const char* line, IniLine& out)
{
    out.key.clear();
    out.words.clear();
    if (line[0] == '#')
        return LineKind::Skip;
    const char* end = line + std::strcspn(line, "\r\n");
    if (line != end && std::strspn(line, "=") == static_cast<std::size_t>(end - line))
        return LineKind::End; // a line made only of "="
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr)
        return LineKind::Skip; // no value part: no key it could name
    // The key is all before the first "=", empty for a line that begins
    // with one (so "=DEBUGLEVEL=2" names no key).
    out.key.assign(line, equals);
    const char* q = equals + 1;
    for (;;) {
        q += std::strspn(q, " \r\n");
        if (*q == '\0')
            break;
        const std::size_t n = std::strcspn(q, " \r\n");
        out.words.emplace_back(q, n);
        q += n;
    }
    return LineKind::Entry;
}

// Reads one line of at most 99 characters; the rest of a longer line is
// dropped rather than read as a line of its own.
bool readLine(FileIO* io, FileHandle* f, char (&line)[kLineBytes])
{
    if (io->gets(line, sizeof line, f) == nullptr)
        return false;
    const std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] != '\n') {
        char rest[kLineBytes];
        while (io->gets(rest, sizeof rest, f) != nullptr) {
            const std::size_t m = std::strlen(rest);
            if (m > 0 && rest[m - 1] == '\n')
                break;
        }
    }
    return true;
}

// "base 0": decimal, 0x hexadecimal or 0 octal; invalid for -1 and values
// too large for the conversion.
unsigned long readBase0(const std::string& text, bool& invalid)
{
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 0);
    invalid = v == ULONG_MAX;
    return v;
}

unsigned long readBase0(const std::string& text)
{
    bool invalid = false;
    return readBase0(text, invalid);
}

unsigned long readDecimal(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }

std::uint8_t low8(unsigned long v) { return static_cast<std::uint8_t>(v & 0xFFu); }
std::uint16_t low16(unsigned long v) { return static_cast<std::uint16_t>(v & 0xFFFFu); }
std::uint32_t low32(unsigned long v) { return static_cast<std::uint32_t>(v & 0xFFFFFFFFu); }

void copyValue(char* out, std::size_t size, const std::string& text)
{
    std::snprintf(out, size, "%s", text.c_str());
}

std::uint8_t levelFrom(unsigned long v)
{
    const std::uint8_t level = low8(v);
    return level > 2 ? 0 : level;
}

// 1 asks for a fresh log; 0 and every other value append.
std::uint8_t appendFrom(unsigned long v) { return low8(v) == 1 ? 0 : 1; }

std::uint8_t manPagesFrom(unsigned long v)
{
    const std::uint8_t count = low8(v);
    return count > 64 ? 64 : count;
}

struct ReadState {
    bool gotDebugDir = false;
    std::string debugDir;
    // Flavour IR3's files passed over, each with why (see openConfig).
    std::vector<std::pair<std::string, FileIO::ConfigurationRefusal>> passedOver;
};

void logPassedOver(const std::string& path, FileIO::ConfigurationRefusal why)
{
    HXDebugLog(HX_DBG_WARNING, "%s: %s is ignored: %s\n", kReaderName, path.c_str(), FileIO::refusalText(why));
}

// The file chooses the folder that receives the log, so it is taken only
// from a file that may steer the run (FileIO::openConfiguration: through no
// link of another user, a regular file of the user running the tool or of
// root that nobody else may change, its first mebibyte; a FIFO or a device
// is never opened); any other file of that name is passed over as absent,
// and the log says so: flavour IT at once (it writes warnings at level 0,
// into the log's default folder), flavour IR3, which has no log until a
// file turns it on, once the file it takes has set the log up.
FileHandle* openConfig(const std::string& path, ReadState& state)
{
    FileIO::ConfigurationRefusal why = FileIO::ConfigurationRefusal::None;
    FileHandle* f = FileIO::getInstance()->openConfiguration(path.c_str(), &why);
    if (f != nullptr || why == FileIO::ConfigurationRefusal::None)
        return f;
    if (kIsIT)
        logPassedOver(path, why);
    else
        state.passedOver.emplace_back(path, why);
    return nullptr;
}

// Keys both flavours know; true when the key was one of them.
bool applyCommonKey(CHXDebug& d, const IniLine& line, ReadState& state)
{
    const std::string& key = line.key;
    const bool has = !line.words.empty();
    const std::string value = has ? line.words[0] : std::string();
    auto number = [&value]() { return kIsIT ? readBase0(value) : readDecimal(value); };
    if (key == "DEBUGLEVEL") {
        if (has)
            d.debugLevel = levelFrom(number());
    } else if (key == "OVERWRITE") {
        if (has)
            d.append = appendFrom(number());
    } else if (key == "SIMULATION") {
        // recognised and ignored
    } else if (key == "DEBUGDIR") {
        if (has) {
            state.gotDebugDir = true;
            state.debugDir = value;
        }
    } else if (key == "LIBPATH") {
        if (has)
            copyValue(HXSystem().libPath, sizeof HXSystem().libPath, value);
    } else if (key == "SCSI_COMMAND_RETRY_COUNT") {
        if (has)
            d.scsiBusyRetryCount = low8(readDecimal(value));
    } else if (key == "MAXMANPAGECOUNT") {
        if (has)
            d.maxManPageCount = manPagesFrom(readDecimal(value));
    } else {
        return false;
    }
    return true;
}

void applyDeviceIds(CHXDebug& d, const IniLine& line)
{
    d.deviceIdCount = 0;
    d.deviceIds.clear();
    for (const std::string& word : line.words) {
        if (low32(readBase0(word)) == 0xFFFFFFFFu) {
            HXDebugLog(HX_DBG_WARNING, "%s Invalid DeviceID:\"%s\"\n", kReaderName, word.c_str());
            break;
        }
        d.deviceIds.push_back(low16(readBase0(word)));
        ++d.deviceIdCount;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s Found %d device ids\n", kReaderName, static_cast<int>(d.deviceIdCount));
}

// A 16-bit base-0 value; fallback when there is none or it cannot be read
// (logged with what as "<reader>: <what>: <value>").
std::uint16_t checkedValue(const IniLine& line, std::uint16_t fallback, const char* what)
{
    if (line.words.empty())
        return fallback;
    bool invalid = false;
    const unsigned long v = readBase0(line.words[0], invalid);
    if (!invalid)
        return low16(v);
    HXDebugLog(HX_DBG_DETAIL, "%s: %s: %s", kReaderName, what, line.words[0].c_str());
    return fallback;
}

// The keys of flavour IT beyond the common ones.
void applyItKey(CHXDebug& d, const IniLine& line)
{
    const std::string& key = line.key;
    const bool has = !line.words.empty();
    const std::string value = has ? line.words[0] : std::string();
    HX_LIB_PARAMETERS& params = HXSystem().libParameters;
    bool invalid = false;
    if (key == "ENCLOSUREPOLLING") {
        // Without a value, or unreadable: the default interval of 300 s.
        const std::uint16_t interval = checkedValue(line, 300, "Invalid ENCLOSUREPOLLING");
        params.enclosurePollInterval = interval >= 1 && interval <= 9 ? 10 : interval;
        return;
    }
    if (key == "DEVICEIDS") {
        applyDeviceIds(d, line);
        return;
    }
    if (key == "UPLOADSIZE") {
        params.uploadSize = checkedValue(line, 0, "Invalid UPLOADSIZE");
        return;
    }
    if (!has)
        return; // every other key without a value leaves its setting
    if (key == "DEBUGLEVEL2MASK") {
        d.level2Mask = low32(readBase0(value));
    } else if (key == "SCSICOMMANDFILTER") {
        d.scsiCommandFilter = low32(readBase0(value));
    } else if (key == "MAXDRVRBUFSIZE") {
        const unsigned long v = readBase0(value, invalid);
        params.maxDriverBufferSize = invalid ? 0 : low16(v);
    } else if (key == "VENDORID") {
        const unsigned long v = readBase0(value, invalid);
        if (invalid)
            HXDebugLog(HX_DBG_DETAIL, "%s: Invalid VendorID: %s", kReaderName, value.c_str());
        params.vendorId = invalid ? 0x1000 : low16(v);
    } else if (key == "I2CMAXWRITESIZE") {
        d.i2c.maxWriteSize = low16(readDecimal(value));
    } else if (key == "I2CMAXREADSIZE") {
        d.i2c.maxReadSize = low16(readDecimal(value));
    } else if (key == "I2CMAXREADWRITESIZE") {
        d.i2c.maxReadWriteSize = low16(readDecimal(value));
    } else if (key == "I2C_DRIVER_NAME") {
        copyValue(d.i2c.driverName, sizeof d.i2c.driverName, value);
    } else if (key == "I2CBMCI2CADDRESS") {
        d.i2c.bmcI2cAddress = low16(readDecimal(value));
    } else if (key == "I2C_RETRY_COUNT") {
        d.i2c.retryCount = low16(readDecimal(value));
    } else if (key == "ROTATELOGSIZE") {
        d.rotateLogSizeKiB = low32(readDecimal(value));
    } else if (key == "I2C_DELAY_BTWN_PACKET") {
        d.i2c.delayBetweenPackets = low16(readDecimal(value));
    } else if (key == "I2C_DELAY_FOR_CONFIG") {
        d.i2c.delayForConfig = low16(readDecimal(value));
    } else if (key == "I2C_DELAY_FOR_DRIVE") {
        d.i2c.delayForDrive = low16(readDecimal(value));
    } else if (key == "I2C_FW_EVENTS_POLL_INTERVAL") {
        d.i2c.fwEventsPollInterval = low16(readDecimal(value));
    } else if (key == "FWDOWNLOADSIZE") {
        d.fwDownloadSize = low16(readDecimal(value));
    } else if (key == "FWDOWNLOADTIMEOUT") {
        d.fwDownloadTimeout = low8(readDecimal(value));
    } else if (key == "DISABLELOG") {
        d.disableLog = low8(readDecimal(value));
    } else if (key == "EIDLISTCALLBACKINTERVAL") {
        d.eidListCallbackInterval = low32(readDecimal(value));
    } else if (key == "SCSI_INQ_COMMAND_RETRY_COUNT") {
        d.inquiryBusyRetryCount = low8(readDecimal(value));
    } else if (key == "FWUPLOADSIZE") {
        d.fwUploadSize = low16(readDecimal(value));
    }
}

void readLines(CHXDebug& d, FileHandle* f, ReadState& state)
{
    FileIO* io = FileIO::getInstance();
    char text[kLineBytes];
    IniLine line;
    while (readLine(io, f, text)) {
        const LineKind kind = parseLine(text, line);
        if (kind == LineKind::End)
            break;
        if (kind == LineKind::Skip || applyCommonKey(d, line, state))
            continue;
        if (kIsIT)
            applyItKey(d, line);
    }
    io->close(f);
}

// Flavour IR3's search: the current directory, HADRIX_INI_FILE_PATH, then
// "/var/log", with its search lines.
FileHandle* findIr3Config(const CHXDebug& d, ReadState& state)
{
    FileHandle* f = openConfig(kConfigFileName, state);
    if (f != nullptr) {
        HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : successfully opened INI file from current dir\n");
        return f;
    }
    HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : can't open INI file from current dir. Looking for ini file at path "
                              "specified by envirnoment variable\n");
    HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : Looking for envirnoment variable HADRIX_INI_FILE_PATH\n");
    const char* env = os::platform().getenv("HADRIX_INI_FILE_PATH");
    if (env != nullptr) {
        HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : envirnoment path = %s\n", env);
        const std::string path = std::string(env) + "/" + kConfigFileName;
        HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : ini file path = %s\n", path.c_str());
        f = openConfig(path, state);
        if (f != nullptr) {
            HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : successfully opened INI file from env dir \n");
            return f;
        }
        HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : can't open hadrixconf.ini file from env dir \n");
    }
    HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : couldn't find hadrixconf.ini file from current/env dir\n");
    f = openConfig(std::string(kVarLog) + "/" + kConfigFileName, state);
    if (f == nullptr && d.debugLevel > 0)
        HXDebugLog(HX_DBG_DETAIL, "ReadIniFile : can't open hadrixconf.ini file from /var/log\n");
    return f;
}

void readConfiguration(CHXDebug& d)
{
    d.debugLevel = 0;
    d.append = 1;
    ReadState state;
    if (kIsIT) {
        FileHandle* f = openConfig(kConfigFileName, state);
        if (f == nullptr)
            f = openConfig(std::string(kVarLog) + "/" + kConfigFileName, state);
        if (f != nullptr)
            readLines(d, f, state);
        std::string directory = state.debugDir;
        if (!state.gotDebugDir)
            directory = d.disableLog != 1 ? std::string(kVarLog) : std::string(d.debugDir);
        if (SetDebugDir(d, directory.c_str()) != HX_SUCCESS)
            d.disableLog = 1;
        else if (d.disableLog == 0 && d.append == 0)
            DeleteOldLog(d);
    } else {
        FileHandle* f = findIr3Config(d, state);
        if (f == nullptr)
            return; // the log stays off
        readLines(d, f, state);
        std::string directory = state.debugDir;
        if (!state.gotDebugDir && d.debugLevel != 0) {
            char cwd[HX_DEBUG_TEXT_BYTES] = {};
            directory = os::platform().getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
        }
        if ((state.gotDebugDir || d.debugLevel != 0) && SetDebugDir(d, directory.c_str()) != HX_SUCCESS)
            d.debugLevel = 0;
        if (d.debugLevel != 0 && d.append == 0)
            DeleteOldLog(d);
        for (const auto& [path, why] : state.passedOver)
            logPassedOver(path, why);
    }
}

} // namespace

#if defined(QUOVARN_HX_IT)
void CHXDebug_ReadIniFile(CHXDebug* debug)
#else
void ReadIniFile(CHXDebug* debug)
#endif
{
    readConfiguration(debug != nullptr ? *debug : HXDebug());
}

} // namespace quovarn::hadrix::HX_FLAVOUR
