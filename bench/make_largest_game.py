#!/usr/bin/env python3
"""Makes the largest game a build can hold from the real games' resources, for benchmarks.

    bench/make_largest_game.py OUTPUT-FOLDER [GAMES-FOLDER]

Writes OUTPUT-FOLDER/res (256 resources of each kind, 1,024 files, about 11.8 MB) and
OUTPUT-FOLDER/dir (the four directory files, 256 entries each, spreading the resources evenly
over vol.0 to vol.15, so that every VOL file of a build stays under 1 MiB). Resource n of a kind
is the kind's real resource files, taken in name order from a starting point that depends on n,
joined and cut to a length between 1,024 and 22,023 bytes. The games are taken from
GAMES-FOLDER, or $AGI_GAMES_DIR, or ../shared/games beside the repository. The output is made
from GPL games: keep it out of the repository (a temporary or build folder).
"""

import os
import sys
from pathlib import Path

KINDS = [("logic", "logDir"), ("picture", "picDir"), ("view", "viewDir"), ("sound", "sndDir")]
PER_KIND = 256
VOLS = 16


def resource_files(games, kind):
    files = []
    for game in sorted(p for p in games.iterdir() if (p / "res").is_dir()):
        for path in sorted((game / "res").iterdir()):
            name, dot, number = path.name.partition(".")
            if name == kind and dot and number.isdigit():
                files.append(path.read_bytes())
    return [f for f in files if f]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    repo = Path(__file__).resolve().parent.parent
    games = Path(
        sys.argv[2] if len(sys.argv) > 2 else os.environ.get("AGI_GAMES_DIR", repo.parent / "shared" / "games")
    )
    if not games.is_dir():
        print(f"no real games in {games}", file=sys.stderr)
        return 1
    (out / "res").mkdir(parents=True, exist_ok=True)
    (out / "dir").mkdir(parents=True, exist_ok=True)
    total = 0
    for k, (kind, dir_name) in enumerate(KINDS):
        sources = resource_files(games, kind)
        if not sources:
            print(f"no {kind} resources in {games}", file=sys.stderr)
            return 1
        entries = bytearray()
        for n in range(PER_KIND):
            length = 1024 + (n * 40503 + k * 7919) % 21000
            data = bytearray()
            i = (n * 7 + k) % len(sources)
            while len(data) < length:
                data += sources[i]
                i = (i + 1) % len(sources)
            (out / "res" / f"{kind}.{n}").write_bytes(bytes(data[:length]))
            total += length
            vol = (k * PER_KIND + n) * VOLS // (len(KINDS) * PER_KIND)
            entries += bytes([vol << 4, 0, 0])
        (out / "dir" / dir_name).write_bytes(bytes(entries))
    print(f"wrote {len(KINDS) * PER_KIND} resources, {total} bytes, to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
