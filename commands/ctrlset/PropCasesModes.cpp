// The cases that make several setter calls and rows: the performance mode
// with its tuning values, copyback for one of its targets, and the
// auto-configuration record with its mode and sub-settings.

#include "commands/ctrlset/PropTemplates.h"

#include "cvfdata/records/KrCtrlMisc.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cctype>
#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr unsigned kPerfTuningByte = 1957;
constexpr unsigned kPerfTuningBit = 5;
constexpr unsigned kPerfModeFixedByte = 2121;
constexpr unsigned kPerfModeFixedBit = 7;
constexpr unsigned kPerfModeByte = 1583;
constexpr unsigned kSuppNoneByte = 2123;
constexpr unsigned kSuppNoneBit = 7;
constexpr std::uint32_t kLatencyOem = 2;
constexpr int kOrderFactor = 10;
constexpr int kLatencyFactor = 25;
constexpr std::uint8_t kNoTuning = 255;

std::string decimal(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// ---- performance mode

struct PerfTuning {
    long long mode = 0;
    long long flushLines = kNoTuning;
    long long orderIos = kNoTuning;
    long long latency = kNoTuning;
    bool flushPresent = false;
    bool orderPresent = false;
};

// The mode as given: false when the case ended.
bool applyPerfMode(StCtPrCp& cp, PropRun& run, PerfTuning& t)
{
    t.mode = run.wide;
    if (run.infoBit(kPerfModeFixedByte, kPerfModeFixedBit)) {
        cp.refuse(run, "FW does not support setting Perf Mode");
        return true;
    }
    if (!inRange(t.mode, 0, 1)) {
        cp.refuse(run, "Valid range for Performance tuning parameter is from 0 to 1");
        return false;
    }
    const int status = run.adapter->setPerfMode(static_cast<std::uint8_t>(t.mode));
    cp.report(run, status, cp.fwText(status), decimal(t.mode));
    return status == 0;
}

// One typed tuning value: false (after its refusal) when it is out of range
// or not an option of this controller.
bool typedTuning(StCtPrCp& cp, PropRun& run, KeyValue* option, const char* label, bool allowed,
                 const char* invalidText, long long bound, const char* rangeText, long long& value)
{
    run.label = label;
    value = getKeyValueLong(option);
    if (!allowed) {
        cp.refuse(run, invalidText);
        return false;
    }
    if (!inRange(value, 0, bound)) {
        cp.refuse(run, rangeText);
        return false;
    }
    return true;
}

void perfMode(StCtPrCp& cp, PropRun& run)
{
    run.label = "Perf Mode";
    if (!run.infoBit(kPerfTuningByte, kPerfTuningBit)) {
        cp.refuse(run, "FW does not support Perf Tuning");
        return;
    }
    PerfTuning t;
    if (run.upper != "PERFMODE") {
        if (!applyPerfMode(cp, run, t))
            return;
    } else {
        t.mode = run.info[kPerfModeByte] & 0x03;
    }
    const bool latencyOem = run.oem == kLatencyOem;
    std::uint8_t flush = kNoTuning, order = kNoTuning;
    run.adapter->getPerfTunerValue(inRange(t.mode, 0, 3) ? static_cast<std::uint8_t>(t.mode) : kNoTuning, &flush,
                                   &order);
    // Multiplied in a wide type: what was read is written back unchanged.
    t.flushLines = flush;
    t.orderIos = latencyOem ? order : static_cast<long long>(order) * kOrderFactor;
    if (latencyOem)
        t.latency = static_cast<long long>(order) * kLatencyFactor;

    if (KeyValue* o = run.first(TOKEN_MAXFLUSHLINES)) {
        if (!typedTuning(cp, run, o, "Max Flush Lines", true, nullptr, 255,
                         "Valid range for Max Flush Lines is from 0 to 255", t.flushLines))
            return;
        t.flushPresent = true;
    }
    if (KeyValue* o = run.first(TOKEN_NUMIOSTOORDER)) {
        if (!typedTuning(cp, run, o, "Number Order IOs", !latencyOem, "numOrderIOs is an Invalid option",
                         255 * kOrderFactor, "Valid range for Number of Order IOs is from 0 to 2550", t.orderIos))
            return;
        t.orderPresent = true;
    }
    if (KeyValue* o = run.first(TOKEN_MAXPDLATENCYMS)) {
        if (!typedTuning(cp, run, o, "Number Order IOs", latencyOem, "maxPDLatency is an Invalid option",
                         255 * kLatencyFactor, "Valid range for Max PD I/O Latency(ms) is from 0 to 6375",
                         t.latency))
            return;
        t.orderPresent = true;
    }
    if (run.failed)
        return;

    const long long written = latencyOem ? t.latency / kLatencyFactor : t.orderIos / kOrderFactor;
    const int status = run.adapter->setPerfTunerValue(inRange(t.mode, 0, 3) ? static_cast<std::uint8_t>(t.mode)
                                                                             : kNoTuning,
                                                      static_cast<std::uint8_t>(t.flushLines),
                                                      static_cast<std::uint8_t>(written));
    if (status != 0) {
        run.label = "Perf Mode values";
        cp.report(run, status, cp.fwText(status), std::string());
        return;
    }
    if (t.flushPresent) {
        run.label = "Max Flush Lines";
        cp.addRow(run, 0, decimal(t.flushLines));
    }
    if (t.orderPresent) {
        run.label = latencyOem ? "Max PD I/O Latency(ms)" : "Number of Order IOs";
        cp.addRow(run, 0, decimal(latencyOem ? t.latency : t.orderIos));
    }
}

// ---- copyback

void copyback(StCtPrCp& cp, PropRun& run)
{
    run.label = "Copy Back";
    const int state = run.on() ? 1 : 0;
    // The option that follows names the target; the walk does not see it again.
    ++run.index;
    KeyValue* typeOption = run.options->getKeyValueAt(run.index);
    std::string type = typeOption != nullptr ? typeOption->getValue() : std::string();
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    int status = 0;
    if (type == "ALL") {
        status = run.adapter->setAllCopyback(&state);
    } else if (type == "SMARTSSD" || type == "SMARTHDD") {
        int disabled = 0;
        run.adapter->getCopyBackState(&disabled);
        if (disabled == 1 && state == 1) {
            cp.refuse(run, "Copyback is in disabled state");
            return;
        }
        status = type == "SMARTSSD" ? run.adapter->setSSDSMARTCopyBackState(&state)
                                    : run.adapter->setSMARTCopyBackState(&state);
    } else if (type == "CTRL") {
        const int disabled = state == 0 ? 1 : 0;
        status = run.adapter->setCopyBackState(&disabled);
    } else {
        return;
    }
    cp.report(run, status, cp.fwText(status), type);
}

// ---- auto-configuration

std::uint8_t* bytes(KrAutoConfig& r) { return reinterpret_cast<std::uint8_t*>(&r); }

struct AutoConfigRun {
    KrAutoConfig working{};
    bool changed = false;
    std::string shown;
};

// The fields the current values keep under usecurrent, where the
// supported values mark them: (byte, bits).
const struct {
    unsigned offset;
    std::uint8_t mask;
} kKeptFields[] = {{12, 0x04}, {12, 0x02}, {8, 0x03}, {9, 0x08}, {9, 0x30}, {9, 0x04}, {9, 0x01}};

// A failed read ends the case with its row; nothing is written after it.
bool readAutoConfig(StCtPrCp& cp, PropRun& run, KrAutoConfig& record, std::uint8_t support, std::uint8_t target,
                    std::uint8_t suppNone)
{
    const int status = run.adapter->getAutoConfigParam(&record, support, target, suppNone);
    if (status == 0)
        return true;
    cp.report(run, status, cp.fwText(status, "getautoconfig failed"), std::string());
    return false;
}

// The mode change of step 4: false when the case ended.
bool changeAutoConfigMode(StCtPrCp& cp, PropRun& run, AutoConfigRun& a, bool usecurrent)
{
    const std::uint16_t currMode = a.working.behaviour;
    std::uint16_t target = currMode;
    if (run.has(TOKEN_NONSSCR)) {
        ++run.index;
        target = 2;
        a.shown = "R0";
    } else if (run.has(TOKEN_TAG_JBOD)) {
        ++run.index;
        target = 6;
        a.shown = "JBOD";
    } else if (run.has(TOKEN_OFF)) {
        target = 0;
        a.shown = "OFF";
    } else {
        target = 0;
        a.shown = "NONE";
    }
    if (run.has(TOKEN_IMMEDIATE))
        ++run.index;
    const std::uint8_t suppNone = run.infoBit(kSuppNoneByte, kSuppNoneBit) ? 1 : 0;
    debugPrint(4, "StCtPrCp::process usecurrent=%d ivalue8=%d currMode=%d suppNone=%d", usecurrent ? 1 : 0,
               static_cast<int>(target), static_cast<int>(currMode), static_cast<int>(suppNone));
    const bool none = run.has(TOKEN_NONE);
    if (usecurrent && suppNone == 0 && none) {
        run.code = 1;
        cp.addRow(run, 1, "suboption useCurrent is not supported in this controller");
        return false;
    }
    std::uint8_t* w = bytes(a.working);
    if (suppNone == 0 && none && target != currMode) {
        for (unsigned i = 8; i <= 11; ++i)
            w[i] = 0;
        w[12] &= static_cast<std::uint8_t>(~0x06);
        w[12] &= 0x3F;
        w[13] = 0;
    } else if (target != currMode) {
        KrAutoConfig current{}, support{};
        const auto t8 = static_cast<std::uint8_t>(target);
        if (!readAutoConfig(cp, run, current, 0, 0, 0) || !readAutoConfig(cp, run, support, 1, t8, suppNone) ||
            !readAutoConfig(cp, run, a.working, 0, t8, suppNone))
            return false;
        if (usecurrent) {
            const std::uint8_t* c = bytes(current);
            const std::uint8_t* s = bytes(support);
            for (const auto& f : kKeptFields)
                if ((s[f.offset] & f.mask) != 0)
                    w[f.offset] = static_cast<std::uint8_t>((w[f.offset] & ~f.mask) | (c[f.offset] & f.mask));
        }
    }
    a.changed = true;
    a.working.behaviour = target;
    return true;
}

// The sub-settings in the order their rows are shown.
struct SubSetting {
    std::uint16_t token;
    const char* label;
};
const SubSetting kSubSettings[] = {
    {TOKEN_SECURE_SED, "Secure SED"},     {TOKEN_SESMGMT, "SES Management"},
    {TOKEN_MULTI_INIT, "Multi Init"},     {TOKEN_MULTIPATH, "Multi Path"},
    {TOKEN_LOW_LATENCY, "Low Latency"},   {TOKEN_FAILPDONREADME, "Fail Pd On Read Error"},
    {TOKEN_AUTOPINNEDCACHEDISCARD, "Discard PinnedCache"},
};

std::string upperOf(const KeyValue* o)
{
    std::string s = o->getValue();
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void setBits(std::uint8_t& byte, std::uint8_t mask, bool on)
{
    byte = static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

void applySubSettings(PropRun& run, KrAutoConfig& r)
{
    std::uint8_t* b = bytes(r);
    if (KeyValue* o = run.first(TOKEN_SECURE_SED))
        setBits(b[12], 0x02, upperOf(o) == "ON");
    if (KeyValue* o = run.first(TOKEN_LOW_LATENCY))
        b[8] = static_cast<std::uint8_t>((b[8] & ~0x03) | (upperOf(o) == "LOW" ? 1 : 0));
    if (KeyValue* o = run.first(TOKEN_FAILPDONREADME))
        setBits(b[9], 0x08, upperOf(o) == "ON");
    if (KeyValue* o = run.first(TOKEN_AUTOPINNEDCACHEDISCARD))
        b[9] = static_cast<std::uint8_t>((b[9] & ~0x30) | ((getKeyValueLong(o) & 0x03) << 4));
    if (KeyValue* o = run.first(TOKEN_SESMGMT))
        setBits(b[12], 0x04, upperOf(o) != "ON");
    if (KeyValue* o = run.first(TOKEN_MULTI_INIT))
        setBits(b[9], 0x04, upperOf(o) == "ON");
    if (KeyValue* o = run.first(TOKEN_MULTIPATH))
        setBits(b[9], 0x01, upperOf(o) == "ON");
}

void autoConfig(StCtPrCp& cp, PropRun& run)
{
    run.label = run.subTokenID == TOKEN_AUTOCONFIG ? "AutoConfig" : "AutoPDCache";
    run.handled = true;
    AutoConfigRun a;
    if (!readAutoConfig(cp, run, a.working, 0, 0, 0))
        return;
    const std::string mainLabel = run.label;
    // The discard setting has two bits: a larger number is refused, not cut.
    if (KeyValue* o = run.first(TOKEN_AUTOPINNEDCACHEDISCARD); o != nullptr && !inRange(getKeyValueLong(o), 0, 3)) {
        run.label = "Discard PinnedCache";
        cp.refuse(run, "Valid range for Discard PinnedCache is from 0 to 3");
        return;
    }
    const bool usecurrent = run.has(TOKEN_USECURRENT);
    if (run.has(TOKEN_NONSSCR) || run.has(TOKEN_TAG_JBOD) || run.has(TOKEN_OFF) || run.has(TOKEN_NONE))
        if (!changeAutoConfigMode(cp, run, a, usecurrent))
            return;
    debugPrint(4, "StCtPrCp::process autoCfgChngd=%d, targetMode=%d execOnce=%d", a.changed ? 1 : 0,
               static_cast<int>(a.working.behaviour), a.working.options12 & 0x01);
    applySubSettings(run, a.working);

    const int status = run.adapter->setAutoConfigParam(&a.working, run.has(TOKEN_IMMEDIATE) ? 1 : 0);
    run.code = status;
    if (status != 0)
        run.failed = true;
    if (a.changed) {
        run.label = mainLabel;
        cp.addRow(run, status, status != 0 ? cp.fwText(status, "setautoPDCache failed") : a.shown);
    }
    for (const SubSetting& s : kSubSettings) {
        KeyValue* o = run.first(s.token);
        if (o == nullptr)
            continue;
        run.label = s.label;
        cp.addRow(run, status, status != 0 ? cp.fwText(status) : o->getValue());
    }
}

} // namespace

void addModeCases(PropCaseTable& table)
{
    table.add(TOKEN_PERFMODE, &perfMode);
    table.add(TOKEN_COPYBACK, &copyback);
    table.add(TOKEN_AUTOCONFIG, &autoConfig);
    table.add(TOKEN_AUTOPDCACHE, &autoConfig);
    // Read by the cases above.
    table.passOver({TOKEN_MAXFLUSHLINES, TOKEN_NUMIOSTOORDER, TOKEN_MAXPDLATENCYMS, TOKEN_RAID_TYPE,
                             TOKEN_NONSSCR, TOKEN_TAG_JBOD, TOKEN_OFF, TOKEN_NONE, TOKEN_WBR, TOKEN_IMMEDIATE,
                             TOKEN_USECURRENT, TOKEN_SECURE_SED, TOKEN_LOW_LATENCY, TOKEN_FAILPDONREADME,
                             TOKEN_AUTOPINNEDCACHEDISCARD, TOKEN_SESMGMT, TOKEN_MULTI_INIT, TOKEN_MULTIPATH});
}

} // namespace quovarn::ctrlset
