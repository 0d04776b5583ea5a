#!/usr/bin/env python3
"""Writes the receiver's alarm sounds: short 16-bit mono PCM wave files,
synthesised here (no recordings). Run from any folder; the files land beside
this script. The output is deterministic, so rerunning changes nothing."""

import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def tone(freq, seconds, volume=0.6, attack=0.005, release=0.02, decay=0.0):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        if decay:
            env *= math.exp(-decay * t)
        # A little of the octave makes small speakers carry the tone.
        s = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        out.append(volume * env * s / 1.25)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(name, samples):
    path = os.path.join(HERE, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def main():
    # Urgent: a two-tone siren, four periods.
    siren = []
    for _ in range(4):
        siren += tone(960, 0.16, 0.7, release=0.01) + tone(770, 0.16, 0.7, release=0.01)
    write("alarm_high.wav", siren)

    # Alarm: three short beeps.
    beeps = []
    for _ in range(3):
        beeps += tone(880, 0.14) + silence(0.09)
    write("alarm.wav", beeps)

    # Calm notice: a two-note chime fading out.
    write("chime.wav", tone(1318.5, 0.35, 0.5, decay=4) + tone(1046.5, 0.7, 0.5, decay=4))

    # Message: one short blip.
    write("message.wav", tone(1200, 0.12, 0.5))


if __name__ == "__main__":
    main()
