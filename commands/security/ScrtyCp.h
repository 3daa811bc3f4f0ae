#pragma once
// The drive-security key processor of Corvane controllers (CPID 43):
// creates, changes, deletes and compares the controller's lock key, sets
// its key id alone and has it obtained from a key management server; the
// settings come from the command line or from a security-key file.
//
// Keys and pass phrases are held only in the four texts below, are never
// logged or shown, and are wiped when the command ends.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;

class ScrtyCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    ScrtyCp() = default;
    ~ScrtyCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The strength rule: 8 to 32 bytes holding a digit, a lower-case and an
    // upper-case letter and a special character; the label only names the
    // text in the debug log.
    static bool validatePasswordStrength(const std::string& text, const char* label);
    // In-place trimming of blanks, tabs, carriage returns and line feeds;
    // trimRight never removes the first character.
    static void trimLeft(char* text);
    static void trimRight(char* text);
    static void trimBoth(char* text);

    // The settings of the command, from the options or the key file.
    struct Texts {
        std::string securityKey;
        std::string oldSecurityKey;
        std::string passPhrase;
        std::string keyId;
    };

private:

    // The text an option (by token id) or a key-file word sets; null for others.
    static std::string* textFor(int token);
    static std::string* textFor(const char* word);

    bool openAdapter(CpController* controller, CmdObject* command, int* result);
    // The option pass; false when the command ends here with *result.
    bool readOptions(CmdObject* command, int* result);
    int processTokenFile(const char* fileName, bool compareMode);
    // One line of the key file; false when it ends the reading with *result.
    bool takeFileLine(char* line, int* result);
    int checkFileSettings(bool compareMode);

    int processSet(CpController* controller);
    int setKeyIdOnly();
    int createKey();
    int changeKey(CpController* controller);
    int processDelete();
    int processCompare();
    int setSecurityKeyUsingEkms(CpController* controller);
    int handleChangeSecurityKey(CpController* controller);
    int commonCrtChgSecurityKey(std::uint32_t oem);

    void buildResultRow(std::uint8_t ctrl, const char* method, int code, const std::string& message,
                        json::Object* row);
    void addFailure(const char* method, int code, const std::string& message);
    void addSuccess(const char* method, const std::string& message);
    // The response: failure rows as the detailed status, success rows as
    // the controller properties; code 1 when a row failed. Answers result.
    int answer(int result, const std::string& description);
    // The firmware's text of a status, or fallback when it has none.
    std::string statusText(int status, const char* fallback);

    static void wipeTexts();

    static Texts texts;

    std::uint8_t volatileKey_ = 0;
    std::uint8_t volatileSupported_ = 0;
    std::uint8_t useEkms_ = 0;
    std::uint16_t verb_ = 0;
    std::uint32_t oem_ = 0;
    Adapter* adapter_ = nullptr;
    json::Array successRows_;
    bool failed_ = false;
};

} // namespace quovarn
