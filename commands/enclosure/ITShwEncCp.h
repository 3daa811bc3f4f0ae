#pragma once
// /cN/eE show [all] and /cN/eall show [all] on an HBA (CPID 25): a table row
// per enclosure with the legend, or per enclosure a detailed block
// (identity, type, position, board microcontroller version, logical id,
// INQUIRY identity and SAS addresses) with its row. An enclosure whose own
// record cannot be read is a "Detailed Status" row with the read's code.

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
    // library's result of the controller or list read; of the enclosures
    // shown, the first failure (one missing, or one whose own reads failed)
    // is the command's.
    int process(CpController* controller, CmdObject* command) override;

    // "Information", "Inquiry Data" and "EnclSasAddress" of the enclosure
    // at index into block; 0 or the failed controller or record read's
    // result (then what describes it into unreadText, when given).
    int formEnclosureInformation(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& block,
                                 const char** unreadText = nullptr);

    // The version text of a 16-byte board microcontroller version block;
    // empty unless it carries the signature and structure version 1.0.
    static std::string psocVersionText(const std::uint8_t* block, std::size_t bytes);

private:
    // 0, or the code of the enclosure record's read (no row then).
    int tableRow(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& row);
    static void notFoundRow(std::uint8_t ctrl, long enclosure, int code, const std::string& message,
                            json::Object& row);
    // The row in "Detailed Status" of an enclosure whose own reads failed:
    // the code's firmware text, else fixedText.
    void unreadRow(std::uint8_t ctrl, long enclosure, int code, const char* fixedText);
    // The detailed block of the enclosure at index into "Response Data"; 0,
    // or the code of a read it could not make (a row says so, no block).
    int detailedBlock(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, std::uint32_t index);

    std::unique_ptr<EnclRecord[]> enclList_;
    std::uint32_t enclCount_ = 0;
};

} // namespace quovarn
