// Where a conversion's text goes when it is written to a file as it is made.
#pragma once

#include <string>

#include "output_file.h"
#include "text_sink.h"

/// The new file for -o, or a batch's NAME.txt, made when the first text
/// comes, so that a picture that cannot be read is told as such whatever
/// the output's trouble. Never committed, it is removed with the sink.
class FileSink : public TextSink {
public:
    explicit FileSink(const std::string& path, AtPath at = AtPath::Followed) : path_(path), at_(at) {}
    bool Write(const std::string& bytes) override { return Open() && file_.Write(bytes.data(), bytes.size()); }
    /// Puts the file in place of the output (made now if no text came).
    bool Commit() { return Open() && file_.Commit(); }
    const std::string& Error() const { return file_.Error(); }
    const std::string& Path() const { return path_; }

private:
    bool Open()
    {
        if (!opened_) {
            opened_ = true;
            openedWell_ = file_.Open(path_, at_);
        }
        return openedWell_;
    }

    std::string path_;
    AtPath at_;
    ReplacingFile file_;
    bool opened_ = false;
    bool openedWell_ = false;
};
