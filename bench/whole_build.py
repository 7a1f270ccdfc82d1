#!/usr/bin/env python3
"""Times whole builds of the largest game beside the cost of copying its bytes once.

    bench/whole_build.py [BUILD_DIR] [TRIALS] [BASELINE_DIR]

BUILD_DIR is a build of the tools and benchmarks (default build/bench, from the preset bench:
respack, resunpack and bench/lzw_encode_file). TRIALS rounds (default 15) follow two warm-up
rounds; each round runs every command once, in turn, so that the load of a shared machine falls
on all of them alike. Printed: the median wall time of each command and its ratio to its floor,

    respack -v3 -c    a compressed version 3 build of the largest game, into a folder that holds
                      its earlier build (as a game maker rebuilds), and beside it into an empty
                      folder (fresh)
    respack -v3       the same builds without compression
    resunpack -t      the check of the -v3 -c build
    resunpack --png   the drawing of that build into an empty folder (its floor: resunpack -t)
    extraction        resunpack extracting the -v3 -c build into an empty folder
    cat floor         cat reading every resource file and writing their bytes once into one file
    cp -r floor       cp -r of the resource folder (the floor of an extraction)
    compress -b 11    ncompress on those bytes concatenated (less its start on an empty file)

then the targets (the rebuilds') and whether each holds, the LZW encoder alone (bench/lzw_encode_file, one
resource a call, three rounds over all of them, time taken inside the process) beside
compress -b 11 on the same bytes, and the peak memory (/usr/bin/time) of respack for the sample
and for the largest game and of resunpack on the -v3 -c build. With a BASELINE_DIR (a build of
an earlier version) its respack and resunpack run in the same rounds, each row beside the
current one.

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
    def __init__(self, name, argv, printed, output=None, folder=None, rebuild=False):
        self.name = name
        self.argv = argv
        self.printed = printed  # a file that receives what the program prints
        self.output = output  # a file that receives standard output as the command's result
        self.folder = folder  # a folder emptied before each run, or with rebuild kept from run to run
        self.rebuild = rebuild  # the folder holds what the run before wrote (the warm-up's, first)
        self.seconds = []
        self.inner_seconds = []  # as the program itself reports

    def run(self):
        if self.folder is not None and not self.rebuild:
            shutil.rmtree(self.folder, ignore_errors=True)
        if self.folder is not None:
            self.folder.mkdir(parents=True, exist_ok=True)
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
                # Notes on standard error (respack's reader warnings) are kept apart.
                (os.POSIX_SPAWN_OPEN, 2, str(self.printed) + ".err", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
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


def peak_of_run(argv, work, folder=None, make_folder=False):
    """The median peak resident set of five runs, measured by /usr/bin/time: the getrusage of a
    child of this process would count this process's own resident set, which the child has
    until it starts the program. A folder given is removed before each run, and made again
    empty when the program wants it there."""
    peaks = []
    for _ in range(5):
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)
            if make_folder:
                folder.mkdir(parents=True)
        report = work / "time.txt"
        subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", str(report), *map(str, argv)],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            check=True,
        )
        peaks.append(int(report.read_text().split()[-1]))
    return statistics.median(peaks)


def peak_kib(command, work):
    """The peak of a command that builds into its folder: emptied, or for a rebuild as it is."""
    if command.rebuild:
        return peak_of_run(command.argv, work)
    return peak_of_run(command.argv, work, folder=command.folder, make_folder=True)


# The targets: (what, measured ratio, at most).
def print_targets(targets):
    print(f"{'target':<52} {'now':>6} {'at most':>8}  holds")
    for what, now, limit in targets:
        print(f"{what:<52} {now:>6.2f} {limit:>8.2f}  {'yes' if now <= limit else 'NO'}")


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO / "build" / "bench"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    baseline = Path(sys.argv[3]) if len(sys.argv) > 3 else None
    respack = build / "respack"
    resunpack = build / "resunpack"
    encoder = build / "bench" / "lzw_encode_file"
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time not found (Debian package time)")
    programs = [respack, resunpack, encoder]
    if baseline is not None:
        programs += [baseline / "respack", baseline / "resunpack"]
    for program in programs:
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

        def build(name, program, switches, folder, rebuild):
            return Command(name, [program, *switches, res, dir_, work / folder], log, folder=work / folder,
                           rebuild=rebuild)

        v3c = build("respack -v3 -c", respack, ["-v3", "-c"], "v3c", True)
        v3c_fresh = build("  fresh", respack, ["-v3", "-c"], "v3c-fresh", False)
        v3 = build("respack -v3", respack, ["-v3"], "v3", True)
        v3_fresh = build("  fresh", respack, ["-v3"], "v3-fresh", False)
        cat, ncompress, cp = shutil.which("cat"), shutil.which("compress"), shutil.which("cp")
        floor = Command("cat floor", [cat, *files], log, output=work / "floor.bin")
        copy = Command("cp -r floor", [cp, "-r", res, work / "copy" / "res"], log, folder=work / "copy")
        compress = Command("compress -b 11", [ncompress, "-b", "11", "-c", joined], log, output=work / "largest.Z")
        compress_start = Command("compress start", [ncompress, "-b", "11", "-c", empty], log, output=work / "empty.Z")
        alone = Command("encoder alone", [encoder, res, str(ENCODER_ROUNDS)], log)
        sample_v3c = Command(
            "sample -v3 -c", [respack, "-v3", "-c", sample_res, sample_dir, work / "s3c"], log, folder=work / "s3c"
        )
        sample_v3 = Command("sample -v3", [respack, "-v3", sample_res, sample_dir, work / "s3"], log, folder=work / "s3")

        # The reader's input: one -v3 -c build, made once and never written.
        built = work / "built"
        built.mkdir()
        subprocess.run(
            [respack, "-v3", "-c", res, dir_, built], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True
        )
        vol_bytes = sum(f.stat().st_size for f in built.iterdir() if f.name.startswith("vol."))
        check = Command("resunpack -t", [resunpack, "-t", built], log)
        png = Command("resunpack --png", [resunpack, "--png", built, work / "png"], log, folder=work / "png")
        extract = Command("extraction", [resunpack, built, work / "x" / "res"], log, folder=work / "x")
        # Each command beside its floor, and for a rebuild the fresh build beside it.
        pairs = [(v3c, floor), (v3c_fresh, floor), (v3, floor), (v3_fresh, floor), (check, floor),
                 (png, check), (extract, copy)]
        commands = [v3c, v3c_fresh, v3, v3_fresh, check, png, extract, floor, copy, compress, compress_start, alone,
                    sample_v3c, sample_v3]
        if baseline is not None:
            before = {
                v3c: build("", baseline / "respack", ["-v3", "-c"], "b3c", True),
                v3c_fresh: build("", baseline / "respack", ["-v3", "-c"], "b3c-fresh", False),
                v3: build("", baseline / "respack", ["-v3"], "b3", True),
                v3_fresh: build("", baseline / "respack", ["-v3"], "b3-fresh", False),
                check: Command("", [baseline / "resunpack", "-t", built], log),
                png: Command("", [baseline / "resunpack", "--png", built, work / "bpng"], log, folder=work / "bpng"),
                extract: Command("", [baseline / "resunpack", built, work / "bx" / "res"], log, folder=work / "bx"),
            }
            commands += list(before.values())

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
            f"Largest game: {len(files)} resources, {size} bytes; its -v3 -c build {vol_bytes} bytes of VOL "
            f"files; {trials} interleaved rounds; {os.cpu_count()} cores, load average {load_before:.1f} "
            f"before, {load_after:.1f} after"
        )
        print()
        print("Builds into a folder that holds their earlier build; \"fresh\" the same into an empty folder")
        header = f"{'command':<16} {'median s':>9} {'x floor':>8} {'floor':<13} {'MB/s':>8}"
        if baseline is not None:
            header += f" {'baseline s':>11} {'x floor':>8} {'speed-up':>9}"
        print(header)
        compress_s = compress.median() - compress_start.median()
        for command, its_floor in pairs:
            seconds = command.median()
            line = (f"{command.name:<16} {seconds:>9.4f} {seconds / its_floor.median():>8.2f} "
                    f"{its_floor.name.replace(' floor', ''):<13} {size / seconds / 1e6:>8.1f}")
            if baseline is not None:
                then = before[command].median()
                line += f" {then:>11.4f} {then / its_floor.median():>8.2f} {then / seconds:>9.2f}"
            print(line)
        floor_s = floor.median()
        for name, seconds in ((floor.name, floor_s), (copy.name, copy.median()), (compress.name, compress_s)):
            print(f"{name:<16} {seconds:>9.4f} {seconds / floor_s:>8.2f} {'cat':<13} {size / seconds / 1e6:>8.1f}")
        print()
        print("Peak memory (maximum resident set by /usr/bin/time, median of 5 runs)")
        print(f"{'build':<16} {'sample KiB':>11} {'largest KiB':>12} {'ratio':>6}")
        for name, small, large in (("-v3 -c", sample_v3c, v3c_fresh), ("-v3", sample_v3, v3_fresh)):
            s, l = peak_kib(small, work), peak_kib(large, work)
            print(f"{name:<16} {s:>11.0f} {l:>12.0f} {l / s:>6.2f}")
        check_kib = peak_of_run(check.argv, work)
        extract_kib = peak_of_run(extract.argv, work, folder=work / "x")
        bound_kib = 2 * (vol_bytes + 8e6) / 1024
        print(f"resunpack -t of the -v3 -c build: {check_kib:.0f} KiB, extraction {extract_kib:.0f} KiB "
              f"(bound 2 x (VOL bytes + 8 MB): {bound_kib:.0f} KiB)")
        if baseline is not None:
            then_kib = peak_of_run(before[check].argv, work)
            print(f"baseline resunpack -t: {then_kib:.0f} KiB")
        print()
        alone_s = statistics.median(alone.inner_seconds) / ENCODER_ROUNDS
        print(
            f"LZW encoder alone on the same bytes (one resource a call): {size / alone_s / 1e6:.1f} MB/s, "
            f"compress -b 11 {size / compress_s / 1e6:.1f} MB/s: {compress_s / alone_s:.2f} x compress"
        )
        print()
        print_targets([
            ("respack -v3 -c rebuild, x cat floor", v3c.median() / floor_s, 2.8),
            ("respack -v3 -c rebuild / compress -b 11", v3c.median() / compress_s, 0.8),
            ("respack -v3 rebuild, x cat floor", v3.median() / floor_s, 1.3),
            ("resunpack -t of the -v3 -c build, x cat floor", check.median() / floor_s, 1.5),
            ("resunpack --png of that build, x resunpack -t", png.median() / check.median(), 12.0),
            ("extraction, x cp -r floor", extract.median() / copy.median(), 1.5),
            ("resunpack peak / 2 x (VOL bytes + 8 MB)", max(check_kib, extract_kib) / bound_kib, 1.0),
        ])
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
