#pragma once
// Command lines that type a key after a key word, the key word spelled the
// ways a user may (whole, split in two, mistyped, with a dash, its letters
// only in part), with the key at every place among up to three of the
// words that may stand after it (words of the grammar, their values, words
// of no grammar), in the command syntax and the older one: each as the
// arguments a shell passes on, as one command text, and as the debug log
// shows it. Nearly all of them are lines the grammar refuses.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace quovarn::test {

struct KeyOrdering {
    std::vector<std::string> args;   // as a shell passes them on
    std::vector<std::string> logged; // each argument as the log shows it
    std::string text;                // as one text, a key with a blank in double quotes
    std::string key;                 // the key typed
};

// The words of a list each followed by one blank.
inline std::string joinedWords(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += w + " ";
    return text;
}

namespace orderings {

using Words = std::vector<std::string>;

// Words that may stand between a key word and its key, as typed and as
// logged.
struct Between {
    Words typed;
    Words logged;
};

// What comes before the key: a key word typed alone (the key follows after
// a blank, or after the words in between), or typed with its "=" or ":"
// (the key follows straight after it, the words in between after the key).
struct KeyWords {
    Words typed;
    Words logged;
    bool attached;
    // With attached: how its last word stands in the log with the key.
    std::string loggedWithKey;
};

inline const std::vector<Between>& commandWords()
{
    static const std::vector<Between> words = {
        {{"J"}, {"J"}},
        {{"keyid=Id7"}, {"keyid=****"}},
        {{"nolog"}, {"nolog"}},
        {{"useekms"}, {"useekms"}},
        {{"file=/tmp/k.bin"}, {"file=****"}},
        {{"page=5"}, {"page=****"}},
        {{"?"}, {"?"}},
        {{"show"}, {"****"}},
        {{"passphrase=PP1%Words"}, {"passphrase=****"}},
    };
    return words;
}

inline const std::vector<Between>& olderWords()
{
    static const std::vector<Between> words = {
        {{"-a0"}, {"-a0"}},
        {{"-a0,1"}, {"-a0,1"}},
        {{"-NoLog"}, {"-NoLog"}},
        {{"-Force"}, {"-Force"}},
        {{"useEKMS"}, {"useEKMS"}},
        {{"-KeyID", "Id7"}, {"-KeyID", "****"}},
        {{"-AppLogFile", "q.log"}, {"-AppLogFile", "****"}},
        {{"-Secur"}, {"****"}},
        {{"-Passphrase", "PP1%Words"}, {"-Passphrase", "****"}},
    };
    return words;
}

struct Grammar {
    KeyWords key;
    const std::vector<Between>& between;
    // At most this many words between: three after the whole key words,
    // two after the others (the words after a key word are read alike
    // whichever key word it is).
    size_t most = 2;
};

inline std::vector<Grammar> grammars()
{
    const auto& c = commandWords();
    const auto& o = olderWords();
    const auto same = [](const Words& w) { return KeyWords{w, w, false, ""}; };
    const auto glued = [](const Words& w, const std::string& logged) {
        Words shown = w;
        shown.pop_back();
        return KeyWords{w, shown, true, logged};
    };
    return {
        // The command syntax: the key word whole, then split, mistyped and
        // with a dash; the pass phrase the same.
        {same({"/c0", "set", "securitykey"}), c, 3},
        {same({"/c0", "compare", "SecurityKey"}), c},
        {{{"/c0", "set", "securitykey=Old1%Key", "passphrase"}, {"/c0", "set", "securitykey=****", "passphrase"}, false, ""},
         c},
        {glued({"/c0", "set", "secrtkey="}, "secrtkey=****"), c},
        {glued({"/c0", "set", "seckey="}, "seckey=****"), c},
        {glued({"/c0", "set", "key="}, "key=****"), c},
        {same({"/c0", "set", "secrtkey"}), c},
        {same({"/c0", "set", "secu", "ritykey"}), c},
        {same({"/c0", "set", "securitykay"}), c},
        {glued({"/c0", "set", "security-key="}, "security-key=****"), c},
        {glued({"/c0", "set", "pass", "phrase="}, "****"), c},
        {glued({"/c0", "set", "psaspharse="}, "psaspharse=****"), c},
        {same({"/c0", "set", "pasphrase"}), c},
        {glued({"/c0", "set", "passphrase:"}, "passphrase:****"), c},
        // The older syntax.
        {same({"-CreateSecurityKey", "-SecurityKey"}), o, 3},
        {same({"-CreateSecurityKey"}), o},
        {{{"-CreateSecurityKey", "-Security", "Key"}, {"-CreateSecurityKey", "****", "****"}, false, ""}, o},
        {{{"-CreateSecurityKey", "-Secur", "ityKey"}, {"-CreateSecurityKey", "****", "****"}, false, ""}, o},
        {{{"-CreateSecurityKey", "-Security", "-Key"}, {"-CreateSecurityKey", "****", "****"}, false, ""}, o},
        {{{"-ChangeSecurityKey", "-OldSecurityKey", "Old1%Key", "-SecurityKey"},
          {"-ChangeSecurityKey", "-OldSecurityKey", "****", "-SecurityKey"},
          false,
          ""},
         o},
        {same({"-Secur", "ityKey"}), o},
        {same({"-VerifySecurityKey"}), o},
        {same({"-CreatSecurtyKey"}), o},
        {{{"-CreateSecurityKey", "-SecurityKey", "Old1%Key", "-Pass", "Phrase"},
          {"-CreateSecurityKey", "-SecurityKey", "****", "****", "****"},
          false,
          ""},
         o},
    };
}

// A key of one word and one with a blank (quoted in the text).
inline const char* const kKeys[] = {"Abc1%Secret", "Two 1%Words"};

inline std::string quotedIfSpaced(const std::string& word)
{
    return word.find(' ') != std::string::npos ? "\"" + word + "\"" : word;
}

inline void add(const Grammar& g, const std::vector<size_t>& chosen, std::vector<KeyOrdering>& out)
{
    const size_t spellings = chosen.size() < 2 ? 2 : 1; // the two-word key among fewer words
    const size_t places = g.key.attached ? 1 : chosen.size() + 1;
    for (size_t at = 0; at < places; ++at) {
        for (size_t spelling = 0; spelling < spellings; ++spelling) {
            const std::string key = kKeys[spelling];
            KeyOrdering o;
            o.key = key;
            o.args = g.key.typed;
            o.logged = g.key.logged;
            Words texts = g.key.typed;
            if (g.key.attached) {
                o.args.back() += key;
                texts.back() += quotedIfSpaced(key);
                o.logged.push_back(g.key.loggedWithKey);
            }
            for (size_t n = 0; n <= chosen.size(); ++n) {
                if (n == at && !g.key.attached) {
                    o.args.push_back(key);
                    texts.push_back(quotedIfSpaced(key));
                    o.logged.push_back("****");
                }
                if (n == chosen.size())
                    break;
                const Between& b = g.between[chosen[n]];
                o.args.insert(o.args.end(), b.typed.begin(), b.typed.end());
                texts.insert(texts.end(), b.typed.begin(), b.typed.end());
                o.logged.insert(o.logged.end(), b.logged.begin(), b.logged.end());
            }
            o.text = joinedWords(texts);
            out.push_back(o);
        }
    }
}

inline void addAll(const Grammar& g, std::vector<size_t>& chosen, std::vector<KeyOrdering>& out)
{
    add(g, chosen, out);
    if (chosen.size() == g.most)
        return;
    for (size_t b = 0; b < g.between.size(); ++b) {
        if (std::find(chosen.begin(), chosen.end(), b) != chosen.end())
            continue;
        chosen.push_back(b);
        addAll(g, chosen, out);
        chosen.pop_back();
    }
}

} // namespace orderings

// The orderings of each grammar (each key word), in a fixed order.
inline std::vector<std::vector<KeyOrdering>> keyOrderingsByKeyWord()
{
    std::vector<std::vector<KeyOrdering>> out;
    for (const orderings::Grammar& g : orderings::grammars()) {
        std::vector<size_t> chosen;
        out.emplace_back();
        orderings::addAll(g, chosen, out.back());
    }
    return out;
}

// Every ordering of every grammar.
inline std::vector<KeyOrdering> keyOrderings()
{
    std::vector<KeyOrdering> out;
    for (const std::vector<KeyOrdering>& of : keyOrderingsByKeyWord())
        out.insert(out.end(), of.begin(), of.end());
    return out;
}

} // namespace quovarn::test
