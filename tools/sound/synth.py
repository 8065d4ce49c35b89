"""Instruments, drums, filters and reverb for the game's music and sounds.

Everything is plain numpy and deterministic: noise comes only from the
RandomState passed in, so a rerun gives the same samples.
"""

import numpy as np

SR = 44100
TWO_PI = 2.0 * np.pi


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def secs(n):
    return int(round(n * SR))


# --- envelopes and filters ---------------------------------------------------


def adsr(n_gate, a, d, s, r, n_total=None):
    """Gate of n_gate samples, then an exponential-ish release of r seconds."""
    na, nd, nr = max(1, secs(a)), max(1, secs(d)), max(1, secs(r))
    if n_total is None:
        n_total = n_gate + nr
    e = np.empty(n_total)
    t = np.arange(n_total)
    e[:] = s
    e[t < na] = t[t < na] / na
    m = (t >= na) & (t < na + nd)
    e[m] = 1.0 - (1.0 - s) * (t[m] - na) / nd
    # level at gate end, then release
    g = min(n_gate, n_total)
    lvl = e[g - 1] if g > 0 else 0.0
    rel = np.arange(n_total - g)
    e[g:] = lvl * np.clip(1.0 - rel / nr, 0.0, 1.0) ** 2
    return e


def spectral_filter(x, shape):
    """Filter x by a magnitude response given as a function of frequency (Hz)."""
    n = len(x)
    if n < 2:
        return x
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    return np.fft.irfft(spec * shape(f), n)


def band(lo, hi, slope=2.0):
    """Smooth band-pass magnitude response."""

    def shape(f):
        f = np.maximum(f, 1.0)
        g = np.ones_like(f)
        if lo:
            g /= 1.0 + (lo / f) ** slope
        if hi:
            g /= 1.0 + (f / hi) ** slope
        return g

    return shape


def noise(n, rng):
    return rng.uniform(-1.0, 1.0, n)


def fade_edges(x, n_in=32, n_out=64):
    x = x.copy()
    n_in = min(n_in, len(x))
    n_out = min(n_out, len(x))
    if n_in:
        x[:n_in] *= np.linspace(0, 1, n_in)
    if n_out:
        x[-n_out:] *= np.linspace(1, 0, n_out)
    return x


# --- additive core -------------------------------------------------------------


def phase_of(freq, n, vib_rate=0.0, vib_depth=0.0, vib_delay=0.0, start_phase=0.0):
    t = np.arange(n) / SR
    if vib_depth > 0.0:
        ramp = np.clip((t - vib_delay) / 0.4, 0.0, 1.0)
        f = freq * (1.0 + vib_depth * ramp * np.sin(TWO_PI * vib_rate * t))
        return start_phase + TWO_PI * np.cumsum(f) / SR
    return start_phase + TWO_PI * freq * t


def harmonics(phase, freq, amps):
    """Sum of sin(k * phase) * amps[k-1], dropping partials above Nyquist."""
    out = np.zeros(len(phase))
    limit = 0.45 * SR
    for k, a in enumerate(amps, start=1):
        if k * freq > limit:
            break
        if np.isscalar(a) and a == 0.0:
            continue
        out += a * np.sin(k * phase)
    return out


# --- pitched instruments ---------------------------------------------------
# Each takes (freq, n_gate, rng) and returns a mono buffer (gate + release).


def inst_strings(freq, n, rng, bright=1.0, attack=0.12, release=0.45):
    nr = secs(release)
    total = n + nr
    out = np.zeros(total)
    amps = [(1.0 / k) ** (1.25 / bright) for k in range(1, 28)]
    for det in (-0.0035, 0.0, 0.0035):
        ph = phase_of(freq * (1 + det), total, 5.2 + det * 200, 0.0035, 0.25,
                      rng.uniform(0, TWO_PI))
        out += harmonics(ph, freq, amps)
    return out * adsr(n, attack, 0.2, 0.85, release, total) / 3.0


def inst_pad(freq, n, rng):
    nr = secs(0.9)
    total = n + nr
    out = np.zeros(total)
    amps = [(1.0 / k) ** 1.8 for k in range(1, 14)]
    for det in (-0.005, 0.0, 0.005):
        ph = phase_of(freq * (1 + det), total, start_phase=rng.uniform(0, TWO_PI))
        out += harmonics(ph, freq, amps)
    return out * adsr(n, 0.5, 0.3, 0.9, 0.9, total) / 3.0


def inst_choir(freq, n, rng, vowel="a"):
    nr = secs(0.6)
    total = n + nr
    formants = {"a": (750, 1150, 2600), "o": (450, 800, 2700), "u": (330, 700, 2500)}[vowel]
    out = np.zeros(total)
    ks = np.arange(1, 40)
    fk = ks * freq
    w = np.zeros(len(ks))
    for i, (fc, bw) in enumerate(zip(formants, (110, 130, 180))):
        w += (1.0, 0.55, 0.25)[i] / (1.0 + ((fk - fc) / bw) ** 2)
    w = w * (1.0 / ks) ** 0.3 + 0.02 / ks
    for det in (-0.004, 0.0, 0.004, 0.007):
        ph = phase_of(freq * (1 + det), total, 5.0 + 40 * det, 0.005, 0.15,
                      rng.uniform(0, TWO_PI))
        out += harmonics(ph, freq, list(w))
    return out * adsr(n, 0.25, 0.2, 0.9, 0.6, total) / 4.0


def inst_brass(freq, n, rng, release=0.18):
    nr = secs(release)
    total = n + nr
    env = adsr(n, 0.05, 0.15, 0.78, release, total)
    ph = phase_of(freq, total, 5.0, 0.003, 0.3, rng.uniform(0, TWO_PI))
    out = np.zeros(total)
    # brighter as it swells: higher partials follow the envelope more steeply
    for k in range(1, 22):
        if k * freq > 0.45 * SR:
            break
        out += (1.0 / k) * env ** (1.0 + 0.35 * (k - 1)) * np.sin(k * ph)
    return out


def inst_horn(freq, n, rng):
    nr = secs(0.3)
    total = n + nr
    env = adsr(n, 0.09, 0.2, 0.85, 0.3, total)
    ph = phase_of(freq, total, 4.6, 0.002, 0.3, rng.uniform(0, TWO_PI))
    out = np.zeros(total)
    for k in range(1, 12):
        if k * freq > 0.45 * SR:
            break
        out += (1.0 / k ** 1.6) * env ** (1.0 + 0.5 * (k - 1)) * np.sin(k * ph)
    return out


def inst_flute(freq, n, rng):
    nr = secs(0.15)
    total = n + nr
    ph = phase_of(freq, total, 5.0, 0.006, 0.2, rng.uniform(0, TWO_PI))
    tone = np.sin(ph) + 0.22 * np.sin(2 * ph) + 0.07 * np.sin(3 * ph) + 0.02 * np.sin(4 * ph)
    breath = spectral_filter(noise(total, rng), band(freq * 1.5, freq * 4, 2)) * 0.5
    return (tone + breath) * adsr(n, 0.06, 0.1, 0.85, 0.15, total)


def inst_reed(freq, n, rng, nasal=1400.0):
    """Oboe- or shawm-like double reed."""
    nr = secs(0.12)
    total = n + nr
    ph = phase_of(freq, total, 5.5, 0.005, 0.15, rng.uniform(0, TWO_PI))
    amps = []
    for k in range(1, 30):
        fk = k * freq
        amps.append((1.0 / k ** 0.7) * (0.25 + 1.0 / (1.0 + ((fk - nasal) / 500.0) ** 2)))
    return harmonics(ph, freq, amps) * adsr(n, 0.04, 0.1, 0.9, 0.12, total) * 0.4


def inst_clarinet(freq, n, rng):
    nr = secs(0.15)
    total = n + nr
    ph = phase_of(freq, total, 4.8, 0.003, 0.3, rng.uniform(0, TWO_PI))
    amps = [(1.0 / k) if k % 2 else (0.08 / k) for k in range(1, 18)]
    return harmonics(ph, freq, amps) * adsr(n, 0.05, 0.1, 0.85, 0.15, total) * 0.7


def inst_pipes(freq, n, rng):
    nr = secs(0.08)
    total = n + nr
    ph = phase_of(freq, total, 6.0, 0.002, 0.1, rng.uniform(0, TWO_PI))
    amps = [(1.0 / k ** 0.5) * (1.2 if k in (3, 5) else 1.0) for k in range(1, 26)]
    return harmonics(ph, freq, amps) * adsr(n, 0.02, 0.05, 0.95, 0.08, total) * 0.3


def _plucked(freq, n, rng, decay, bright_decay, tilt, release, inharm=0.0, nmax=30, body=0.0):
    total = n + secs(release)
    t = np.arange(total) / SR
    out = np.zeros(total)
    p0 = rng.uniform(0, TWO_PI)
    for k in range(1, nmax + 1):
        fk = k * freq * np.sqrt(1.0 + inharm * k * k)
        if fk > 0.45 * SR:
            break
        out += (1.0 / k ** tilt) * np.exp(-t * (decay + bright_decay * (k - 1))) * np.sin(
            TWO_PI * fk * t + p0 * k)
    # damp when the note is let go
    damp = np.ones(total)
    damp[n:] = np.exp(-np.arange(total - n) / max(1, secs(release) / 5))
    out *= damp
    if body:
        out += body * spectral_filter(noise(total, rng) * np.exp(-t * 60), band(300, 3000, 2))
    att = min(total, 40)
    out[:att] *= np.linspace(0, 1, att)
    return out


def inst_harp(freq, n, rng):
    return _plucked(freq, n + secs(1.2), rng, 1.2, 0.35, 1.4, 0.3)


def inst_guitar(freq, n, rng):
    return _plucked(freq, n, rng, 1.6, 0.55, 1.0, 0.25, inharm=0.00002, body=0.05)


def inst_pizz(freq, n, rng):
    return _plucked(freq, min(n, secs(0.25)), rng, 7.0, 1.2, 1.2, 0.2)


def inst_dulcimer(freq, n, rng):
    a = _plucked(freq, n + secs(0.6), rng, 2.2, 0.25, 0.8, 0.3, inharm=0.00005)
    b = _plucked(freq * 1.003, n + secs(0.6), rng, 2.2, 0.25, 0.8, 0.3, inharm=0.00005)
    return 0.5 * (a + b)


def inst_piano(freq, n, rng):
    d = 0.6 + 0.004 * freq
    out = _plucked(freq, n, rng, d, 0.12 + 0.0004 * freq, 1.1, 0.35, inharm=0.00012, nmax=24)
    return out


def inst_bell(freq, n, rng, ring=1.8):
    total = n + secs(ring)
    t = np.arange(total) / SR
    out = np.zeros(total)
    for ratio, amp, dec in ((1.0, 1.0, 1.2), (2.0, 0.45, 2.0), (3.01, 0.25, 3.0),
                            (4.16, 0.18, 4.5), (5.43, 0.1, 6.0), (6.8, 0.06, 8.0)):
        if ratio * freq > 0.45 * SR:
            continue
        out += amp * np.exp(-t * dec) * np.sin(TWO_PI * ratio * freq * t + rng.uniform(0, TWO_PI))
    out[:20] *= np.linspace(0, 1, 20)
    damp = np.ones(total)
    tail = total - n
    damp[n:] = np.linspace(1, 0, tail) ** 2
    return out * damp


def inst_celesta(freq, n, rng):
    return inst_bell(freq, n, rng, ring=1.0)


def inst_bass(freq, n, rng):
    total = n + secs(0.12)
    t = np.arange(total) / SR
    ph = TWO_PI * freq * t + rng.uniform(0, TWO_PI)
    out = np.zeros(total)
    for k in range(1, 12):
        if k * freq > 0.45 * SR:
            break
        out += (1.0 / k ** 1.6) * np.exp(-t * (0.8 + 1.4 * (k - 1))) * np.sin(k * ph)
    return out * adsr(n, 0.006, 0.3, 0.75, 0.12, total)


def inst_bass_bowed(freq, n, rng):
    return inst_strings(freq, n, rng, bright=0.8, attack=0.08, release=0.35)


def inst_organ(freq, n, rng):
    total = n + secs(0.2)
    ph = phase_of(freq, total, start_phase=rng.uniform(0, TWO_PI))
    amps = [1.0, 0.5, 0.0, 0.3, 0.0, 0.15, 0, 0.1]
    return harmonics(ph, freq, amps) * adsr(n, 0.03, 0.1, 0.9, 0.2, total) * 0.6


INSTRUMENTS = {
    "strings": inst_strings, "pad": inst_pad, "choir": inst_choir, "brass": inst_brass,
    "horn": inst_horn, "flute": inst_flute, "reed": inst_reed, "clarinet": inst_clarinet,
    "pipes": inst_pipes, "harp": inst_harp, "guitar": inst_guitar, "pizz": inst_pizz,
    "dulcimer": inst_dulcimer, "piano": inst_piano, "bell": inst_bell, "celesta": inst_celesta,
    "bass": inst_bass, "bass_bowed": inst_bass_bowed, "organ": inst_organ,
    "choir_o": lambda f, n, r: inst_choir(f, n, r, "o"),
}

# --- drums -------------------------------------------------------------------


def drum_kick(rng, size=1.0):
    n = secs(0.45)
    t = np.arange(n) / SR
    f = 45 * size + 90 * np.exp(-t * 28)
    ph = TWO_PI * np.cumsum(f) / SR
    click = spectral_filter(noise(n, rng), band(1000, 5000)) * np.exp(-t * 300) * 0.3
    return (np.sin(ph) * np.exp(-t * 7) + click)


def drum_snare(rng, bright=1.0):
    n = secs(0.3)
    t = np.arange(n) / SR
    tone = np.sin(TWO_PI * 185 * t) * np.exp(-t * 30) * 0.5
    sn = spectral_filter(noise(n, rng), band(900 * bright, 9000)) * np.exp(-t * 18)
    return tone + sn * 0.9


def drum_snare_soft(rng):
    n = secs(0.16)
    t = np.arange(n) / SR
    sn = spectral_filter(noise(n, rng), band(1500, 8000)) * np.exp(-t * 35)
    return sn * 0.6 + np.sin(TWO_PI * 200 * t) * np.exp(-t * 45) * 0.2


def drum_hat(rng, open_=False):
    n = secs(0.5 if open_ else 0.08)
    t = np.arange(n) / SR
    return spectral_filter(noise(n, rng), band(7000, 16000, 3)) * np.exp(-t * (7 if open_ else 60))


def drum_tom(rng, freq=110):
    n = secs(0.5)
    t = np.arange(n) / SR
    f = freq * (1 + 0.4 * np.exp(-t * 20))
    ph = TWO_PI * np.cumsum(f) / SR
    return np.sin(ph) * np.exp(-t * 7) + 0.15 * spectral_filter(noise(n, rng), band(200, 2000)) * np.exp(-t * 30)


def drum_timpani(rng, freq=73.4):
    n = secs(1.8)
    t = np.arange(n) / SR
    out = np.zeros(n)
    for ratio, amp, dec in ((1.0, 1.0, 2.2), (1.5, 0.5, 3.0), (1.99, 0.35, 3.5), (2.44, 0.2, 4.0)):
        out += amp * np.exp(-t * dec) * np.sin(TWO_PI * freq * ratio * t + rng.uniform(0, TWO_PI))
    out += 0.25 * spectral_filter(noise(n, rng), band(80, 800)) * np.exp(-t * 40)
    out[:30] *= np.linspace(0, 1, 30)
    return out


def drum_crash(rng, length=2.5):
    n = secs(length)
    t = np.arange(n) / SR
    x = spectral_filter(noise(n, rng), band(3000, 14000, 1.5)) * np.exp(-t * 3.0 / length)
    x[:60] *= np.linspace(0, 1, 60)
    return x


def drum_castanet(rng):
    n = secs(0.05)
    t = np.arange(n) / SR
    return spectral_filter(noise(n, rng), band(1800, 5000, 3)) * np.exp(-t * 140) * 2.0


def drum_tambourine(rng):
    n = secs(0.25)
    t = np.arange(n) / SR
    jingles = spectral_filter(noise(n, rng), band(6000, 14000, 3)) * np.exp(-t * 14)
    return jingles


def drum_frame_low(rng):
    """Deep frame drum stroke (centre of the skin)."""
    n = secs(0.6)
    t = np.arange(n) / SR
    f = 80 * (1 + 0.25 * np.exp(-t * 25))
    ph = TWO_PI * np.cumsum(f) / SR
    return np.sin(ph) * np.exp(-t * 6) + 0.1 * spectral_filter(noise(n, rng), band(100, 1500)) * np.exp(-t * 40)


def drum_frame_high(rng):
    """Rim stroke of a frame drum."""
    n = secs(0.18)
    t = np.arange(n) / SR
    ring = np.sin(TWO_PI * 430 * t) * np.exp(-t * 30) * 0.4
    return ring + spectral_filter(noise(n, rng), band(1500, 7000)) * np.exp(-t * 45)


def drum_taiko(rng):
    n = secs(1.2)
    t = np.arange(n) / SR
    f = 55 * (1 + 0.5 * np.exp(-t * 15))
    ph = TWO_PI * np.cumsum(f) / SR
    return (np.sin(ph) + 0.3 * np.sin(2.3 * ph)) * np.exp(-t * 3.5) + 0.2 * spectral_filter(
        noise(n, rng), band(60, 900)) * np.exp(-t * 20)


def drum_gong(rng):
    n = secs(4.0)
    t = np.arange(n) / SR
    out = np.zeros(n)
    for ratio, amp in ((1.0, 1.0), (1.52, 0.6), (2.13, 0.5), (2.77, 0.35), (3.4, 0.3), (4.3, 0.2)):
        out += amp * np.sin(TWO_PI * 90 * ratio * t + rng.uniform(0, 6)) * np.exp(-t * (0.8 + 0.3 * ratio))
    out += 0.2 * spectral_filter(noise(n, rng), band(300, 6000)) * np.exp(-t * 1.5)
    out[:200] *= np.linspace(0, 1, 200)
    return out


def drum_shaker(rng):
    n = secs(0.09)
    t = np.arange(n) / SR
    e = np.minimum(t / 0.02, 1.0) * np.exp(-t * 40)
    return spectral_filter(noise(n, rng), band(5000, 12000, 2)) * e


DRUMS = {
    "kick": drum_kick, "snare": drum_snare, "snare_soft": drum_snare_soft,
    "hat": drum_hat, "ohat": lambda r: drum_hat(r, True), "tom_hi": lambda r: drum_tom(r, 180),
    "tom_lo": lambda r: drum_tom(r, 100), "crash": drum_crash, "castanet": drum_castanet,
    "tamb": drum_tambourine, "doum": drum_frame_low, "tek": drum_frame_high, "taiko": drum_taiko,
    "gong": drum_gong, "shaker": drum_shaker,
    "timp_lo": lambda r: drum_timpani(r, 55.0), "timp_hi": lambda r: drum_timpani(r, 82.4),
    "timp_d": lambda r: drum_timpani(r, 73.4), "timp_a": lambda r: drum_timpani(r, 55.0 * 2 ** (0 / 12)),
}

# --- reverb --------------------------------------------------------------


def make_ir(rng, length=2.2, rt60=1.8, tone=6000.0):
    n = secs(length)
    t = np.arange(n) / SR
    chans = []
    for _ in range(2):
        x = noise(n, rng) * np.exp(-6.9 * t / rt60)
        # darker as it decays: mix a low-passed copy in over time
        dark = spectral_filter(x, band(None, tone * 0.3, 2))
        bright = spectral_filter(x, band(200, tone, 2))
        mix = np.clip(t / (rt60 * 0.6), 0, 1)
        y = bright * (1 - mix) + dark * mix
        y[: secs(0.012)] = 0.0  # pre-delay
        chans.append(y)
    ir = np.stack(chans, 1)
    ir /= np.sqrt((ir ** 2).sum(0)).max()
    return ir


def convolve(x, ir):
    """Linear FFT convolution (overlap-add) of mono x with a stereo impulse response."""
    n, m = len(x), len(ir)
    block = 1 << 17
    nfft = 1 << int(np.ceil(np.log2(block + m)))
    out = np.zeros((n + m - 1, 2))
    H = [np.fft.rfft(ir[:, c], nfft) for c in range(2)]
    for start in range(0, n, block):
        seg = x[start:start + block]
        S = np.fft.rfft(seg, nfft)
        for c in range(2):
            y = np.fft.irfft(S * H[c], nfft)[: len(seg) + m - 1]
            out[start:start + len(y), c] += y
    return out
