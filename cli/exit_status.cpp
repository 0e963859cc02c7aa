#include "exit_status.h"

#include <algorithm>
#include <vector>

namespace {

struct StatusRow {
    ExitStatus status;
    int rank;  ///< higher: worse, for a batch's one status
    const char* meaning;
};

const StatusRow kStatuses[] = {
    {kOk, 0, "success"},
    {kBadImage, 1, "the image cannot be read (missing, not an image, damaged, too large)"},
    // The options gave this picture no text: as bad as a text too long.
    {kUsage, 2, "usage error (nothing is converted)"},
    {kSplitError, 3, "a row is longer than the split size; the text so far is still written"},
    {kWriteError, 4, "an output file cannot be written"},
    {kTooLong, 2, "even the fewest columns give a text longer than --max-length"},
};

int Rank(int status)
{
    for (const StatusRow& row : kStatuses)
        if (row.status == status) return row.rank;
    return 2;  // a status of no row: as a usage error
}

}  // namespace

int WorseStatus(int a, int b)
{
    return Rank(b) > Rank(a) ? b : a;
}

std::string ExitStatusHelp()
{
    // The ranks from the worst down, each named by its highest status.
    std::vector<int> ranks;
    for (const StatusRow& row : kStatuses)
        if (row.rank > 0 && std::find(ranks.begin(), ranks.end(), row.rank) == ranks.end()) ranks.push_back(row.rank);
    std::sort(ranks.rbegin(), ranks.rend());
    std::string order;
    for (int rank : ranks) {
        int named = 0;
        for (const StatusRow& row : kStatuses)
            if (row.rank == rank) named = std::max(named, static_cast<int>(row.status));
        order += (order.empty() ? "" : " before ") + std::to_string(named);
    }
    std::string help = "Exit status (of a batch: the worst that occurred, " + order +
                       ", as a\n"
                       "lost output is worse than one cut short, that worse than one the options could not\n"
                       "make, and that worse than a picture that cannot be read):\n";
    for (const StatusRow& row : kStatuses)
        help += "  " + std::to_string(row.status) + "  " + row.meaning + "\n";
    return help;
}
