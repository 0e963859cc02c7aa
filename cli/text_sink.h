// Where a conversion's text goes as it is made: standard output, or the
// temporary file that becomes the output file at the end.
#pragma once

#include <string>

class TextSink {
public:
    virtual ~TextSink() = default;
    /// Writes the next bytes; false when they could not be written.
    virtual bool Write(const std::string& bytes) = 0;
};
