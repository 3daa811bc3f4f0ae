#pragma once
// Manufacturing pages kept across a firmware downgrade: before the erase of
// the persistent configuration region every manufacturing page whose NVRAM
// copy differs from its default is saved (in memory and in a file of the
// current directory named after the controller's SAS address); after the
// new firmware runs they are written back to NVRAM and the controller is
// reset again. The save state is kept per controller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

constexpr std::size_t HX_MAN_SAVE_BUFFER = 65536;
constexpr char HX_MAN_START_TAG[] = "<$#ST#$>";
constexpr char HX_MAN_PAGE_START_TAG[] = "<$#PS#$>";
constexpr char HX_MAN_PAGE_END_TAG[] = "<$#PE#$>";
constexpr char HX_MAN_END_TAG[] = "<$#ED#$>";
constexpr std::size_t HX_MAN_TAG = 8;
// A page record: start tag, 8 digits page number, 8 digits length, the
// page, end tag.
constexpr std::size_t HX_MAN_RECORD_HEAD = 24;
constexpr char HX_MAN_DUMMY_FILE[] = "DmyName_SaveCnfig.dat";
constexpr std::uint8_t HX_MAN_STORE = 1;
constexpr std::uint8_t HX_MAN_RESTORE = 2;
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_MANUFACTURING_PAGE = 9;
constexpr std::uint8_t MPI2_CONFIG_ACTION_WRITE_NVRAM = 4;
constexpr std::uint8_t MPI2_CONFIG_ACTION_READ_DEFAULT = 5;
constexpr std::uint8_t MPI2_CONFIG_ACTION_READ_NVRAM = 6;

// One controller's save state.
struct HX_MAN_SAVE_STATE {
    std::vector<std::uint8_t> buffer; // HX_MAN_SAVE_BUFFER bytes while a save runs
    std::size_t used = 0;
    bool saved = false;
    bool overflow = false;            // a page did not fit: the save failed
    std::vector<std::uint8_t> copy;   // the used part after a successful save
    bool hasCopy = false;
    char fileName[24] = {};
    bool fileWritten = false;
    bool restored = false;            // the saved pages are back in NVRAM
};

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The controller's save state (created empty on first use).
HX_MAN_SAVE_STATE& ManSaveState(std::uint32_t ctrlId);
// Length 0, no saved copy, buffer zeroed, file name empty.
void ClearManSaveState(std::uint32_t ctrlId);

std::uint32_t StoreOrRestoreConfigPage(std::uint32_t ctrlId, std::uint8_t step);
std::uint32_t SaveManPages(std::uint32_t ctrlId);
std::uint32_t CompareManPageToSave(std::uint32_t ctrlId, std::uint8_t pageNumber);
void GenerateSaveFileName(std::uint32_t ctrlId);
std::uint32_t RestoreManPages(std::uint32_t ctrlId);
std::uint32_t CheckIfPageExistsAndRestore(std::uint32_t ctrlId, const std::uint8_t* saved, std::uint8_t pageNumber,
                                          std::uint32_t savedLength);
std::uint32_t ComparePageData(const std::uint8_t* first, const std::uint8_t* second, std::uint32_t length);
bool ConvertDec(const char* text, std::uint32_t* value);
std::uint32_t ReadManufacturingPage(std::uint32_t ctrlId, std::uint8_t pageNumber, std::uint32_t length,
                                    std::uint8_t action, std::vector<std::uint8_t>& buffer);
std::uint32_t WriteManufacturingPage(std::uint32_t ctrlId, std::uint8_t pageNumber, std::uint32_t length,
                                     const std::uint8_t* buffer);
// Deletes the named save file of the controller (after a restore).
void DeleteManSaveFile(std::uint32_t ctrlId);

} // namespace quovarn::hadrix::HX_FLAVOUR
