// The keyword file of the HBA VPD write: its tokenizer and the readers of
// the identifier string, the large resource tags and the keywords, which
// build the VPD image byte by byte.

#include "commands/maint/ITStVpdCp.h"

#include "runtime/messages/Console.h"

#include <cstdio>
#include <cstring>

namespace quovarn {

namespace {

constexpr std::uint8_t kEndTag = 0x78;
constexpr std::uint32_t kByteField = 0xFF;
constexpr std::uint32_t kLengthField = 0xFFFF;

void print(const char* text) { consoleMessage(text); }

} // namespace

void ITStVpdCp::refuse(const std::string& line)
{
    if (!refused_)
        print(line.c_str());
    refused_ = true;
}

void ITStVpdCp::append(std::uint8_t byte)
{
    if (refused_)
        return;
    if (imageLength_ >= areaBytes_) {
        char line[96];
        std::snprintf(line, sizeof line, "VPD data exceeds the %u bytes of the VPD area\n",
                      static_cast<unsigned>(areaBytes_));
        refuse(line);
        return;
    }
    image_[imageLength_++] = byte;
}

bool ITStVpdCp::CopyVPDString()
{
    for (const char* c = token_; *c != '\0'; ++c)
        append(static_cast<std::uint8_t>(*c));
    return true;
}

void ITStVpdCp::ClearOutNonStrings()
{
    while (cursor_ < size_) {
        const char c = text_[cursor_];
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ' || c == '=') {
            ++cursor_;
            continue;
        }
        if (c != ';')
            return;
        // A comment runs to the end of its line, the line feed included.
        while (cursor_ < size_ && text_[cursor_] != '\n')
            ++cursor_;
        if (cursor_ < size_)
            ++cursor_;
    }
}

bool ITStVpdCp::GetVPDString()
{
    if (refused_ || cursor_ >= size_)
        return false;
    ClearOutNonStrings();
    std::size_t n = 0;
    bool took = false;
    // A token that does not fit is refused, never cut: a cut value would
    // be written as if it were the one in the file.
    auto keep = [this, &n](char c) {
        if (n >= kMaxToken) {
            refuse("A value of the VPD file is longer than 99 characters\n");
            return false;
        }
        token_[n++] = c;
        return true;
    };
    while (cursor_ < size_ && !refused_) {
        const char c = text_[cursor_++];
        if (c == '"') {
            took = true;
            while (cursor_ < size_ && text_[cursor_] != '"' && keep(text_[cursor_]))
                ++cursor_;
            // The closing quote.
            if (cursor_ < size_ && !refused_)
                ++cursor_;
            continue;
        }
        if (c == '=' || c == '\n' || c == '\r' || c == ' ')
            break;
        if (!keep(c))
            break;
        took = true;
    }
    token_[n] = '\0';
    return took && !refused_;
}

ITStVpdCp::Number ITStVpdCp::readNumber(std::uint64_t& value, const char* failure)
{
    if (!GetVPDString())
        return refused_ ? Number::Bad : Number::Missing;
    // The first two characters are the prefix ("0x"), skipped unread.
    if (std::strlen(token_) < 2) {
        refuse(std::string("VPD number ") + token_ + " is shorter than its two-character prefix\n");
        return Number::Bad;
    }
    std::uint32_t low = 0, high = 0;
    if (!ITUtils::parseHexString(token_ + 2, &low, &high)) {
        if (failure != nullptr) {
            char line[200];
            std::snprintf(line, sizeof line, failure, token_ + 2);
            print(line);
        }
        value = 0;
        return Number::Bad;
    }
    value = static_cast<std::uint64_t>(high) << 32 | low;
    return Number::Read;
}

bool ITStVpdCp::fits(std::uint64_t value, std::uint32_t field, const char* key)
{
    if (value <= field)
        return true;
    char line[160];
    std::snprintf(line, sizeof line, "%s 0x%llX exceeds its field (0x%X)\n", key,
                  static_cast<unsigned long long>(value), static_cast<unsigned>(field));
    refuse(line);
    return false;
}

void ITStVpdCp::appendLength(std::uint64_t value)
{
    append(static_cast<std::uint8_t>(value & 0xFF));
    append(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

bool ITStVpdCp::GetIDStringInfo()
{
    int state = 0;
    while (state < 3) {
        if (!GetVPDString())
            return false;
        std::uint64_t value = 0;
        if (state == 0 && std::strcmp(token_, "LR_ID_STRING_TAG") == 0) {
            const Number n = readNumber(value, "Failed to convert LR_ID_STRING_TAG value to a number %s\n");
            if (n == Number::Missing)
                print("Failed to find the value of LR_ID_STRING_TAG");
            if (n == Number::Read) {
                append(static_cast<std::uint8_t>(value & 0xFF));
                state = 1;
            }
        } else if (state == 1 && std::strcmp(token_, "LR_ID_STRING_LENGTH") == 0) {
            const Number n = readNumber(value, "Failed to convert LR_ID_STRING_LENGTH value to a number%s\n");
            if (n == Number::Missing)
                print("Failed to find the value of LR_ID_STRING_LENGTH");
            if (n == Number::Read && fits(value, kLengthField, "LR_ID_STRING_LENGTH")) {
                appendLength(value);
                state = 2;
            }
        } else if (state == 2 && std::strcmp(token_, "LR_ID_STRING") == 0) {
            if (GetVPDString()) {
                CopyVPDString();
                state = 3;
            } else if (!refused_) {
                print("Failed to find the value of LR_ID_STRING");
            }
        }
    }
    return !refused_;
}

bool ITStVpdCp::GetVPDTagInfo()
{
    int state = 0;
    for (;;) {
        std::uint64_t value = 0;
        if (state == 0 && std::strcmp(token_, "LR_VPD_TAG") == 0) {
            const Number n = readNumber(value, nullptr);
            if (n == Number::Missing)
                print("Failed to read LR_VPD_TAG value");
            if (n == Number::Read) {
                append(static_cast<std::uint8_t>(value & 0xFF));
                state = 1;
            }
        } else if (state == 1 && std::strcmp(token_, "LR_VPD_LENGTH") == 0) {
            if (readNumber(value, nullptr) == Number::Read && fits(value, kLengthField, "LR_VPD_LENGTH")) {
                appendLength(value);
                state = 2;
            }
        } else {
            print("Failed to find LR_VPD_LENGTH");
        }
        if (state == 2)
            return !refused_;
        if (!GetVPDString())
            return false;
    }
}

bool ITStVpdCp::LoadVPDKeywordInfo()
{
    int state = 0;
    for (;;) {
        if (state == 0 && std::strcmp(token_, "VPD_KEYWORD") == 0) {
            if (GetVPDString()) {
                CopyVPDString();
                state = 1;
            } else if (!refused_) {
                print("Failed to read the value of VPD_KEYWORD\n");
            }
        } else if (state == 1 && std::strcmp(token_, "VPD_LENGTH") == 0) {
            std::uint64_t value = 0;
            const Number n = readNumber(value, nullptr);
            if (n == Number::Missing)
                print("Failed to read the value of VPD_LENGTH\n");
            // A number that does not convert reads as 0.
            if (n != Number::Missing && !refused_ && fits(value, kByteField, "VPD_LENGTH")) {
                keywordLength_ = static_cast<std::uint32_t>(value);
                append(static_cast<std::uint8_t>(keywordLength_));
                state = 2;
            }
        } else if (state == 2 && std::strcmp(token_, "VPD_DATA") == 0) {
            if (keywordLength_ == 0) {
                print("Invalid VPD LENGTH \n");
                return false;
            }
            if (GetVPDString()) {
                if (std::strcmp(token_, "RESERVED") == 0) {
                    for (std::uint32_t i = 0; i < keywordLength_; ++i)
                        append(0);
                } else if (std::strcmp(token_, "CHECKSUM") == 0) {
                    append(calcVPDChecksum(image_, imageLength_));
                } else {
                    const std::size_t actual = std::strlen(token_);
                    if (actual != keywordLength_) {
                        char line[200];
                        std::snprintf(line, sizeof line,
                                      "Mismatch in length for VPD Value %s Expected Length %X Actual Length %X\n",
                                      token_, static_cast<unsigned>(keywordLength_), static_cast<unsigned>(actual));
                        print(line);
                        return false;
                    }
                    CopyVPDString();
                }
                state = 3;
            }
        }
        if (state == 3)
            return !refused_;
        if (!GetVPDString())
            return false;
    }
}

bool ITStVpdCp::parseVpd(const char* text, std::size_t size, std::vector<std::uint8_t>& image, std::uint32_t& length)
{
    text_ = text;
    size_ = text != nullptr ? size : 0;
    cursor_ = 0;
    imageLength_ = 0;
    keywordLength_ = 0;
    refused_ = false;
    token_[0] = '\0';
    if (!GetIDStringInfo()) {
        if (!refused_)
            print("Failed to find LR_ID_STRING");
        return false;
    }
    bool failed = false;
    char line[160];
    while (GetVPDString()) {
        if (std::strcmp(token_, "VPD_KEYWORD") == 0) {
            if (!LoadVPDKeywordInfo()) {
                std::snprintf(line, sizeof line, "Failed to parse VPD_KEYWORD %s\n", token_);
                print(line);
                failed = true;
            }
        } else if (std::strcmp(token_, "LR_VPD_TAG") == 0) {
            if (!GetVPDTagInfo()) {
                std::snprintf(line, sizeof line, "Failed to parse LR_VPD_TAG %s\n", token_);
                print(line);
                failed = true;
            }
        } else if (std::strcmp(token_, "SR_END_TAG") == 0) {
            append(kEndTag);
        } else {
            // Any other token ends the keyword list.
            break;
        }
    }
    if (failed || refused_)
        return false;
    image.assign(image_, image_ + imageLength_);
    length = imageLength_;
    return true;
}

} // namespace quovarn
