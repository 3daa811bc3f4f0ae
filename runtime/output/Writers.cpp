/*
 * Turns a tree of document elements into text by recursion: writing an element of open type calls
 * Accept, which leads back to the Write for the concrete type, and objects and arrays do this for
 * what they hold. JWriter tracks the nesting in depth_ and needs a single pass. LWriter lays out
 * tables, so it first measures the cells, then prints the rows from columns_, and writes nested
 * values after the table they belong to.
 */
#include "runtime/output/Writers.h"

#include "runtime/output/DisplayText.h"
#include "runtime/output/Output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quovarn::json {
namespace {

// Begin Table and End Table are marks, not data: in text, the members of an object between them
// become the columns of a one-row table, and JWriter leaves the marks out.
const char kBeginTable[] = "Begin Table";
const char kEndTable[] = "End Table";
const char kObjectInformation[] = "Object Information";
const char kCommandStatus[] = "Command Status";
const char kResponseData[] = "Response Data";

std::string withoutTrailingAmpersand(const std::string& name)
{
    if (!name.empty() && name.back() == '&')
        return name.substr(0, name.size() - 1);
    return name;
}

bool endsWithAmpersand(const std::string& name) { return !name.empty() && name.back() == '&'; }

// Renders an element to a string without printing it, since a column's width must be known before
// its first line goes out.
std::string textForm(const UnknownElement& element, int32_t* alignment)
{
    UnknownElement::const_toStringVisitor v;
    element.Accept(v);
    if (alignment != nullptr)
        *alignment = v.alignment;
    return v.text;
}

} // namespace

// ---------------------------------------------------------------- Writer

int Writer::outputPrintf(const char* format, ...)
{
    if (format == nullptr)
        return 0;
    char work[4096];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a copy is kept for a second pass. The count leaves out
    // the terminator: 4095 characters still fit the work area, 4096 take the second pass.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(work, sizeof work, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return 0;
    }
    if (static_cast<size_t>(n) < sizeof work) {
        outputText(work);
    } else {
        std::string whole(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(&whole[0], whole.size(), format, again);
        whole.resize(static_cast<size_t>(n));
        outputText(whole.c_str());
    }
    va_end(again);
    return n;
}

int Writer::outputString(const char* text)
{
    if (text == nullptr)
        return 0;
    outputText(text);
    return static_cast<int>(std::strlen(text));
}

void Writer::outputChar(char c)
{
    char text[2] = {c, '\0'};
    outputText(text);
}

void Writer::outputRepeat(char c, int count)
{
    // Callers rely on a count of zero or less printing nothing: depth 0 needs no tab, and the
    // padding is negative when a text is wider than its column.
    if (count <= 0)
        return;
    std::string text(static_cast<size_t>(count), c);
    outputText(text.c_str());
}

// ---------------------------------------------------------------- JWriter

void JWriter::indent() { outputRepeat('\t', depth_); }

void JWriter::writeQuoted(const std::string& text)
{
    // Standard JSON escapes, so that any text from firmware or a file keeps
    // the document valid: control characters as \u00XX, bytes that are not
    // part of valid UTF-8 as the character of that byte value.
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        switch (c) {
        case '\b': out += "\\b"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\f': out += "\\f"; continue;
        case '\r': out += "\\r"; continue;
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            size_t len = utf8SequenceLength(p + i, n - i);
            if (len > 0) {
                out.append(reinterpret_cast<const char*>(p + i), len);
                i += len - 1;
            } else {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            }
        }
    }
    out += '"';
    outputText(out.c_str());
}

void JWriter::Write(const Object& object)
{
    if (object.Empty()) {
        outputString("{}");
        return;
    }
    outputString("{\n");
    ++depth_;
    bool printed = false;
    for (auto it = object.Begin(); it != object.End(); ++it) {
        const std::string& name = it->name;
        if (name == Object::kLegacyMessage || name == kBeginTable || name == kEndTable)
            continue;
        // The comma goes before a member, not after it, because the members still to come may all
        // be skipped.
        if (printed)
            outputString(",\n");
        indent();
        writeQuoted(withoutTrailingAmpersand(name));
        outputString(" : ");
        Write(it->element);
        printed = true;
    }
    if (printed)
        outputChar('\n');
    --depth_;
    indent();
    outputChar('}');
}

void JWriter::Write(const Array& array)
{
    if (array.Empty()) {
        outputString("[]");
        return;
    }
    outputString("[\n");
    ++depth_;
    size_t left = array.Size();
    for (auto it = array.Begin(); it != array.End(); ++it) {
        indent();
        Write(*it);
        if (--left > 0)
            outputChar(',');
        outputChar('\n');
    }
    --depth_;
    indent();
    outputChar(']');
}

void JWriter::Write(const TrivialType_T<std::string>& text) { writeQuoted(text.Value()); }

void JWriter::Write(const TrivialType_T<long>& number)
{
    outputPrintf("%ld", number.Value() < 0 ? 255L : number.Value());
}

void JWriter::Write(const TrivialType_T<unsigned long long>& number) { outputString(unsignedText(number.Value())); }

void JWriter::Write(const TrivialType_T<bool>& boolean) { outputString(boolean.Value() ? "true" : "false"); }

void JWriter::Write(const Null&) { outputString("null"); }

// ---------------------------------------------------------------- LWriter

void LWriter::printPadded(const std::string& text, const Column& column, bool blankAmpersandHeader)
{
    // Widths count bytes. For abc in a column of width 5, the left form prints abc, two spaces and
    // the gap; the right form prints two spaces, abc and the gap. A header that ends in an
    // ampersand is printed as blanks of the same length, so the columns still line up.
    int32_t pad = column.width - static_cast<int32_t>(text.size());
    if (column.alignment == ALIGN_RIGHT)
        outputRepeat(' ', pad);
    if (blankAmpersandHeader && endsWithAmpersand(text))
        outputRepeat(' ', static_cast<int>(text.size()));
    else
        outputString(text);
    if (column.alignment != ALIGN_RIGHT)
        outputRepeat(' ', pad);
    outputRepeat(' ', gap_);
}

void LWriter::printDashLine()
{
    // Each column counts with its gap, so the line is as long as a printed row: widths 4 and 6
    // give 12 dashes.
    for (const Column& c : columns_) {
        outputRepeat('-', c.width);
        outputRepeat('-', gap_);
    }
    outputChar('\n');
}

void LWriter::Write(const Object& object)
{
    if (object.Empty())
        return;
    bool table = false;
    for (auto it = object.Begin(); it != object.End(); ++it) {
        const std::string& name = it->name;
        if (name == kBeginTable) {
            table = true;
            columns_.clear();
            continue;
        }
        if (name == kEndTable) {
            table = false;
            for (const Column& c : columns_)
                printPadded(c.header, c, true);
            outputChar('\n');
            printDashLine();
            for (const Column& c : columns_)
                printPadded(c.text, c, false);
            outputChar('\n');
            continue;
        }
        if (name == kObjectInformation)
            continue;
        int32_t alignment = ALIGN_LEFT;
        std::string text = textForm(it->element, &alignment);
        // Between the marks, cells are collected by textForm alone. Calling Write here could start
        // a nested table that clears columns_ before the end mark prints them.
        if (table) {
            Column c;
            c.header = name;
            c.text = text;
            c.width = static_cast<int32_t>(std::max(name.size(), text.size()));
            c.alignment = alignment;
            columns_.push_back(c);
            continue;
        }
        // These three names print their value without a title. Others get an underlined heading
        // for an array or object, or the name and an equals sign.
        if (name != Object::kLegacyMessage && name != kCommandStatus && name != kResponseData) {
            if (it->element.isArray() || it->element.isObject()) {
                outputPrintf("\n%s%s", name.c_str(), " :\n");
                outputRepeat('=', static_cast<int>(name.size()));
                outputChar('\n');
            } else {
                outputPrintf("%s%s", withoutTrailingAmpersand(name).c_str(), " = ");
            }
        }
        Write(it->element);
        outputChar('\n');
    }
}

void LWriter::Write(const Array& array)
{
    if (inTable_ || array.Empty())
        return;
    inTable_ = 1;
    outputChar('\n');
    const UnknownElement& first = *array.Begin();
    if (!first.isObject()) {
        inTable_ = 0;
        return;
    }
    columns_.clear();
    const Object& head = first;
    // The first row alone sets the columns. Later rows are matched by position, not by name, and
    // members beyond the last column are left out.
    for (auto m = head.Begin(); m != head.End(); ++m) {
        if (m->name == Object::kLegacyMessage)
            continue;
        Column c;
        c.header = m->name;
        c.width = static_cast<int32_t>(m->name.size());
        int32_t alignment = ALIGN_LEFT;
        textForm(m->element, &alignment);
        c.alignment = (m->name == "SIZE" || m->name == "Size" || m->name == "size") ? ALIGN_RIGHT : alignment;
        columns_.push_back(c);
    }

    auto cellText = [](const Object::Member& m, int32_t number) {
        if (m.element.isArray() || m.element.isObject())
            return "<" + m.name + " " + std::to_string(number) + ">";
        return textForm(m.element, nullptr);
    };

    for (auto e = array.Begin(); e != array.End(); ++e) {
        if (!e->isObject())
            continue;
        const Object& row = *e;
        size_t col = 0;
        for (auto m = row.Begin(); m != row.End() && col < columns_.size(); ++m) {
            if (m->name == Object::kLegacyMessage)
                continue;
            // Nested values get their numbers in the second pass, so 999 reserves room for three
            // digits: a member named Drives measures 12 characters, brackets included, and its
            // cell with number 0 is padded by two.
            std::string text = cellText(*m, 999);
            columns_[col].width = std::max(columns_[col].width, static_cast<int32_t>(text.size()));
            ++col;
        }
    }

    printDashLine();
    for (const Column& c : columns_)
        printPadded(c.header, c, true);
    outputChar('\n');
    printDashLine();

    struct Nested {
        std::string title;
        UnknownElement value;
    };
    std::vector<Nested> queued;
    for (auto e = array.Begin(); e != array.End(); ++e) {
        if (!e->isObject())
            continue;
        const Object& row = *e;
        // A row without a member for a column shows an empty cell there,
        // never the cell of an earlier row.
        for (Column& c : columns_)
            c.text.clear();
        size_t col = 0;
        for (auto m = row.Begin(); m != row.End() && col < columns_.size(); ++m) {
            if (m->name == Object::kLegacyMessage)
                continue;
            Column& c = columns_[col];
            c.text = cellText(*m, c.nested);
            // The cell and the heading of the section below the table share this text, so a reader
            // can match them. The count rises for plain cells too, so with complete rows the
            // number follows the row: 0 in the first, 1 in the second.
            if (m->element.isArray() || m->element.isObject())
                queued.push_back(Nested{c.text, m->element});
            ++c.nested;
            ++col;
        }
        for (const Column& c : columns_)
            printPadded(c.text, c, false);
        outputChar('\n');
    }
    printDashLine();
    // Must come before the queued values: with the flag still set, Write would return at once for
    // a nested array. The values wait until here because writing them may clear columns_, which
    // the rows above needed; the queue is local and survives the recursion.
    inTable_ = 0;

    for (const Nested& n : queued) {
        outputPrintf("\n%s:\n", n.title.c_str());
        outputRepeat('=', static_cast<int>(n.title.size()));
        outputChar('\n');
        Write(n.value);
    }
}

void LWriter::Write(const TrivialType_T<std::string>& text)
{
    const std::string& s = text.Value();
    // Format 1 starts on a new line and breaks the text every 48 bytes: 100 bytes give pieces of
    // 48, 48 and 4.
    if (text.Format() != 1) {
        outputString(s);
        return;
    }
    outputChar('\n');
    for (size_t i = 0; i < s.size(); i += 48) {
        outputString(s.substr(i, 48));
        if (i + 48 <= s.size())
            outputChar('\n');
    }
}

void LWriter::Write(const TrivialType_T<long>& number)
{
    long shown = number.Value() < 0 ? 255L : number.Value();
    // A format other than 0 prints hexadecimal, after negative values have become 255: -1 appears
    // as 0xFF.
    if (number.Format() == 0)
        outputPrintf("%ld", shown);
    else
        outputPrintf("0x%X", static_cast<unsigned int>(shown));
}

void LWriter::Write(const TrivialType_T<unsigned long long>& number) { outputString(unsignedText(number.Value())); }

void LWriter::Write(const TrivialType_T<bool>& boolean) { outputString(boolean.Value() ? "true" : "false"); }

void LWriter::Write(const Null&) { outputString("null"); }

} // namespace quovarn::json
