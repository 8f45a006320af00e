#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target from the recorded server messages (one message per
line in tests/data) and the shipped config files. Usage: make_seeds.py SOURCE_ROOT CORPUS_ROOT;
a target whose corpus folder already holds files is left alone, so campaigns build on it."""
import os
import struct
import sys

root, corpus = sys.argv[1], sys.argv[2]
data_dir = os.path.join(root, "tests", "data")
captures = []
for name in sorted(os.listdir(data_dir)):
    if name.endswith(".txt"):
        with open(os.path.join(data_dir, name), "rb") as f:
            lines = [l.rstrip(b"\r\n") for l in f if l.strip()]
        captures.append(lines)
messages = [m for capture in captures for m in capture]


def frame(payload):
    return struct.pack(">I", len(payload)) + payload


def seeds_for(target):
    if target == "tree":
        return messages
    if target == "world_model":  # single messages, and runs of consecutive ones
        runs = [b"\n".join(c[k:k + 10]) for c in captures for k in range(0, len(c), 10)]
        return messages + runs
    if target == "cycle":  # player number byte, then consecutive messages
        runs = []
        for c in captures:
            for k in range(0, len(c), 8):
                runs.append(bytes([1 + len(runs) % 9]) + b"\n".join(c[k:k + 8]))
        return runs
    if target == "framing":
        streams = [b"".join(frame(m) for m in messages[k:k + 3]) for k in range(0, len(messages), 3)]
        streams.append(frame(b"x" * 16385) + frame(messages[0]))  # over-long, then in step
        streams.append(frame(messages[0])[:-5])  # cut in the payload
        return streams
    if target == "formation":
        return [open(os.path.join(root, "config", "formation.conf"), "rb").read()]
    if target == "tuning_file":
        return [open(os.path.join(root, "config", "pso.in"), "rb").read()]
    if target == "walk_conf":
        return [open(os.path.join(root, "config", "walk.conf"), "rb").read()]
    if target == "kicks_conf":
        return [open(os.path.join(root, "config", "kicks.conf"), "rb").read()]
    raise SystemExit("unknown target " + target)


for target in ["tree", "world_model", "cycle", "framing", "formation", "tuning_file", "walk_conf",
               "kicks_conf"]:
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    if os.listdir(folder):
        continue
    for k, seed in enumerate(seeds_for(target)):
        with open(os.path.join(folder, "seed-%04d" % k), "wb") as f:
            f.write(seed)
