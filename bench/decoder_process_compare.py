#!/usr/bin/env python3
"""Two builds of decoder_process_bench (an earlier one and this one, say)
run in turns on the same machine, so that both see the same load: for each
benchmark, the median time on the clock and processor time a picture of
each build, side by side, and their ratio. Processor time is the whole
machine's for a picture: the benchmark's own and that of the decoder
server and its children. The resident memory of the decoder server and of
the decoders' processes it keeps, after each benchmark, follows (MiB).

  bench/decoder_process_compare.py BEFORE_BENCH AFTER_BENCH [ROUNDS] [FILTER]
"""
import json
import statistics
import subprocess
import sys


def run(bench, pattern):
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_min_time=0.5",
                          "--benchmark_filter=" + pattern],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for row in json.loads(out)["benchmarks"]:
        if row.get("error_occurred"):
            continue
        rows[row["name"]] = (row["real_time"], row["cpu_time"] + row.get("child_cpu_ms", 0),
                             row.get("server_rss_mib", 0), row.get("decoders_rss_mib", 0))
    return rows


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    pattern = sys.argv[4] if len(sys.argv) > 4 else "."
    seen = {before: {}, after: {}}
    for _ in range(rounds):
        for bench in (before, after):
            for name, times in run(bench, pattern).items():
                seen[bench].setdefault(name, []).append(times)
    print(f"{'per picture, ms (median of %d)' % rounds:40} {'wall before':>11} {'after':>8} {'ratio':>6}"
          f"   {'cpu before':>10} {'after':>8} {'ratio':>6}   {'rss server/decoders before':>26} {'after':>13}")
    for name in seen[after]:
        if name not in seen[before]:
            print(f"{name:40} {'-':>11} {statistics.median(t[0] for t in seen[after][name]):8.2f}")
            continue
        wall = [statistics.median(t[0] for t in seen[b][name]) for b in (before, after)]
        cpu = [statistics.median(t[1] for t in seen[b][name]) for b in (before, after)]
        rss = [f"{max(t[2] for t in seen[b][name]):.0f}/{max(t[3] for t in seen[b][name]):.0f}"
               for b in (before, after)]
        print(f"{name:40} {wall[0]:11.2f} {wall[1]:8.2f} {wall[1] / wall[0]:6.2f}"
              f"   {cpu[0]:10.2f} {cpu[1]:8.2f} {cpu[1] / cpu[0]:6.2f}   {rss[0]:>26} {rss[1]:>13}")


if __name__ == "__main__":
    main()
