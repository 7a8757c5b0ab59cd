#!/usr/bin/python3
"""Draws the brand picture, VeyraBlob.png: a soft metaball blob in the brand
gradient (gold, lilac, violet from top-left to bottom-right) with a gentle
highlight, on a transparent square. Regenerate with
    /usr/bin/python3 resources/brand/make-blob.py
(needs python3-pil and python3-numpy)."""
import os
import numpy as np
from PIL import Image

SIZE = 512
SS = 3  # supersampling for smooth edges
n = SIZE * SS
y, x = np.mgrid[0:n, 0:n].astype(np.float64) / n

# Metaballs: (cx, cy, radius)
balls = [(0.46, 0.52, 0.21), (0.66, 0.34, 0.13), (0.30, 0.70, 0.12), (0.68, 0.68, 0.11), (0.32, 0.30, 0.11)]
# Sample the field a little zoomed in, so the blob fills most of the square.
u = 0.5 + (x - 0.5) * 0.8
v = 0.5 + (y - 0.5) * 0.8
field = np.zeros_like(x)
for cx, cy, r in balls:
    field += r * r / ((u - cx) ** 2 + (v - cy) ** 2 + 1e-6)
inside = np.clip((field - 1.0) * 40.0, 0.0, 1.0)

gold = np.array([242, 178, 78], dtype=np.float64)
lilac = np.array([199, 125, 255], dtype=np.float64)
violet = np.array([139, 92, 246], dtype=np.float64)
t = np.clip((x + y) / 2.0, 0, 1)[..., None]
first = gold + (lilac - gold) * np.clip(t * 2, 0, 1)
colour = np.where(t < 0.5, first, lilac + (violet - lilac) * np.clip(t * 2 - 1, 0, 1))

# Highlight towards the top-left, shade towards the bottom-right.
light = np.exp(-(((x - 0.38) ** 2 + (y - 0.32) ** 2) / 0.02))[..., None]
shade = np.clip((x + y - 1.0) * 0.35, 0, 0.25)[..., None]
colour = colour + (255 - colour) * light * 0.30
colour = colour * (1 - shade)

rgba = np.concatenate([colour, (inside * 255)[..., None]], axis=2).clip(0, 255).astype(np.uint8)
image = Image.fromarray(rgba, "RGBA").resize((SIZE, SIZE), Image.LANCZOS)
image.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "VeyraBlob.png"), optimize=True)
