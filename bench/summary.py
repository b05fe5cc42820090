#!/usr/bin/env python3
"""Measures the game's speed and memory figures in one run and prints one table:
figure | measured | goal | ok/MISSED.

Runs the benchmark program once (JSON output) for the figures it measures, then launches
the game itself for peak memory (at home and during the largest level) and plays every
level's solution headless on one core. Every value shown is measured in this run; a figure
that could not be measured shows as MISSED with the reason.

Usage: summary.py BENCH_BINARY GAME_BINARY ASSET_FOLDER
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

BENCH_FILTER = ("^(LevelStep|LevelsPlay|LargestLevelLoad/drawn:[01]|ColdStartToHome|"
                "BusiestLevelFrame|StoreFrameFlush|Forest1Frames/banners:[01])(/|$)")
LEVEL_NAME = re.compile(r"^(Forest|Frozen|Desert)[0-9]+$")
PLANNED_LEVELS = 70


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, goal, ok):
        self.rows.append((figure, measured, goal, "ok" if ok else "MISSED"))

    def missing(self, figure, goal, why):
        self.rows.append((figure, "not measured: " + why, goal, "MISSED"))

    def print(self):
        head = ("figure", "measured", "goal", "result")
        widths = [max(len(row[i]) for row in self.rows + [head]) for i in range(4)]
        line = lambda row: " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip()
        print(line(head))
        print("-+-".join("-" * w for w in widths))
        for row in self.rows:
            print(line(row))
        missed = sum(1 for row in self.rows if row[3] == "MISSED")
        print()
        print(f"{len(self.rows) - missed} of {len(self.rows)} figures met their goal"
              + (f", {missed} MISSED" if missed else ""))


def run_benchmarks(binary):
    """name -> benchmark entry (counters at the top level, as Google Benchmark writes them)."""
    with tempfile.NamedTemporaryFile(prefix="emberfrost-bench-", suffix=".json", delete=False) as out:
        path = out.name
    try:
        result = subprocess.run([binary, f"--benchmark_filter={BENCH_FILTER}",
                                 f"--benchmark_out={path}", "--benchmark_out_format=json"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as error:
            sys.stderr.write(result.stderr)
            raise SystemExit(f"summary: the benchmark program wrote no results ({error})")
    finally:
        os.unlink(path)
    found = {}
    for entry in data.get("benchmarks", []):
        found[entry["name"]] = entry
    return found


def find(benchmarks, name):
    """The entry of benchmark `name` with its arguments, whatever run options follow them."""
    for full, entry in benchmarks.items():
        if full == name or full.startswith(name + "/iterations:") or full.startswith(name + "/manual_time"):
            return entry
    return None


def counter(benchmarks, name, key):
    entry = find(benchmarks, name)
    if entry is None or entry.get("error_occurred"):
        return None
    value = entry.get(key)
    return float(value) if value is not None else None


def why_missing(benchmarks, name):
    entry = find(benchmarks, name)
    if entry is None:
        return f"{name} did not run"
    return entry.get("error_message", f"{name} has no such counter")


def peak_rss_mb(command):
    """Launches the game and returns (peak resident MB, exit status) from its rusage."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss / 1024.0, process.returncode


def levels_with_solutions(assets):
    folder = os.path.join(assets, "levels")
    names = []
    for entry in sorted(os.listdir(folder)):
        name, ext = os.path.splitext(entry)
        if ext == ".tmj" and LEVEL_NAME.match(name) and os.path.isfile(os.path.join(folder, name + ".solution")):
            names.append(name)
    key = lambda n: (re.sub(r"[0-9]+$", "", n), int(re.search(r"[0-9]+$", n).group()))
    return sorted(names, key=key)


def play_all(game, assets, work):
    """Every level's solution headless, one after another on core 0: (wall s, played, failures)."""
    pin = ["taskset", "-c", "0"] if subprocess.run(["which", "taskset"], capture_output=True).returncode == 0 else []
    total = 0.0
    failures = []
    levels = levels_with_solutions(assets)
    for name in levels:
        start = time.monotonic()
        result = subprocess.run(pin + [game, "--headless", "--level", name, "--solve", "--assets", assets,
                                       "--data-dir", os.path.join(work, "solve-" + name)],
                                capture_output=True, text=True)
        total += time.monotonic() - start
        if result.returncode != 0 or not result.stdout.startswith("win"):
            failures.append(name)
    return total, len(levels), failures


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    bench, game, assets = sys.argv[1:]
    benchmarks = run_benchmarks(bench)
    table = Table()

    def add_counter(figure, name, key, goal_text, ok, shown):
        value = counter(benchmarks, name, key)
        if value is None:
            table.missing(figure, goal_text, why_missing(benchmarks, name))
        else:
            table.add(figure, shown(value, find(benchmarks, name)), goal_text, ok(value))

    label = lambda entry: entry.get("label", "")

    add_counter("engine physics step vs raw Box2D, same level world", "LevelsPlay", "step_ratio", "<= 1.3x",
                lambda v: v <= 1.3,
                lambda v, e: f"{v:.2f}x median of {int(counter(benchmarks, 'LevelsPlay', 'levels'))} levels "
                             f"(worst {counter(benchmarks, 'LevelsPlay', 'worst_step_ratio'):.2f}x)")
    add_counter("physics step vs raw Box2D, synthetic level (LevelStep)", "LevelStep", "ratio", "<= 1.3x",
                lambda v: v <= 1.3, lambda v, e: f"{v:.2f}x")
    add_counter("headless play speed, sim s / wall s", "LevelsPlay", "sim_over_wall", ">= 1,000x",
                lambda v: v >= 1000,
                lambda v, e: f"{v:,.0f}x median of {int(counter(benchmarks, 'LevelsPlay', 'levels'))} levels "
                             f"(slowest {counter(benchmarks, 'LevelsPlay', 'worst_sim_over_wall'):,.0f}x)")
    add_counter("headless play speed over raw Box2D stepping", "LevelsPlay", "of_ceiling", ">= 60 %",
                lambda v: v >= 0.6,
                lambda v, e: f"{100 * v:.0f} % median "
                             f"(lowest {100 * counter(benchmarks, 'LevelsPlay', 'worst_of_ceiling'):.0f} %)")
    add_counter("level load, map -> first frame, largest level", "LargestLevelLoad/drawn:0",
                "median_ms", "<= 10 ms", lambda v: v <= 10, lambda v, e: f"{v:.1f} ms ({label(e)}, cold, headless)")
    add_counter("level load, largest level, pictures decoded", "LargestLevelLoad/drawn:1",
                "median_ms", "<= 10 ms", lambda v: v <= 10, lambda v, e: f"{v:.1f} ms ({label(e)})")
    add_counter("cold start to the first Home frame", "ColdStartToHome", "start_ms",
                "<= 100 ms", lambda v: v <= 100, lambda v, e: f"{v:.0f} ms")
    add_counter("software 1280x720 frame, busiest level", "BusiestLevelFrame", "ms_per_frame", "<= 4 ms",
                lambda v: v <= 4,
                lambda v, e: f"{v:.2f} ms ({label(e)}, {int(counter(benchmarks, 'BusiestLevelFrame', 'pictures'))} pictures)")
    add_counter("software frame vs raw SDL drawing the same list", "BusiestLevelFrame", "ratio", "<= 1.2x",
                lambda v: v <= 1.2, lambda v, e: f"{v:.2f}x")
    add_counter("longest frame caused by the save store", "StoreFrameFlush", "max_ms",
                "<= 2 ms", lambda v: v <= 2,
                lambda v, e: f"{v:.2f} ms max of {int(counter(benchmarks, 'StoreFrameFlush', 'frames'))} flushing frames "
                             f"(p99 {counter(benchmarks, 'StoreFrameFlush', 'p99_ms'):.2f} ms)")

    with tempfile.TemporaryDirectory(prefix="emberfrost-bench-") as work:
        level = (find(benchmarks, "LargestLevelLoad/drawn:0") or {}).get("label", "")
        level = level.split(",")[0] or "Forest1"
        rss, status = peak_rss_mb([game, "--headless", "--level", level, "--frames", "1800", "--assets", assets,
                                   "--data-dir", os.path.join(work, "rss-level")])
        if status != 0:
            table.missing("peak RSS during a level", "<= 60 MB", f"the game exited {status}")
        else:
            table.add("peak RSS during a level", f"{rss:.1f} MB ({level}, 30 s of play)", "<= 60 MB", rss <= 60)
        rss, status = peak_rss_mb([game, "--headless", "--scene", "Home", "--frames", "180", "--assets", assets,
                                   "--data-dir", os.path.join(work, "rss-home")])
        if status != 0:
            table.missing("peak RSS at Home", "<= 60 MB", f"the game exited {status}")
        else:
            table.add("peak RSS at Home", f"{rss:.1f} MB (3 s)", "<= 60 MB", rss <= 60)

        add_counter("heap allocations per frame, steady state", "Forest1Frames/banners:1", "allocs_per_frame", "0",
                    lambda v: v == 0, lambda v, e: f"{v:.3g} (Forest1, ads as shipped)")
        add_counter("heap allocations per frame, without the ad banner refresh", "Forest1Frames/banners:0",
                    "allocs_per_frame", "0", lambda v: v == 0, lambda v, e: f"{v:.3g} (Forest1)")

        wall, played, failures = play_all(game, assets, work)
        shown = f"{wall:.1f} s for {played} levels"
        if played < PLANNED_LEVELS:
            shown += f" (of {PLANNED_LEVELS})"
        if failures:
            shown += f", {len(failures)} did not win: {' '.join(failures)}"
        table.add("all level solutions headless, one core", shown, "<= 30 s", wall <= 30 and not failures and played > 0)
    table.print()


if __name__ == "__main__":
    main()
