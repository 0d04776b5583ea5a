#!/usr/bin/env python3
"""Writes one day of journal as the receiver writes it: a steady trickle of
alarms from a few senders, a burst after a power dip, a chattering level
switch, an alarm that stays active, returns to normal, acknowledgements after
a few seconds to many minutes, and keep-alive lines.

    generate_day.py PROGRAM_FOLDER YYYYMMDD [--scale N] [--seed S]

The day file goes to PROGRAM_FOLDER/LogFiles/YYYYMMDD.Log (Windows-1252,
CR LF); --scale multiplies the trickle (1 is about one alarm per 10 minutes).
"""
import argparse
import os
import random

RECEIVED = "alarm received:"
ACKNOWLEDGED = "Acknowledged:"

ALARMS = [
    ("AS1", "Pump 3 tripped", "Hall A", "Technical", "P3", "Pumps"),
    ("AS1", "Pump 4 tripped", "Hall A", "Technical", "P4", "Pumps"),
    ("AS1", "Fire alarm zone 12", "Hall A", "Fire", "Z12", "Fire"),
    ("AS1", "Smoke detector 7", "Hall B", "Fire", "D7", "Fire"),
    ("AS2", "Door 14 forced", "Gate", "Intrusion", "D14", "Guard"),
    ("AS2", "Door 3 held open", "Gate", "Intrusion", "D3", "Guard"),
    ("AS2", "Fence section 4", "Yard", "Intrusion", "F4", "Guard"),
    ("BMS", "Boiler pressure high", "Plant", "Technical", "B1", "Heating"),
    ("BMS", "Supply air temperature low", "AHU 2", "Technical", "T2", "Ventilation"),
    ("BMS", "Filter dirty", "AHU 2", "Technical", "F2", "Ventilation"),
    ("BMS", "Cold room \xe5 temperature high", "Kitchen", "Technical", "K1", "Cooling"),
    ("BMS", "UPS on battery", "Server room", "Technical", "U1", "Power"),
]
WEIGHTS = [12, 3, 1, 2, 4, 8, 2, 3, 5, 6, 2, 1]


def log_text(status, alarm):
    _, text, c1, c2, c3, c4 = alarm
    return "%s - %s (%s/%s/%s/%s)" % (status, text, c1, c2, c3, c4)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("day")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--seed", type=int, default=16)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    events = []  # (second, order, text)

    def receive(t, alarm, status="Active", ack=True):
        if t >= 86400:  # a return to normal after midnight belongs to the next day
            return
        events.append((t, len(events), "%s %s %s" % (alarm[0], RECEIVED, log_text(status, alarm))))
        if ack:
            # Most within a minute or two, a tail of many minutes.
            delay = rng.expovariate(1 / 60.0) if rng.random() < 0.85 else rng.uniform(300, 1800)
            done = t + 1 + int(delay)
            if done < 86400:
                events.append((done, len(events), "%s %s" % (ACKNOWLEDGED, log_text(status, alarm))))

    # The trickle, busier in working hours.
    t = 0.0
    while True:
        busy = 3.0 if 7 * 3600 <= t < 18 * 3600 else 0.6
        t += rng.expovariate(busy * a.scale / 600.0)
        if t >= 86400:
            break
        alarm = rng.choices(ALARMS, WEIGHTS)[0]
        receive(int(t), alarm)
        if rng.random() < 0.5:
            receive(int(t) + rng.randint(30, 900), alarm, "Inactive")

    # A power dip at 07:40: every alarm of the plant at once, and again.
    for i in range(int(60 * a.scale)):
        receive(7 * 3600 + 40 * 60 + rng.randint(0, 300), rng.choice(ALARMS))
    # A level switch bouncing around 14:00.
    switch = ("AS1", "Tank 2 level high", "Hall A", "Technical", "L2", "Tanks")
    for burst in range(4):
        start = 14 * 3600 + burst * 900
        for k in range(5):
            receive(start + k * 8, switch, "Active" if k % 2 == 0 else "Inactive", ack=(k == 0))
    # Active since yesterday's last minutes is not visible; this one stays.
    receive(5 * 60, ("BMS", "Heat pump 1 fault", "Roof", "Technical", "HP1", "Heating"))
    # Keep-alive lines every ten minutes.
    for sender in ("AS1", "AS2", "BMS"):
        for s in range(0, 86400, 600):
            events.append((s + rng.randint(0, 59), len(events), sender + " is alive (keep-alive received)"))

    events.sort()
    os.makedirs(os.path.join(a.folder, "LogFiles"), exist_ok=True)
    with open(os.path.join(a.folder, "LogFiles", a.day + ".Log"), "wb") as f:
        for s, _, text in events:
            line = "%02d:%02d:%02d %s\r\n" % (s // 3600, s // 60 % 60, s % 60, text)
            f.write(line.encode("cp1252"))


if __name__ == "__main__":
    main()
