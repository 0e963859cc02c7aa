// What decoding a picture in a process of its own costs: a child that
// decodes nothing, and a small WebP picture and SVG drawing (the same one
// again, and a batch of twenty each with text of its own size) decoded by
// their modules in this process and in a child, in one run, so that the
// difference is the child's price a picture. Each reports the time on the
// clock and total_cpu_ms, the processor time a picture of every process
// taking part; the decoder server's resident memory is server_rss_mib, that
// of the decoders' processes it keeps decoders_rss_mib.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <webp/encode.h>

#include "formats/format_table.h"
#include "module_decode.h"
#include "picture_module.h"
#include "program_module.h"
#include "sandboxed_decode.h"

namespace {

// Processor time, in milliseconds, of this process's children (ended and
// waited for) and of theirs: the decoder server's own time, its children's
// that it waited for, and that of the children it keeps, which are still
// running. On a busy machine the time on the clock also counts the wait
// for a core.
double ChildrenCpuMs()
{
    struct rusage usage;
    ::getrusage(RUSAGE_CHILDREN, &usage);
    double ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    DIR* proc = ::opendir("/proc");
    if (!proc) return ms;
    const double tick = 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    struct Times {
        long ppid;
        unsigned long long all;  // its own and its waited-for children's, in ticks
    };
    std::vector<std::pair<long, Times>> processes;
    while (const dirent* entry = ::readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state;
        long ppid = 0, skip = 0;
        unsigned long long utime = 0, stime = 0, cutime = 0, cstime = 0;
        fields >> state >> ppid;
        for (int i = 0; i < 9; ++i) fields >> skip;
        fields >> utime >> stime >> cutime >> cstime;
        processes.push_back({std::atol(entry->d_name), {ppid, utime + stime + cutime + cstime}});
    }
    ::closedir(proc);
    for (const auto& child : processes) {
        if (child.second.ppid != ::getpid()) continue;
        ms += static_cast<double>(child.second.all) * tick;
        for (const auto& grandchild : processes)
            if (grandchild.second.ppid == child.first) ms += static_cast<double>(grandchild.second.all) * tick;
    }
    return ms;
}

// This process's own processor time, in milliseconds.
double OwnCpuMs()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Adds the processor time a picture to the report: the children's (the
// decoder server and the decoders), and all of it with this process's own,
// which is what a picture costs the machine.
struct ChildrenCpu {
    explicit ChildrenCpu(benchmark::State& state) : state_(state), start_(ChildrenCpuMs()), own_(OwnCpuMs()) {}
    ~ChildrenCpu()
    {
        if (state_.iterations() == 0) return;
        const double n = static_cast<double>(state_.iterations());
        const double children = ChildrenCpuMs() - start_;
        state_.counters["child_cpu_ms"] = children / n;
        state_.counters["total_cpu_ms"] = (children + OwnCpuMs() - own_) / n;
    }
    benchmark::State& state_;
    double start_, own_;
};

// The resident memory, in MiB, of the processes named `name` whose parent
// is `parent`, added up, and the first one's id (0 when there is none).
double ResidentMib(const char* name, long parent, long* first = nullptr)
{
    const std::string named = std::string("(") + name + ")";
    DIR* proc = ::opendir("/proc");
    double mib = 0;
    if (first) *first = 0;
    while (proc) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find(named) == std::string::npos) continue;
        long ppid = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent)
            continue;
        if (first && *first == 0) *first = std::atol(entry->d_name);
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) mib += std::atof(line.c_str() + 6) / 1024.0;
    }
    if (proc) ::closedir(proc);
    return mib;
}

// The decoder server's resident memory once it has opened and warmed the
// modules the pictures so far needed, and that of the decoders it keeps;
// 0 without a server.
void ReportResident(benchmark::State& state)
{
    long server = 0;
    state.counters["server_rss_mib"] = ResidentMib("murgle-decoders", ::getpid(), &server);
    state.counters["decoders_rss_mib"] = server ? ResidentMib("murgle-decoder", server) : 0;
}

std::vector<unsigned char> SmallWebP()
{
    const int w = 64, h = 48;
    std::vector<unsigned char> rgba(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4] = static_cast<unsigned char>(i * 7);
        rgba[i * 4 + 1] = static_cast<unsigned char>(i / w * 5);
        rgba[i * 4 + 2] = static_cast<unsigned char>(i % w * 3);
        rgba[i * 4 + 3] = 255;
    }
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    std::vector<unsigned char> file(out, out + size);
    WebPFree(out);
    return file;
}

const std::string kDrawing =
    "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
    "<rect x='5' y='5' width='50' height='30' fill='none' stroke='black'/>"
    "<circle cx='90' cy='40' r='20' fill='#369'/>"
    "<text x='10' y='70' font-size='16' font-family='DejaVu Sans'>Ab</text></svg>";

// A batch of small drawings as one comes from elsewhere: each its own,
// with its text at its own size, so that no font lookup is the last one's.
std::vector<std::vector<unsigned char>> VariedDrawings()
{
    std::vector<std::vector<unsigned char>> drawings;
    for (int i = 0; i < 20; ++i) {
        const std::string text =
            "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
            "<rect x='" + std::to_string(i) + "' y='10' width='50' height='30'/>"
            "<circle cx='90' cy='40' r='20' fill='#369'/>"
            "<text x='5' y='75' font-size='" + std::to_string(9 + i) + "'>Ab " + std::to_string(i) + "</text></svg>";
        drawings.emplace_back(text.begin(), text.end());
    }
    return drawings;
}

// Each iteration decodes the next of `files`, round and round.
void DecodeDirectly(benchmark::State& state, const char* module, const std::vector<std::vector<unsigned char>>& files)
{
    std::string why;
    const auto decode = reinterpret_cast<MurgleDecodePictureFn>(
        OpenProgramModule(module, MURGLE_DECODE_PICTURE_SYMBOL, module, "", why));
    if (!decode) {
        state.SkipWithError("no module");
        return;
    }
    ChildrenCpu cpu(state);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::vector<unsigned char>& file = files[next++ % files.size()];
        const MurglePictureRequest request = {file.data(), file.size(), 1000000, 0, 0, 0, 0};
        MurglePicture picture = {};
        if (decode(&request, &picture) != kMurglePictureOk) state.SkipWithError(picture.message);
        std::free(picture.rgba);
    }
}

void DecodeInItsProcess(benchmark::State& state, const char* format, const std::vector<std::vector<unsigned char>>& files)
{
    ChildrenCpu cpu(state);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::vector<unsigned char>& file = files[next++ % files.size()];
        const ModulePicture picture = DecodeModulePicture(*FormatNamed(format), file.data(), file.size(), 1000000, true);
        if (!picture.picture.IsOk()) state.SkipWithError(static_cast<const char*>(picture.error.message.c_str()));
    }
    ReportResident(state);
}

void HandBackOne(const std::string&, const unsigned char*, std::size_t, ResultWriter& out) { out.Number(1); }

const DecoderJob kNothing = {nullptr, HandBackOne};

void EmptyChild(benchmark::State& state)
{
    ChildrenCpu cpu(state);
    for (auto _ : state) {
        const std::string failure = DecodeInChild("nothing", kNothing, std::string(), nullptr, 0, [](ResultReader& in) {
            std::uint64_t one = 0;
            return in.Number(one) && one == 1;
        });
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
}

const std::vector<std::vector<unsigned char>> webp = {SmallWebP()};
const std::vector<std::vector<unsigned char>> svg = {std::vector<unsigned char>(kDrawing.begin(), kDrawing.end())};
const std::vector<std::vector<unsigned char>> svgs = VariedDrawings();

BENCHMARK(EmptyChild)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeDirectly, webp_in_this_process, "murgleimg-webp.so", webp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeInItsProcess, webp_in_a_child, "WebP", webp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeDirectly, svg_in_this_process, "murgleimg-svg.so", svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeInItsProcess, svg_in_a_child, "SVG", svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeDirectly, varied_svgs_in_this_process, "murgleimg-svg.so", svgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeInItsProcess, varied_svgs_in_a_child, "SVG", svgs)->Unit(benchmark::kMillisecond);

}  // namespace

// The decoders are started by the decoder server, as in the programs,
// unless the first argument is --forked-from-caller: then each is forked
// from this process, as when a program has no server.
int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--forked-from-caller") {
        argv[1] = argv[0];
        ++argv;
        --argc;
    } else {
        StartDecoderServer();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
