#!/usr/bin/env python3
"""Writes the sample game of examples/sample: single resource files in res/ and the four
directory files in dir/, as the input of a respack build.

The resources are small but shaped like real ones: logics with encrypted message sections,
pictures made of drawing commands, views of run-length coded cels, and sounds of four voices.
The output is the same on every run. Usage: make_sample.py [output-folder]
"""

import random
import struct
import sys
from pathlib import Path

MESSAGE_KEY = b"Avis Durgan"
EMPTY_ENTRY = b"\xff\xff\xff"


def encrypt(text: bytes) -> bytes:
    return bytes(b ^ MESSAGE_KEY[i % len(MESSAGE_KEY)] for i, b in enumerate(text))


def logic(code: bytes, messages: list[str]) -> bytes:
    """Code length, code, then the message section: count, the offset of the text's end, one
    offset per message (both from the byte after the count), and the encrypted text."""
    texts = [m.encode("ascii") + b"\0" for m in messages]
    table_size = 2 + 2 * len(texts)
    offsets, at = [], table_size
    for text in texts:
        offsets.append(at)
        at += len(text)
    section = bytes([len(texts)]) + struct.pack("<H", at)
    section += b"".join(struct.pack("<H", o) for o in offsets)
    section += encrypt(b"".join(texts))
    return struct.pack("<H", len(code)) + code + section


def logic_code(rng: random.Random, rooms: int, message_count: int) -> bytes:
    """Plausible logic commands: tests on flags and variables around assignments and prints."""
    code = bytearray()
    for room in range(rooms):
        flag, var = rng.randrange(256), rng.randrange(256)
        # if (isset(flag) && equaln(var, room)) { assignn(var, n); print(m); set(flag) }
        body = bytes([0x03, var, rng.randrange(256), 0x65, 1 + rng.randrange(message_count),
                      0x0C, flag])
        code += bytes([0xFF, 0x07, flag, 0x01, var, room, 0xFF])
        code += struct.pack("<H", len(body)) + body
        if rng.random() < 0.5:
            code += bytes([0x12, room])  # new.room
    code += b"\x00"  # return
    return bytes(code)


def picture(rng: random.Random, shapes: int) -> bytes:
    """Colour commands (F0 visual, F2 priority, each with a colour 0 to 15) around absolute
    lines (F6), relative lines (F7) and fills (F8); FF ends the picture."""
    out = bytearray()
    for _ in range(shapes):
        out += bytes([0xF0, rng.randrange(16)])
        out += bytes([0xF2, rng.randrange(16)])
        x, y = rng.randrange(160), rng.randrange(168)
        out += bytes([0xF6, x, y])
        for _ in range(rng.randrange(3, 9)):
            x = min(159, max(0, x + rng.randrange(-20, 21)))
            y = min(167, max(0, y + rng.randrange(-20, 21)))
            out += bytes([x, y])
        out += bytes([0xF7, x, y])
        for _ in range(rng.randrange(2, 5)):
            out.append((rng.randrange(8) << 4) | rng.randrange(8))
        out += bytes([0xF8, rng.randrange(160), rng.randrange(168)])
    out += b"\xff"
    return bytes(out)


def cel(rng: random.Random, width: int, height: int, transparent: int) -> bytes:
    """Rows of (colour, run) bytes ending 00; like a drawn figure, most rows repeat the one
    above them with a small change, in a few colours."""
    palette = [transparent] + [rng.randrange(16) for _ in range(3)]
    data = bytearray([width, height, transparent])
    runs: list[tuple[int, int]] = []
    for _ in range(height):
        if not runs or rng.random() < 0.3:
            runs, left = [], width
            while left > 0:
                run = min(left, rng.randrange(2, 10))
                runs.append((rng.choice(palette), run))
                left -= run
        elif rng.random() < 0.5 and len(runs) > 1:
            i = rng.randrange(len(runs))
            runs[i] = (rng.choice(palette), runs[i][1])
        for colour, run in runs:
            data.append((colour << 4) | run)
        data.append(0)  # end of row
    return bytes(data)


def view(rng: random.Random, loops: int, cels_per_loop: int, size: int) -> bytes:
    """Two header bytes, the loop count, no description, one offset per loop; each loop is a
    cel count and cel offsets (from the loop's start) followed by the cels."""
    header_size = 5 + 2 * loops
    loop_blocks = []
    for _ in range(loops):
        cels = [cel(rng, size, size + rng.randrange(4), rng.randrange(16))
                for _ in range(cels_per_loop)]
        block = bytearray([len(cels)])
        at = 1 + 2 * len(cels)
        for c in cels:
            block += struct.pack("<H", at)
            at += len(c)
        loop_blocks.append(bytes(block) + b"".join(cels))
    out = bytearray([1, 1, loops]) + struct.pack("<H", 0)
    at = header_size
    for block in loop_blocks:
        out += struct.pack("<H", at)
        at += len(block)
    return bytes(out) + b"".join(loop_blocks)


def sound(rng: random.Random, notes: int) -> bytes:
    """Four voice offsets, then per voice notes of five bytes (duration, frequency divider,
    attenuation) ending FF FF."""
    voices = []
    tune = [rng.randrange(64, 1023) for _ in range(8)]
    for voice in range(4):
        data = bytearray()
        for i in range(notes if voice < 3 else notes // 4):
            duration = rng.choice([4, 8, 8, 16])
            divider = tune[(i + 2 * voice) % len(tune)]
            data += struct.pack("<H", duration)
            data += bytes([divider >> 4, 0x80 | (voice << 5) | (divider & 0x0F),
                           0x90 | (voice << 5) | rng.choice([2, 4, 6])])
        voices.append(bytes(data) + b"\xff\xff")
    out = bytearray()
    at = 8
    for v in voices:
        out += struct.pack("<H", at)
        at += len(v)
    return bytes(out) + b"".join(voices)


def entry(vol: int) -> bytes:
    """An input entry: only its VOL number counts, the offset is that of the new record."""
    return bytes([vol << 4, 0, 0])


def main() -> None:
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / "sample"
    rng = random.Random(1987)
    messages = [
        "You are standing in front of a small cottage.",
        "The door is locked.",
        "A key lies in the grass. You pick it up.",
        "Nothing happens.",
        "The old woman smiles at you and says: \"Welcome, traveller.\"",
        "You can't do that here.",
        "The river is too wide to swim across.",
        "You hear birds singing in the forest.",
        "Your score is now %v3 of 100.",
        "Thank you for playing!",
    ]
    resources = {
        # kind: [(number, VOL number, bytes) or (number, None) for an empty entry]
        "logic": [
            (0, 0, logic(logic_code(rng, 120, len(messages)), messages)),
            (1, 1, logic(logic_code(rng, 6, 3), messages[1:4])),
            (2, None, None),
            (3, 2, logic(logic_code(rng, 40, 4), messages[4:8])),
        ],
        "picture": [
            (0, 0, picture(rng, 150)),
            (1, 1, picture(rng, 12)),
            (2, 2, picture(rng, 70)),
        ],
        "view": [
            (0, 1, view(rng, 4, 4, 24)),
            (1, 2, view(rng, 1, 2, 6)),
        ],
        "sound": [
            (0, 0, sound(rng, 60)),
            (1, 2, sound(rng, 8)),
        ],
    }
    directory_names = {"logic": "logDir", "picture": "picDir", "view": "viewDir", "sound": "sndDir"}

    (folder / "res").mkdir(parents=True, exist_ok=True)
    (folder / "dir").mkdir(parents=True, exist_ok=True)
    for kind, items in resources.items():
        directory = bytearray()
        for number, vol, data in items:
            if vol is None:
                directory += EMPTY_ENTRY
                continue
            directory += entry(vol)
            (folder / "res" / f"{kind}.{number}").write_bytes(data)
        (folder / "dir" / directory_names[kind]).write_bytes(bytes(directory))
    # The small picture keeps its bytes even when the build compresses.
    (folder / "res" / "picture.1.options").write_text("compression=0\n")


if __name__ == "__main__":
    main()
