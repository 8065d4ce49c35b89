#!/usr/bin/python3
"""Makes every piece of music and every sound effect of the game and encodes
them to Ogg Vorbis under data/sound/bgm and data/sound/effect.

    /usr/bin/python3 tools/sound/build.py [--jobs N] [--only NAME ...] [--wav DIR]

Reruns give byte-identical files: synthesis is seeded per file and oggenc gets
a fixed stream serial number per file.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave
from multiprocessing import Pool

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import compose  # noqa: E402
import pieces  # noqa: E402
import sfx  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BGM_DIR = os.path.join(ROOT, "data", "sound", "bgm")
SE_DIR = os.path.join(ROOT, "data", "sound", "effect")
MUSIC_QUALITY = "2"
EFFECT_QUALITY = "3"


def write_wav(path, x):
    x = np.asarray(x)
    if x.ndim == 1:
        x = x[:, None]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(compose.SR)
        w.writeframes(pcm.tobytes())


def encode(wav, out, name, quality):
    serial = str(compose.seed_of(name) & 0x7FFFFFFF)
    subprocess.run(["oggenc", "-Q", "-q", quality, "-s", serial, "--discard-comments", "-o", out,
                    wav], check=True)


def make_music(fn, wav_dir):
    piece = fn()
    x, _ = compose.render(piece)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(wav_dir or tmp, piece.name[:-4] + ".wav")
        write_wav(wav, x)
        encode(wav, os.path.join(BGM_DIR, piece.name), piece.name, MUSIC_QUALITY)
    return piece.name, len(x) / compose.SR


def make_effect(entry, wav_dir):
    name, fn, level = entry
    x = sfx.render(name, fn, level)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(wav_dir or tmp, name[:-4] + ".wav")
        write_wav(wav, x)
        encode(wav, os.path.join(SE_DIR, name), name, EFFECT_QUALITY)
    return name, len(x) / compose.SR


def job(arg):
    kind, idx, wav_dir = arg
    if kind == "music":
        return make_music(pieces.ALL[idx], wav_dir)
    return make_effect(sfx.EFFECTS[idx], wav_dir)


def _file_of(j):
    return j[3] if j[0] == "effect" else pieces.FILE_NAMES.get(j[3], "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--only", nargs="*", help="function or file names to make")
    ap.add_argument("--wav", help="also keep the WAV files in this folder")
    a = ap.parse_args()
    os.makedirs(BGM_DIR, exist_ok=True)
    os.makedirs(SE_DIR, exist_ok=True)
    if a.wav:
        os.makedirs(a.wav, exist_ok=True)
    jobs = []
    for i, fn in enumerate(pieces.ALL):
        jobs.append(("music", i, a.wav, fn.__name__))
    for i, (name, _, _) in enumerate(sfx.EFFECTS):
        jobs.append(("effect", i, a.wav, name))
    if a.only:
        jobs = [j for j in jobs if any(o in j[3] or o in _file_of(j) for o in a.only)]
    # the long pieces first, so the pool ends together
    jobs.sort(key=lambda j: j[0] != "music")
    with Pool(a.jobs) as pool:
        for name, secs in pool.imap_unordered(job, [j[:3] for j in jobs]):
            print("%-28s %7.2f s" % (name, secs), flush=True)


if __name__ == "__main__":
    main()
