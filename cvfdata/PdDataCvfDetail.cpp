// PdDataCvf: the frame of the detailed drive output, its State section, the
// inquiry-data dump and the output of a tape device.

#include <cstdio>
#include <cstring>
#include <string>

#include "cvfdata/PdDataCvf.h"
#include "cvfdata/PdDataCvfDetail.h"
#include "cvfdata/PdDataCvfDisplay.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPdSmall.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "transport/controller/Controller.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

namespace {

using json::Number;
using json::String;
using pddisplay::sectionName;
using pddisplay::yesNo;

constexpr size_t kInquiryCopyOffset = 4;
constexpr size_t kInquiryCopyLength = 96;
constexpr size_t kDumpLength = 128;
constexpr size_t kIdentifySize = 512;
constexpr uint32_t kInquiryTransfer = 256;
constexpr uint8_t kFrameScsiIo = 4;
constexpr uint8_t kDirectionFromDevice = 2;

using pddisplay::record;

std::string temperatureText(PdDataCvf& pd, Adapter* adapter)
{
    const KrPdInfo& r = record(pd);
    bool supported = false;
    if (adapter != nullptr)
        adapter->isPDTempSupported(&supported);
    unsigned t = 0;
    if (supported && r.temperature != 0xFF) {
        t = r.temperature;
    } else {
        uint8_t page[32] = {};
        pd.getPdTemparatureData(page);
        t = page[9];
        if (t == 0)
            return "N/A";
    }
    // t x 1.8 in double precision, rounded to single, plus 32 in single.
    const float fahrenheit = static_cast<float>(t * 1.8) + 32.0f;
    char text[48];
    std::snprintf(text, sizeof text, " %uC (%.2f F)", t, static_cast<double>(fahrenheit));
    return text;
}

void smartRows(const KrPdSmartInfo& s, Adapter* adapter, json::Object& section)
{
    section["Drive Temperature Warning Threshold"] = Number(s.tempWarnThreshold);
    section["Drive Temperature Error Threshold"] = Number(s.tempErrThreshold);
    char life[16];
    if (s.lifeLeftFraction != 0 && s.lifeLeftFraction != 0xFF)
        std::snprintf(life, sizeof life, " %d.%d", s.lifeLeft, s.lifeLeftFraction);
    else
        std::snprintf(life, sizeof life, " %d.00", s.lifeLeft);
    section["SSD Life Left"] = String(life);
    section["Life Curve Status"] = Number(s.lifeCurveStatus);
    section["SSD Life Left Warning Threshold"] = Number(s.lifeLeftWarn);
    section["ThermalIOThrottleStatus"] = String((s.flags & 0x01) != 0 ? "Active" : "Optimal, No IO Throttling ");
    const bool fenwa = adapter != nullptr && adapter->isCtrlFenwaCorvane() != 0;
    section[fenwa ? "Fenwa Life Left Error Threshold" : "SSD Life Left Error Threshold"] = Number(s.lifeLeftErr);
    static const char* const kFlashTypes[] = {"SLC", "cMLC", "eMLC"};
    if (s.ssdFlashType < 3)
        section["SSD Flash Type"] = String(kFlashTypes[s.ssdFlashType]);
    section["Flash Module In  Locked State"] = String(yesNo((s.flags & 0x02) != 0));
}

std::string hexDump(const uint8_t* bytes, size_t length)
{
    std::string text;
    char entry[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(entry, sizeof entry, "%02x ", bytes[i]);
        text += entry;
    }
    return text;
}

// A fresh standard INQUIRY of the drive into page (256 bytes); its status.
int freshInquiry(PdDataCvf& pd, uint8_t* page)
{
    uint8_t target = 0;
    int status = pd.passThroughTarget(&target);
    if (status != 0)
        return status;
    const uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0xFF, 0x00};
    DcdbCvfDpParams request(kFrameScsiIo, target, 0, sizeof cdb, cdb, kInquiryTransfer, page, kDirectionFromDevice,
                            0, 0, 0, 0);
    return pd.getController() != nullptr ? pd.getController()->execute(&request) : -1;
}

// The "Inquiry Data" member: the IDENTIFY data of a SATA drive, else a
// fresh INQUIRY, else the record's own INQUIRY bytes. No member without a
// data provider on the INQUIRY path.
void inquiryData(PdDataCvf& pd, json::Object& out)
{
    const KrPdInfo& r = record(pd);
    const uint8_t* saved = pd.pdInfo() + kInquiryCopyOffset;
    uint8_t data[kIdentifySize] = {};
    std::string text;
    if ((r.interfaceByte & 0xF0) == 0x30 && r.satBridgeExists == 0) {
        text = pd.getSATAIdentifyData(data) == 0 ? hexDump(data, kDumpLength) : hexDump(saved, kInquiryCopyLength);
    } else {
        if (LinuxCvfDataProvider::getInstance(255) == nullptr)
            return;
        text = freshInquiry(pd, data) == 0 ? hexDump(data, kDumpLength) : hexDump(saved, kInquiryCopyLength);
    }
    out["Inquiry Data"] = String(text, json::FORMAT_HEX);
}

const char* tapeLinkSpeed(uint8_t code) { return code >= 1 && code <= 5 ? pddisplay::speedText(code) : "Unknown"; }

json::Object tapeObject(PdDataCvf& pd)
{
    const KrPdInfo& r = record(pd);
    const uint8_t* bytes = pd.pdInfo();
    json::Object tape;
    tape["Device Id"] = Number(r.deviceId);
    tape["Slot No"] = Number(r.slotNumber);
    tape["SCSI Device Type"] = String("Tape");
    char address[24];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(r.sasAddr[0]));
    tape["SAS address"] = String(address);
    tape["Interface Type"] = String(pddisplay::interfaceText(r.interfaceType, false));
    tape["Link Speed"] = String(tapeLinkSpeed(r.linkSpeed));
    tape["Manufacturer Id"] = String(pddisplay::textField(bytes + kPdInfoVendorOffset, 8));
    tape["Model Number"] = String(pddisplay::textField(bytes + kPdInfoProductOffset, 16));
    char serial[256] = {};
    pd.getVPDPage80SNo(serial);
    if (serial[0] != '\0') {
        PdDataCvf::trimSpaces(serial);
        tape["SN"] = String(serial);
    } else {
        tape["SN"] = String(pddisplay::textField(bytes + kPdInfoSerialOffset, 20));
    }
    tape["Firmware Revision"] = String(pddisplay::rawCopy(bytes + kPdInfoRevisionOffset, 4));
    tape["State"] = String(r.fwState == 0 ? "UGood" : r.fwState == 1 ? "UBad" : "-");
    inquiryData(pd, tape);
    return tape;
}

} // namespace

namespace pddetail {

json::Object stateSection(PdDataCvf& pd, Adapter* adapter)
{
    const KrPdInfo& r = record(pd);
    json::Object section;
    section["Shield Counter"] = Number(r.shieldCounter);
    section["Media Error Count"] = Number(r.mediaErrCount);
    section["Other Error Count"] = Number(r.otherErrCount);
    if ((r.bbmErrCount & 1u) != 0)
        section["BBM Error Count"] = Number(r.bbmErrCount >> 1);
    section["Drive Temperature"] = String(temperatureText(pd, adapter));
    section["Predictive Failure Count"] = Number(r.predFailCount);
    section["S.M.A.R.T alert flagged by drive"] = String(yesNo(r.predFailCount != 0));
    if (adapter != nullptr && adapter->isCtrlSupportPDPendingDefectCount() != 0) {
        modelDebug(3, "Support Drive Unrecovered Medium Error Count=%d ", r.properties2 & 0x01);
        if ((r.properties2 & 0x01) != 0)
            section["Unrecovered Medium Error Count"] = Number(r.unrecoveredMediumErrCount);
    }
    bool lifeSupported = false;
    if (adapter != nullptr)
        adapter->isPdLifeRemainingSupported(&lifeSupported);
    if (lifeSupported && (r.properties[2] & 0x80) != 0) {
        section["Estimated Life Remaining in Percent"] = Number(r.lifeUsed > 100 ? 0 : 100 - r.lifeUsed);
        section["Estimated Life Remaining in Days"] = Number(r.lifeRemainingDays);
    }
    if (pd.isSMARTSupported() && pd.getKrPdDFFInfo() == 0 && pd.smartInfo() != nullptr)
        smartRows(*reinterpret_cast<const KrPdSmartInfo*>(pd.smartInfo()), adapter, section);
    return section;
}

} // namespace pddetail

int PdDataCvf::PdInfoDetail(json::Object& out)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const KrPdInfo& r = record(*this);
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::PdInfoDetail) ", r.deviceId);
    uint16_t enclosure = 0xFFFF;
    uint8_t slot = 0;
    getEnclDeviceId(&enclosure);
    getSlotNumber(&slot);
    const uint8_t ctrl = getControllerId() != nullptr ? getControllerId()->getCtrlNum() : 0;
    if (r.scsiDevType == 1) {
        out[sectionName("Tape Drive", ctrl, enclosure, slot, "")] = tapeObject(*this);
        return 0;
    }
    json::Object detail;
    Adapter* adapter = nullptr;
    getAdapter(&adapter);
    detail[sectionName("Drive", ctrl, enclosure, slot, " State")] = pddetail::stateSection(*this, adapter);
    pddetail::EnclosureFacts facts;
    detail[sectionName("Drive", ctrl, enclosure, slot, " Device attributes")] =
        pddetail::deviceAttributesSection(*this, adapter, &facts);
    detail[sectionName("Drive", ctrl, enclosure, slot, " Policies/Settings")] =
        pddetail::policiesSection(*this, adapter, facts);
    inquiryData(*this, detail);
    json::Object row;
    PdInfo(row);
    json::Array rows;
    rows.Insert(row);
    out[sectionName("Drive", ctrl, enclosure, slot, "")] = rows;
    out[json::Object::kLegacyMessage] = String(getPdTableLegend());
    out[sectionName("Drive", ctrl, enclosure, slot, " - Detailed Information")] = detail;
    return 0;
}

} // namespace quovarn
