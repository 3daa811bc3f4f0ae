/*
 * Small inline helpers that turn parsed options and resource texts into values the create code can
 * use. Wording follows the personality that the Resource singleton reports at the time of the
 * call. Options may repeat, so lookups take an occurrence number that counts from 0.
 */
#pragma once
// Words and helpers the files of the create processor share.

#include "model/EnclSlotId.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/messages/Messages.h"

#include <cstdint>
#include <string>

namespace quovarn::vdcreate {

constexpr std::int32_t kAlternativePersonality = 3;
constexpr int kAllDrives = 500;
constexpr std::uint8_t kNotGiven = 255;
// 25 differs from each power policy that the option reading stores (0, 1, 2, 6 and 254), so it can
// mark an absent option.
constexpr std::uint8_t kPowerNotGiven = 25;

inline bool alternative() { return Resource::getInstance()->getPersonality() == kAlternativePersonality; }
inline const char* vdWord() { return alternative() ? "LD" : "VD"; }
inline const char* dgWord() { return alternative() ? "Array" : "Drive Group"; }
inline const char* protectionWord() { return alternative() ? "Data Integrity" : "Data Protection"; }
inline std::string templateText(int id) { return Resource::getInstance()->getMessage(id); }

inline parser::OptionQuery options(CmdObject* command) { return parser::OptionQuery(command->getOptionList()); }
inline bool given(const parser::OptionQuery& q, int token) { return q.getTokenCount(token) > 0; }
inline int intOption(const parser::OptionQuery& q, int token, int n = 0)
{
    return parser::getKeyValueInt(q.getKeyValue(token, n));
}

// The drive at the n-th slot and enclosure options; null when absent.
inline PhysicalDevice* driveAt(RaidManager* manager, const parser::OptionQuery& q, int n)
{
    // Slot and enclosure are paired by position, so the n-th slot needs an n-th enclosure option.
    parser::KeyValue* slot = q.getKeyValue(parser::TOKEN_OBJ_PD, n);
    parser::KeyValue* encl = q.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n);
    if (manager == nullptr || slot == nullptr || encl == nullptr)
        return nullptr;
    EnclSlotId id(static_cast<std::uint16_t>(parser::getKeyValueInt(encl)),
                  static_cast<std::uint8_t>(parser::getKeyValueInt(slot)));
    return manager->getPd(&id);
}

// The firmware's answer for the drive list is a status in its low byte.
inline int mapPdListResult(int r)
{
    // The status is the index: 2 gives 38 and 12 gives 13, while -1 or 13 lies outside the table
    // and gives 3.
    static const int codes[] = {0, 11, 38, 3, 3, 11, 3, 3, 3, 9, 3, 13, 13};
    return r >= 0 && r < static_cast<int>(sizeof codes / sizeof codes[0]) ? codes[r] : 3;
}

} // namespace quovarn::vdcreate
