#!/usr/bin/python3
"""Checks the game's music and sounds as decoded from the committed Ogg files:
every file is there with its exact name, a looped piece is longer than its loop
start, and its seam (end -> loop start) is as smooth as the music around it.

    /usr/bin/python3 tools/sound/check.py

Seam figures, per looped piece:
  jump   |x[loop] - (2 x[end-1] - x[end-2])|: the error of continuing the end
         straight on into the loop start, as a percentile of the same figure
         over every sample of the loop (50 = typical, 100 = the worst in it);
  hf%    high-frequency energy of the 16 samples across the seam as a
         percentile of that of every 16-sample window of the loop (a click
         would be at 100: rougher than anything inside the loop);
  spec   log-spectrum distance of the 2048 samples before the end and after the
         loop start, over the median of that distance between neighbouring
         windows inside the loop (a loop that starts on a new chord or a drum
         stroke is above 1, as any bar line inside it is);
  tail   level of the last half second over the loop's level (no fade-out).
Exit status 1 when a file is missing, too short, or a seam is rough.
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BGM = os.path.join(ROOT, "data", "sound", "bgm")
SE = os.path.join(ROOT, "data", "sound", "effect")

# (file, loop start sample or None); pieces without a loop start that music
# calls play looped are checked as loops from sample 0
MUSIC = [
    ("k_purisisu.ogg", 0), ("k_iberia_+4792752.ogg", 4792752), ("k_jaruban_+3082714.ogg", 3082714),
    ("k_buritisu.ogg", 0), ("k_mainTheme.ogg", 0), ("k_hensei_+1217627.ogg", 1217627),
    ("k_settei_+384873.ogg", 384873), ("k_win.ogg", None), ("k_hikiwake_2.ogg", None),
    ("k_gameOver_2.ogg", None), ("k_roll_+90955.ogg", 90955), ("k_roll_jan.ogg", None),
    ("k_rengou_+395664.ogg", 395664), ("result_2b_lp+507670.ogg", 507670),
    ("k_loading_+2490353.ogg", 2490353), ("k_event_silent+113806.ogg", 113806),
    ("k_event_dark.ogg", 0), ("k_staffRoll_+1411200.ogg", 1411200), ("k_densetu.ogg", 0),
    ("k_kaidan_+391999.ogg", 391999), ("k_interval_+395664.ogg", 395664),
]
EFFECTS = [
    "se_magic_3.ogg", "miss_04a_50+6.ogg", "se_magic_4.ogg", "se_perc_05_50-3.ogg",
    "se_perc_01_50-6.ogg", "se_perc_04_50+3.ogg", "bom_1.ogg", "bom_4.ogg", "bom_8.ogg",
    "se_thunder_02_100+3.ogg", "se_magic_2.ogg", "baria_01_100+3.ogg", "se_magic_1_100+3.ogg",
]
JINGLE_MAX_SECONDS = 9.0


def decode(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "x.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav) as w:
            ch, rate, n = w.getnchannels(), w.getframerate(), w.getnframes()
            x = np.frombuffer(w.readframes(n), "<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch).mean(1), rate


def seam(x, s):
    """Figures of the seam from the end of x back to sample s."""
    loop = x[s:]
    # continuing straight on
    d2 = np.abs(loop[2:] - 2 * loop[1:-1] + loop[:-2])
    jump = abs(x[s] - (2 * x[-1] - x[-2]))
    jump_pct = 100.0 * (d2 < jump).mean()
    # high-frequency energy of the 16 samples across the seam, as a percentile
    # of that of every 16-sample window of the loop
    wrapped = np.concatenate([x[-8:], loop[:8]])
    at_seam = np.mean(np.diff(wrapped, 2) ** 2)
    d2 = np.diff(loop, 2) ** 2
    windows = np.convolve(d2, np.ones(14) / 14, "valid")[::7]
    click = 100.0 * (windows < at_seam).mean()
    # spectral continuity
    win = np.hanning(2048)

    def spec(seg):
        return np.log10(np.abs(np.fft.rfft(seg * win)) + 1e-6)

    d_seam = np.sqrt(np.mean((spec(x[-2048:]) - spec(loop[:2048])) ** 2))
    ds = []
    for i in range(0, len(loop) - 4096, 4096):
        ds.append(np.sqrt(np.mean((spec(loop[i:i + 2048]) - spec(loop[i + 2048:i + 4096])) ** 2)))
    spec_ratio = d_seam / max(np.median(ds), 1e-9)
    rms = lambda v: np.sqrt(np.mean(v ** 2)) + 1e-12  # noqa: E731
    tail_db = 20 * np.log10(rms(x[-22050:]) / rms(loop))
    return jump_pct, click, spec_ratio, tail_db


def read_sound(folder, name, bad):
    """(file size, samples, rate) of one committed sound; None, noted in `bad`,
    when it is missing."""
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        bad.append(name + ": missing")
        print("%-28s MISSING" % name)
        return None
    x, rate = decode(path)
    return os.path.getsize(path), x, rate


def main():
    bad = []
    total = 0
    print("%-28s %8s %9s %9s %6s %6s %6s %6s %7s" % (
        "music", "KiB", "seconds", "loop s", "jump%", "hf%", "spec", "tail", ""))
    for name, s in MUSIC:
        found = read_sound(BGM, name, bad)
        if found is None:
            continue
        size, x, rate = found
        total += size
        secs = len(x) / rate
        if s is None:
            ok = secs <= JINGLE_MAX_SECONDS
            print("%-28s %8.0f %9.2f %9s %6s %6s %6s %6s %7s" % (
                name, size / 1024, secs, "jingle", "", "", "", "", "ok" if ok else "LONG"))
            if not ok:
                bad.append(name + ": jingle too long")
            continue
        if len(x) <= s + rate:
            bad.append(name + ": not longer than its loop start")
            print("%-28s SHORT (%d samples, loop start %d)" % (name, len(x), s))
            continue
        jp, click, sp, tail = seam(x, s)
        ok = click < 99.0 and sp < 4.0 and tail > -12.0
        if not ok:
            bad.append(name + ": rough seam")
        print("%-28s %8.0f %9.2f %9.2f %6.1f %6.1f %6.2f %6.1f %7s" % (
            name, size / 1024, secs, s / rate, jp, click, sp, tail, "ok" if ok else "ROUGH"))
    print()
    for name in EFFECTS:
        found = read_sound(SE, name, bad)
        if found is None:
            continue
        size, x, rate = found
        total += size
        print("%-28s %8.1f %9.2f" % (name, size / 1024, len(x) / rate))
    print("\ntotal %.2f MiB in %d files" % (total / 2 ** 20, len(MUSIC) + len(EFFECTS)))
    extra = sorted(set(os.listdir(BGM) if os.path.isdir(BGM) else []) - {m for m, _ in MUSIC})
    extra += sorted(set(os.listdir(SE) if os.path.isdir(SE) else []) - set(EFFECTS))
    if extra:
        print("files no one plays: " + ", ".join(extra))
    for b in bad:
        print("FAIL " + b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
