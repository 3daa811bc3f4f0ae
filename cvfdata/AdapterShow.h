#pragma once
// Helpers shared by the controller report sections of AdapterDataCvf:
// members of one kind, flag texts, bounded texts of a record, the packed
// board dates and the firmware's local times.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "runtime/json/Elements.h"

namespace quovarn::show {

inline void text(json::Object& s, const std::string& key, const std::string& value) { s[key] = json::String(value, 0); }
inline void number(json::Object& s, const std::string& key, long value, int format = 0)
{
    s[key] = json::Number(value, format);
}
inline const char* yesNo(bool v) { return v ? "Yes" : "No"; }
inline const char* onOff(bool v) { return v ? "On" : "Off"; }
inline bool bit(const uint8_t* record, size_t byte, unsigned b) { return ((record[byte] >> b) & 1u) != 0; }

// The text of a field: up to its first NUL, never past its width.
std::string fieldText(const void* field, size_t width);
// A packed board date (bits 0-4 day, 5-8 month, 9-15 year) as "%02d/%02d/%02d".
std::string packedDate(uint16_t packed);
// The local calendar time of a firmware time (seconds since 2000-01-01
// 00:00:00 local standard time): a time that falls into summer time is
// shown without the daylight-saving shift.
struct tm firmwareLocalTime(uint32_t seconds);
// "%02d/%02d/%02d, %02d:%02d:%02d" of a calendar time (month 1-12, four-digit year).
std::string dateTimeText(const struct tm& t);
// The hours of an interval in seconds, "%d hrs".
std::string hoursText(uint32_t seconds);

// One recognised firmware component of the image tables: the first
// `compared` characters of its name and the member it fills.
struct ComponentKey {
    const char* name;
    size_t compared;
    const char* key;
};
// Walks at most 8 entries of a component table of the controller
// information (count at countOffset, 72-byte entries from tableOffset) and
// calls found(key, name, version) for each entry; key is null for an entry
// that the table does not recognise.
template <typename F, size_t N>
void forEachComponent(const uint8_t* info, size_t countOffset, size_t tableOffset, const ComponentKey (&keys)[N],
                      F found);

} // namespace quovarn::show

#include "cvfdata/AdapterShow.inc"
