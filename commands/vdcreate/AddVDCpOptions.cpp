// The options of virtual-drive creation: read into the processor's members
// with the controller's defaults, contradictions refused before any drive
// is touched.

#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/UnConfiguredVd.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {

using namespace vdcreate;
using parser::KeyValue;
using parser::OptionQuery;

namespace {

constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
constexpr std::uint32_t kCtrlInfoBytes = 2488;
// A name of 15 characters passes and one of 16 is refused.
constexpr int kMaxNameLength = 15;
// The double of 32767 is 65534, the last even value that 16 bits hold; readStrip doubles the value
// before it counts halvings.
constexpr std::uint32_t kLargestStripValue = 32767;

// Controllers exempt from the write-policy list check, by PCI device id
// and subsystem vendor id. None is exempt.
struct ExemptController {
    std::uint16_t deviceId;
    std::uint16_t subsystemVendor;
};
constexpr ExemptController kWritePolicyExempt[] = {{0, 0}};
// The count stands apart from the table because an array needs at least one element; at 0 the {0,
// 0} entry is never compared.
constexpr std::size_t kWritePolicyExemptCount = 0;

// The low byte comes first: bytes 0x34, 0x12 give 0x1234, whatever the byte order of the host.
std::uint16_t le16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

// The order of the steps matters: readSpans divides the total that readDriveGroups leaves, and the
// checks on 'each', on the tier option and on the write policy compare the level that
// readRaidLevel sets. The first non-zero code ends the reading, and members set up to then keep
// their new values.
int AddVDCp::getPropertiesFromKeyval(CmdObject* command, CpController* controller)
{
    debugPrint(3, "Entering AddVDCp::getPropertiesFromKeyval");
    const OptionQuery q = options(command);
    int code = readDriveGroups(q);
    if (code != 0)
        return code;
    for (int i = 0; i < q.getTokenCount(parser::TOKEN_NAME); ++i)
        if (q.getKeyValue(parser::TOKEN_NAME, i)->getValue().size() > kMaxNameLength) {
            std::memset(messageBuffer, 0, sizeof messageBuffer);
            // The text passes through "%s", so a percent sign in the template is not taken as a
            // format.
            std::snprintf(messageBuffer, sizeof messageBuffer, "%s", templateText(36).c_str());
            return reportResult(-1, messageBuffer, true, false);
        }
    const bool wb = given(q, parser::TOKEN_WB), wt = given(q, parser::TOKEN_WT);
    const bool fwb = given(q, parser::TOKEN_FWB), awb = given(q, parser::TOKEN_AWB);
    // AWB with FWB is not among these pairs because the next check refuses one of the two for
    // every oemValue.
    if ((wb && wt) || (wb && fwb) || (wt && fwb) || (wb && awb) || (wt && awb) ||
        (given(q, parser::TOKEN_RA) && given(q, parser::TOKEN_RAN)) ||
        (given(q, parser::TOKEN_DIO) && given(q, parser::TOKEN_CIO)))
        return reportResult(-1, "Invalid combination of caching option", true, false);
    if ((oemValue == 2 && awb) || (oemValue != 2 && fwb))
        return reportResult(-1, "Unsupported writecache option", true, false);
    // readSpans runs only when the level was accepted, and code then holds the result of whichever
    // ran last.
    if ((code = readRaidLevel(q)) != 0 || (code = readSpans(q)) != 0)
        return code;
    if (given(q, parser::TOKEN_EACH) &&
        ((given(q, parser::TOKEN_RAID_TYPE) && raidLevel != kRaid0) || given(q, parser::TOKEN_SIZE) ||
         given(q, parser::TOKEN_PD_PER_ARRAY) || given(q, parser::TOKEN_AFTERLD) || given(q, parser::TOKEN_LUMATIER) ||
         given(q, parser::TOKEN_HOTSPARE)))
        return reportResult(-1, "Invalid attributes specified with option 'each'", true, false);
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    if ((code = readStrip(q, adapter)) != 0)
        return code;
    // This compares level codes, not the numbers typed, so it depends on the order of the kRaid
    // values.
    if (given(q, parser::TOKEN_LUMATIER) && raidLevel > kRaid5)
        return reportResult(-1, templateText(37), true, false);
    if ((code = readWritePolicy(q, adapter, controller)) != 0)
        return code;

    // The controller's default goes in first and an option then replaces it. RA and RAN were
    // refused together above, so the order of the two tests does not matter.
    adapter->getDefaultRdPolicy(&readPolicy);
    if (given(q, parser::TOKEN_RAN))
        readPolicy = 2;
    if (given(q, parser::TOKEN_RA))
        readPolicy = 0;
    adapter->getDefaultDiskCachePolicy(&diskCachePolicy);
    if (given(q, parser::TOKEN_PDCACHE)) {
        // On stores 1 and off stores 2; another word leaves the controller's default in place.
        const int value = intOption(q, parser::TOKEN_PDCACHE);
        if (value == parser::TOKEN_ON)
            diskCachePolicy = 1;
        else if (value == parser::TOKEN_OFF)
            diskCachePolicy = 2;
    }
    // DIO and no option at all both give 1; only CIO gives 0.
    ioPolicy = given(q, parser::TOKEN_CIO) ? 0 : 1;
    // This mark stays when the option is absent or its word is none of those below.
    powerSavePolicy = kPowerNotGiven;
    if (given(q, parser::TOKEN_DS)) {
        switch (intOption(q, parser::TOKEN_DS)) {
        case parser::TOKEN_MAX_NOCACH: powerSavePolicy = 6; break;
        case parser::TOKEN_DEFAULT: powerSavePolicy = 0; break;
        case parser::TOKEN_MUXAUTO: powerSavePolicy = 1; break;
        case parser::TOKEN_NONE: powerSavePolicy = 254; break;
        case parser::TOKEN_MAX: powerSavePolicy = 2; break;
        default: break;
        }
    }
    return readAccessAndBypass(q, adapter);
}

// Comparing neighbours is enough to prove all group sizes equal: 4, 4 gives a total of 8, while 4,
// 3 is refused. Without a group the total is 0.
int AddVDCp::readDriveGroups(const OptionQuery& q)
{
    totalDrives = 0;
    for (int i = 0; i < q.getTokenCount(parser::TOKEN_DG); ++i) {
        const int n = intOption(q, parser::TOKEN_DG, i);
        if (i > 0 && n != intOption(q, parser::TOKEN_DG, i - 1))
            return reportResult(-1, "Array size mismatch", true, false);
        totalDrives += n;
    }
    spareStartIndex = totalDrives;
    return 0;
}

// Without the option the level is kRaid0 and the call succeeds. kNotGiven doubles as the mark of a
// refused level, which the last line turns into the error.
int AddVDCp::readRaidLevel(const OptionQuery& q)
{
    raidLevel = kRaid0;
    KeyValue* type = q.getKeyValue(parser::TOKEN_RAID_TYPE, 0);
    if (type == nullptr)
        return 0;
    switch (parser::getKeyValueInt(type)) {
    // The number alone cannot tell 0 from 00, so the text decides; other text that reads as 0,
    // such as 000, is refused.
    case 0: raidLevel = type->getValue() == "00" ? std::uint8_t(kRaid00) : (type->getValue() == "0" ? std::uint8_t(kRaid0) : kNotGiven); break;
    case 1: raidLevel = kRaid1; break;
    case 5: raidLevel = kRaid5; break;
    case 6: raidLevel = kRaid6; break;
    case 10: raidLevel = kRaid10; break;
    case 50: raidLevel = kRaid50; break;
    case 60: raidLevel = kRaid60; break;
    default: raidLevel = kNotGiven; break;
    }
    return raidLevel == kNotGiven ? reportResult(-1, "Unsupported RAID level", true, false) : 0;
}

// A non-zero drives-per-array value splits the total: 8 drives by 4 give 2 spans. A value of 0
// counts as not given, and then each group option is one span.
int AddVDCp::readSpans(const OptionQuery& q)
{
    pd_perarray = given(q, parser::TOKEN_PD_PER_ARRAY) ? intOption(q, parser::TOKEN_PD_PER_ARRAY) : 0;
    if (pd_perarray != 0) {
        // Zero was ruled out above, so the remainder never divides by zero; 8 drives by 3 leave 2
        // and are refused.
        if (pd_perarray < 0 || totalDrives % pd_perarray != 0)
            return reportResult(-1, "PD per array does not match with the specified arrays", true, false);
        dg_cnt = totalDrives / pd_perarray;
        return 0;
    }
    dg_cnt = q.getTokenCount(parser::TOKEN_DG);
    // readDriveGroups has made all groups the same size, so the first speaks for all.
    if (dg_cnt != 0)
        pd_perarray = intOption(q, parser::TOKEN_DG);
    return 0;
}

int AddVDCp::readStrip(const OptionQuery& q, Adapter* adapter)
{
    stripErrCode = 0;
    if (!given(q, parser::TOKEN_STRPSZ)) {
        adapter->getDefaultStrpSz(&stripSize);
        return 0;
    }
    // The whole value counts: one that a 16-bit strip cannot hold, or whose
    // double does not fit the count of halvings, is no strip size.
    const long long value = parser::getKeyValueLong(q.getKeyValue(parser::TOKEN_STRPSZ, 0));
    if (value < 0 || value > kLargestStripValue) {
        stripErrCode = 3;
        return reportResult(-1, "Controller Doesn't support the given Strip size\n", true, false);
    }
    // A strip size of 0 succeeds with this mark left in the member.
    stripSize = kNotGiven;
    if (value == 0)
        return 0;
    // The stored code is the base-2 logarithm of the doubled value: 64 becomes 128, which takes 7
    // halvings to reach 1, so the code is 7.
    std::uint32_t v = static_cast<std::uint32_t>(value) * 2;
    std::uint8_t halvings = 0;
    while (v > 1) {
        // An odd number above 1 shows that the value was no power of two: 96 doubles to 192 and
        // stops at 3 after 6 halvings. The mark goes into stripErrCode, while the return value
        // stays 0.
        if ((v & 1) != 0) {
            stripErrCode = 3;
            break;
        }
        v >>= 1;
        ++halvings;
    }
    stripSize = halvings;
    return 0;
}

int AddVDCp::readWritePolicy(const OptionQuery& q, Adapter* adapter, CpController* controller)
{
    // With the tier option this branch decides alone: write-back is the default only where the
    // adapter reports it enabled and the level is not kRaid0. The list of valid policies plays no
    // part here.
    if (given(q, parser::TOKEN_LUMATIER)) {
        bool writeBack = false;
        adapter->isSSCWriteBackEnabled(&writeBack);
        writePolicy = writeBack && raidLevel != kRaid0 ? 0 : 1;
        if (given(q, parser::TOKEN_WB))
            writePolicy = 0;
        if (given(q, parser::TOKEN_WT))
            writePolicy = 1;
        return 0;
    }
    wrCacheBadBbu = 0;
    adapter->getWrPolicyDefaultChng(&writePolicy);
    if (given(q, parser::TOKEN_WT))
        writePolicy = 1;
    if (given(q, parser::TOKEN_WB))
        writePolicy = 0;
    if (given(q, parser::TOKEN_FWB) || given(q, parser::TOKEN_AWB)) {
        writePolicy = 3;
        wrCacheBadBbu = 1;
    }
    if (!needsWritePolicyCheck(controller))
        return 0;
    // This method deletes the list it is given. The pointer starts null so that the delete does
    // nothing when no list came back; a failed query leaves found false and so refuses the policy.
    ArrayList<std::uint8_t>* valid = nullptr;
    bool found = false;
    if (adapter->getValidWrPolicyLstChng(&valid) == 0)
        for (std::uint16_t i = 0; valid != nullptr && i < valid->getCount(); ++i)
            found = found || valid->get(i) == writePolicy;
    delete valid;
    return found ? 0 : reportResult(3, "Unsupported Write policy", true, false);
}

int AddVDCp::readAccessAndBypass(const OptionQuery& q, Adapter* adapter)
{
    std::uint8_t nodes = 0;
    adapter->getMaxHANodes(&nodes);
    if (given(q, parser::TOKEN_NONSHARED))
        exclusiveAccess = 1;
    // The member is tested, not the option, so an exclusiveAccess that was already set gets the
    // same checks.
    if (exclusiveAccess != 0) {
        std::uint32_t notSupported = 0;
        adapter->isExclusiveLDNotSupported(&notSupported);
        if (notSupported != 0) {
            handleOuput(-1, templateText(38));
            return -1;
        }
        // nodes starts at 0, so an adapter that leaves it alone is refused like one with a single
        // node.
        if (nodes <= 1) {
            handleOuput(-1, "Controller does not support Cluster");
            return -1;
        }
    }
    if (!given(q, parser::TOKEN_CACHEBYPASSSIZE))
        return 0;
    cbSize = intOption(q, parser::TOKEN_CACHEBYPASSSIZE);
    cbMode = intOption(q, parser::TOKEN_CACHEBYPASSMODE);
    bool supported = false;
    // Support is asked before the ranges are checked, so a controller without the feature gives
    // that message even for a size of 9.
    adapter->isCbsupported(&supported);
    if (!supported)
        return reportResult(-1, templateText(39), true, false);
    if (cbMode > 7 || cbMode < 0)
        return reportResult(-1, "Valid range for  cache bypass mode is from 0 to 7", true, false);
    if (cbSize > 7 || cbSize < 0)
        return reportResult(-1, "Valid range for cache bypass size is from 0 to 7", true, false);
    return 0;
}

bool AddVDCp::needsWritePolicyCheck(CpController* controller)
{
    // The buffer starts as zeros, so both ids read as 0 when there is no controller to ask. It has
    // to outlive execute, because the request is built on its address.
    std::vector<std::uint8_t> info(kCtrlInfoBytes, 0);
    DcmdCvfDpParams request(kDcmdCtrlInfo, 0, 0, 0, info.data(), kCtrlInfoBytes, 0, 0);
    if (controller != nullptr && controller->getController() != nullptr)
        controller->getController()->execute(&request);
    const std::uint16_t device = le16At(info.data() + 2);
    const std::uint16_t vendor = le16At(info.data() + 4);
    for (std::size_t i = 0; i < kWritePolicyExemptCount; ++i)
        if (kWritePolicyExempt[i].deviceId == device && kWritePolicyExempt[i].subsystemVendor == vendor)
            return false;
    return true;
}

} // namespace quovarn
