#pragma once
// /cN add vd r0|r1|r10 [size=] [name=] drives=e:s,... [pi] (CPID 2) on an
// HBA with integrated RAID: one virtual drive on one new array of
// unconfigured drives, checked against the options, the drives and the
// room left in the configuration, sent as one add-configuration record.
// add jbod and add vd each (one volume per drive) are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quovarn {

namespace parser {
class OptionQuery;
}

class ITAddVdCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 2; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITAddVdCp();
    ~ITAddVdCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // 0 when the options are acceptable, else the failure's code (printed).
    int getPropertiesFromKeyval(const parser::OptionQuery& query);
    // The named drives as device ids, in command-line order; false when a
    // drive is not there or no drive is named one by one.
    bool GivenPdsValid(const parser::OptionQuery& query);
    // Reads every chosen drive and checks their mix (the failure printed).
    bool isValidPdListProvided();
    // The array and span sizes; false (printed) when the size does not fit.
    bool validateUserGivenSize(const parser::OptionQuery& query);
    // The mask that rounds a block count of sectorSize-byte blocks down to
    // whole strips.
    void getPdBlkSzMask(std::uint64_t* mask, std::uint16_t sectorSize) const;
    // The lowest array id and target id the configuration does not use;
    // false when every one of either is taken.
    bool findFreeArrayIDsTargetIDs(std::uint16_t* arrayId, std::uint8_t* targetId) const;
    // Builds the record and sends it; the library's result (-1 printed
    // when a drive cannot be read again).
    int createConfig();

private:
    // Reads the configuration (again, at its reported size, when it is
    // larger than the first buffer) and checks that its records lie within
    // it; false when it cannot be trusted.
    bool readConfiguration();
    int fail(int code, const std::string& text) { return handleOuput(code, text); }

    std::uint32_t idType_ = 0;
    std::uint32_t ctrlId_ = 0;
    std::uint8_t raidLevel_ = 0;
    std::uint8_t driveCount_ = 0;
    std::uint8_t stripCode_ = 0;
    std::uint8_t protection_ = 0;
    char message_[150] = {};
    char name_[20] = {};
    std::uint64_t smallestSize_ = 0;
    std::uint16_t sectorSize_ = 0;
    std::uint64_t blocksPerDrive_ = 0;
    std::uint8_t oddMirror_ = 0;
    // SAS, SATA, 4096-byte, 512-byte, without PI, with PI, not unconfigured
    // good, HDD, SSD.
    std::uint8_t mix_[9] = {};
    std::unique_ptr<hadrix::KR_CTRL_INFO> ctrlInfo_;
    std::unique_ptr<HX_PD_LIST_BUFFER> pdList_;
    ArrayList<unsigned short> deviceIds_;
    std::vector<std::uint8_t> config_;
    std::uint16_t freeArrayId_ = 0;
    std::uint8_t freeTargetId_ = 0;
};

} // namespace quovarn
