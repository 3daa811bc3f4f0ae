#pragma once
// One recognised word of the command line: its token id and its value, an
// integer for plain numbers and the text as typed for everything else.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quovarn::parser {

class TokenValue {
public:
    TokenValue() = default;
    virtual void hook() {}
    virtual std::string toString() const = 0;
    virtual ~TokenValue() = default;
};

class TokenValueInt : public TokenValue {
public:
    explicit TokenValueInt(int value) : value_(value) {}
    std::string toString() const override { return std::to_string(value_); }
    int getValue() const { return value_; }

private:
    int value_;
};

class TokenValueStr : public TokenValue {
public:
    explicit TokenValueStr(std::string text) : text_(std::move(text)) {}
    std::string toString() const override { return text_; }
    const std::string& getValue() const { return text_; }

private:
    std::string text_;
};

class Token {
public:
    Token(uint16_t id, TokenValue* value) : id_(id), value_(value) {}
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    virtual ~Token() { delete value_; }

    uint16_t getId() const { return id_; }
    TokenValue* getValue() const { return value_; }
    uint8_t isConsumed() const { return consumed_; }
    void setConsumed(uint8_t flag) { consumed_ = flag; }

private:
    uint16_t id_;
    TokenValue* value_;
    uint8_t consumed_ = 0;
};

// The tokens of one scanner pass, in the order they were returned. The list
// owns its tokens.
class TokenList {
public:
    TokenList() { tokens_.reserve(4); }
    TokenList(const TokenList&) = delete;
    TokenList& operator=(const TokenList&) = delete;
    virtual ~TokenList()
    {
        for (Token* token : tokens_)
            delete token;
    }

    void append(Token* token) { tokens_.push_back(token); }
    int getCount() const { return static_cast<int>(tokens_.size()); }
    // nullptr outside the list.
    Token* get(int index) const
    {
        return index >= 0 && index < getCount() ? tokens_[static_cast<size_t>(index)] : nullptr;
    }
    std::vector<Token*>::const_iterator begin() const { return tokens_.begin(); }
    std::vector<Token*>::const_iterator end() const { return tokens_.end(); }

private:
    std::vector<Token*> tokens_;
};

} // namespace quovarn::parser
