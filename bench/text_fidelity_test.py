#!/usr/bin/python3
"""The measuring harness's own arithmetic, without a browser:
   /usr/bin/python3 bench/text_fidelity_test.py
(bench/text_fidelity.py --self-test checks the whole chain with Chromium)."""

import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import text_fidelity as tf  # noqa: E402


class PictureDarkness(unittest.TestCase):
    """The picture's side of the comparison: laid over white, upright, grey,
    averaged over whole grid squares."""

    def test_grids(self):
        half = Image.new("RGB", (80, 40), "white")
        half.paste((0, 0, 0), (0, 0, 40, 40))
        clear_black = Image.new("RGBA", (80, 40), (0, 0, 0, 0))
        half_clear = Image.new("RGBA", (80, 40), (0, 0, 0, 128))
        # Exif orientation 6 (turn right): stored 40 x 80 with its top half
        # black, the picture is 80 x 40 with its right half black.
        turned = Image.new("RGB", (40, 80), "white")
        turned.paste((0, 0, 0), (0, 0, 40, 40))
        exif = Image.Exif()
        exif[0x0112] = 6
        cases = [
            # name, picture, save options, darkness of the left and right halves
            ("half.png", half, {}, 1.0, 0.0),
            ("clear.png", clear_black, {}, 0.0, 0.0),
            ("half-clear.png", half_clear, {}, 127 / 255, 127 / 255),
            ("turned.jpg", turned, {"exif": exif, "quality": 100}, 0.0, 1.0),
        ]
        with tempfile.TemporaryDirectory() as work:
            for name, image, options, left, right in cases:
                with self.subTest(name):
                    path = os.path.join(work, name)
                    image.save(path, **options)
                    grey = tf.picture_rgb(path).convert("L")
                    self.assertEqual(grey.size, (80, 40))
                    grid = tf.darkness_grid(grey, tf.grid_rows(*grey.size))
                    self.assertEqual(grid.shape, (20, tf.GRID_COLUMNS))
                    np.testing.assert_allclose(grid[:, :20], left, atol=0.02)
                    np.testing.assert_allclose(grid[:, 20:], right, atol=0.02)

    def test_squares_average_what_they_cover(self):
        # 3 columns of the 40 in each 3-pixel square: a black column of one
        # pixel in each square gives a third
        stripes = Image.new("L", (120, 3), 255)
        for x in range(0, 120, 3):
            stripes.paste(0, (x, 0, x + 1, 3))
        grid = tf.darkness_grid(stripes, 1)
        np.testing.assert_allclose(grid, 1 / 3, atol=1e-6)


class Figures(unittest.TestCase):
    def test_pearson(self):
        a = np.array([[0.0, 0.2], [0.5, 1.0]])
        self.assertAlmostEqual(tf.pearson(a, a), 1.0)
        self.assertAlmostEqual(tf.pearson(a, 1 - a), -1.0)
        self.assertAlmostEqual(tf.pearson(a, 0.5 * a + 0.1), 1.0)
        self.assertTrue(math.isnan(tf.pearson(a, np.full_like(a, 0.3))))

    def test_named_font(self):
        cases = [
            (["--font", "DejaVu Sans", "--columns", "80"], "DejaVu Sans"),
            (["--columns", "80", "--font=Noto Sans"], "Noto Sans"),
            (["--columns", "80", "--dither"], None),
            (["--font"], None),
        ]
        for options, font in cases:
            with self.subTest(options):
                self.assertEqual(tf.named_font(options), font)

    def test_length_ratio_counts_pictures_both_made(self):
        row, base = tf.Row("a", "a"), tf.Row("b", "b")
        row.cells = {"x": {"length": 10}, "y": {"length": 30}, "z": {"error": "exit 1"}}
        base.cells = {"x": {"length": 40}, "y": {"length": 60}, "z": {"length": 1000}}
        self.assertAlmostEqual(row.length_ratio(base, ["x", "y", "z"]), 0.4)


if __name__ == "__main__":
    unittest.main()
