#!/usr/bin/env python3
"""The play tests' picture comparison finds a differing pixel, and only a real one; the viewer
logic draws and shows the picture it is given."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
# No bytecode caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))
import viewer  # noqa: E402


def ppm(pixels: list[tuple[int, int, int]]) -> bytes:
    header = f"P6\n{viewer.WIDTH} {viewer.HEIGHT}\n255\n".encode()
    return header + b"".join(bytes(p) for p in pixels)


class CompareTest(unittest.TestCase):
    def run_compare(self, screen: bytes, render: bytes) -> tuple[int, str]:
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "screen.ppm").write_bytes(screen)
            Path(folder, "render.ppm").write_bytes(render)
            done = subprocess.run([sys.executable, str(HERE / "viewer.py"), "compare",
                                   str(Path(folder, "screen.ppm")),
                                   str(Path(folder, "render.ppm"))],
                                  capture_output=True, text=True, check=False)
            return done.returncode, done.stdout

    def test_levels_a_step_off_are_the_same_colour(self):
        render = [viewer.EGA[9]] * (viewer.WIDTH * viewer.HEIGHT)
        screen = [(0x54, 0x54, 0xFC)] * (viewer.WIDTH * viewer.HEIGHT)  # 6-bit levels, scaled
        self.assertEqual(self.run_compare(ppm(screen), ppm(render)), (0, "same\n"))

    def test_one_other_pixel_is_found_where_it_is(self):
        render = [viewer.EGA[15]] * (viewer.WIDTH * viewer.HEIGHT)
        screen = list(render)
        # AGI x 10 is x 20 and 21 of the image: one pixel.
        screen[5 * viewer.WIDTH + 20] = screen[5 * viewer.WIDTH + 21] = viewer.EGA[4]
        status, text = self.run_compare(ppm(screen), ppm(render))
        self.assertEqual(status, 1)
        self.assertEqual(text, "1 pixel differs; the first at x 10, y 5 (AGI pixels): "
                               "ScummVM shows colour 4, the render has 15\n")

    def test_pixels_are_counted_as_the_interpreter_has_them(self):
        render = [viewer.EGA[15]] * (viewer.WIDTH * viewer.HEIGHT)
        screen = list(render)
        for x in (0, 1, 2, 319):  # AGI x 0, 1 and 159
            screen[167 * viewer.WIDTH + x] = viewer.EGA[0]
        status, text = self.run_compare(ppm(screen), ppm(render))
        self.assertEqual(status, 1)
        self.assertTrue(text.startswith("3 pixels differ; the first at x 0, y 167 "), text)

    def test_an_image_of_another_size_is_an_error(self):
        small = b"P6\n2 2\n255\n" + bytes(12)
        render = ppm([viewer.EGA[0]] * (viewer.WIDTH * viewer.HEIGHT))
        status, text = self.run_compare(small, render)
        self.assertEqual(status, 2)
        self.assertIn("2 x 2, not 320 x 168", text)


class ViewerLogicTest(unittest.TestCase):
    def test_draws_and_shows_the_picture_once(self):
        code_length = int.from_bytes(viewer.viewer_logic(7)[:2], "little")
        code = viewer.viewer_logic(7)[2:2 + code_length]
        # if (!isset(200)) { set(200); assignn(201, 7); load.pic; draw.pic; discard.pic;
        # show.pic } return
        body = bytes([0x0C, 200, 0x03, 201, 7, 0x18, 201, 0x19, 201, 0x1B, 201, 0x1A])
        self.assertEqual(code, bytes([0xFF, 0xFD, 0x07, 200, 0xFF, len(body), 0]) + body +
                         b"\x00")


class SoundPlayerLogicTest(unittest.TestCase):
    def test_plays_each_sound_in_turn_then_quits(self):
        data = viewer.sound_player_logic([3, 0, 7])
        code = data[2:2 + int.from_bytes(data[:2], "little")]
        # if (!isset(200)) { set(200); set(9); load.sound(3); sound(3, 201) }
        start = bytes([0x0C, 200, 0x0C, 9, 0x62, 3, 0x63, 3, 201])
        # if (isset(201)) { reset(201); load.sound(0); sound(0, 202) }, and on for sound 7
        second = bytes([0x0D, 201, 0x62, 0, 0x63, 0, 202])
        third = bytes([0x0D, 202, 0x62, 7, 0x63, 7, 203])
        self.assertEqual(code, bytes([0xFF, 0xFD, 0x07, 200, 0xFF, len(start), 0]) + start +
                         bytes([0xFF, 0x07, 201, 0xFF, len(second), 0]) + second +
                         bytes([0xFF, 0x07, 202, 0xFF, len(third), 0]) + third +
                         bytes([0xFF, 0x07, 203, 0xFF, 2, 0, 0x86, 1]) + b"\x00")
        # No messages.
        self.assertEqual(data[2 + len(code):], bytes([0, 2, 0]))


if __name__ == "__main__":
    unittest.main()
