#!/usr/bin/env python3
"""Writes the sample game of examples/sample: single resource files in res/, the four
directory files in dir/, as the input of a respack build, and in game/ the two files besides
the directory and VOL files that an interpreter reads (object, words.tok).

The game is tiny but plays: logic 0 draws a picture of a cottage, adds a bush to it, walks a
figure across the meadow, plays a tune and shows its first message below the picture. The other resources
are small but shaped like real ones: logics with encrypted message sections, pictures made of
drawing commands, views of run-length coded cels, and sounds of four voices, one of which plays
every part of the sound chip.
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


# Logic commands by number, each with its count of argument bytes (step.time and cycle.time take
# an object and a variable).
COMMANDS = {
    "return": (0x00, 0), "assignn": (0x03, 2), "set": (0x0C, 1), "load.pic": (0x18, 1),
    "draw.pic": (0x19, 1), "show.pic": (0x1A, 0), "discard.pic": (0x1B, 1),
    "load.view": (0x1E, 1), "animate.obj": (0x21, 1), "draw": (0x23, 1), "position": (0x25, 3),
    "set.view": (0x29, 2), "cycle.time": (0x4C, 2), "step.time": (0x50, 2), "load.sound": (0x62, 1), "sound": (0x63, 2),
    "stop.cycling": (0x46, 1), "move.obj": (0x51, 5), "print": (0x65, 1),
    "display": (0x67, 3), "add.to.pic": (0x7A, 7), "call": (0x16, 1), "reset": (0x0D, 1),
    "quit": (0x86, 1),
}
IF, NOT, END_TEST, ISSET = 0xFF, 0xFD, 0xFF, 0x07


def command(name: str, *args: int) -> bytes:
    number, arg_count = COMMANDS[name]
    assert len(args) == arg_count, name
    return bytes([number, *args])


def if_not_set(flag: int, body: bytes) -> bytes:
    """if (!isset(flag)) { body }: the test, then the body's length and the body."""
    return bytes([IF, NOT, ISSET, flag, END_TEST]) + struct.pack("<H", len(body)) + body


def if_set(flag: int, body: bytes) -> bytes:
    """if (isset(flag)) { body }."""
    return bytes([IF, ISSET, flag, END_TEST]) + struct.pack("<H", len(body)) + body


def game_code() -> bytes:
    """Logic 0 runs on every cycle; on the first one (flag 200 not yet set) it sets the scene:
    picture 0 with view 0 added to it as a bush, view 1 as a figure that walks across the
    meadow to the cottage (flag 203 is set when it is there, and it stops), sound 0 playing
    (flag 202 is set when it ends) and message 1 on the text line below the picture, which,
    unlike a message window, does not wait for a key."""
    started, picture_var, sound_done, arrived, figure = 200, 201, 202, 203, 1
    cycle_delay_var = 10  # the interpreter's, in twentieths of a second
    step_time_var, cycle_time_var = 220, 221
    setup = b"".join([
        command("set", started),
        command("assignn", cycle_delay_var, 2),
        command("assignn", step_time_var, 1),
        command("assignn", cycle_time_var, 2),
        command("assignn", picture_var, 0),
        command("load.pic", picture_var),
        command("draw.pic", picture_var),
        command("discard.pic", picture_var),
        command("load.view", 0),
        # view, loop, cel, x, y (bottom line), priority, no control box (4)
        command("add.to.pic", 0, 0, 0, 104, 150, 11, 4),
        command("show.pic"),
        command("load.view", 1),
        command("animate.obj", figure),
        command("set.view", figure, 1),
        command("position", figure, 10, 140),
        # A move is checked only on the cycles of the object's step time, which is 0 until a
        # room is entered or it is set.
        command("step.time", figure, step_time_var),
        command("cycle.time", figure, cycle_time_var),
        command("draw", figure),
        # x, y, step size, the flag set on arrival
        command("move.obj", figure, 80, 140, 1, arrived),
        command("load.sound", 0),
        command("sound", 0, sound_done),
        # row, column, message: the text row below the picture
        command("display", 23, 2, 1),
    ])
    return (if_not_set(started, setup) + if_set(arrived, command("stop.cycling", figure))
            + command("call", ROOM) + command("return"))


ROOM = 4
ROOM_MESSAGES = ["The door of the cottage is locked.", "There is nobody at home in the cottage."]


def room_code() -> bytes:
    """Logic 4, the room that logic 0 calls on every cycle: once the figure has reached the
    cottage (flag 203) it shows, once (flag 204), what the figure finds at the door, on the text
    rows above and below logic 0's message. The same bytes as its source, src/logic.4.txt,
    compiles to."""
    arrived, told = 203, 204
    body = command("set", told) + command("display", 22, 1, 1) + command("display", 24, 1, 2)
    return (bytes([IF, ISSET, arrived, NOT, ISSET, told, END_TEST]) + struct.pack("<H", len(body))
            + body + command("return"))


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


def scene() -> bytes:
    """Picture 0: a cottage with a red roof and a door on a meadow under a blue sky, and a sun.
    Outlines first (F6 absolute lines), then fills (F8), which only flood the white
    background; FF ends the picture."""
    def colour(c: int) -> bytes:
        return bytes([0xF0, c])

    def lines(*points: tuple[int, int]) -> bytes:
        return bytes([0xF6]) + b"".join(bytes(p) for p in points)

    def fill(x: int, y: int) -> bytes:
        return bytes([0xF8, x, y])

    return b"".join([
        colour(2), lines((0, 100), (159, 100)),                          # horizon
        colour(6), lines((40, 60), (90, 60), (90, 100), (40, 100), (40, 60)),  # walls
        colour(4), lines((36, 60), (65, 40), (94, 60), (36, 60)),        # roof
        colour(8), lines((60, 80), (70, 80), (70, 99), (60, 99), (60, 80)),  # door
        colour(14), lines((130, 14), (136, 20), (130, 26), (124, 20), (130, 14)),  # sun
        colour(8), fill(65, 90),
        colour(6), fill(45, 70),
        colour(4), fill(65, 50),
        colour(14), fill(130, 20),
        colour(9), fill(10, 10),
        colour(2), fill(80, 130),
        b"\xff",
    ])


# The bush of view 0, three cels of one loop: the bush, the bush mirrored, the bush with
# berries; '.' is the transparent colour.
BUSH = [
    "......aaaa......",
    "...aaaa2aaaa....",
    "..aa2aaaa22aa...",
    ".aa22aa2aaa2aaa.",
    ".a2aaa22aa2aa2a.",
    "aa2aa2aaaa2aa2aa",
    "a22aaa22a2aaa22a",
    "aa2a22aaa22a2aaa",
    ".a22aa2a2aa22aa.",
    "..2aa22a2aa2aa..",
    "....22.666.22...",
    ".......666......",
    "......66.66.....",
]
BUSH_CELS = [
    BUSH,
    [row[::-1] for row in BUSH],
    [row.replace("2aa", "2ca", 1) if i % 3 == 1 else row for i, row in enumerate(BUSH)],
]

# The walking figure of view 1, two cels; '.' is the transparent colour.
FIGURE = [
    ["..666..", "..ccc..", "..ccc..", "...c...", ".44444.", "4.444.4", "4.444.4", "..444..",
     "..1.1..", "..1.1..", "..1.1..", ".11.11."],
    ["..666..", "..ccc..", "..ccc..", "...c...", ".44444.", ".4444.4", "4.444..", "..444..",
     "..1.1..", ".1...1.", ".1...1.", "11...11"],
]


def drawn_cel(rows: list[str], transparent: int) -> bytes:
    """A cel from rows of hexadecimal colours, '.' for the transparent colour: each row is
    (colour, run) bytes without its transparent end, then 00."""
    data = bytearray([len(rows[0]), len(rows), transparent])
    for row in rows:
        colours = [transparent if ch == "." else int(ch, 16) for ch in row]
        while colours and colours[-1] == transparent:
            colours.pop()
        at = 0
        while at < len(colours):
            run = 1
            while at + run < len(colours) and colours[at + run] == colours[at] and run < 15:
                run += 1
            data.append((colours[at] << 4) | run)
            at += run
        data.append(0)
    return bytes(data)


def view_of_loops(loops: list[list[bytes]]) -> bytes:
    """Two header bytes, the loop count, no description, one offset per loop; each loop is a
    cel count and cel offsets (from the loop's start) followed by the cels."""
    header_size = 5 + 2 * len(loops)
    loop_blocks = []
    for cels in loops:
        block = bytearray([len(cels)])
        at = 1 + 2 * len(cels)
        for c in cels:
            block += struct.pack("<H", at)
            at += len(c)
        loop_blocks.append(bytes(block) + b"".join(cels))
    out = bytearray([1, 1, len(loops)]) + struct.pack("<H", 0)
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


def tone_note(voice: int, duration: int, divider: int, attenuation: int) -> bytes:
    """A tone voice's note: duration, the divider's high six bits, the frequency latch of the
    voice's channel with the divider's low four bits, the attenuation latch."""
    return struct.pack("<H", duration) + bytes([
        divider >> 4, 0x80 | (voice << 5) | (divider & 0x0F), 0x90 | (voice << 5) | attenuation])


def noise_note(duration: int, white: bool, rate: int, attenuation: int) -> bytes:
    """A noise note: duration, no data, the noise control (white or periodic, rate 0 to 2 fixed,
    3 following the third tone voice), the attenuation latch of the noise channel."""
    return struct.pack("<H", duration) + bytes([0, 0xE0 | (white << 2) | rate, 0xF0 | attenuation])


def voices_sound(voices: list[bytes]) -> bytes:
    """Four voice offsets, then each voice's notes ending FF FF."""
    out = bytearray()
    at = 8
    for v in voices:
        out += struct.pack("<H", at)
        at += len(v) + 2
    return bytes(out) + b"".join(v + b"\xff\xff" for v in voices)


def chip_tour() -> bytes:
    """Sound 2, which every part of the chip plays in: tones from the lowest divider to one of
    the highest at many levels, rests by attenuation 15 and by divider 0, a long note that fades,
    white and periodic noise at the three fixed rates and at the rate of the third tone voice,
    which meanwhile is silent and changes its divider at tick 121, one tick after a noise note
    starts (ScummVM's mixer, working in blocks of 512 samples, has it take the new divider)."""
    first = [(12, 214, 0), (12, 170, 2), (12, 143, 4), (12, 107, 2), (6, 107, 15), (80, 254, 0),
             (6, 0, 0), (10, 20, 4)]
    second = [(24, 856, 2), (24, 640, 6), (30, 1023, 3), (22, 9, 8), (30, 428, 1)]
    third = [(12, 320, 5), (12, 285, 7), (12, 254, 9), (12, 226, 11), (12, 190, 14),
             (24, 0, 2), (37, 50, 15), (39, 25, 15)]
    noise = [(12, True, 0, 2), (12, True, 1, 4), (12, True, 2, 2), (12, False, 0, 2),
             (12, False, 1, 4), (12, False, 2, 2), (12, True, 0, 15), (36, True, 3, 2),
             (28, False, 3, 2), (12, True, 3, 0)]
    return voices_sound([
        b"".join(tone_note(0, *note) for note in first),
        b"".join(tone_note(1, *note) for note in second),
        b"".join(tone_note(2, *note) for note in third),
        b"".join(noise_note(*note) for note in noise),
    ])


def object_file(names: list[tuple[str, int]]) -> bytes:
    """The inventory objects: the offset of the names (three bytes per object), the most
    animated objects the game uses, then per object the offset of its name (from byte 3) and
    its starting room, then the names ending 00; the whole file encrypted with the message
    key."""
    index_size = 3 * len(names)
    index, text = bytearray(), bytearray()
    for name, room in names:
        index += struct.pack("<H", index_size + len(text)) + bytes([room])
        text += name.encode("ascii") + b"\0"
    return encrypt(struct.pack("<H", index_size) + bytes([16]) + bytes(index) + bytes(text))


def words_file(words: dict[str, int]) -> bytes:
    """The dictionary: 26 big-endian offsets, one per first letter (0 when no word has it),
    then the words in order, each as the count of leading letters it shares with the word
    before it, the rest of its letters XOR 7F with bit 7 set on the last one, and its group
    number (big-endian); a 00 byte ends the file."""
    offsets = [0] * 26
    body = bytearray()
    previous = ""
    for word in sorted(words):
        letter = ord(word[0]) - ord("a")
        if offsets[letter] == 0:
            offsets[letter] = 52 + len(body)
        shared = 0
        while shared < min(len(word), len(previous)) and word[shared] == previous[shared]:
            shared += 1
        rest = bytearray(ord(ch) ^ 0x7F for ch in word[shared:])
        rest[-1] |= 0x80
        body += bytes([shared]) + rest + struct.pack(">H", words[word])
        previous = word
    return b"".join(struct.pack(">H", o) for o in offsets) + bytes(body) + b"\0"


# The sample's logic sources (src/), in the community's logic language: logic 0 as a game maker
# would write it, and the room it calls. respack compiles each to the bytes this script writes
# for it (res/logic.0, res/logic.4); the play test builds the sample from them.
SOURCES = {
    "defines.txt": """\
// The names the sample's logics give the variables, flags and objects they use.

#define cycle_delay     v10   // the interpreter's, in twentieths of a second

#define started         f200  // the scene is set
#define picture_number  v201
#define tune_done       f202  // set when sound 0 ends
#define arrived         f203  // set when the figure reaches the cottage
#define door_told       f204  // the room has shown what is at the door
#define step_time       v220
#define cycle_time      v221

#define figure          o1
#define cottage_room    4     // the logic of the room at the cottage
""",
    "logic.0.txt": """\
// Logic 0 of the sample: it sets the scene on the first cycle, then calls the room on every one.

#include "defines.txt"

if (!isset(started)) {
  set(started);
  cycle_delay = 2;
  step_time = 1;
  cycle_time = 2;

  // The cottage on the meadow, with a bush added to the picture.
  picture_number = 0;
  load.pic(picture_number);
  draw.pic(picture_number);
  discard.pic(picture_number);
  load.view(0);
  add.to.pic(0, 0, 0, 104, 150, 11, 4);  // view, loop, cel, x, y, priority, no control box
  show.pic();

  // The figure walks across the meadow to the cottage.
  load.view(1);
  animate.obj(figure);
  set.view(figure, 1);
  position(figure, 10, 140);
  step.time(figure, step_time);
  cycle.time(figure, cycle_time);
  draw(figure);
  move.obj(figure, 80, 140, 1, arrived);

  load.sound(0);
  sound(0, tune_done);
  display(23, 2, "You stand before a small cottage.");  // the text row below the picture
}

if (arrived) {
  stop.cycling(figure);
}

call(cottage_room);
return();

// Texts the game keeps for later rooms.
#message 2 "The door is locked."
#message 3 "A key lies in the grass. You pick it up."
#message 4 "Nothing happens."
#message 5 "The old woman smiles at you and says: \\"Welcome, traveller.\\""
#message 6 "You can't do that here."
#message 7 "The river is too wide to swim across."
#message 8 "You hear birds singing in the forest."
#message 9 "Your score is now %v3 of 100."
#message 10 "Thank you for playing!"
""",
    "logic.4.txt": """\
// Logic 4 of the sample: the room at the cottage. Logic 0 calls it on every cycle; once the
// figure has reached the door, it tells what the figure finds there, on the text rows above and
// below logic 0's message.

#include "defines.txt"

if (arrived && !isset(door_told)) {
  set(door_told);
  display(22, 1, "The door of the cottage is locked.");
  display(24, 1, "There is nobody at home in the cottage.");
}
return();
""",
}


def entry(vol: int) -> bytes:
    """An input entry: only its VOL number counts, the offset is that of the new record."""
    return bytes([vol << 4, 0, 0])


def main() -> None:
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / "sample"
    rng = random.Random(1987)
    messages = [
        "You stand before a small cottage.",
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
            (0, 0, logic(game_code(), messages)),
            (1, 1, logic(logic_code(rng, 6, 3), messages[1:4])),
            (2, None, None),
            (3, 2, logic(logic_code(rng, 40, 4), messages[4:8])),
            (ROOM, 1, logic(room_code(), ROOM_MESSAGES)),
        ],
        "picture": [
            (0, 0, scene()),
            (1, 1, picture(rng, 12)),
            (2, 2, picture(rng, 70)),
        ],
        "view": [
            (0, 1, view_of_loops([[drawn_cel(rows, 0) for rows in BUSH_CELS]])),
            (1, 2, view_of_loops([[drawn_cel(rows, 0) for rows in FIGURE]])),
        ],
        "sound": [
            (0, 0, sound(rng, 60)),
            (1, 2, sound(rng, 8)),
            (2, 1, chip_tour()),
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

    # Logic 0 and the room in the logic language, which respack compiles to the bytes above.
    (folder / "src").mkdir(parents=True, exist_ok=True)
    for name, text in SOURCES.items():
        (folder / "src" / name).write_text(text)

    (folder / "game").mkdir(parents=True, exist_ok=True)
    objects = [("?", 0), ("key", 1), ("letter", 255), ("lantern", 3)]
    (folder / "game" / "object").write_bytes(object_file(objects))
    words = {"a": 0, "the": 0, "anyword": 1, "look": 2, "open": 3, "door": 4, "get": 5,
             "take": 5, "key": 6, "letter": 7, "lantern": 8, "rol": 9999}
    (folder / "game" / "words.tok").write_bytes(words_file(words))


if __name__ == "__main__":
    main()
