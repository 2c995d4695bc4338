"""PNG encoding with the standard library only (zlib), shared by the UI image script and the
texture code of the Blender scripts.

The bytes depend only on the pixels: no time, gamma or text chunks are written, every row uses
the same filter and zlib runs at a fixed level, so the same pixels always give the same file.
"""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, channels, rows):
    """Encodes 8-bit pixels. channels: 3 (RGB) or 4 (RGBA). rows: `height` byte strings of
    width * channels bytes each, top row first."""
    if channels not in (3, 4):
        raise ValueError("channels must be 3 or 4, not %r" % channels)
    if len(rows) != height:
        raise ValueError("expected %d rows, got %d" % (height, len(rows)))
    stride = width * channels
    raw = bytearray()
    prev = bytes(stride)
    for i, row in enumerate(rows):
        row = bytes(row)
        if len(row) != stride:
            raise ValueError("row %d has %d bytes, expected %d" % (i, len(row), stride))
        # Filter 2 ("up") on every row: cheap, deterministic, and it compresses the smooth
        # gradients of the UI images and the textures well.
        raw.append(2)
        raw.extend(bytes((a - b) & 0xFF for a, b in zip(row, prev)))
        prev = row
    color_type = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def encode_array(pixels):
    """Encodes a numpy uint8 array of shape (height, width, 3 or 4), top row first. The row
    filter runs in numpy, so large textures encode quickly."""
    import numpy as np
    h, w, c = pixels.shape
    if c not in (3, 4):
        raise ValueError("channels must be 3 or 4, not %r" % c)
    px = np.ascontiguousarray(pixels, dtype=np.uint8).reshape(h, w * c)
    prev = np.vstack([np.zeros((1, w * c), np.uint8), px[:-1]])
    filtered = (px.astype(np.int16) - prev.astype(np.int16)) & 0xFF
    raw = np.hstack([np.full((h, 1), 2, np.uint8), filtered.astype(np.uint8)]).tobytes()
    color_type = 2 if c == 3 else 6
    header = struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))
