#pragma once
// /cN show vpd and /cN set updatevpd file=<path> on an HBA of the IT
// flavour (CPIDs 86 and 89): the PCI vital product data in the 256-byte VPD
// area of manufacturing page 1, read from and written to NVRAM, shown as
// its identifier string and keywords, or built anew from a keyword file.

#include "driver/ITCpFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class ITStVpdCp : public MWCliRootCp {
public:
    // Kinds 15 and 16; an IR3 HBA is refused inside process.
    static CommandProcessor* create(std::uint16_t kind);
    // 86 and 89; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStVpdCp();
    ~ITStVpdCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Manufacturing page 1: its 4-byte header and the VPD area.
    static constexpr std::size_t kPageHeaderBytes = 4;
    static constexpr std::size_t kVpdAreaBytes = 256;
    static constexpr std::size_t kPageBytes = kPageHeaderBytes + kVpdAreaBytes;
    // The request's buffer: the 31-byte head and room for the page.
    static constexpr std::size_t kBufferBytes = 1024;
    // A token holds at most this many characters.
    static constexpr std::size_t kMaxToken = 99;
    // The utility's name in the console lines.
    static constexpr const char* kProductName = "Quovarn";

    // The image the keyword text describes; false after a parse failure
    // (nothing is handed out then).
    bool parseVpd(const char* text, std::size_t size, std::vector<std::uint8_t>& image, std::uint32_t& length);
    bool GetIDStringInfo();
    bool GetVPDTagInfo();
    bool LoadVPDKeywordInfo();
    // The next token into the token text; false when the text is used up
    // (or the token would not fit).
    bool GetVPDString();
    void ClearOutNonStrings();
    bool CopyVPDString();
    // The byte that makes the sum of the bytes and itself 0 modulo 256.
    static std::uint8_t calcVPDChecksum(const std::uint8_t* bytes, std::uint32_t count);
    // Prints the VPD of a page read whole (kPageBytes); true when the
    // image ends with the end tag.
    bool PrintVPD(const std::uint8_t* page);
    // Prints the keywords of one large resource of length bytes.
    void VpdParseResTag(std::uint16_t length, const std::uint8_t* data);

    const char* tokenText() const { return token_; }

private:
    int readPage(const hba::HbaIdentity& hba);
    int writePage(const hba::HbaIdentity& hba);
    int programFromFile(const hba::HbaIdentity& hba, const std::string& path);

    // The value token after a key as a number (the digits after its
    // two-character prefix). A bad number prints failure (a format for the
    // digits) when one is given; a value shorter than its prefix ends the
    // parse.
    enum class Number { Read, Missing, Bad };
    Number readNumber(std::uint64_t& value, const char* failure);
    // Whether a length fits its field; one that does not ends the parse.
    bool fits(std::uint64_t value, std::uint32_t field, const char* key);
    // Appends to the image; a byte beyond the VPD area ends the parse.
    void append(std::uint8_t byte);
    // A 16-bit length, low byte first.
    void appendLength(std::uint64_t value);
    // Ends the parse: the image is refused whatever follows.
    void refuse(const std::string& line);

    // The token text: at most 99 characters and a terminator.
    char token_[kMaxToken + 1];
    std::uint8_t image_[kVpdAreaBytes];
    std::uint32_t imageLength_ = 0;
    std::uint32_t keywordLength_ = 0;
    const char* text_ = nullptr;
    std::size_t size_ = 0;
    std::size_t cursor_ = 0;
    bool refused_ = false;
    // The bytes of the VPD area the page read brought (the image's room).
    std::size_t areaBytes_ = kVpdAreaBytes;
    // The whole page record: the 31-byte head, then the page.
    std::vector<std::uint8_t> record_;
};

} // namespace quovarn
