/*
 * Converts a list of pictures on a pool of threads while the calling thread prints messages and
 * one progress line. ConvertBatch first refuses clashing output names and makes the directory; its
 * workers then draw input indexes from a shared counter and run ConvertOne. A worker stores its
 * Outcome under the lock, and the calling thread, woken by that or by a timeout, reports outcomes
 * in input order and redraws the bar. Percentages and current indexes are atomics, read without
 * stopping a conversion, whereas outcomes and the done count need the lock. The threads use
 * ConvertBatch's local variables, so they are joined before it returns.
 */
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli_host.h"
#include "convert_picture.h"
#include "file_sink.h"
#include "input_file.h"
#include "output_file.h"
#include "parallel_bands.h"
#include "printf_text.h"
#include "run_status.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait between redraws; a picture that finishes wakes the loop sooner.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr int kBarWidth = 20;
constexpr std::size_t kShownNameLength = 32;

// What one picture came to: its status and the lines to print for it.
struct Outcome {
    // Set by the worker under ConvertBatch's lock, not by ConvertOne, and tells the reporting loop
    // that the other two fields may be read.
    bool done = false;
    int status = kOk;
    std::vector<std::string> messages;
};

// Makes `dir` and any missing parent, as mkdir -p does.
bool MakeDirectories(const std::string& dir, std::string& why)
{
    // A path that exists ends the recursion: a directory is success, anything else is reported as
    // ENOTDIR.
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        why = std::strerror(ENOTDIR);
        return false;
    }
    // Trailing slashes are skipped before the parent is looked for: in "a/b//" the last other
    // character is at 2, the slash before it at 1, so the parent is "a". A slash at 0 means the
    // parent is the root, which needs no making.
    const std::size_t slash = dir.find_last_of('/', dir.find_last_not_of('/'));
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash), why)) return false;
    // EEXIST counts as success because another process may have made the directory since the stat
    // above.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// A directory given with its slash gets no second one: "out" and "out/" both give "out/cat.txt".
std::string OutputPath(const std::string& dir, const std::string& name, const char* extension)
{
    return (!dir.empty() && dir.back() == '/' ? dir : dir + "/") + name + extension;
}

// Names that two inputs would share, each as one line naming both.
std::vector<std::string> NameCollisions(const CliOptions& options)
{
    std::vector<std::string> collisions;
    // Maps an output name to the index of the first input that has it. The check runs before
    // anything is converted, since two workers could otherwise write the same file.
    std::map<std::string, std::size_t> firstWithName;
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        const std::string name = OutputName(options.inputs[i]);
        // Happens for an input that ends in a slash, such as "photos/".
        if (name.empty()) {
            collisions.push_back(options.inputs[i] + " has no file name to write its text under");
            continue;
        }
        // emplace leaves an existing entry alone, so a third input with the same name is also
        // reported against the first. The same path given twice collides with itself.
        const auto found = firstWithName.emplace(name, i);
        if (!found.second)
            collisions.push_back(options.inputs[found.first->second] + " and " + options.inputs[i] +
                                 " would both be written as " + OutputPath(options.outputDir, name, ".txt") +
                                 ": rename one, or convert them in separate calls");
    }
    return collisions;
}

// The split error's message, which the window shows over several lines, as
// one line.
std::string OneLine(std::string message)
{
    // For a message of nothing but blanks find_last_not_of gives npos, and npos + 1 is 0, so the
    // whole text is erased.
    message.erase(message.find_last_not_of(" \t\n\r\f\v") + 1);
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

// How many characters a line of UTF-8 takes on the terminal, one a code
// point, and its last `count` characters.
std::size_t CodePoints(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte letter
    // counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string LastCodePoints(const std::string& text, std::size_t count)
{
    // Walks back from the end and counts a character when its first byte is reached, so the cut
    // cannot fall inside one. A text shorter than `count` comes back whole.
    std::size_t at = text.size();
    for (std::size_t seen = 0; at > 0 && seen < count;)
        if ((static_cast<unsigned char>(text[--at]) & 0xC0) != 0x80) ++seen;
    return text.substr(at);
}

// Runs on a worker thread. Every exception is turned into an Outcome here, because one that left
// the thread's function would end the whole program. `percent` belongs to the calling worker and
// is updated by the host after each cell.
Outcome ConvertOne(const CliOptions& options, std::size_t index, std::atomic<int>& percent, ReadingThreads threads,
                   int workers)
{
    Outcome outcome;
    const std::string& input = options.inputs[index];
    try {
        CliHost host(options, false, &percent);
        host.SetWorkers(workers);
        const std::string name = OutputName(input);
        const std::string textPath = OutputPath(options.outputDir, name, ".txt");
        // The text goes to its file as it is made, and the file takes its
        // name only once the picture has been read whole; the messages of
        // --parts need the whole text first.
        const bool keepText = options.parts > 0;
        StringSink text;
        FileSink toFile(textPath, AtPath::Replaced);
        TextSink& sink = keepText ? static_cast<TextSink&>(text) : toFile;
        PictureResult result = ConvertPicture(input, options, host, options.previews, &sink, threads);
        // With --parts the sink was the string, so the text is moved into the result for
        // WriteMessages to cut up; otherwise it has already gone to the file sink.
        if (result.HasText() && keepText) result.text = std::move(text.text);
        if (!result.HasText()) {
            outcome.status = result.status;
            outcome.messages.push_back(input + ": " + result.error);
            return outcome;
        }
        if (!result.note.empty() && !options.quiet) outcome.messages.push_back(input + ": " + result.note);
        std::vector<std::string> errors;
        // Commit is not tried after a failed write, so a text cut short does not get the final
        // name. With --parts nothing went through toFile, and WriteMessages does the writing.
        if (!keepText && (result.sinkFailed || !toFile.Commit())) {
            errors.push_back("cannot write " + textPath + ": " + toFile.Error());
            outcome.status = kWriteError;
        }
        // WorseStatus merges the results, so a preview that is written well does not hide an
        // earlier kWriteError.
        outcome.status = WorseStatus(
            outcome.status,
            WritePictureOutputs(result, std::string(),
                                options.previews ? OutputPath(options.outputDir, name, ".xhtml") : std::string(), errors,
                                AtPath::Replaced));
        if (options.parts > 0)
            outcome.status = WorseStatus(outcome.status,
                                         WriteMessages(result.text, options, textPath, errors, AtPath::Replaced));
        for (const std::string& e : errors) outcome.messages.push_back(input + ": " + e);
        // A split error still leaves outputs behind, so it is added after the writing instead of
        // returning early.
        if (result.status == kSplitError) {
            outcome.status = WorseStatus(outcome.status, kSplitError);
            outcome.messages.push_back(input + ": " + kConversionErrorCaption + ": " + OneLine(result.splitError));
        }
    } catch (const std::exception& e) {
        // Starts afresh, dropping the messages and status gathered before the exception.
        outcome = Outcome();
        outcome.status = kBadImage;
        outcome.messages.push_back(input + ": cannot be converted: " + e.what());
    } catch (...) {
        outcome = Outcome();
        outcome.status = kBadImage;
        outcome.messages.push_back(input + ": cannot be converted");
    }
    return outcome;
}

// Minutes are not folded into hours: 125 seconds give "2:05" and 3725 give "62:05".
std::string Minutes(Clock::duration d)
{
    const long s = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    return PrintfText("%ld:%02ld", s / 60, s % 60);
}

// The batch's one progress line on standard error, and the lines printed
// above it.
class BatchProgress {
public:
    BatchProgress(bool shown, std::size_t total) : shown_(shown), total_(total), start_(Clock::now()) {}

    /// Prints a picture's message above the progress line.
    void Message(const std::string& line)
    {
        // The bar is wiped first, or the message would be printed on the same terminal row. The
        // next Draw puts the bar back.
        Clear();
        PrintError(line);
    }

    /// `finished` pictures are done, and `fraction` of the whole work.
    void Draw(std::size_t finished, double fraction, const std::string& current)
    {
        // drawnLength_ stays 0 when the bar is not shown, so Clear writes nothing and Message
        // still works.
        if (!shown_) return;
        const Clock::duration elapsed = Clock::now() - start_;
        // `fraction` must lie between 0 and 1, or one of the two string lengths would be negative.
        // At 0.4, 8 of the 20 places are filled.
        const int filled = static_cast<int>(fraction * kBarWidth);
        std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
        line += PrintfText("%zu/%zu files  ", finished, total_);
        // A name of 40 characters becomes "..." and its last 29, 32 in all; the end of a path
        // tells more than its start.
        line += CodePoints(current) > kShownNameLength ? "..." + LastCodePoints(current, kShownNameLength - 3) : current;
        line += "  " + Minutes(elapsed);
        // The time left assumes a steady pace: 30 seconds at a fraction of 0.25 give 30 * 0.75 /
        // 0.25 = 90, shown as 1:30. The lower bound keeps out a division by zero and the wild
        // guesses of the first moments.
        if (fraction > 0.02 && finished < total_)
            line += ", about " + Minutes(std::chrono::duration_cast<Clock::duration>(elapsed * ((1 - fraction) / fraction))) + " left";
        Clear();
        std::fprintf(stderr, "%s", line.c_str());
        std::fflush(stderr);
        drawnLength_ = CodePoints(line);
    }

    /// Ends the progress line for good.
    void Finish(std::size_t failed)
    {
        if (!shown_) return;
        Clear();
        std::fprintf(stderr, "Finished: %zu of %zu pictures converted in %s\n", total_ - failed, total_,
                     Minutes(Clock::now() - start_).c_str());
    }

private:
    void Clear()
    {
        if (drawnLength_ == 0) return;
        // Overwrites the old line with as many spaces and returns to column 0, so a shorter line
        // leaves no remains of a longer one.
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnLength_), "");
        drawnLength_ = 0;
    }

    bool shown_;
    std::size_t total_;
    Clock::time_point start_;
    std::size_t drawnLength_ = 0;
};

}  // namespace

std::string OutputName(const std::string& input)
{
    // Without a slash npos + 1 is 0 and the whole input is the file name.
    const std::string file = input.substr(input.find_last_of('/') + 1);
    const std::size_t dot = file.find_last_of('.');
    // A dot in front does not begin an extension: ".hidden" stays whole, as does a name without a
    // dot.
    return dot != std::string::npos && dot > 0 ? file.substr(0, dot) : file;
}

int ConvertBatch(const CliOptions& options)
{
    const std::vector<std::string> collisions = NameCollisions(options);
    if (!collisions.empty()) {
        for (const std::string& c : collisions) PrintError(c);
        return kUsage;
    }
    std::string why;
    if (!MakeDirectories(options.outputDir, why)) {
        PrintError("cannot make the output directory " + options.outputDir + ": " + why);
        return kWriteError;
    }
    RemoveTemporaryFileOnSignals();

    const std::size_t total = options.inputs.size();
    const unsigned cores = std::min(static_cast<unsigned>(CoreCount()), static_cast<unsigned>(kMaxJobs));
    // jobs divides the cores below, so the input list must not be empty; ParseCliArguments refuses
    // an empty one. With 8 cores and 3 pictures there are 3 jobs, each with 8 / 3 = 2 row workers
    // and its own reading threads; with 8 pictures there are 8 jobs with one row worker each.
    const std::size_t jobs = std::min<std::size_t>(options.jobs > 0 ? options.jobs : cores, total);
    // With a picture a core, a picture's own reading threads would only
    // take turns with the other pictures'.
    const ReadingThreads threads = jobs >= cores ? ReadingThreads::CallerOnly : ReadingThreads::Own;
    // Cores left over convert each picture's cell rows on threads of their own.
    const int runWorkers = static_cast<int>(std::max<std::size_t>(1, cores / jobs));
    std::vector<Outcome> outcomes(total);
    std::unique_ptr<std::atomic<int>[]> percent(new std::atomic<int>[jobs]);
    std::unique_ptr<std::atomic<std::size_t>[]> current(new std::atomic<std::size_t>[jobs]);
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;  // guarded by lock
    std::mutex lock;
    std::condition_variable finished;

    auto work = [&](std::size_t worker) {
        // The atomic increment gives each index to one worker. Once the inputs run out, every
        // worker gets a number of at least `total` and leaves.
        for (std::size_t i; (i = next++) < total;) {
            // Zeroed before the new index is published, so the progress loop cannot add the last
            // picture's percentage to the new one.
            percent[worker] = 0;
            current[worker] = i;
            Outcome outcome = ConvertOne(options, i, percent[worker], threads, runWorkers);
            outcome.done = true;
            // Taken after the conversion, so workers hold one another up just for the moment of
            // storing a result.
            std::lock_guard<std::mutex> held(lock);
            outcomes[i] = std::move(outcome);
            ++done;
            finished.notify_one();
        }
        current[worker] = total;
    };
    // Filled in before a thread starts, as a later store could undo a worker's own. An index of
    // `total` means the worker has no picture.
    for (std::size_t w = 0; w < jobs; ++w) {
        percent[w] = 0;
        current[w] = total;
    }
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < jobs; ++w) workers.emplace_back(work, w);

    BatchProgress progress(!options.quiet && (options.progress || isatty(fileno(stderr))), total);
    int status = kOk;
    std::size_t reported = 0, failed = 0;
    std::unique_lock<std::mutex> held(lock);
    while (reported < total) {
        // The lock is released during the wait, which is when workers can store outcomes. No
        // condition is checked on waking, since a timeout or a stray wake-up merely costs one more
        // pass.
        finished.wait_for(held, kRedrawInterval);
        // Messages in the order of the inputs, whichever picture ends first.
        for (; reported < total && outcomes[reported].done; ++reported) {
            const Outcome& o = outcomes[reported];
            for (const std::string& m : o.messages) progress.Message(m);
            status = WorseStatus(status, o.status);
            // A picture with a split error has had its text written, so it counts as converted
            // though it affects the status.
            if (o.status != kOk && o.status != kSplitError) ++failed;
        }
        // Pictures done, and the parts done of those under way.
        double share = static_cast<double>(done);
        std::size_t latest = total;  // the picture begun last, of those under way
        for (std::size_t w = 0; w < jobs; ++w) {
            const std::size_t i = current[w];
            // A worker may have stored its outcome and not yet taken the next picture; counting
            // its percentage too would count that picture twice.
            if (i >= total || outcomes[i].done) continue;
            share += percent[w] / 100.0;
            if (latest == total || i > latest) latest = i;
        }
        // With 3 of 10 pictures done and two at 50 %, share is 4 and the fraction 0.4.
        progress.Draw(done, share / static_cast<double>(total),
                      latest < total ? InputDisplayName(options.inputs[latest]) : std::string());
    }
    held.unlock();
    // All outcomes are in by now, so this waits just for the workers to leave their loops.
    for (std::thread& t : workers) t.join();
    progress.Finish(failed);
    return status;
}
