#pragma once
// /cN/eE show [all] and /cN/eall show [all] on an HBA (CPID 25): a table row
// per enclosure with the legend, or per enclosure a detailed block
// (identity, type, position, board microcontroller version, logical id,
// INQUIRY identity and SAS addresses) with its row.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class ITShwEncCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 25; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITShwEncCp() = default;
    ~ITShwEncCp() override = default;

    // 0, -1 (a refused form, no enclosure, a named one missing) or the
    // library's result of the controller or list read.
    int process(CpController* controller, CmdObject* command) override;

    // "Information", "Inquiry Data" and "EnclSasAddress" of the enclosure
    // at index into block; 0 or the failed controller or record read's result.
    int formEnclosureInformation(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& block);

    // The version text of a 16-byte board microcontroller version block;
    // empty unless it carries the signature and structure version 1.0.
    static std::string psocVersionText(const std::uint8_t* block, std::size_t bytes);

private:
    void tableRow(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& row);
    static void notFoundRow(std::uint8_t ctrl, long enclosure, int code, const std::string& message,
                            json::Object& row);
    // The detailed block of the enclosure at index into "Response Data".
    void detailedBlock(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, std::uint32_t index);

    std::unique_ptr<EnclRecord[]> enclList_;
    std::uint32_t enclCount_ = 0;
};

} // namespace quovarn
