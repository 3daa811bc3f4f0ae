#include "simulator/hba/BoardImages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quovarn::sim::images {
namespace {

void hexTo(std::string& out, uint64_t value, int bytes)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", 2 * bytes, static_cast<unsigned long long>(value));
    out += text;
}

size_t roundUp4(size_t v) { return (v + 3) / 4 * 4; }

} // namespace

std::string cyacd(uint32_t siliconId, uint8_t siliconRev, uint8_t checksumType, const std::vector<CyacdRow>& rows,
                  const std::string& eol)
{
    std::string text;
    hexTo(text, siliconId, 4);
    hexTo(text, siliconRev, 1);
    hexTo(text, checksumType, 1);
    text += eol;
    for (const CyacdRow& r : rows) {
        uint8_t sum = static_cast<uint8_t>(r.arrayId + (r.row >> 8) + r.row + (r.data.size() >> 8) + r.data.size());
        text += ":";
        hexTo(text, r.arrayId, 1);
        hexTo(text, r.row, 2);
        hexTo(text, r.data.size(), 2);
        for (uint8_t b : r.data) {
            hexTo(text, b, 1);
            sum = static_cast<uint8_t>(sum + b);
        }
        hexTo(text, static_cast<uint8_t>(0 - sum), 1);
        text += eol;
    }
    return text;
}

std::vector<CyacdRow> applicationRows(uint8_t arrayId, uint16_t firstRow, size_t count, size_t rowSize,
                                      const uint8_t version[3])
{
    std::vector<CyacdRow> rows;
    for (size_t i = 0; i < count; ++i) {
        CyacdRow r;
        r.arrayId = arrayId;
        r.row = static_cast<uint16_t>(firstRow + i);
        r.data.resize(rowSize);
        for (size_t k = 0; k < rowSize; ++k)
            r.data[k] = static_cast<uint8_t>(r.row * 31 + k * 7 + 1);
        rows.push_back(std::move(r));
    }
    if (!rows.empty() && rowSize >= 3)
        std::memcpy(rows.back().data.data() + rowSize - 3, version, 3);
    return rows;
}

Bytes boardPart(const BoardPartRecipe& recipe)
{
    Bytes b(kBoardHeaderBytes, 0);
    std::memcpy(b.data(), recipe.signature.data(), std::min<size_t>(4, recipe.signature.size()));
    std::memcpy(b.data() + 16, recipe.code.data(), std::min<size_t>(4, recipe.code.size()));
    // The environment block: its byte count, then the texts and an empty one.
    Bytes texts;
    for (const std::string& e : recipe.environment) {
        texts.insert(texts.end(), e.begin(), e.end());
        texts.push_back(0);
    }
    texts.push_back(0);
    putLe(b, 40, kBoardHeaderBytes, 4);
    putLe(b, kBoardHeaderBytes, texts.size(), 4);
    b.insert(b.end(), texts.begin(), texts.end());
    b.resize(roundUp4(b.size()), 0);
    if (recipe.code == "PSOC") {
        const std::string app = recipe.applications.empty() ? std::string() : recipe.applications.front();
        putLe(b, 8, app.size(), 4);
        putLe(b, 12, b.size(), 4);
        b.insert(b.end(), app.begin(), app.end());
    } else {
        putLe(b, kBoardFirstExtensionAt, b.size(), 4);
        size_t previous = 0;
        for (const std::string& app : recipe.applications) {
            const size_t at = roundUp4(b.size());
            b.resize(at + kBoardExtensionBytes, 0);
            putLe(b, at + kBoardExtensionLengthAt, kBoardExtensionBytes + app.size(), 4);
            // The next extension's offset, from the part's header.
            if (previous != 0)
                putLe(b, previous + kBoardNextExtensionAt, at, 4);
            b.insert(b.end(), app.begin(), app.end());
            previous = at;
        }
    }
    b.resize(roundUp4(b.size()), 0);
    putLe(b, 24, b.size(), 4);
    return b;
}

} // namespace quovarn::sim::images
