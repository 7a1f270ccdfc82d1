#!/usr/bin/env python3
"""Times resunpack --png on the largest game beside reading the same game with resunpack -t.

    bench/png_drawing.py [BUILD_DIR] [TRIALS]

BUILD_DIR holds respack and resunpack (default build/bench, from the preset bench). The largest
game (1,024 resources, 256 of each kind) is made by make_largest_game.py from the real games
($AGI_GAMES_DIR or ../shared/games) into a temporary folder, removed at the end, and built by
respack twice: as it is (version 2) and compressed (-v3 -c -gBIG). TRIALS rounds (default 15)
follow two warm-up rounds; each round runs every command once, in turn, so that the load of a
shared machine falls on all of them alike. Printed: the median wall time of each command and
its ratio to the check of the same build,

    resunpack -t             reads and decodes every record (the floor)
    resunpack --png          the same, then draws every picture and view and writes their PNG files
    resunpack --png=scummvm  the same with ScummVM's rules

and the peak memory of each (/usr/bin/time, median of five runs).
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent


def run_timed(argv, folder=None):
    if folder is not None:
        shutil.rmtree(folder, ignore_errors=True)
    start = time.perf_counter_ns()
    done = subprocess.run([str(a) for a in argv], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter_ns() - start) / 1e9
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, argv))} ended with status {done.returncode}")
    return elapsed


def peak_kib(argv, work, folder=None):
    peaks = []
    for _ in range(5):
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)
        report = work / "time.txt"
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report), *map(str, argv)],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        peaks.append(int(report.read_text().split()[-1]))
    return statistics.median(peaks)


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO / "build" / "bench"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    respack, resunpack = build / "respack", build / "resunpack"
    for program in (respack, resunpack):
        if not os.access(program, os.X_OK):
            sys.exit(f"no {program}: build with the preset bench first")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time not found (Debian package time)")

    work = Path(tempfile.mkdtemp(prefix="agi-png-drawing-"))
    try:
        game = work / "largest"
        made = subprocess.run([sys.executable, str(REPO / "bench" / "make_largest_game.py"), str(game)],
                              stdout=subprocess.DEVNULL)
        if made.returncode != 0:
            return made.returncode
        builds = {"v2": [], "-v3 -c": ["-v3", "-c", "-gBIG"]}
        commands = []  # (build, name, argv, output folder)
        for name, switches in builds.items():
            folder = work / name.replace(" ", "")
            folder.mkdir()
            subprocess.run([str(respack), *switches, str(game / "res"), str(game / "dir"), str(folder)],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
            png = work / "png"
            commands.append((name, "resunpack -t", [resunpack, "-t", folder], None))
            commands.append((name, "resunpack --png", [resunpack, "--png", folder, png], png))
            commands.append((name, "resunpack --png=scummvm", [resunpack, "--png=scummvm", folder, png], png))

        seconds = {(b, n): [] for b, n, _, _ in commands}
        load_before = os.getloadavg()[0]
        for round_ in range(trials + 2):
            for b, n, argv, folder in commands:
                elapsed = run_timed(argv, folder)
                if round_ >= 2:  # the warm-up rounds do not count
                    seconds[(b, n)].append(elapsed)
        load_after = os.getloadavg()[0]

        print(f"Largest game: 1,024 resources; {trials} interleaved rounds; {os.cpu_count()} cores, "
              f"load average {load_before:.1f} before, {load_after:.1f} after")
        print()
        print(f"{'build':<7} {'command':<24} {'median s':>9} {'x -t':>6} {'peak KiB':>9}")
        for b, n, argv, folder in commands:
            median = statistics.median(seconds[(b, n)])
            floor = statistics.median(seconds[(b, "resunpack -t")])
            print(f"{b:<7} {n:<24} {median:>9.4f} {median / floor:>6.2f} {peak_kib(argv, work, folder):>9.0f}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
