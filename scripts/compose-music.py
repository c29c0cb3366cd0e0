#!/usr/bin/env python3
# The menu music as a program: edit the chords, the melody or the drums here, then run
#   scripts/compose-music.py data/sounds/music.json
# The sound recipe format has no patterns or repeats, so every note becomes one layer of the recipe.
# Writes data/sounds/music.json: a four-bar loop (A minor: Am F C G) at 120 BPM, 8 s.
import json, math, sys

BPM = 120
BEAT = 60.0 / BPM          # 0.5 s
E8 = BEAT / 2              # eighth
S16 = BEAT / 4             # sixteenth
BAR = 4 * BEAT
BARS = 4
TOTAL = BARS * BAR

NAMES = {'C': 0, 'C#': 1, 'D': 2, 'D#': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'G#': 8, 'A': 9, 'A#': 10, 'B': 11}
def freq(note):
    name, octave = note[:-1], int(note[-1])
    midi = 12 * (octave + 1) + NAMES[name]
    return round(440.0 * 2 ** ((midi - 69) / 12), 2)

layers = []
def add(wave, f, start, dur, vol, attack=0.004, decay=0.0, sustain=1.0, release=0.02, sweep=None):
    layer = {"wave": wave, "frequency": f}
    if sweep: layer["sweepTo"] = sweep
    layer.update({"volume": vol, "start": round(start, 4), "duration": round(dur, 4)})
    if attack: layer["attack"] = attack
    if decay: layer["decay"] = decay
    if sustain != 1.0: layer["sustain"] = sustain
    if release: layer["release"] = release
    layers.append(layer)

chords = [  # bass root, arpeggio tones
    ('A2', ['A4', 'C5', 'E5', 'A5']),
    ('F2', ['F4', 'A4', 'C5', 'F5']),
    ('C3', ['C4', 'E4', 'G4', 'C5']),
    ('G2', ['G4', 'B4', 'D5', 'G5']),
]

# Lead: (note or None, length in eighths); 8 eighths a bar.
melody = [
    [('A4', 1), ('C5', 1), ('E5', 2), ('D5', 1), ('C5', 1), ('E5', 2)],
    [('F5', 2), ('E5', 1), ('C5', 1), ('A4', 2), ('C5', 2)],
    [('G5', 1), ('E5', 1), ('G5', 2), ('A5', 1), ('G5', 1), ('E5', 2)],
    [('D5', 2), ('B4', 1), ('G4', 1), ('B4', 2), ('D5', 2)],
]

arp_order = [0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 1]

for bar, ((root, tones), line) in enumerate(zip(chords, melody)):
    t0 = bar * BAR
    # Bass: eighths, root and octave alternating, a soft triangle with a little square on top.
    low = freq(root)
    for i in range(8):
        f = low * (2 if i % 2 else 1)
        start = t0 + i * E8
        add("triangle", round(f, 2), start, E8 - 0.01, 0.32, attack=0.004, decay=0.1, sustain=0.7, release=0.03)
        add("square", round(f, 2), start, E8 - 0.03, 0.035, attack=0.004, decay=0.08, sustain=0.4, release=0.02)
    # Arpeggio: sixteenths through the chord, plucked.
    for i, k in enumerate(arp_order):
        add("square", freq(tones[k]), t0 + i * S16, S16 - 0.01, 0.045, attack=0.002, decay=0.07, sustain=0.15,
            release=0.02)
    # Lead: a square doubled by a triangle at the same pitch.
    t = t0
    for note, length in line:
        dur = length * E8
        if note:
            f = freq(note)
            add("square", f, t, dur - 0.02, 0.07, attack=0.006, decay=0.12, sustain=0.55, release=0.04)
            add("triangle", f, t, dur - 0.02, 0.16, attack=0.006, decay=0.15, sustain=0.7, release=0.04)
        t += dur
    # Drums: a kick on every beat, a snare on 2 and 4, hats on the off-beats; a snare roll ends the loop.
    for beat in range(4):
        b = t0 + beat * BEAT
        add("sine", 150, b, 0.16, 0.55, attack=0.001, decay=0.15, sustain=0.0, release=0.01, sweep=45)
        add("noise", 44100, b + E8, 0.035, 0.05, attack=0.001, decay=0.03, sustain=0.0, release=0.005)
    snares = [1, 3] if bar < BARS - 1 else [1]
    for beat in snares:
        b = t0 + beat * BEAT
        add("noise", 7000, b, 0.14, 0.2, attack=0.001, decay=0.12, sustain=0.0, release=0.02)
        add("triangle", 210, b, 0.07, 0.14, attack=0.001, decay=0.06, sustain=0.0, release=0.01, sweep=160)
    if bar == BARS - 1:
        for i, vol in enumerate([0.1, 0.13, 0.16, 0.2]):
            b = t0 + 3 * BEAT + i * S16
            add("noise", 7000, b, 0.1, vol, attack=0.001, decay=0.09, sustain=0.0, release=0.01)
            add("triangle", 210, b, 0.06, vol * 0.7, attack=0.001, decay=0.05, sustain=0.0, release=0.01, sweep=160)

recipe = {"duration": TOTAL, "volume": 0.55, "seed": 20, "layers": layers}

def dump(recipe):
    head = '{\n  "duration": %s,\n  "volume": %s,\n  "seed": %d,\n  "layers": [\n' % (
        json.dumps(recipe["duration"]), json.dumps(recipe["volume"]), recipe["seed"])
    body = ",\n".join("    " + json.dumps(l, separators=(", ", ": ")) for l in recipe["layers"])
    return head + body + "\n  ]\n}\n"

if __name__ == "__main__":
    open(sys.argv[1], "w").write(dump(recipe))
    print(len(layers), "layers")
