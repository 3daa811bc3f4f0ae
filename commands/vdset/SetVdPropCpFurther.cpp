// The property handlers of SetVdPropCp that act beyond the cache and access
// bytes: SSD caching, security, unmap, boot drive, data protection, cache
// bypass and emulation type.

#include "commands/vdset/SetVdPropCp.h"

#include "commands/vdcreate/AddVDCp.h"
#include "commands/vdcreate/AddVDCpWords.h"
#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "model/Adapter.h"
#include "model/VirtualDisk.h"
#include "parser/TokenIds.h"

#include <cstdio>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;
namespace tk = parser;

// Cache-bypass size and mode are 3-bit fields.
constexpr int kCacheBypassLimit = 7;
// Compared with the state the adapter reports in cacheBypass(). Any other state lets the change go
// on, and that includes the 0 which the local variable starts from.
constexpr int kCacheBypassDisabled = 1;
// An index into Run::mfcData, which holds 80 bytes, so 66 lies inside it. emulationType() tests
// kMfc512eBit in this byte before it accepts type 0.
constexpr std::size_t kMfc512eByte = 66;
constexpr std::uint8_t kMfc512eBit = 0x04;

} // namespace

// Borrows the association code of AddVDCp instead of calling the drive directly. A value other
// than on or off, or a processor that is not an AddVDCp, ends the handler without a row and
// without a failure.
void SetVdPropCp::ssdCaching(const OptionQuery& q, Run& r)
{
    const int value = vdpd::value(q, tk::TOKEN_SSDCACHING);
    if (value != tk::TOKEN_ON && value != tk::TOKEN_OFF)
        return;
    const bool on = value == tk::TOKEN_ON;
    std::unique_ptr<CommandProcessor> made(AddVDCp::create(kind_));
    auto* add = dynamic_cast<AddVDCp*>(made.get());
    if (add == nullptr)
        return;
    // Cleared first so that text left by an earlier step cannot be taken for the reason of this
    // failure; the call below may fill it in.
    descriptionText->clear();
    // A release reads the pool of the controller's cache VD, as the
    // association does.
    const int s = add->enblDsblSSDCaching(static_cast<std::uint8_t>(r.ldNo), on, currentCpController, r.sscdTargetId);
    if (s != 0) {
        // The row is built by hand here because the reason comes from descriptionText, with a
        // fixed sentence when that is empty. Both texts are cleared afterwards so that the next
        // option starts without them.
        failCode(r, s);
        r.description = descriptionText->empty()
                            ? std::string(on ? "Failed to enable SSD caching" : "Failed to disable SSD caching")
                            : *descriptionText;
        descriptionText->clear();
        addRow(r, "SSDCaching", on ? "On" : "Off", s, r.description);
        r.propFailed = true;
        r.description.clear();
        return;
    }
    doneRow(r, "SSDCaching", on ? "On" : "Off");
}

void SetVdPropCp::security(const OptionQuery& q, Run& r)
{
    // The status of the query is not looked at. Since allowed starts at 0, a query that leaves it
    // untouched ends in the "Not allowed" refusal, whatever value was asked for.
    std::uint8_t allowed = 0;
    r.vd->isVdValidToMakeSecure(&allowed);
    const int value = vdpd::value(q, tk::TOKEN_SECURITY);
    if (allowed == 0) {
        refuse(r, "Security", "", "Not allowed");
    } else if (value == tk::TOKEN_OFF) {
        refuse(r, "Security", "Off", "disabling security is not supported");
    } else if (value == tk::TOKEN_ON) {
        if (int s = r.vd->makeSecure(); s != 0)
            failRow(r, "Security", "On", s, "Failed to enable security");
        else
            doneRow(r, "Security", "On");
    }
}

// Passes three gates in order before the drive is touched: the support query, the controller's own
// setting, and that setting being on. Any value other than on is handled as off.
void SetVdPropCp::unmap(const OptionQuery& q, Run& r)
{
    const std::uint8_t on = vdpd::value(q, tk::TOKEN_UNMAP) == tk::TOKEN_ON ? 1 : 0;
    const char* text = on != 0 ? "ON" : "OFF";
    bool supported = false;
    if (int s = r.adapter->isUnmapVDSupported(&supported); s != 0) {
        // A support query that fails ends the whole command with its code, and no row is added.
        // The later failures in this handler concern one object only and let the command go on.
        r.stopped = true;
        r.stopResult = s;
        return;
    }
    if (!supported) {
        refuse(r, "SCSI Unmap", text, "SCSI Unmap not supported.");
        return;
    }
    std::uint8_t enabled = 0;
    if (int s = r.adapter->getScsiUnmap(&enabled); s != 0) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "Failed to get %s Unmap Configuration.",
                      vdset::controllerWord());
        failRow(r, "SCSI Unmap", text, s, messageBuffer);
        return;
    }
    if (enabled == 0) {
        // A refusal by itself sets no code, so -1 is recorded first. Without it a command refused
        // only for this reason would carry no failure code from this step.
        failCode(r, -1);
        std::snprintf(messageBuffer, sizeof messageBuffer, "Unmap is disabled on the %s.", vdset::controllerWord());
        refuse(r, "SCSI Unmap", text, messageBuffer);
        return;
    }
    VirtualDisk* vd = r.vd;
    if (apply(r, "SCSI Unmap", text, [&] { return vd->setScsiUnmap(on); }, "Failed to set SCSI Unmap.",
              "Failed to set SCSI Unmap."))
        r.description.clear();
}

void SetVdPropCp::bootDrive(const OptionQuery& q, Run& r)
{
    const int value = vdpd::value(q, tk::TOKEN_BOOTDRIVE);
    std::string text;
    // The change is bracketed by a begin and an end call, and a step runs only while s is still 0.
    // The first failing call therefore gives the code that is reported.
    int s = r.adapter->beginBIOSDataUpdate();
    if (value == tk::TOKEN_ON) {
        text = "On";
        if (s == 0)
            s = r.adapter->setBootVd(r.vd);
    } else if (value == tk::TOKEN_OFF) {
        text = "Off";
        if (s == 0)
            s = r.adapter->unsetBootVd();
    }
    if (s == 0)
        s = r.adapter->endBIOSDataUpdate();
    r.retCode = s;
    if (s != 0)
        failRow(r, "Boot Drive", text, s, "Failed to modify Boot Drive setting.");
    else
        doneRow(r, "Boot Drive", text);
}

void SetVdPropCp::dataProtection(const OptionQuery& q, Run& r)
{
    const std::string word = vdcreate::protectionWord();
    // Starts false and the status is ignored, so a query that does not fill it in counts as no
    // support.
    bool supported = false;
    r.adapter->isPISupported(&supported);
    if (!supported) {
        refuse(r, word, "", "Not Supported");
        return;
    }
    // Off is the one value acted on here; anything else leaves the drive alone and adds no row.
    if (vdpd::value(q, tk::TOKEN_PI) != tk::TOKEN_OFF)
        return;
    if (int s = r.vd->disablePI(); s != 0)
        failRow(r, word, "Off", s, "Failed to disable " + word);
    else
        doneRow(r, word, "Off");
}

// The return value steers the option loop. Lack of support or a disabled state returns true, so
// the object's other options still run, while a value out of range returns false and skips them.
bool SetVdPropCp::cacheBypass(const OptionQuery& q, Run& r, const std::string& text)
{
    bool supported = false;
    r.adapter->isCbsupported(&supported);
    if (!supported) {
        refuse(r, "Cachebypass", text, "Cachebypass is not supported on the Controller..");
        return true;
    }
    int state = 0;
    r.adapter->getCacheBypassState(&state);
    if (state == kCacheBypassDisabled) {
        refuse(r, "Cachebypass", text, "CacheBypass is disabled on controller");
        return true;
    }
    const std::uint8_t size = static_cast<std::uint8_t>(vdpd::value(q, tk::TOKEN_CACHEBYPASSSIZE));
    const std::uint8_t mode = static_cast<std::uint8_t>(vdpd::value(q, tk::TOKEN_CACHEBYPASSMODE));
    // Both fields are 3 bits wide: a larger value would spill into the
    // neighbouring bits of the byte.
    if (mode > kCacheBypassLimit || size > kCacheBypassLimit) {
        // For example, size 8 needs a fourth bit and is refused, while 7 still fits.
        refuse(r, "Cachebypass", text, "range 0<=val<=7");
        return false;
    }
    VirtualDisk* vd = r.vd;
    // The empty last argument makes the success row show no value; a failure row still shows the
    // text that was asked for.
    apply(r, "Cachebypass", text, [&] { return vd->setCachebypassType(size, mode); }, "Failed to set Cachebypass",
          "Failed to set Cachebypass.", "");
    return true;
}

// Accepts types 0, 1 and 2, each with its own condition, and then requires emulated drive support
// for all three. The checks come before apply(), so a refused type sends nothing to the drive.
void SetVdPropCp::emulationType(Run& r, const std::string& text)
{
    // The conversion to unsigned turns a negative number into a very large one, which the check
    // against 2 then refuses.
    const unsigned type = static_cast<unsigned>(parser::KeyValue(0, text).getValueAsInt());
    // Only the low byte is compared, so 258 (0x102) also has to pass the forced emulation check,
    // but it is refused just after for being above 2.
    if ((type & 0xFF) == 2) {
        bool forced = false;
        r.adapter->isForceEmulationSupported(&forced);
        if (!forced) {
            refuse(r, "Emulation Type", text, vdset::templ(79, r.objName));
            return;
        }
    }
    if (type > 2) {
        refuse(r, "Emulation Type", text, "Invalid Emulation Type.");
        return;
    }
    if (type == 0 && (r.mfcData[kMfc512eByte] & kMfc512eBit) == 0) {
        refuse(r, "Emulation Type", text, vdset::templ(80, r.objName));
        return;
    }
    bool emulated = false;
    r.adapter->isSupportEmulatedDrives(&emulated);
    if (!emulated) {
        refuse(r, "Emulation Type", text, vdset::templ(80, r.objName));
        return;
    }
    VirtualDisk* vd = r.vd;
    apply(r, "Emulation Type", text,
          [&] {
              // Type 2 is not sent as a type: it becomes force 1 with type 0. Type 1 becomes force
              // 0 with type 1, and type 0 sends 0 for both, which also clears an earlier force
              // setting.
              vd->setForceEmulation(type == 2 ? 1 : 0);
              return vd->setEmulationType(static_cast<std::uint8_t>(type == 2 ? 0 : type));
          },
          "Failed to set Emulation Type.", "Failed to set Emulation Type.");
}

} // namespace quovarn
