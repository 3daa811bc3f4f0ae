/*
 * Declares the common writing interface and the classes behind it. A caller holds a Writer pointer
 * and calls Write; for an UnknownElement, JWriter and LWriter go through Accept, which answers
 * with Visit for the concrete type, and Visit forwards to the matching Write. Each of these
 * classes is therefore both a ConstVisitor and a Writer. The two keep layout state between calls,
 * so one instance must finish a document before it starts another.
 */
#pragma once
// The three writers of a response document: JSON (`json::JWriter`), the
// plain text sections and tables (`json::LWriter`) and the silent one
// (`json::UnknowWriter`). Writers never touch a stream: all their text goes
// to the output front end's outputText.

#include "runtime/json/Elements.h"

#include <string>
#include <vector>

namespace quovarn::json {

class Writer {
public:
    virtual void Write(const Object& object) = 0;
    virtual void Write(const Array& array) = 0;
    virtual void Write(const TrivialType_T<std::string>& text) = 0;
    virtual void Write(const TrivialType_T<long>& number) = 0;
    virtual void Write(const TrivialType_T<unsigned long long>& number) = 0;
    virtual void Write(const TrivialType_T<bool>& boolean) = 0;
    virtual void Write(const Null& null) = 0;
    virtual void Write(const UnknownElement& element) = 0;

    // Formats into a 4096-byte work area (a longer text is passed on whole);
    // answers the number of characters formatted.
    int outputPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int outputString(const char* text);
    int outputString(const std::string& text) { return outputString(text.c_str()); }
    void outputChar(char c);
    void outputRepeat(char c, int count);

protected:
    // Protected and not virtual: a writer cannot be deleted through a Writer pointer, so whoever
    // owns it must hold the concrete type.
    ~Writer() = default;
};

class JWriter : public ConstVisitor, public Writer {
public:
    ~JWriter() override = default;

    // The way back from Accept: the concrete type is known here, so overload resolution picks the
    // Write for it.
    void Visit(const Array& array) override { Write(array); }
    void Visit(const Object& object) override { Write(object); }
    void Visit(const TrivialType_T<long>& number) override { Write(number); }
    void Visit(const TrivialType_T<unsigned long long>& number) override { Write(number); }
    void Visit(const TrivialType_T<std::string>& text) override { Write(text); }
    void Visit(const TrivialType_T<bool>& boolean) override { Write(boolean); }
    void Visit(const Null& null) override { Write(null); }

    void Write(const Object& object) override;
    void Write(const Array& array) override;
    void Write(const TrivialType_T<std::string>& text) override;
    void Write(const TrivialType_T<long>& number) override;
    void Write(const TrivialType_T<unsigned long long>& number) override;
    void Write(const TrivialType_T<bool>& boolean) override;
    void Write(const Null& null) override;
    void Write(const UnknownElement& element) override { element.Accept(*this); }

    int depth() const { return depth_; }

private:
    void writeQuoted(const std::string& text);
    void indent();

    // Number of open objects and arrays, which is also the number of tabs. Each Write that raises
    // it lowers it again, so it is back at 0 after a document; an early return between the two
    // would shift the documents that follow.
    int32_t depth_ = 0;
};

class LWriter : public ConstVisitor, public Writer {
public:
    ~LWriter() override = default;

    void Visit(const Array& array) override { Write(array); }
    void Visit(const Object& object) override { Write(object); }
    void Visit(const TrivialType_T<long>& number) override { Write(number); }
    void Visit(const TrivialType_T<unsigned long long>& number) override { Write(number); }
    void Visit(const TrivialType_T<std::string>& text) override { Write(text); }
    void Visit(const TrivialType_T<bool>& boolean) override { Write(boolean); }
    void Visit(const Null& null) override { Write(null); }

    void Write(const Object& object) override;
    void Write(const Array& array) override;
    void Write(const TrivialType_T<std::string>& text) override;
    void Write(const TrivialType_T<long>& number) override;
    void Write(const TrivialType_T<unsigned long long>& number) override;
    void Write(const TrivialType_T<bool>& boolean) override;
    void Write(const Null& null) override;
    void Write(const UnknownElement& element) override { element.Accept(*this); }

private:
    // One column of the table being built: its header, the cell of the current row, and the width,
    // which is the largest of the header and the cells measured.
    struct Column {
        std::string header;
        std::string text;
        int32_t width = 0;
        int32_t alignment = ALIGN_LEFT;
        // The number for the next cell of this column, shown in the bracketed text that represents
        // a nested value.
        int32_t nested = 0;
    };

    void printPadded(const std::string& text, const Column& column, bool blankAmpersandHeader);
    void printDashLine();

    uint8_t inTable_ = 0;
    // Shared by both kinds of table and cleared at the start of each, so a nested value may be
    // written only when the current table is done.
    std::vector<Column> columns_;
    // Blanks after each column, the last one too; the dash lines add the same amount.
    int32_t gap_ = 1;
};

class UnknowWriter : public ConstVisitor, public Writer {
public:
    ~UnknowWriter() override = default;

    void Visit(const Array&) override {}
    void Visit(const Object&) override {}
    void Visit(const TrivialType_T<long>&) override {}
    void Visit(const TrivialType_T<unsigned long long>&) override {}
    void Visit(const TrivialType_T<std::string>&) override {}
    void Visit(const TrivialType_T<bool>&) override {}
    void Visit(const Null&) override {}

    void Write(const Object&) override {}
    void Write(const Array&) override {}
    void Write(const TrivialType_T<std::string>&) override {}
    void Write(const TrivialType_T<long>&) override {}
    void Write(const TrivialType_T<unsigned long long>&) override {}
    void Write(const TrivialType_T<bool>&) override {}
    void Write(const Null&) override {}
    // Does not call Accept, so the document is not walked at all.
    void Write(const UnknownElement&) override {}
};

} // namespace quovarn::json
