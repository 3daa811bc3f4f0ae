#pragma once
// Reading the sections of a checked configuration record (CvfData's
// checkCfgRecord): the array records in the layout the controller uses,
// the LD records and the hot-spare records.

#include <cstddef>
#include <cstdint>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfig.h"

namespace quovarn {

// A view of the checked configuration record.
struct CfgView {
    // The record must have passed checkCfgRecord with the same layout.
    const uint8_t* base;
    bool extended;
    uint16_t arrays() const { return le16(base + offsetof(KrConfigHeader, arrayCount)); }
    uint16_t lds() const { return le16(base + offsetof(KrConfigHeader, ldCount)); }
    uint16_t spares() const { return le16(base + offsetof(KrConfigHeader, spareCount)); }
    size_t arrayStride() const { return extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy; }
    const uint8_t* array(uint16_t i) const { return base + sizeof(KrConfigHeader) + i * arrayStride(); }
    const uint8_t* ld(uint16_t i) const
    {
        return base + sizeof(KrConfigHeader) + arrays() * arrayStride() + size_t(i) * kLdRecordSize;
    }
    const uint8_t* spare(uint16_t i) const { return ld(lds()) + size_t(i) * kSpareRecordSize; }
    uint16_t arrayRef(const uint8_t* rec) const
    {
        return le16(rec + (extended ? offsetof(KrArrayRecordExt, arrayRef) : offsetof(KrArrayRecord, arrayRef)));
    }
    uint16_t driveCount(const uint8_t* rec) const
    {
        return extended ? le16(rec + offsetof(KrArrayRecordExt, numDrives)) : rec[offsetof(KrArrayRecord, numDrives)];
    }
    // Device id, sequence number and firmware state of drive entry k.
    const uint8_t* drive(const uint8_t* rec, uint16_t k) const
    {
        return rec + (extended ? offsetof(KrArrayRecordExt, pd) + k * sizeof(KrArrayDriveExt)
                               : offsetof(KrArrayRecord, pd) + k * sizeof(KrArrayDrive));
    }
    const uint8_t* findArray(uint16_t ref) const
    {
        for (uint16_t i = 0; i < arrays(); ++i)
            if (arrayRef(array(i)) == ref)
                return array(i);
        return nullptr;
    }
};

} // namespace quovarn
