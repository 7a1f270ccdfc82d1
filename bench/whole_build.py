#!/usr/bin/env python3
"""Times whole builds of the largest game beside the cost of copying its bytes once.

    bench/whole_build.py [BUILD_DIR] [TRIALS]

BUILD_DIR is a build of the tools and benchmarks (default build/bench, from the preset bench:
respack and bench/lzw_encode_file). TRIALS rounds (default 15) follow two warm-up rounds; each
round runs every command once, in turn, so that the load of a shared machine falls on all of
them alike. Printed: the median wall time of each command and its ratio to the floor,

    respack -v3 -c   a compressed version 3 build of the largest game
    respack -v3      the same build without compression
    cat floor        cat reading every resource file and writing their bytes once into one file
    compress -b 11   ncompress on those bytes concatenated (less its start on an empty file)

the LZW encoder alone (bench/lzw_encode_file, one resource a call, three rounds over all of
them, time taken inside the process) beside compress -b 11 on the same bytes, and the peak
memory of respack (/usr/bin/time) for the sample and for the largest game.

The largest game (1,024 resources, 256 of each kind, about 11.7 MB) is made by
make_largest_game.py from the real games ($AGI_GAMES_DIR or ../shared/games) into a temporary
folder, removed at the end. Needs python3, cat, /usr/bin/time (Debian package time) and
compress (Debian package ncompress).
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
ENCODER_ROUNDS = 3  # rounds over all resources in one run of lzw_encode_file


class Command:
    def __init__(self, name, argv, printed, output=None, folder=None):
        self.name = name
        self.argv = argv
        self.printed = printed  # a file that receives what the program prints
        self.output = output  # a file that receives standard output as the command's result
        self.folder = folder  # a folder emptied before each run
        self.seconds = []
        self.inner_seconds = []  # as the program itself reports

    def run(self):
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder.mkdir(parents=True)
        if self.output is not None and self.output.exists():
            self.output.unlink()
        capture = self.output if self.output is not None else self.printed
        start = time.perf_counter_ns()
        pid = os.posix_spawn(
            str(self.argv[0]),
            [str(a) for a in self.argv],
            os.environ,
            file_actions=[
                (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                (os.POSIX_SPAWN_OPEN, 1, str(capture), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
            ],
        )
        _, status = os.waitpid(pid, 0)
        elapsed = (time.perf_counter_ns() - start) / 1e9
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(map(str, self.argv))} ended with status {code}")
        text = capture.read_bytes() if self.output is None else b""
        self.seconds.append(elapsed)
        words = text.decode().split()
        if "seconds" in words:
            self.inner_seconds.append(float(words[words.index("seconds") - 1]))

    def median(self):
        return statistics.median(self.seconds)


def peak_kib(command, work):
    """The median peak resident set of five runs, measured by /usr/bin/time: the getrusage of a
    child of this process would count this process's own resident set, which the child has
    until it starts the program."""
    peaks = []
    for _ in range(5):
        shutil.rmtree(command.folder, ignore_errors=True)
        command.folder.mkdir(parents=True)
        report = work / "time.txt"
        subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", str(report), *map(str, command.argv)],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            check=True,
        )
        peaks.append(int(report.read_text().split()[-1]))
    return statistics.median(peaks)


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO / "build" / "bench"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    respack = build / "respack"
    encoder = build / "bench" / "lzw_encode_file"
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time not found (Debian package time)")
    for program in (respack, encoder):
        if not os.access(program, os.X_OK):
            sys.exit(f"no {program}: build with the preset bench first")
    if shutil.which("compress") is None:
        sys.exit("compress not found (Debian package ncompress)")

    work = Path(tempfile.mkdtemp(prefix="agi-whole-build-"))
    try:
        game = work / "largest"
        made = subprocess.run(
            [sys.executable, str(REPO / "bench" / "make_largest_game.py"), str(game)],
            stdout=subprocess.PIPE,
            text=True,
        )
        if made.returncode != 0:
            return made.returncode
        res, dir_ = game / "res", game / "dir"
        files = sorted(res.iterdir())
        size = sum(f.stat().st_size for f in files)
        joined = work / "largest.bin"
        with open(joined, "wb") as out:
            for f in files:
                out.write(f.read_bytes())
        log = work / "printed.txt"
        empty = work / "empty"
        empty.write_bytes(b"")
        sample_res, sample_dir = REPO / "examples" / "sample" / "res", REPO / "examples" / "sample" / "dir"

        v3c = Command("respack -v3 -c", [respack, "-v3", "-c", res, dir_, work / "v3c"], log, folder=work / "v3c")
        v3 = Command("respack -v3", [respack, "-v3", res, dir_, work / "v3"], log, folder=work / "v3")
        cat, ncompress = shutil.which("cat"), shutil.which("compress")
        floor = Command("cat floor", [cat, *files], log, output=work / "floor.bin")
        compress = Command("compress -b 11", [ncompress, "-b", "11", "-c", joined], log, output=work / "largest.Z")
        compress_start = Command("compress start", [ncompress, "-b", "11", "-c", empty], log, output=work / "empty.Z")
        alone = Command("encoder alone", [encoder, res, str(ENCODER_ROUNDS)], log)
        sample_v3c = Command(
            "sample -v3 -c", [respack, "-v3", "-c", sample_res, sample_dir, work / "s3c"], log, folder=work / "s3c"
        )
        sample_v3 = Command("sample -v3", [respack, "-v3", sample_res, sample_dir, work / "s3"], log, folder=work / "s3")
        commands = [v3c, v3, floor, compress, compress_start, alone, sample_v3c, sample_v3]

        load_before = os.getloadavg()[0]
        for round_ in range(trials + 2):
            for command in commands:
                command.run()
            if round_ == 1:  # the warm-up rounds do not count
                for command in commands:
                    command.seconds.clear()
                    command.inner_seconds.clear()
        load_after = os.getloadavg()[0]

        print(
            f"Largest game: {len(files)} resources, {size} bytes; {trials} interleaved rounds; "
            f"{os.cpu_count()} cores, load average {load_before:.1f} before, {load_after:.1f} after"
        )
        print()
        print(f"{'command':<16} {'median s':>9} {'x floor':>8} {'MB/s':>8}")
        floor_s = floor.median()
        compress_s = compress.median() - compress_start.median()
        rows = [(v3c.name, v3c.median()), (v3.name, v3.median()), (floor.name, floor_s), (compress.name, compress_s)]
        for name, seconds in rows:
            print(f"{name:<16} {seconds:>9.4f} {seconds / floor_s:>8.2f} {size / seconds / 1e6:>8.1f}")
        print()
        alone_s = statistics.median(alone.inner_seconds) / ENCODER_ROUNDS
        print(
            f"LZW encoder alone on the same bytes (one resource a call): {size / alone_s / 1e6:.1f} MB/s, "
            f"compress -b 11 {size / compress_s / 1e6:.1f} MB/s: {compress_s / alone_s:.2f} x compress"
        )
        print()
        print("Peak memory of respack (maximum resident set by /usr/bin/time, median of 5 runs)")
        print(f"{'build':<16} {'sample KiB':>11} {'largest KiB':>12} {'ratio':>6}")
        for name, small, large in (("-v3 -c", sample_v3c, v3c), ("-v3", sample_v3, v3)):
            s, l = peak_kib(small, work), peak_kib(large, work)
            print(f"{name:<16} {s:>11.0f} {l:>12.0f} {l / s:>6.2f}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
