// Where a conversion's text goes as it is made: standard output, or the
// temporary file that becomes the output file at the end.
#pragma once

#include <string>

class TextSink {
public:
    virtual ~TextSink() = default;
    /// Writes the next bytes; false when they could not be written.
    virtual bool Write(const std::string& bytes) = 0;
    /// A sink that keeps the text in memory, and is thrown away with it when
    /// the picture turns out damaged, gives the string the text is to be
    /// appended to: the text then goes straight there, never held back.
    virtual std::string* Memory() { return nullptr; }
};

/// The text kept in memory as UTF-8, for a caller that writes it whole
/// later: the conversion then never holds it as a wide string.
class StringSink : public TextSink {
public:
    bool Write(const std::string& bytes) override
    {
        text.append(bytes);
        return true;
    }
    std::string* Memory() override { return &text; }
    std::string text;
};
