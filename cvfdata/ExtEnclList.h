#pragma once
// The enclosure table of a controller: the complete table (one record per
// entry of the firmware's enclosure list) and the de-duplicated table (one
// record per enclosure: of two partnered entries for the same enclosure
// reached over two paths, one is dropped). Rebuilt on request.

#include <cstdint>
#include <vector>

#include "cvfdata/records/KrEnclList.h"

class Controller;

namespace quovarn {

class Adapter;
class RaidManager;

class ExtEnclList {
public:
    // The process-wide table, bound to the first controller that asks.
    static ExtEnclList* getInstance(::Controller* controller);
    static ExtEnclList* create(::Controller* controller);
    virtual ~ExtEnclList();
    ExtEnclList(const ExtEnclList&) = delete;
    ExtEnclList& operator=(const ExtEnclList&) = delete;

    int EnclosureCompleteList(::Controller* controller);
    int ExtEnclosureCompleteList(::Controller* controller);
    int extractEnclosureList(::Controller* controller, uint8_t allPathsFlag);
    int extractExtEnclosureList(::Controller* controller, uint8_t allPathsFlag);

    uint8_t getCompleteListCount() const { return completeCount_; }
    uint8_t getEnclCount() const { return enclCount_; }
    uint8_t isNoEnclFault() const { return allEnclOk_; }
    int getEnclDeviceId(uint8_t index, uint16_t* deviceId) const;
    int getEnclConnectorIndex(uint8_t index, uint16_t* connector) const;
    int getEnclType(uint8_t index, uint16_t* type) const;
    bool isEnclFault(uint8_t index) const;
    int getEnclRecord(uint8_t index, EnclRecord** record) const;
    int getCompleteListEnclDeviceId(uint8_t index, uint16_t* deviceId) const;
    int getCompleteListRecord(uint8_t index, EnclRecord** record) const;

private:
    explicit ExtEnclList(::Controller* controller);
    // Copies the entries into a new table; a fault clears allEnclOk.
    void replace(EnclRecord** table, uint8_t* count, const EnclRecord* records, uint8_t n);
    static int partnerSetting(::Controller* controller, RaidManager** manager, Adapter** adapter, bool* partners,
                              const char* const exits[3]);
    // Drops one of each pair of partners and makes the rest the de-duplicated table.
    int keepOnePerEnclosure(RaidManager* manager, std::vector<EnclRecord>& entries, bool usePartners, bool extended);

    uint8_t enclCount_ = 0;
    uint8_t completeCount_ = 0;
    uint8_t extendedList_ = 0;
    uint8_t allEnclOk_ = 1;
    EnclRecord* enclTable_ = nullptr;
    EnclRecord* completeTable_ = nullptr;
};

} // namespace quovarn
