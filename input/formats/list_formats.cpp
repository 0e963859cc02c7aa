// Prints the table of formats, one format a line, for the files that list
// them outside the program (the desktop entry's MIME types, the shell
// completion's picture extensions, the README's table of formats), so that
// a test can hold those lists to the table:
//
//   name <TAB> read by <TAB> extensions <TAB> MIME types <TAB> module <TAB> Debian packages
//
// Lists inside a field are separated by spaces; an empty field is "-".
#include <cstdio>
#include <string>

#include "format_table.h"
#include "toolkit_module.h"

namespace {

const char* Field(const char* text)
{
    return text && *text ? text : "-";
}

const char* ReadByWord(ReadBy readBy)
{
    switch (readBy) {
    case ReadBy::Rows: return "rows";
    case ReadBy::Module: return "module";
    case ReadBy::Toolkit: return "toolkit";
    }
    return "-";
}

}  // namespace

int main()
{
    for (const PictureFormat* format : PictureFormats()) {
        // The converter reaches the toolkit's handlers through a module of
        // its own, which every such format shares.
        const bool toolkit = format->readBy == ReadBy::Toolkit;
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", format->name, ReadByWord(format->readBy), Field(format->extensions),
                    Field(format->mimeTypes), Field(toolkit ? MURGLE_TOOLKIT_MODULE_FILE : format->module),
                    Field(toolkit ? MURGLE_TOOLKIT_PACKAGES : format->packages));
    }
    return 0;
}
