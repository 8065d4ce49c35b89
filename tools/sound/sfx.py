"""The game's 13 sound effects, each synthesised from noise and tones."""

import numpy as np

import synth
from synth import SR, TWO_PI, band, noise, secs, spectral_filter


def _t(n):
    return np.arange(n) / SR


def _banded_noise(n, rng, bands):
    """bands: (lo, hi, gain, decay per second, attack seconds)."""
    t = _t(n)
    out = np.zeros(n)
    for lo, hi, g, dec, att in bands:
        env = np.exp(-t * dec) * np.minimum(1.0, t / max(att, 1e-4))
        out += g * spectral_filter(noise(n, rng), band(lo, hi, 2)) * env
    return out


def _thump(n, f0, f1, drop, dec):
    t = _t(n)
    f = f1 + (f0 - f1) * np.exp(-t * drop)
    return np.sin(TWO_PI * np.cumsum(f) / SR) * np.exp(-t * dec)


def _crackle(n, rng, density, dec, lo=2000, hi=9000):
    t = _t(n)
    imp = np.zeros(n)
    count = int(density * n / SR)
    pos = rng.randint(0, n, count)
    imp[pos] = rng.uniform(-1, 1, count) * np.exp(-t[pos] * dec)
    return spectral_filter(imp, band(lo, hi, 2))


def explosion(rng, size):
    """size 1 small, 2 medium, 3 large."""
    n = secs(0.5 + 0.45 * size)
    x = _banded_noise(n, rng, [
        (40, 200, 1.0, 3.5 / size, 0.004), (200, 900, 0.8, 5.0 / size, 0.002),
        (900, 3000, 0.55, 9.0 / size, 0.001), (3000, 9000, 0.35, 18.0 / size, 0.0005)])
    x += 0.9 * _thump(n, 90 + 20 * size, 42, 12, 7.0 / size)
    x += 0.3 * size * _crackle(n, rng, 60 * size, 4.0)
    return x


def bombard_shell(rng):
    """A mortar shell leaving the tube and whistling away."""
    n = secs(1.3)
    t = _t(n)
    thud = 0.9 * _thump(n, 130, 55, 25, 12) + _banded_noise(n, rng, [(100, 900, 0.8, 14, 0.002)])
    f = 1900 - 900 * t / t[-1]
    whistle = np.sin(TWO_PI * np.cumsum(f) / SR) * np.clip((t - 0.12) / 0.3, 0, 1) * np.exp(-t * 2.2)
    air = _banded_noise(n, rng, [(1500, 6000, 0.35, 3.0, 0.2)])
    return thud + 0.25 * whistle + air * np.clip((t - 0.05) / 0.2, 0, 1)


def typing_tick(rng):
    n = secs(0.03)
    t = _t(n)
    x = np.sin(TWO_PI * 2300 * t) * np.exp(-t * 260) + 0.4 * spectral_filter(
        noise(n, rng), band(3000, 9000)) * np.exp(-t * 400)
    return x


def mine(rng):
    """A buried charge: a sharp crack, a thump and falling earth."""
    n = secs(1.8)
    t = _t(n)
    crack = _banded_noise(n, rng, [(1500, 8000, 1.2, 60, 0.0003)])
    boom = explosion(rng, 2)
    boom = np.pad(boom, (0, max(0, n - len(boom))))[:n]
    debris = _crackle(n, rng, 120, 2.5, 800, 5000) * np.clip((t - 0.15) / 0.2, 0, 1) * 1.6
    return crack + boom + debris


def decide(rng):
    """An accepted command: a bright two-note wooden tock, rising."""
    n = secs(0.16)
    t = _t(n)
    x = np.zeros(n)
    for start, f in ((0.0, 1320.0), (0.045, 1760.0)):
        tt = np.clip(t - start, 0, None)
        on = t >= start
        x += on * (np.sin(TWO_PI * f * tt) + 0.3 * np.sin(TWO_PI * 2.76 * f * tt)) * np.exp(-tt * 45)
    return x


def refuse(rng):
    """A refused command: a dull, low, falling double knock."""
    n = secs(0.24)
    t = _t(n)
    x = np.zeros(n)
    for start, f in ((0.0, 330.0), (0.09, 247.0)):
        tt = np.clip(t - start, 0, None)
        on = t >= start
        tone = np.sign(np.sin(TWO_PI * f * tt)) * 0.3 + np.sin(TWO_PI * f * tt)
        x += on * tone * np.exp(-tt * 35)
    return spectral_filter(x, band(None, 2500, 2))


def hover(rng):
    """The pointer reaching a new element: a tiny soft tick."""
    n = secs(0.05)
    t = _t(n)
    return np.sin(TWO_PI * 2640 * t) * np.exp(-t * 110) * 0.6


def thunder(rng):
    """A lightning strike: a crackling snap, then rolling thunder."""
    n = secs(2.6)
    t = _t(n)
    snap = _crackle(n, rng, 2500, 30, 1500, 12000) * 2.5 + _banded_noise(
        n, rng, [(2000, 10000, 0.8, 25, 0.0005)])
    rumble = _banded_noise(n, rng, [(30, 180, 1.6, 1.6, 0.08), (180, 600, 0.7, 2.5, 0.05)])
    # the rolls of thunder: slow swells on the rumble
    swell = 0.6 + 0.4 * np.sin(TWO_PI * 2.3 * t) ** 2
    return snap + rumble * swell


def magic_cast(rng):
    """A spell taking shape: a swelling whoosh with a shimmering rising chord."""
    n = secs(1.3)
    t = _t(n)
    env = np.sin(np.pi * np.clip(t / 1.25, 0, 1)) ** 1.5
    whoosh = _banded_noise(n, rng, [(600, 4000, 1.0, 0.0, 0.001)]) * env * 0.5
    sh = np.zeros(n)
    for f0 in (523.0, 784.0, 1046.0, 1568.0):
        f = f0 * (1 + 0.5 * t / t[-1])
        sh += np.sin(TWO_PI * np.cumsum(f) / SR) * (1 + 0.5 * np.sin(TWO_PI * 9 * t))
    return whoosh + 0.25 * sh * env


def barrier(rng):
    """A shot stopped by armour or a ward: a ringing metallic clang."""
    n = secs(1.0)
    t = _t(n)
    x = np.zeros(n)
    for ratio, amp, dec in ((1.0, 1.0, 5.0), (2.32, 0.7, 7.0), (3.71, 0.5, 9.0), (5.16, 0.35, 12.0),
                            (6.94, 0.2, 16.0)):
        x += amp * np.sin(TWO_PI * 520 * ratio * t + rng.uniform(0, 6)) * np.exp(-t * dec)
    x *= 1 + 0.3 * np.sin(TWO_PI * 7 * t)
    hit = _banded_noise(n, rng, [(1500, 9000, 1.0, 70, 0.0003)])
    return 0.6 * x + hit


def destroyed(rng):
    """A unit destroyed: a heavy blast that dissolves in a falling shimmer."""
    n = secs(2.2)
    t = _t(n)
    boom = explosion(rng, 3)
    boom = np.pad(boom, (0, max(0, n - len(boom))))[:n]
    f = 900 * np.exp(-t * 1.6) + 120
    fall = np.sin(TWO_PI * np.cumsum(f) / SR) * np.clip((t - 0.05) / 0.1, 0, 1) * np.exp(-t * 1.8)
    return boom + 0.3 * fall


EFFECTS = [
    ("se_magic_3.ogg", bombard_shell, 0.85),
    ("miss_04a_50+6.ogg", typing_tick, 0.35),
    ("se_magic_4.ogg", mine, 0.95),
    ("se_perc_05_50-3.ogg", decide, 0.6),
    ("se_perc_01_50-6.ogg", refuse, 0.6),
    ("se_perc_04_50+3.ogg", hover, 0.35),
    ("bom_1.ogg", lambda r: explosion(r, 1), 0.8),
    ("bom_4.ogg", lambda r: explosion(r, 2), 0.9),
    ("bom_8.ogg", lambda r: explosion(r, 3), 0.95),
    ("se_thunder_02_100+3.ogg", thunder, 0.95),
    ("se_magic_2.ogg", magic_cast, 0.75),
    ("baria_01_100+3.ogg", barrier, 0.8),
    ("se_magic_1_100+3.ogg", destroyed, 0.95),
]


def render(name, fn, level):
    import compose
    x = fn(np.random.RandomState(compose.seed_of(name)))
    x = synth.fade_edges(x, 8, min(256, len(x) // 4))
    x = x / np.abs(x).max() * level
    return x
