/*
 * Looks up firmware status codes in both wordings, selected by a flag, and compares the results
 * with fixed texts. Null means that a code has no entry, which is kept apart from an entry whose
 * text is empty. One test samples single codes, the other walks the served range and counts
 * entries.
 */
#include "driver/FirmwareStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace quovarn {
namespace {

std::string text(int code, bool alt)
{
    const char* t = firmwareStatusText(code, alt);
    return t == nullptr ? std::string("<none>") : std::string(t);
}

TEST(FirmwareStatus, TablesServeCodesOneTo254)
{
    struct Case {
        int code;
        const char* standard;
        const char* alternative;
    } cases[] = {
        {0, "<none>", "<none>"},
        {-1, "<none>", "<none>"},
        {255, "<none>", "<none>"}, // has an entry, but lies outside the served range
        {12, "device does not exist", "device does not exist"},
        {21, "controller cache could not be flushed", "adapter cache could not be flushed"},
        {91, "<none>", "<none>"},
        {41, "", ""},
        {2, "command invalid ", "command invalid "},
        {40, "specified position in disk group not valid", "specified position in Array not valid "},
        {144, "OEM specific backplane authentication failure", "OEM specific backplane authentication failure \n"},
        {174, "Requested operation is not possible as FW activation is pending",
         "Requested operation is not possible as FW activation is pending"},
        {175, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.code, false), c.standard) << c.code;
        EXPECT_EQ(text(c.code, true), c.alternative) << c.code;
    }
}

TEST(FirmwareStatus, EveryCodeHasAnEntryInBothWordingsOrNeither)
{
    int entries = 0;
    for (int code = 1; code <= 254; ++code) {
        bool s = firmwareStatusText(code, false) != nullptr;
        bool a = firmwareStatusText(code, true) != nullptr;
        EXPECT_EQ(s, a) << code;
        // Counting one wording is enough, as the check above holds the other to the same codes.
        entries += s;
    }
    EXPECT_EQ(entries, 170); // 1..174 without 91..94
}

} // namespace
} // namespace quovarn
