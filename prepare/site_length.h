// The length of a text as the site it is posted to counts it, and the text
// cut at row ends into messages that each fit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "site_presets.h"

/// The length of the UTF-8 `text` as `count` counts it.
std::size_t SiteLength(const std::string& text, SiteCount count);

/// True when `text` fits one message of the target: within its limit as the
/// site counts, and within the site's byte limit if it has one.
bool FitsSite(const std::string& text, const SiteTarget& target);

/// True when the posted `text` (UTF-8) fits the target: one message, or
/// with `parts` above 0 at most that many messages cut at row ends.
bool FitsMessages(const std::string& text, const SiteTarget& target, int parts);

/// The rows of `text` (each with its line feed) gathered into messages,
/// each as many whole rows as fit: joined, they are `text` again. Empty
/// when a row does not fit a message of its own.
std::vector<std::string> SplitIntoMessages(const std::string& text, const SiteTarget& target);
