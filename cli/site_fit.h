// What a text posted with --for must fit when the column count is chosen
// for it: one message of the site, or at most --parts messages.
#pragma once

#include <string>

#include "cli_options.h"
#include "picture_to_convert.h"

class SiteLimit : public TextLimit {
public:
    explicit SiteLimit(const CliOptions& options) : options_(options) {}
    bool Fits(const std::u32string& text) override;
    std::string TooLong(int fewest) const override;

private:
    const CliOptions& options_;
    std::string lastText_;  // the last text tried, as posted (UTF-8)
};
