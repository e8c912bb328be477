#!/usr/bin/env python3
"""Lays two benchmark results (the JSON of make bench) side by side.

    python3 bench/compare.py OLD.json NEW.json

For every case in both files: the time per iteration and each counter, old and new, and the
change in per cent (a time that went down, or a rate that went up, is better). Cases or counters
in one file only are listed as such. A line marked "differs" means the play itself changed
(play_digest): the two runs did not play the same frames, so their figures compare two plays.
Where the two runs timed a different number of frames (frames differs: an OpenGL case of a build
that played whole replays there), the time and the per-frame figures are marked "other frames":
they measure other stretches of play. Run the older build with --tesk_max_frames=N, N the
newer's stop, to time the same frames in both.
"""
import json
import sys

# Counters where more is better; for every other counter and for the times, less is better.
HIGHER_IS_BETTER = {"fps", "bytes_per_second", "items_per_second"}
# Counters of the stage's first frame, which two runs that timed a different number of frames
# still share.
FIRST_FRAME = {"first_us", "first_ms"}
# Counters that describe the case rather than measure it.
IDENTITY = {"frames", "glyphs", "sheets", "play_digest"}
SKIPPED_KEYS = {
    "name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
    "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
    "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label",
}
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    cases = {}
    for b in data.get("benchmarks", []):
        # With repetitions, the mean stands for the case; single runs stand for themselves.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "mean":
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") != "aggregate" and name in cases and cases[name].get("run_type") == "aggregate":
            continue
        cases[name] = b
    return cases


def change(old, new, higher_better):
    if old == 0:
        return ""
    pct = (new - old) / abs(old) * 100.0
    if abs(pct) < 0.05:
        return "%+.1f%%" % pct
    better = pct > 0 if higher_better else pct < 0
    return "%+.1f%% %s" % (pct, "better" if better else "worse")


def number(v):
    if float(v).is_integer() and abs(v) < 1e15:
        return "%d" % v
    return "%.4g" % v


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    old, new = load(argv[1]), load(argv[2])
    rows = []
    for name in list(old) + [n for n in new if n not in old]:
        if name not in new:
            rows.append((name, "only in " + argv[1], "", "", ""))
            continue
        if name not in old:
            rows.append((name, "only in " + argv[2], "", "", ""))
            continue
        a, b = old[name], new[name]
        if a.get("error_occurred") or b.get("error_occurred"):
            rows.append((name, "not run: " + (a.get("error_message") or b.get("error_message") or ""), "", "", ""))
            continue
        unit = b.get("time_unit", "ns")
        scale = UNIT_SECONDS.get(a.get("time_unit", "ns"), 1e-9) / UNIT_SECONDS.get(unit, 1e-9)
        ta, tb = a["real_time"] * scale, b["real_time"]
        other_frames = "frames" in a and "frames" in b and a["frames"] != b["frames"]
        rows.append((name, "time (" + unit + ")", number(ta), number(tb),
                     "other frames" if other_frames else change(ta, tb, False)))
        for key in [k for k in a if k not in SKIPPED_KEYS] + [k for k in b if k not in SKIPPED_KEYS and k not in a]:
            va, vb = a.get(key), b.get(key)
            if not isinstance(va, (int, float)) or not isinstance(vb, (int, float)):
                rows.append(("", key, "-" if va is None else str(va), "-" if vb is None else str(vb), ""))
            elif key in IDENTITY:
                rows.append(("", key, number(va), number(vb), "" if va == vb else "differs"))
            else:
                moved = change(va, vb, key in HIGHER_IS_BETTER)
                rows.append(("", key, number(va), number(vb), moved + " (other frames)" if other_frames and moved and key not in FIRST_FRAME else moved))
    widths = [max(len(r[i]) for r in rows + [("case", "figure", "old", "new", "change")]) for i in range(5)]
    for r in [("case", "figure", "old", "new", "change")] + rows:
        print("  ".join(r[i].ljust(widths[i]) if i < 2 else r[i].rjust(widths[i]) for i in range(5)).rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
