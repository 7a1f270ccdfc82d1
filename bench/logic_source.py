#!/usr/bin/env python3
"""Times logic source both ways on the shared games: resunpack --source beside a plain
extraction, and a respack build from logic sources beside the same build from logic files.

    bench/logic_source.py [BUILD_DIR] [TRIALS]

BUILD_DIR holds respack and resunpack (default build/release). For each real game
($AGI_GAMES_DIR or ../shared/games), in a temporary folder:

    extraction       resunpack GAME OUT, every logic as its bytes (logic.N)
    --source         resunpack --source GAME OUT: every logic decompiled, compiled back to check
                     it, and written as logic.N.txt (words.tok and object copied beside)
    build, bytes     respack of the plain extraction's folder into an empty folder
    build, sources   respack of the --source folder into an empty folder: the same build, every
                     logic compiled first
    build, authors'  respack of the game's resources with the logics its authors' sources
                     (src/logicN.txt, each including defines.txt) compile, as logic.N.txt; a
                     source that does not compile (a stale one) is left out; one that compiles
                     to other bytes (buddhies' logic 94, a space less) is kept

TRIALS rounds (default 31) follow two warm-up rounds; each round runs every command of every
game once, in turn, so that the load of a shared machine falls on all of them alike. Printed:
the median wall time of each, the ratio of --source to the extraction and of the build from
sources to the build from bytes, what the difference costs per logic, and the peak memory of
each (/usr/bin/time, once). Before timing, the two builds are checked to be the same bytes and
every logic to have been written as source.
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


def run(argv):
    start = time.perf_counter_ns()
    subprocess.run([str(a) for a in argv], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter_ns() - start) / 1e9


def peak_kib(argv):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + [str(a) for a in argv],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.strip().splitlines()[-1])


def files_of(folder):
    return {p.name: p.read_bytes() for p in folder.iterdir() if p.is_file()}


class Game:
    def __init__(self, name, game, work, bin_dir):
        self.name = name
        self.work = work
        respack, resunpack = bin_dir / "respack", bin_dir / "resunpack"
        self.extracted, self.sources = work / "extracted", work / "sources"
        self.built = work / "built"
        subprocess.run([resunpack, "-q", game, self.extracted], check=True)
        subprocess.run([resunpack, "-q", "--source", game, self.sources], check=True)
        self.logics = sum(1 for p in self.sources.iterdir() if p.name.startswith("logic."))
        kept = [p.name for p in self.sources.iterdir()
                if p.name.startswith("logic.") and not p.name.endswith(".txt")]
        if kept:
            sys.exit(f"{name}: logics kept as bytes by --source: {kept}")
        # The two builds are the same bytes.
        builds = {}
        for label, folder in (("bytes", self.extracted), ("sources", self.sources)):
            out = work / f"check-{label}"
            out.mkdir()
            subprocess.run([respack, "-q", folder, folder, out], check=True)
            builds[label] = files_of(out)
        if builds["bytes"] != builds["sources"]:
            sys.exit(f"{name}: the build from sources differs from the build from bytes")
        self.authors, self.authors_logics = self.authors_sources(game.parent, respack)
        self.commands = {
            "extraction": [resunpack, "-q", game, work / "out-extraction"],
            "--source": [resunpack, "-q", "--source", game, work / "out-source"],
            "build, bytes": [respack, "-q", self.extracted, self.extracted, self.built],
            "build, sources": [respack, "-q", self.sources, self.sources, self.built],
        }
        if self.authors_logics:
            self.commands["build, authors'"] = [respack, "-q", self.authors, game, self.built]
        self.seconds = {label: [] for label in self.commands}

    def authors_sources(self, game_folder, respack):
        """The resource folder with each logic as its authors' source, but those that do not
        compile; how many logics come from source."""
        folder = self.work / "authors"
        src = game_folder / "src"
        if not src.is_dir():
            return folder, 0
        shutil.copytree(game_folder / "res", folder)
        for name in ("words.tok", "object"):
            shutil.copy(game_folder / "game" / name, folder / name)
        shutil.copy(src / "defines.txt", folder / "defines.txt")
        replaced = []
        for source in sorted(src.glob("logic*.txt")):
            number = source.stem[len("logic"):]
            if number.isdigit() and (folder / f"logic.{number}").exists():
                (folder / f"logic.{number}").unlink()
                shutil.copy(source, folder / f"logic.{number}.txt")
                replaced.append(number)
        out = self.work / "check-authors"
        out.mkdir()
        while replaced:
            result = subprocess.run([respack, "-q", folder, game_folder / "game", out],
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True)
            failing = {line.split(":")[0] for line in result.stdout.splitlines() if ": error: " in line}
            if result.returncode == 0 or not failing:
                break
            for path in failing:
                number = Path(path).name[len("logic."):-len(".txt")]
                Path(path).unlink()
                shutil.copy(game_folder / "res" / f"logic.{number}", folder / f"logic.{number}")
                replaced.remove(number)
        return folder, len(replaced)

    def round(self, keep):
        for label, argv in self.commands.items():
            for folder in (self.work / "out-extraction", self.work / "out-source", self.built):
                shutil.rmtree(folder, ignore_errors=True)
            self.built.mkdir()
            seconds = run(argv)
            if keep:
                self.seconds[label].append(seconds)


def main():
    bin_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO / "build" / "release"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 31
    games_dir = Path(os.environ.get("AGI_GAMES_DIR", REPO.parent / "shared" / "games"))
    names = sorted(p.name for p in games_dir.iterdir() if (p / "game").is_dir()) if games_dir.is_dir() else []
    if not names:
        sys.exit(f"no real games in {games_dir}")
    with tempfile.TemporaryDirectory() as temporary:
        games = []
        for name in names:
            work = Path(temporary) / name
            work.mkdir()
            games.append(Game(name, games_dir / name / "game", work, bin_dir))
        load_before = os.getloadavg()[0]
        for trial in range(trials + 2):
            for game in games:
                game.round(keep=trial >= 2)
        load_after = os.getloadavg()[0]
        print(f"medians of {trials} rounds; load average {load_before:.1f} before, {load_after:.1f} after")
        print()
        print("| game | logics | command | seconds | ratio | peak KiB |")
        print("|---|---|---|---|---|---|")
        for game in games:
            median = {label: statistics.median(s) for label, s in game.seconds.items()}
            floors = {"extraction": "extraction", "--source": "extraction",
                      "build, bytes": "build, bytes", "build, sources": "build, bytes",
                      "build, authors'": "build, bytes"}
            for label in game.commands:
                ratio = median[label] / median[floors[label]]
                print(f"| {game.name} | {game.logics} | {label} | {median[label]:.4f} | "
                      f"{ratio:.2f} x {floors[label]} | {peak_kib(game.commands[label]):,} |")
                shutil.rmtree(game.work / "out-extraction", ignore_errors=True)
                shutil.rmtree(game.work / "out-source", ignore_errors=True)
                shutil.rmtree(game.built, ignore_errors=True)
                game.built.mkdir()
            source_cost = (median["--source"] - median["extraction"]) / game.logics * 1000
            build_cost = (median["build, sources"] - median["build, bytes"]) / game.logics * 1000
            print(f"| {game.name} | | per logic | --source {source_cost:.3f} ms, "
                  f"compiling {build_cost:.3f} ms | | |")
            if game.authors_logics:
                authors_cost = ((median["build, authors'"] - median["build, bytes"])
                                / game.authors_logics * 1000)
                print(f"| {game.name} | {game.authors_logics} | per authors' source | "
                      f"{authors_cost:.3f} ms | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
