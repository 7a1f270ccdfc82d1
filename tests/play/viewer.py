#!/usr/bin/env python3
"""The picture viewer of the play tests, and the comparison of what it shows.

  viewer.py logic N FILE            writes to FILE a logic 0 that only draws and shows picture N
  viewer.py sounds N,N,... FILE     writes to FILE a logic 0 that plays each sound once, one after
                                    the other in the order given, and then quits
  viewer.py crafted FOLDER          writes picture.0 to picture.2 into FOLDER: one picture for
                                    each rule in which ScummVM draws otherwise than the original
  viewer.py compare SCREEN RENDER   compares two 320 x 168 PPM images (P6) pixel for pixel,
                                    each pixel taken to the nearest of the 16 EGA colours

compare prints "same" and exits 0, or prints how many pixels differ and the first of them (in
reading order), in AGI pixels, and exits 1; it exits 2 when an image cannot be read.
"""

import sys
from pathlib import Path

# No bytecode caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "examples"))
from make_sample import command, if_not_set, if_set, logic  # noqa: E402

EGA = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
WIDTH, HEIGHT = 320, 168


def viewer_logic(picture: int) -> bytes:
    """On the first cycle (flag 200 not yet set): picture N into variable 201, loaded, drawn
    and shown; nothing else, so the screen holds the picture alone."""
    started, picture_var = 200, 201
    body = b"".join([
        command("set", started),
        command("assignn", picture_var, picture),
        command("load.pic", picture_var),
        command("draw.pic", picture_var),
        command("discard.pic", picture_var),
        command("show.pic"),
    ])
    return logic(if_not_set(started, body) + command("return"), [])


def sound_player_logic(sounds: list[int]) -> bytes:
    """On the first cycle (flag 200 not yet set) sound is switched on (flag 9) and the first
    sound starts; sound k sets flag 201 + k when it ends, and on the next cycle the next one
    starts; the cycle after the last one ends, the interpreter quits without asking."""
    started, sound_on, first_done = 200, 9, 201
    code = if_not_set(started, b"".join([
        command("set", started),
        command("set", sound_on),
        command("load.sound", sounds[0]),
        command("sound", sounds[0], first_done),
    ]))
    for k, number in enumerate(sounds[1:], 1):
        done = first_done + k - 1
        code += if_set(done, b"".join([
            command("reset", done),
            command("load.sound", number),
            command("sound", number, done + 1),
        ]))
    code += if_set(first_done + len(sounds) - 1, command("quit", 1))
    return logic(code + command("return"), [])


def crafted_pictures() -> list[bytes]:
    """Pictures on the white screen, each drawn otherwise by ScummVM than by the original:
    0: a circle pen of size 1 (the original plots three rows, ScummVM the middle one);
    1: a rectangle pen of size 2 at x 159, whose last column is x 160 (the original plots it at
       x 0 of the next row, ScummVM drops it);
    2: a fill from x 200 in a box open to the right edge (the original fills from x 159,
       ScummVM ignores the point)."""
    red, green = 4, 2
    return [
        bytes([0xF0, red, 0xF9, 0x01, 0xFA, 40, 50, 0xFF]),
        bytes([0xF0, red, 0xF9, 0x12, 0xFA, 159, 100, 0xFF]),
        bytes([0xF0, red, 0xF6, 159, 110, 150, 110, 150, 130, 159, 130,
               0xF0, green, 0xF8, 200, 120, 0xFF]),
    ]


def read_ppm(path: Path) -> tuple[int, int, bytes]:
    """Width, height and RGB bytes of a binary PPM with 255 levels."""
    data = path.read_bytes()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not a binary PPM of 255 levels")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:at + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise ValueError(f"{path}: {len(pixels)} bytes of pixels, not {3 * width * height}")
    return width, height, pixels


def ega_indices(pixels: bytes) -> list[int]:
    """The nearest EGA colour of each pixel (a virtual screen's levels differ by a step)."""
    cache: dict[bytes, int] = {}
    out = []
    for at in range(0, len(pixels), 3):
        rgb = pixels[at:at + 3]
        if rgb not in cache:
            cache[rgb] = min(range(16), key=lambda c: sum((a - b) ** 2 for a, b in
                                                          zip(rgb, EGA[c])))
        out.append(cache[rgb])
    return out


def compare(screen_path: Path, render_path: Path) -> int:
    try:
        images = [read_ppm(screen_path), read_ppm(render_path)]
    except (OSError, ValueError) as error:
        print(error)
        return 2
    for path, (width, height, _) in zip((screen_path, render_path), images):
        if (width, height) != (WIDTH, HEIGHT):
            print(f"{path}: {width} x {height}, not {WIDTH} x {HEIGHT}")
            return 2
    screen, render = (ega_indices(pixels) for _, _, pixels in images)
    differing = [at for at in range(WIDTH * HEIGHT) if screen[at] != render[at]]
    if not differing:
        print("same")
        return 0
    first = differing[0]
    # An AGI pixel is two pixels of the image wide.
    agi_pixels = len({(at // WIDTH, at % WIDTH // 2) for at in differing})
    count = f"{agi_pixels} pixel differs" if agi_pixels == 1 else f"{agi_pixels} pixels differ"
    print(f"{count}; the first at x {first % WIDTH // 2}, "
          f"y {first // WIDTH} (AGI pixels): ScummVM shows colour {screen[first]}, "
          f"the render has {render[first]}")
    return 1


def main() -> int:
    if len(sys.argv) == 4 and sys.argv[1] == "logic":
        Path(sys.argv[3]).write_bytes(viewer_logic(int(sys.argv[2])))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "sounds":
        Path(sys.argv[3]).write_bytes(
            sound_player_logic([int(n) for n in sys.argv[2].split(",")]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "crafted":
        for number, data in enumerate(crafted_pictures()):
            Path(sys.argv[2], f"picture.{number}").write_bytes(data)
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(Path(sys.argv[2]), Path(sys.argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
