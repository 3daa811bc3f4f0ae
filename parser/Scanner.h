#pragma once
// The command-line scanner: turns the command string into token ids for the
// grammars and records every recognised token in the pass's token list.

#include "parser/Token.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quovarn::parser {

// State that outlives one scanner pass so that the pass over the older
// syntax hands it to the pass of the command grammar. The parse driver
// starts each command with a fresh one.
// The largest number the scanner takes as a number; a longer run of
// digits is no number at all.
constexpr long long kLargestNumber = 2147483646;

struct ScannerCarryOver {
    uint16_t firstWordContext = 0;
    bool immediateValue = false;
    bool pendingEquals = false;
    bool equalsValue = false;
    bool mirror = false;
};

enum class ScanPass { Legacy, CommandGrammar };

class Scanner {
public:
    enum Condition { FirstWord = 0, Main = 1, Value = 2 };

    // The scanner reads text (which must outlive it) and appends to tokens
    // (owned by the caller). carry is shared by the passes of one command.
    Scanner(const std::string& text, ScanPass pass, ScannerCarryOver& carry, TokenList* tokens);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The next token id, 0 at the end. *value receives the token's text, a
    // string owned by the scanner that lives as long as it does.
    int next(char** value);

    Condition condition() const { return condition_; }
    // The characters no rule took since the last call, in order, to be
    // written unchanged where the user sees them. Each pass keeps its own:
    // the older syntax's pass reads past its first word only after V, where
    // the command grammar's pass stops at once.
    std::string takeEchoed();
    // The text of the token returned last ("" before the first).
    const char* lastText() const { return texts_.empty() ? "" : texts_.back().get(); }

private:
    int firstWordAction(size_t length, char** value);
    int wordAction(size_t length, char** value);
    int valueWordAction(size_t length, char** value);
    int numberAction(size_t length, char** value);
    int simpleToken(int id, std::string text, char** value);
    void equalsStep();
    void appendToken(int id, const std::string& text);
    void echo(char c);
    char* keep(const std::string& text);
    bool newPass() const { return pass_ == ScanPass::CommandGrammar; }

    const std::string& text_;
    size_t pos_ = 0;
    ScanPass pass_;
    ScannerCarryOver& carry_;
    TokenList* tokens_;
    Condition condition_ = FirstWord;
    std::vector<std::unique_ptr<char[]>> texts_;
    std::string echoed_;
};

std::string trimmed(const std::string& text);

} // namespace quovarn::parser
