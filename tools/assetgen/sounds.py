"""Sound effects, animal calls and the music loop, synthesised with numpy; voices spoken
by espeak-ng. Everything is encoded to MP3 with lame. Each sound returns its duration."""

import os
import subprocess
import tempfile
import wave

import numpy as np

import gate

SR = 44100
PEAK = 10 ** (-1.5 / 20)          # -1.5 dBFS, under the -1 dBFS ceiling
# Dense sounds (meow, buzz, coin, pop-up) normalised to the same peak as a sparse one sound far
# louder; no effect is left above this RMS, so none of them jumps out next to the voices.
RMS_CEILING = 10 ** (-12.0 / 20)
VOICE_PEAK = 10 ** (-2.5 / 20)
LOOPED = {"m_shower.mp3"}           # effects the scenes play in a loop
VOICE = ["-v", "en+f4", "-p", "70", "-s", "150"]


def t_axis(dur):
    return np.arange(int(dur * SR)) / SR


def rng(seed):
    return np.random.default_rng(seed)


def fft_filter(x, lo=None, hi=None, soft=0.25):
    """Band-limit a signal in the frequency domain with smooth shoulders."""
    n = len(x)
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    g = np.ones_like(f)
    if lo:
        g *= 1 / (1 + (lo / np.maximum(f, 1e-3)) ** (2 / soft))
    if hi:
        g *= 1 / (1 + (f / hi) ** (2 / soft))
    return np.fft.irfft(X * g, n)


def env_ad(n, attack, decay_tau):
    t = np.arange(n) / SR
    e = np.exp(-t / decay_tau)
    a = int(attack * SR)
    if a > 0:
        e[:a] *= np.linspace(0, 1, a)
    return e


def fades(x, fin=0.004, fout=0.012):
    x = x.copy()
    a, b = int(fin * SR), int(fout * SR)
    x[:a] *= np.linspace(0, 1, a) ** 2
    x[-b:] *= np.linspace(1, 0, b) ** 2
    return x


def harmonic(f0, amps_fn, t, nh=24, phase_seed=0):
    """Additive voice: harmonics of a time-varying f0, each weighted by amps_fn(freq, t)."""
    ph = 2 * np.pi * np.cumsum(f0) / SR
    out = np.zeros_like(t)
    for k in range(1, nh + 1):
        fk = f0 * k
        a = amps_fn(fk, t) * (fk < SR / 2 - 2000)
        out += a * np.sin(k * ph + k * 0.7)
    return out


def formants(fk, t, forms):
    """Sum of Gaussian resonances; forms = [(centre(t), width, gain), ...]."""
    a = np.zeros_like(fk)
    for centre, width, gain in forms:
        c = centre(t) if callable(centre) else centre
        a += gain * np.exp(-((fk - c) / width) ** 2)
    return a


def glide(t, pts):
    xs, ys = zip(*pts)
    return np.interp(t, xs, ys)


# ---- animal calls ---------------------------------------------------------------

def cat():
    t = t_axis(0.85)
    T = t[-1]
    f0 = glide(t, [(0, 520), (0.22, 800), (0.5, 700), (0.85, 460)]) * (1 + 0.012 * np.sin(2 * np.pi * 6 * t))
    F1 = lambda tt: glide(tt, [(0, 350), (0.3, 800), (0.85, 600)])
    F2 = lambda tt: glide(tt, [(0, 2300), (0.3, 1500), (0.85, 900)])
    x = harmonic(f0, lambda fk, tt: formants(fk, tt, [(F1, 260, 1.0), (F2, 380, 0.6), (3200, 600, 0.15)]), t)
    x += 0.02 * fft_filter(rng(1).standard_normal(len(t)), 2000, 6000)
    e = glide(t, [(0, 0), (0.06, 1), (0.55, 0.8), (T, 0)])
    return x * e


def lion():
    t = t_axis(1.35)
    T = t[-1]
    f0 = glide(t, [(0, 120), (0.3, 175), (0.8, 150), (T, 95)])
    f0 = f0 * (1 + 0.03 * np.sin(2 * np.pi * 5 * t))
    F1 = lambda tt: glide(tt, [(0, 550), (0.4, 750), (T, 450)])
    F2 = lambda tt: glide(tt, [(0, 1000), (0.4, 1200), (T, 800)])
    x = harmonic(f0, lambda fk, tt: formants(fk, tt, [(F1, 300, 1.0), (F2, 400, 0.55), (2500, 500, 0.08)])
                 / (1 + fk / 1500), t, nh=40)
    growl = 1 + 0.35 * np.sin(2 * np.pi * 28 * t + 2 * np.sin(2 * np.pi * 3 * t))
    breath = fft_filter(rng(2).standard_normal(len(t)), 200, 1500) * 0.25
    e = glide(t, [(0, 0), (0.18, 1), (0.8, 0.85), (T, 0)])
    y = (x * growl + breath * np.abs(x).mean() * 4) * e
    # a gentle squash of its peaks, so the soft roar is as loud as the meow and the whinny
    y = y / np.abs(y).max()
    return np.tanh(2.2 * y)


def zebra():
    t = t_axis(1.25)
    whinny_t = t[t < 1.0]
    f0 = glide(whinny_t, [(0, 950), (0.15, 1100), (0.7, 650), (1.0, 480)])
    f0 = f0 * (1 + 0.11 * np.sin(2 * np.pi * 11 * whinny_t))
    F1 = lambda tt: glide(tt, [(0, 500), (1.0, 650)])
    F2 = lambda tt: glide(tt, [(0, 2200), (1.0, 1500)])
    w = harmonic(f0, lambda fk, tt: formants(fk, tt, [(F1, 300, 1.0), (F2, 500, 0.7), (3500, 700, 0.2)]), whinny_t, nh=16)
    trem = 0.75 + 0.25 * np.sin(2 * np.pi * 11 * whinny_t)
    w *= trem * glide(whinny_t, [(0, 0), (0.05, 1), (0.7, 0.8), (1.0, 0)])
    x = np.zeros_like(t)
    x[:len(w)] = w
    snort = fft_filter(rng(3).standard_normal(int(0.22 * SR)), 150, 900)
    snort *= glide(np.arange(len(snort)) / SR, [(0, 0), (0.02, 1), (0.22, 0)])
    s0 = int(1.0 * SR)
    x[s0:s0 + len(snort)] += snort / np.abs(snort).max() * np.abs(w).max() * 0.5
    return x


# ---- effects ---------------------------------------------------------------------

def bell_tone(f, dur, decay=0.25, partials=((1, 1), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08))):
    t = t_axis(dur)
    x = sum(a * np.sin(2 * np.pi * f * r * t) * np.exp(-t / (decay / (1 + 0.6 * r))) for r, a in partials)
    return x * env_ad(len(t), 0.003, 10)


def place(buf, x, at):
    i = int(at * SR)
    n = min(len(x), len(buf) - i)
    buf[i:i + n] += x[:n]


def click():
    t = t_axis(0.05)
    x = np.sin(2 * np.pi * 1900 * t) * np.exp(-t / 0.008)
    x += 0.4 * fft_filter(rng(4).standard_normal(len(t)), 2000, 8000) * np.exp(-t / 0.003)
    return x


def menu_click():
    t = t_axis(0.08)
    x = np.sin(2 * np.pi * 1250 * t) * np.exp(-t / 0.01)
    y = np.zeros_like(t)
    place(y, np.sin(2 * np.pi * 1700 * t) * np.exp(-t / 0.012), 0.03)
    return x + y


def btn():
    t = t_axis(0.3)
    f = glide(t, [(0, 700), (0.05, 380), (0.3, 300)]) * (1 + 0.06 * np.sin(2 * np.pi * 18 * t) * np.exp(-t / 0.1))
    return np.sin(2 * np.pi * np.cumsum(f) / SR) * env_ad(len(t), 0.002, 0.09)


def pop_up():
    t = t_axis(0.32)
    f = glide(t, [(0, 280), (0.18, 950), (0.32, 1100)])
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) * glide(t, [(0, 0), (0.02, 1), (0.2, 0.7), (0.32, 0)])
    return x + 0.3 * bell_tone(1400, 0.32, 0.08) * (t > 0.16)


def coin():
    t = t_axis(0.5)
    sq = lambda f, tt: np.tanh(3 * np.sin(2 * np.pi * f * tt))
    x = np.where(t < 0.075, sq(988, t), sq(1319, t) * np.exp(-(t - 0.075) / 0.14))
    return fft_filter(x, None, 7000) * 0.7


def sparking():
    x = np.zeros(int(0.95 * SR))
    for k, f in enumerate((1047, 1319, 1568, 2093, 2637, 3136)):
        place(x, bell_tone(f, 0.6, 0.2) * (0.9 - k * 0.08), k * 0.06)
    shimmer = fft_filter(rng(5).standard_normal(len(x)), 6000, 12000) * 0.05
    return x + shimmer * glide(t_axis(0.95), [(0, 0), (0.1, 1), (0.95, 0)])


def scene_done():
    x = np.zeros(int(1.5 * SR))
    notes = [(523, 0.0), (659, 0.12), (784, 0.24)]
    for f, at in notes:
        place(x, brass(f, 0.22), at)
    for f in (523, 659, 784, 1047):
        place(x, brass(f, 1.1, sustain=True) * 0.6, 0.4)
    place(x, sparking() * 0.5, 0.45)
    return x


def brass(f, dur, sustain=False):
    t = t_axis(dur)
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * t)
    ph = 2 * np.pi * np.cumsum(f * vib) / SR
    x = sum(np.sin(k * ph) / k ** 1.3 for k in range(1, 9))
    e = glide(t, [(0, 0), (0.02, 1), (dur * 0.6, 0.8 if sustain else 0.6), (dur, 0)])
    return x * e


def wrong():
    x = np.zeros(int(0.5 * SR))
    for f, at in ((330, 0.0), (247, 0.2)):
        t = t_axis(0.24)
        tone = np.tanh(2.5 * np.sin(2 * np.pi * f * t)) * glide(t, [(0, 0), (0.01, 1), (0.18, 0.8), (0.24, 0)])
        place(x, fft_filter(tone, None, 2500), at)
    return x


def towel():
    t = t_axis(0.55)
    n = rng(6).standard_normal(len(t))
    x = fft_filter(n, 700, 3500)
    e = np.maximum(0, np.sin(np.pi * t / 0.27)) ** 1.5 * (t < 0.54)
    return x * e


def shower():
    # The scenes loop it while the water runs: the filtered noise is periodic (the filter works on
    # the whole buffer), the flutter makes whole cycles and late drops wrap to the start.
    t = t_axis(1.3)
    n = rng(7).standard_normal(len(t))
    x = fft_filter(n, 1800, 9000) * (0.8 + 0.2 * np.sin(2 * np.pi * (9 / 1.3) * t))
    drops = np.zeros_like(t)
    r = rng(8)
    for at in np.sort(r.uniform(0, 1.3, 40)):
        add_wrapped(drops, bell_tone(r.uniform(1500, 3500), 0.05, 0.01) * 0.4, at)
    return x + drops


def dryer():
    t = t_axis(1.5)
    hum = sum(np.sin(2 * np.pi * 185 * k * t) / k for k in range(1, 6)) * 0.25
    air = fft_filter(rng(9).standard_normal(len(t)), 300, 4000)
    air /= np.abs(air).max()
    return (hum + air * 0.6) * glide(t, [(0, 0), (0.15, 1), (1.3, 1), (1.5, 0)])


def comb():
    x = np.zeros(int(0.7 * SR))
    r = rng(10)
    for k in range(16):
        f = 2600 + k * 60
        place(x, bell_tone(f, 0.03, 0.006) * r.uniform(0.6, 1.0), 0.03 + k * 0.038)
    return x


def scissors():
    x = np.zeros(int(0.24 * SR))
    for at in (0.0, 0.1):
        t = t_axis(0.06)
        n = fft_filter(rng(11 + int(at * 10)).standard_normal(len(t)), 3000, 9000) * np.exp(-t / 0.008)
        place(x, n + 0.6 * bell_tone(2400 + at * 2000, 0.06, 0.02), at)
    return x


def drop():
    t = t_axis(0.28)
    f = glide(t, [(0, 380), (0.04, 1300), (0.28, 1500)])
    return np.sin(2 * np.pi * np.cumsum(f) / SR) * env_ad(len(t), 0.002, 0.05)


def pin():
    x = np.zeros(int(0.38 * SR))
    t = t_axis(0.04)
    place(x, fft_filter(rng(12).standard_normal(len(t)), 200, 2500) * np.exp(-t / 0.006), 0)
    place(x, bell_tone(1500, 0.32, 0.09) * 0.8, 0.02)
    return x


def spray():
    t = t_axis(0.7)
    x = fft_filter(rng(13).standard_normal(len(t)), 3500, 12000)
    return x * glide(t, [(0, 0), (0.03, 1), (0.35, 0.7), (0.7, 0)])


# ---- voices ------------------------------------------------------------------------

def read_wav(path):
    with wave.open(path) as w:
        sr = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float64) / 32768
        if w.getnchannels() == 2:
            data = data[::2]
    if sr != SR:
        n = int(len(data) * SR / sr)
        data = np.interp(np.arange(n) * sr / SR, np.arange(len(data)), data)
    return data


def speak(words, pitch="70", speed="150", tmp=None):
    path = os.path.join(tmp, "voice.wav")
    args = ["espeak-ng", "-v", "en+f4", "-p", pitch, "-s", speed, "-w", path, words]
    subprocess.run(args, check=True, timeout=60, stdout=subprocess.DEVNULL)
    x = read_wav(path)
    loud = np.flatnonzero(np.abs(x) > 0.01)
    x = x[max(0, loud[0] - 200): loud[-1] + 800]
    x = fft_filter(x, 90, None)
    # a gentle squash of the peaks, so the words carry over the music as well as the animals do
    return np.tanh(1.8 * x / np.abs(x).max())


def with_chime(voice, pre=0.0):
    out = np.zeros(len(voice) + int(pre * SR) + int(0.05 * SR))
    place(out, voice, pre)
    return out


# ---- music loop ----------------------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    n, o = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[n[0]] + (1 if "#" in n else 0) + 12 * (o + 1) - 69) / 12)


def pluck(f, dur, bright=1.0):
    t = t_axis(dur)
    x = sum((0.7 ** k) * np.sin(2 * np.pi * f * (k + 1) * t) * np.exp(-t * (2.5 + 3.5 * k / bright))
            for k in range(6))
    return x * env_ad(len(t), 0.004, 10)


def marimba(f, dur):
    t = t_axis(dur)
    x = np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * f * 4 * t) * np.exp(-t / 0.05) \
        + 0.12 * np.sin(2 * np.pi * f * 2 * t)
    return x * env_ad(len(t), 0.003, 0.32)


def add_wrapped(buf, x, at):
    i = int(round(at * SR)) % len(buf)
    n = len(x)
    end = i + n
    if end <= len(buf):
        buf[i:end] += x
    else:
        k = len(buf) - i
        buf[i:] += x[:k]
        buf[:n - k] += x[k:]


def music():
    bpm = 120.0
    beat = 60.0 / bpm
    bars = 16
    length = int(bars * 4 * beat * SR)
    buf = np.zeros(length)
    chords = {"C": ["C3", "E4", "G4", "C5"], "Am": ["A2", "E4", "A4", "C5"],
              "F": ["F2", "F4", "A4", "C5"], "G": ["G2", "D4", "G4", "B4"]}
    prog = ["C", "Am", "F", "G"] * 4
    A = [[(0, "E5", 1), (1, "G5", 1), (2, "A5", .5), (2.5, "G5", .5), (3, "E5", 1)],
         [(0, "C5", 1), (1, "E5", 1), (2, "A5", 1.5), (3.5, "G5", .5)],
         [(0, "A5", 1), (1, "C6", 1), (2, "A5", .5), (2.5, "G5", .5), (3, "F5", 1)],
         [(0, "D5", 1), (1, "G5", 1), (2, "B5", 1), (3, "D6", 1)]]
    B = [[(0, "G5", .5), (.5, "E5", .5), (1, "G5", 1), (2, "C6", 1.5), (3.5, "B5", .5)],
         [(0, "A5", 1), (1, "E5", 1), (2, "C5", 1), (3, "E5", 1)],
         [(0, "F5", .5), (.5, "A5", .5), (1, "C6", 1), (2, "A5", 1), (3, "G5", 1)],
         [(0, "G5", 1), (1, "F5", .5), (1.5, "E5", .5), (2, "D5", 1), (3, "B4", 1)]]
    B2 = B[:3] + [[(0, "D6", 1), (1, "B5", 1), (2, "G5", 1), (3, "D5", .5), (3.5, "E5", .5)]]
    melody = A + B + A + B2
    kick_t = t_axis(0.18)
    kick = np.sin(2 * np.pi * np.cumsum(glide(kick_t, [(0, 150), (0.08, 55), (0.18, 45)])) / SR) * np.exp(-kick_t / 0.07)
    hat_t = t_axis(0.05)
    hat = fft_filter(rng(20).standard_normal(len(hat_t)), 7000, 14000) * np.exp(-hat_t / 0.012)
    clap_t = t_axis(0.12)
    clap = fft_filter(rng(21).standard_normal(len(clap_t)), 900, 4000) * np.exp(-clap_t / 0.03)
    for bar in range(bars):
        t0 = bar * 4 * beat
        ch = chords[prog[bar]]
        for b in (0, 2):
            add_wrapped(buf, pluck(hz(ch[0]), beat * 1.6, 0.6) * 0.55, t0 + b * beat)
        add_wrapped(buf, pluck(hz(ch[0]) * 2, beat * 0.8, 0.6) * 0.3, t0 + 3.5 * beat)
        for b in (1, 3):
            for k, n in enumerate(ch[1:]):
                add_wrapped(buf, pluck(hz(n), beat * 0.9, 1.5) * 0.16, t0 + b * beat + k * 0.012)
        for b in (0.5, 1.5, 2.5, 3.5):
            for k, n in enumerate(ch[1:]):
                add_wrapped(buf, pluck(hz(n), beat * 0.45, 1.5) * 0.07, t0 + b * beat + k * 0.01)
        for b in (0, 2):
            add_wrapped(buf, kick * 0.5, t0 + b * beat)
        for b in (1, 3):
            add_wrapped(buf, clap * 0.16, t0 + b * beat)
        for e in range(8):
            add_wrapped(buf, hat * (0.07 if e % 2 else 0.04), t0 + e * beat / 2)
        for (b, n, L) in melody[bar]:
            add_wrapped(buf, marimba(hz(n), max(0.35, L * beat * 1.3)) * 0.34, t0 + b * beat)
            add_wrapped(buf, marimba(hz(n) * 2, 0.3) * 0.05, t0 + b * beat + 0.004)
    return buf


# ---- the table -------------------------------------------------------------------------

CHEERS = ["Great!", "Wow!", "Super!", "Yay!", "Awesome!", "Well done!", "Amazing!", "Good job!",
          "Fantastic!", "Hooray!"]


def build(out_dir):
    """Write every sound; returns {name: seconds}."""
    made = {}
    with tempfile.TemporaryDirectory() as tmp:
        def emit(name, x, loop=False, peak=PEAK):
            x = np.asarray(x, dtype=np.float64)
            if name in LOOPED:
                x = fades(x, 0.003, 0.003)   # just enough not to click when it starts or stops
            elif not loop:
                x = fades(x)
            x = x / max(1e-9, np.abs(x).max()) * peak
            rms = float(np.sqrt(np.mean(x * x)))
            if not loop and rms > RMS_CEILING:
                x = x * (RMS_CEILING / rms)
            pcm = np.round(x * 32767).astype("<i2")
            wav = os.path.join(tmp, "s.wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(SR)
                w.writeframes(pcm.tobytes())
            mp3 = os.path.join(out_dir, name)
            subprocess.run(["lame", "--silent", "-V", "4", "-m", "m", "--noreplaygain", wav, mp3],
                           check=True, timeout=120)
            made[name] = len(pcm) / SR

        effects = {"m_click.mp3": click, "m_menuClick.mp3": menu_click, "m_btn.mp3": btn,
                   "m_popUp.mp3": pop_up, "m_coin.mp3": coin, "m_sparking.mp3": sparking,
                   "m_scene_done.mp3": scene_done, "m_wrong.mp3": wrong, "m_towel.mp3": towel,
                   "m_shower.mp3": shower, "m_dryer.mp3": dryer, "m_comb.mp3": comb,
                   "m_scissors.mp3": scissors, "m_drop.mp3": drop, "m_pin.mp3": pin,
                   "m_spray.mp3": spray, "m_cat.mp3": cat, "m_lion.mp3": lion, "m_zebra.mp3": zebra}
        for name, fn in effects.items():
            emit(name, fn())
        # squashed voices overshoot more in the encoder, so they get a lower peak
        emit("m_select.mp3", speak("Choose your pet!", tmp=tmp), peak=VOICE_PEAK)
        play = speak("Let's play!", pitch="75", speed="155", tmp=tmp)
        emit("m_play.mp3", play, peak=VOICE_PEAK)
        for i, word in enumerate(CHEERS):
            emit("m_random_%d.mp3" % (i + 1), speak(word, pitch=str(72 + (i % 3) * 6), speed="145", tmp=tmp),
                 peak=VOICE_PEAK)
        for name, x in gate.voices(lambda words, **how: speak(words, tmp=tmp, **how)).items():
            emit(name, x, peak=VOICE_PEAK)
        emit("m_bg.mp3", music(), loop=True)
    return made
