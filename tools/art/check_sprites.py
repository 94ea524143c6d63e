#!/usr/bin/env python3
"""Rasterise sprites with the same SVG loader the game uses (SDL2_image) and write PNGs.

Usage: check_sprites.py OUT_DIR [SIZE] [SVG ...]
Each SVG is rendered so that its longer side is SIZE pixels (default 128). The point is to see
what nanosvg (inside SDL2_image) makes of a file, not what a browser would.
"""
import ctypes
import ctypes.util
import os
import re
import struct
import sys
import zlib

ABGR8888 = 0x16762004  # bytes R, G, B, A in memory on little-endian machines


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


def load_libs():
    sdl = ctypes.CDLL(ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0")
    img = ctypes.CDLL(ctypes.util.find_library("SDL2_image-2.0") or "libSDL2_image-2.0.so.0")
    sdl.SDL_RWFromFile.restype = ctypes.c_void_p
    sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(Surface)
    sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32]
    sdl.SDL_FreeSurface.argtypes = [ctypes.c_void_p]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    img.IMG_LoadSizedSVG_RW.restype = ctypes.c_void_p
    img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    return sdl, img


def write_png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def view_size(svg_path):
    head = open(svg_path, encoding="utf-8").read(400)
    m = re.search(r'viewBox="([-\d. ]+)"', head)
    _, _, w, h = (float(v) for v in m.group(1).split())
    return w, h


def main():
    out, size = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 128
    files = sys.argv[3:]
    sdl, img = load_libs()
    os.makedirs(out, exist_ok=True)
    bad = 0
    for path in files:
        vw, vh = view_size(path)
        k = size / max(vw, vh)
        w, h = max(1, round(vw * k)), max(1, round(vh * k))
        rw = sdl.SDL_RWFromFile(path.encode(), b"rb")
        s = img.IMG_LoadSizedSVG_RW(rw, w, h)
        if not s:
            print("FAILED", path, sdl.SDL_GetError().decode())
            bad += 1
            continue
        c = sdl.SDL_ConvertSurfaceFormat(s, ABGR8888, 0)
        sdl.SDL_FreeSurface(s)
        surf = c.contents
        buf = ctypes.string_at(surf.pixels, surf.pitch * surf.h)
        rows = [buf[y * surf.pitch: y * surf.pitch + surf.w * 4] for y in range(surf.h)]
        name = os.path.splitext(os.path.basename(path))[0]
        write_png(os.path.join(out, name + ".png"), surf.w, surf.h, rows)
        sdl.SDL_FreeSurface(c)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
