#!/usr/bin/env python3
"""Runs the tests of one test program under Valgrind's memcheck, one process a test suite, the
suites side by side.

    tools/memcheck.py PROGRAM [--jobs N] [--timeout S] [--suppressions FILE]... [--exclude TEST]...

AddressSanitizer does not see a read of memory nobody wrote; memcheck does. A test fails here when
it fails as a test, or when memcheck reports an error that concerns our code:
  - a frame of our sources in the error's stack (the 12 innermost frames, valgrind's default), or
  - memory our code made: the uninitialised value's origin, or the block an address lies in, was
    allocated by a function of ours.
Such an error fails even where a suppression would match it. Every other error stays inside the
libraries; it fails too unless a suppression matches it: valgrind's own default list, then the
given files. They are applied here instead of by valgrind, so that no broad entry can hide an
error of ours. Leaks are left to LeakSanitizer (the sanitizer suite). Each suite's valgrind XML and
output stay in PROGRAM's folder, under memcheck/.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

TOP = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PROGRAM = ""  # the test program, set by main


# ------------------------------------------------------------------ suppressions

def load_suppressions(path):
    entries = []
    lines = [l.strip() for l in open(path, encoding="utf-8")]
    i = 0
    while i < len(lines):
        if lines[i] != "{":
            i += 1
            continue
        body = []
        i += 1
        while i < len(lines) and lines[i] != "}":
            if lines[i] and not lines[i].startswith("#"):
                body.append(lines[i])
            i += 1
        i += 1
        if len(body) < 2 or ":" not in body[1]:
            continue
        name, (tools, kind) = body[0], body[1].split(":", 1)
        rest = body[2:]
        extra = None
        if kind == "Param" and rest:
            extra, rest = rest[0], rest[1:]
        if rest and rest[0].startswith("match-leak-kinds:"):
            rest = rest[1:]
        entries.append({"name": name, "tools": tools.split(","), "kind": kind, "extra": extra,
                        "frames": rest, "source": os.path.basename(path), "used": 0})
    return entries


def wildcard(p):
    # valgrind's patterns: * any run of characters, ? one character.
    return re.compile("".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in p) + r"\Z")


_compiled = {}


def matches(pattern, text):
    r = _compiled.get(pattern)
    if r is None:
        r = _compiled[pattern] = wildcard(pattern)
    return r.match(text) is not None


def frames_match(pats, frames):
    # The patterns match the innermost frames; "..." stands for any number of frames.
    if not pats:
        return True
    p = pats[0]
    if p == "...":
        return any(frames_match(pats[1:], frames[k:]) for k in range(len(frames) + 1))
    if not frames:
        return False
    fn, obj = frames[0]["mangled"] or "???", frames[0]["obj"] or "???"
    if p.startswith("fun:"):
        ok = matches(p[4:], fn)
    elif p.startswith("obj:"):
        ok = matches(p[4:], obj)
    else:
        ok = False
    return ok and frames_match(pats[1:], frames[1:])


def suppression_kind(error):
    kind, what = error["kind"], error["what"]
    size = re.search(r"of size (\d+)", what)
    if kind == "UninitCondition":
        return "Cond", None
    if kind == "UninitValue" and size:
        return "Value" + size.group(1), None
    if kind in ("InvalidRead", "InvalidWrite") and size:
        return "Addr" + size.group(1), None
    if kind == "SyscallParam":
        p = re.match(r"Syscall param (\S+)", what)
        return "Param", p.group(1) if p else ""
    return {"InvalidFree": "Free", "MismatchedFree": "Free", "Overlap": "Overlap", "InvalidJump": "Jump",
            "ClientCheck": "User", "FishyValue": "FishyValue"}.get(kind, kind), None


def suppressed_by(error, entries):
    kind, extra = suppression_kind(error)
    for e in entries:
        if "Memcheck" not in e["tools"] or e["kind"] != kind:
            continue
        if e["extra"] is not None and (extra is None or not matches(e["extra"], extra)):
            continue
        if frames_match(e["frames"], error["stacks"][0]):
            return e
    return None


# ------------------------------------------------------------------ valgrind's XML

def text(node, tag):
    t = node.find(tag)
    return t.text if t is not None and t.text is not None else ""


def read_errors(path):
    errors = []
    for e in ET.parse(path).getroot().iter("error"):
        what = text(e, "what")
        if not what and e.find("xwhat") is not None:
            what = text(e.find("xwhat"), "text")
        stacks = []
        for s in e.findall("stack"):
            stacks.append([{"mangled": text(f, "fn"), "obj": text(f, "obj"), "dir": text(f, "dir"),
                            "file": text(f, "file"), "line": text(f, "line")} for f in s.findall("frame")])
        aux = [text(a, "text") if a.tag == "xauxwhat" else a.text or "" for a in e if a.tag in ("auxwhat", "xauxwhat")]
        errors.append({"kind": text(e, "kind"), "what": what, "stacks": stacks, "aux": aux})
    return errors


def ours(frame):
    # Our code is what the test program carries with its source lines, less what it took from the
    # system's headers (the standard library's and Google Test's templates). Google Test's own
    # library has no source lines. (The folder recorded in the debug information can be another
    # checkout's where ccache served the object, so it is not compared with this one.)
    return (os.path.realpath(frame["obj"]) == PROGRAM and bool(frame["file"])
            and not frame["dir"].startswith("/usr/"))


def made_by_us(stack):
    # The allocator's own frames (valgrind's replacements) and library templates inlined into the
    # caller are passed over: the first frame left is the one that made the memory.
    for f in stack:
        if os.path.basename(f["obj"]).startswith("vgpreload_"):
            continue
        if f["dir"].startswith("/usr/include"):
            continue
        return ours(f)
    return False


def concerns_us(error):
    if not error["stacks"]:
        return False
    return any(ours(f) for f in error["stacks"][0]) or any(made_by_us(s) for s in error["stacks"][1:])


def demangle(names):
    names = sorted(set(n for n in names if n))
    if not names or not shutil.which("c++filt"):
        return {n: n for n in names}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def describe(error, names):
    lines = [f"  {error['kind']}: {error['what']}"]
    for k, stack in enumerate(error["stacks"]):
        if k > 0:
            lines.append("   " + (error["aux"][k - 1] if k - 1 < len(error["aux"]) else ""))
        for f in stack:
            where = f"{f['file']}:{f['line']}" if f["file"] else os.path.basename(f["obj"])
            mark = "*" if ours(f) else " "
            lines.append(f"   {mark} {names.get(f['mangled'], f['mangled']) or '???'} ({where})")
    return "\n".join(lines)


# ------------------------------------------------------------------ running

def list_tests(program, exclude):
    # {suite: [its tests' full names]}, less the excluded tests.
    out = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    suites, suite = {}, None
    for line in out.splitlines():
        line = line.split("#", 1)[0].rstrip()
        if not line:
            continue
        if not line.startswith(" "):
            suite = line[:-1] if line.endswith(".") else None
        elif suite and suite + "." + line.strip() not in exclude:
            suites.setdefault(suite, []).append(suite + "." + line.strip())
    return suites


def default_suppressions():
    # valgrind's own list, which it would apply by itself (Debian keeps it in libexec).
    prefix = os.path.dirname(os.path.dirname(os.path.realpath(shutil.which("valgrind") or "/usr/bin/valgrind")))
    for d in ("libexec/valgrind", "lib/valgrind", "lib/x86_64-linux-gnu/valgrind"):
        path = os.path.join(prefix, d, "default.supp")
        if os.path.exists(path):
            return [path]
    return []


def run_one(program, name, tests, out_dir, timeout):
    stem = os.path.join(out_dir, re.sub(r"[^A-Za-z0-9_-]", "_", name))
    cmd = ["valgrind", "--tool=memcheck", "--track-origins=yes", "--num-callers=12", "--leak-check=no",
           "--default-suppressions=no", "--demangle=no", "--child-silent-after-fork=yes", "--trace-children=no",
           "--xml=yes", f"--xml-file={stem}.xml", f"--log-file={stem}.valgrind.log",
           program, "--gtest_filter=" + ":".join(tests)]
    start = time.monotonic()
    with open(stem + ".log", "w") as log:
        try:
            code = subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, timeout=timeout,
                                  cwd=os.path.dirname(program)).returncode
        except subprocess.TimeoutExpired:
            code = "timeout"
    return name, stem, code, time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--timeout", type=int, default=600)
    ap.add_argument("--suppressions", action="append", default=[])
    ap.add_argument("--exclude", action="append", default=[], help="a test left to the other suites")
    a = ap.parse_args()
    global PROGRAM
    program = PROGRAM = os.path.realpath(a.program)
    entries = [e for path in default_suppressions() + a.suppressions for e in load_suppressions(path)]
    out_dir = os.path.join(os.path.dirname(program), "memcheck")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    # What ctest gives each test (CMakeLists.txt).
    os.environ["TESK_SOURCE_DIR"] = TOP
    os.environ.setdefault("XDG_DOCUMENTS_DIR", os.path.join(os.path.dirname(program), "test-documents"))
    # A suite a process: under valgrind the first window, GL context or font of a process costs
    # tens of seconds (Mesa, fontconfig), the tests after it little. The fullest suites start first.
    order = sorted(list_tests(program, set(a.exclude)).items(), key=lambda o: -len(o[1]))

    failed, library_errors = [], 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for suite, stem, code, seconds in pool.map(lambda o: run_one(program, o[0], o[1], out_dir, a.timeout), order):
            problems = []
            if code != 0:
                ended = f"ran past {a.timeout} s" if code == "timeout" else f"ended with {code}"
                problems.append(f"  the tests {ended}")
            try:
                errors = read_errors(stem + ".xml")
            except (OSError, ET.ParseError) as e:
                errors = []
                if code != "timeout":
                    problems.append(f"  no readable report from valgrind ({e})")
            mine = []
            for err in errors:
                if err["kind"].startswith("Leak_"):
                    continue  # leaks are the sanitizer suite's
                if concerns_us(err):
                    mine.append(err)
                    continue
                s = suppressed_by(err, entries)
                if s:
                    s["used"] += 1
                    library_errors += 1
                else:
                    mine.append(err)
            if mine:
                names = demangle(f["mangled"] for err in mine for st in err["stacks"] for f in st)
                for err in mine:
                    why = "in our code" if concerns_us(err) else "inside the libraries, matched by no suppression"
                    problems.append(f"  an error {why}:\n" + describe(err, names))
            if problems:
                failed.append(suite)
                print(f"memcheck {suite}: FAILED ({seconds:.0f} s)")
                print("\n".join(problems))
                if code != 0:
                    print(f"  (the tests' output: {stem}.log)")
            else:
                print(f"memcheck {suite}: ok ({seconds:.0f} s)")
    used = sorted({e["name"] for e in entries if e["used"]})
    print(f"memcheck: {len(order) - len(failed)} suites passed, {len(failed)} failed; "
          f"{library_errors} errors inside the libraries suppressed ({', '.join(used) or 'none'})")
    return 1 if failed or not order else 0


if __name__ == "__main__":
    sys.exit(main())
