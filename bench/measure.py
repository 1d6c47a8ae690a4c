#!/usr/bin/env python3
"""Whole-process figures of Quillet, printed side by side. Run by bench/run after the build.

    bench/measure.py --build DIR [--runs N] [--jobs N]

1. Code: the i386 Windows DLLs of Debian's mingw-w64 runtime packages, as many as fit one listing
   (a listing's addresses rise, so modules whose address ranges overlap one taken earlier are left
   out). tools/objdump-to-listing turns them into one listing, kept in DIR/listing until the DLLs or
   the converter change.
2. Engine: `objdump -d -M intel` on those DLLs against `quillet annotate` on their listing, with
   `--encoding gbk` and `--encoding utf8`, and with `--precise`, run one after the other in every
   round; the medians of the rounds, the ratio annotate / objdump of each round (and its median),
   the ratio precise annotate / objdump (and precise / classic), instructions per second, and peak memory against the
   listing's size. Then the peak memory of `walk --precise` on the listing and of `annotate` (both
   engines) reading it from standard input, at 1 and 4 times the listing (the copies' addresses
   moved up), which should not grow with it. Then the precise engine's quality figures
   (bench/precise_figures.py).
3. API catalogue: the share of the listing's calls to imported functions whose function the
   catalogue describes (tools/catalogue-coverage).
4. Walk (with --wine-host DIR, a folder holding testhost.exe, Quillet.dll and ASM/ of the x86_64
   Windows build; run on an X display): in the test host under Wine, a 6000-step walk into the
   host's comment column and one into the output window, against 6000 Down keys pressed the same
   way with the module idle; one after the other in every round (--walk-runs). Each is timed by
   the CPU pane itself, from the first Down key it receives to the last (--time-downs), so that
   the question and the done box before and after the steps are left out. The walk into the
   window also reports the time spent inside the system's edit box, whose share of one append is
   printed beside the rest (the module's own work, and Wine's outside the box). Then the live
   commentary: the time inside _ODBG_Paused per pause over the 6000 steps of the sample's emulator
   trace, with the mode off and on, beside the test host's own work per pause.
"""
import argparse
import concurrent.futures
import glob
import hashlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERTER = os.path.join(ROOT, "tools", "objdump-to-listing")
# Debian packages whose i386 DLLs are the benchmark's code.
CODE_PACKAGES = ["gcc-mingw-w64-i686-win32-runtime", "mingw-w64-i686-dev"]
MIB = 1024 * 1024

# Targets.
RATIO_TARGET = 0.25
# The precise annotate, with the catalogue, at most this many times objdump's time on the same code.
PRECISE_RATIO_TARGET = 0.5
# Each walk's time at most this many times the bare Down keys' of the same round.
WALK_TARGETS = {"6000-step walk into the host": 1.5, "6000-step walk into the window": 15}
WALK_STEPS = 6000


def log(message):
    print(message, file=sys.stderr, flush=True)


def code_modules():
    """[(base, end, path)] of the i386 DLLs of CODE_PACKAGES that fit one listing, by address."""
    listed = subprocess.run(["dpkg", "-L", *CODE_PACKAGES], check=True, capture_output=True, text=True).stdout
    modules = []
    for path in sorted(set(p for p in listed.splitlines() if p.lower().endswith(".dll") and os.path.isfile(p))):
        # The Wine environment asks for Chinese messages; the headers are read in English.
        headers = subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                                 env=dict(os.environ, LC_ALL="C")).stdout
        if "file format pei-i386" not in headers:
            continue
        base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", headers, re.M).group(1), 16)
        size = int(re.search(r"^SizeOfImage\s+([0-9a-fA-F]+)", headers, re.M).group(1), 16)
        modules.append((base, base + size, path))
    taken, left_out = [], []
    for base, end, path in sorted(modules):
        if taken and base < taken[-1][1]:
            left_out.append(path)
        else:
            taken.append((base, end, path))
    return taken, left_out


def module_name(path):
    stem = os.path.splitext(os.path.basename(path))[0].lower()
    return re.sub(r"[^a-z0-9_]", "", stem)


def make_listing(modules, folder, jobs, quillet):
    """The listing of all modules (made again only when a DLL, the converter or the translator changed)."""
    os.makedirs(folder, exist_ok=True)
    listing = os.path.join(folder, "code.lst")
    stamp_path = os.path.join(folder, "code.stamp")
    stamp = hashlib.sha256()
    # The converter and the translator it hands objdump's text to.
    for source in [CONVERTER] + sorted(glob.glob(os.path.join(ROOT, "translate", "*"))):
        with open(source, "rb") as f:
            stamp.update(f.read())
    for _, _, path in modules:
        info = os.stat(path)
        stamp.update(("%s %d %d\n" % (path, info.st_size, info.st_mtime_ns)).encode())
    stamp = stamp.hexdigest()
    if os.path.exists(listing) and os.path.exists(stamp_path):
        with open(stamp_path) as f:
            if f.read().strip() == stamp:
                return listing
    log("Making the listing of %d modules (once; kept in %s)..." % (len(modules), folder))

    def convert(path):
        result = subprocess.run([sys.executable, CONVERTER, "--objdump", "objdump", "--quillet", quillet,
                                 "--module", module_name(path), path],
                                check=True, capture_output=True, env=dict(os.environ, LC_ALL="C"))
        return result.stdout

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        parts = list(pool.map(convert, [path for _, _, path in modules]))
    with open(listing + ".new", "wb") as out:
        for part in parts:  # in address order, as the modules are
            out.write(part)
    os.replace(listing + ".new", listing)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")
    return listing


def count_instructions(listing):
    count = 0
    with open(listing, "rb") as f:
        for line in f:
            if line.strip() and not line.startswith(b";"):
                count += 1
    return count


def run_measured(command, stdout=subprocess.DEVNULL, stdin=None):
    """(wall seconds, peak resident memory in bytes, CPU seconds) of one run of the command.

    The peak and the CPU time (user and system) come from GNU time, a small process that starts
    the command: a child started straight from this Python process would report this process's
    own size as its peak. On a loaded machine the CPU time varies much less than the wall time."""
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "quillet-bench-peak %M %U %S", *command], stdout=stdout,
                            stderr=subprocess.PIPE, stdin=stdin)
    elapsed = time.perf_counter() - start
    errors = result.stderr.decode(errors="replace")
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(command), result.returncode, errors))
    figures = re.search(r"quillet-bench-peak (\d+) ([\d.]+) ([\d.]+)", errors)
    peak = int(figures.group(1)) * 1024
    return elapsed, peak, float(figures.group(2)) + float(figures.group(3))


def fmt_rate(per_second):
    return "%.2f M/s" % (per_second / 1e6) if per_second >= 1e6 else "%.0f k/s" % (per_second / 1e3)


def engine_figures(build, runs, jobs):
    quillet = os.path.join(build, "quillet")
    modules, left_out = code_modules()
    listing = make_listing(modules, os.path.join(build, "listing"), jobs, os.path.join(build, "quillet"))
    instructions = count_instructions(listing)
    listing_size = os.path.getsize(listing)
    dlls = [path for _, _, path in modules]

    commands = {
        "objdump -d -M intel": ["objdump", "-d", "-M", "intel", *dlls],
        "quillet annotate --encoding gbk": [quillet, "annotate", "--encoding", "gbk", listing],
        "quillet annotate --encoding utf8": [quillet, "annotate", "--encoding", "utf8", listing],
        "quillet annotate --precise (gbk)": [quillet, "annotate", "--precise", "--encoding", "gbk", listing],
    }
    times = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    memory = {name: [] for name in commands}
    log("Timing %d rounds of: %s" % (runs, ", ".join(commands)))
    for name, command in commands.items():  # one round to warm the page cache, not counted
        run_measured(command)
    for _ in range(runs):
        for name, command in commands.items():
            elapsed, peak, seconds = run_measured(command)
            times[name].append(elapsed)
            cpu[name].append(seconds)
            memory[name].append(peak)

    objdump, gbk, utf8, precise = commands
    ratios = [a / o for a, o in zip(times[gbk], times[objdump])]
    ratios_utf8 = [a / o for a, o in zip(times[utf8], times[objdump])]

    print("Code: %d DLLs of the i686 mingw-w64 runtime (%s)" % (len(dlls), ", ".join(os.path.basename(d) for d in dlls)))
    if left_out:
        print("      left out, their addresses overlap a module taken: %s" % ", ".join(os.path.basename(d) for d in left_out))
    print("Listing: %d instructions, %.1f MiB" % (instructions, listing_size / MIB))
    print()
    print("Engine, medians of %d rounds (each round runs the four commands one after the other):" % runs)
    print("  %-34s %9s %10s %12s %14s" % ("", "time", "CPU time", "instr/s", "peak memory"))
    for name in commands:
        median = statistics.median(times[name])
        print("  %-34s %7.3f s %8.3f s %12s %10.1f MiB" % (name, median, statistics.median(cpu[name]),
                                                           fmt_rate(instructions / median),
                                                           statistics.median(memory[name]) / MIB))
    ratio = statistics.median(ratios)
    print("  ratio annotate gbk / objdump: %.3f (rounds %s; target at most %.2f: %s)"
          % (ratio, " ".join("%.3f" % r for r in ratios), RATIO_TARGET, "met" if ratio <= RATIO_TARGET else "NOT met"))
    print("  ratio annotate utf8 / objdump: %.3f" % statistics.median(ratios_utf8))
    ratios_precise_objdump = [p / o for p, o in zip(times[precise], times[objdump])]
    precise_ratio = statistics.median(ratios_precise_objdump)
    print("  ratio precise annotate / objdump: %.3f (rounds %s; target at most %.2f: %s)"
          % (precise_ratio, " ".join("%.3f" % r for r in ratios_precise_objdump), PRECISE_RATIO_TARGET,
             "met" if precise_ratio <= PRECISE_RATIO_TARGET else "NOT met"))
    ratios_precise = [p / c for p, c in zip(times[precise], times[gbk])]
    print("  ratio precise annotate / classic annotate (gbk): %.2f (rounds %s)"
          % (statistics.median(ratios_precise), " ".join("%.2f" % r for r in ratios_precise)))
    ratios_precise_cpu = [p / c for p, c in zip(cpu[precise], cpu[gbk])]
    print("  the same in CPU time (user and system): %.2f (rounds %s)"
          % (statistics.median(ratios_precise_cpu), " ".join("%.2f" % r for r in ratios_precise_cpu)))
    for name, slack in ((gbk, 16), (utf8, 16), (precise, 64)):
        peak = max(memory[name])
        bound = 2 * listing_size + slack * MIB
        print("  peak memory of %s: %.1f MiB, highest of the rounds; at most 2 x listing + %d MiB = %.1f MiB: %s"
              % (name.replace("quillet annotate ", "annotate "), peak / MIB, slack, bound / MIB,
                 "met" if peak <= bound else "NOT met"))
    return listing


MEMORY_SCALES = (1, 4)


def scaled_listing(listing, times):
    """The listing `times` over, each copy's addresses moved up past the copy before (the texts stay
    as they are), kept beside it until the listing changes."""
    path = "%s.%dx.lst" % (os.path.splitext(listing)[0], times)
    info = os.stat(listing)
    stamp = "%d %d %d" % (times, info.st_size, info.st_mtime_ns)
    stamp_path = path + ".stamp"
    if os.path.exists(path) and os.path.exists(stamp_path) and open(stamp_path).read().strip() == stamp:
        return path
    first = last = None
    with open(listing, "rb") as source:
        for line in source:
            if line.strip() and not line.startswith(b";"):
                address = int(line.split(b"\t", 1)[0], 16)
                first = address if first is None else first
                last = address
    step = (last - first + 0x10000) & ~0xFFFF  # past the last instruction, whatever its length
    if first + times * step > 1 << 32:
        sys.exit("the listing's addresses span too much to fit %d copies" % times)
    log("Making the listing %d times over (once; kept in %s)..." % (times, path))
    with open(path + ".new", "wb") as out:
        for copy in range(times):
            with open(listing, "rb") as source:
                for line in source:
                    if line.strip() and not line.startswith(b";"):
                        address, rest = line.split(b"\t", 1)
                        line = b"%08X\t" % (int(address, 16) + copy * step) + rest
                    out.write(line)
    os.replace(path + ".new", path)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")
    return path


def memory_figures(build, listing):
    """Peak memory of the commands that read the listing as a stream, at two sizes of the listing:
    flat when it does not grow with the listing."""
    quillet = os.path.join(build, "quillet")
    listings = [(times, listing if times == 1 else scaled_listing(listing, times)) for times in MEMORY_SCALES]
    commands = {
        "walk --precise (a file)": lambda path: ([quillet, "walk", "--precise", "--encoding", "gbk", path], None),
        "annotate (standard input)": lambda path: ([quillet, "annotate", "--encoding", "gbk", "-"], path),
        "annotate --precise (standard input)": lambda path: ([quillet, "annotate", "--precise", "--encoding", "gbk"],
                                                             path),
    }
    log("Measuring peak memory at %s the listing..." % " and ".join("%dx" % t for t, _ in listings))
    print()
    print("Peak memory against the listing's size (flat: the same at every size):")
    print("  %-38s" % "" + "".join("%16s" % ("%dx, %.0f MiB" % (t, os.path.getsize(p) / MIB)) for t, p in listings))
    for name, make in commands.items():
        peaks = []
        for _, path in listings:
            command, input_path = make(path)
            if input_path is None:
                peaks.append(run_measured(command)[1])
            else:
                with open(input_path, "rb") as stdin:
                    peaks.append(run_measured(command, stdin=stdin)[1])
        print("  %-38s" % name + "".join("%12.1f MiB" % (peak / MIB) for peak in peaks))


def wine_program(name):
    for candidate in ("/usr/lib/wine/" + name, "/usr/bin/" + name):
        if os.access(candidate, os.X_OK):
            return candidate
    return name


def prepare_wine():
    """The Wine environment that bench/run set up (scripts/wine-env)."""
    env = dict(os.environ)
    if "WINEPREFIX" not in env:
        sys.exit("the walk figures need the Wine environment: run them through bench/run")
    # One Wine server for all the runs, stopped when the figures are in.
    subprocess.run([wine_program("wineserver"), "-p"], env=env)
    return env


def walk_listing(listing, folder):
    """The first instructions of the code whose texts hold no "ret": a walk over them never stops
    before its 6000th step."""
    path = os.path.join(folder, "walk.lst")
    with open(listing, "rb") as source, open(path, "wb") as out:
        count = 0
        for line in source:
            if line.startswith(b";") or not line.strip() or b"ret" in line.split(b"\t", 2)[-1].lower():
                continue
            out.write(line)
            count += 1
            if count > WALK_STEPS + 10:
                break
    return path


def edit_box_times(transcript):
    """(insertions, seconds) the test host's watch saw in the output window's edit box."""
    found = re.findall(r"^edit-box insertions=(\d+) ms=([0-9.]+)$", transcript, re.M)
    if len(found) != 1:
        sys.exit("the test host did not report its watch of the edit box:\n%s" % transcript[-2000:])
    return int(found[0][0]), float(found[0][1]) / 1000.0


def down_times(transcript):
    """(keys, seconds from the first to the last) of the Down keys the test host's pane timed."""
    found = re.findall(r"^down-times (\d+) ([0-9.]+)$", transcript, re.M)
    if len(found) != 1 or int(found[0][0]) != WALK_STEPS:
        sys.exit("the test host's pane did not take %d timed keys (no keyboard focus?):\n%s"
                 % (WALK_STEPS, transcript[-2000:]))
    return float(found[0][1]) / 1000.0


def run_host(host, env, arguments):
    """The test host's transcript. Its output goes through a file: programs that Wine starts on the
    side would keep a pipe open after the test host has ended."""
    testhost = os.path.join(host, "testhost.exe")
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run([wine_program("wine64"), testhost, *arguments], env=env, cwd=host, stdout=out,
                              stderr=err).returncode
        out.seek(0)
        err.seek(0)
        transcript = out.read().decode(errors="replace")
        errors = err.read().decode(errors="replace")
    if code != 0:
        sys.exit("testhost %s failed (%d): %s" % (" ".join(arguments), code, errors[-2000:]))
    return transcript


def walk_figures(build, host, listing, runs):
    env = prepare_wine()
    try:
        walk_rounds(build, host, listing, runs, env)
        pause_rounds(host, runs, env)
    finally:
        subprocess.run([wine_program("wineserver"), "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run([wine_program("wineserver"), "-w"], env=env)


def walk_rounds(build, host, listing, runs, env):
    walk = "Z:" + walk_listing(listing, build)
    runs_of = {
        # Down keys as the walk presses them, the module loaded but idle.
        "6000 Down keys, module idle": ["--listing", walk, "--time-downs", "--bare-down", str(WALK_STEPS),
                                        "--down-times"],
        # Yes: comments into the host; the done box is answered with OK.
        "6000-step walk into the host": ["--listing", walk, "--answer", "yes", "ok", "--time-downs", "--action", "0,3",
                                         "--down-times"],
        # No: the first action only opens the output window, the second walks into it.
        # The edit box is watched during the walk, so that its own share shows.
        "6000-step walk into the window": ["--listing", walk, "--answer", "no", "ok", "no", "ok", "--action", "0,3",
                                           "--edit-box-watch", "--time-downs", "--action", "0,3", "--down-times",
                                           "--edit-box-report"],
    }
    times = {name: [] for name in runs_of}
    appends, in_box = [], []  # per round of the walk into the window
    log("Timing %d rounds of the walk under Wine (the walk into the window takes minutes)..." % runs)
    for _ in range(runs):
        for name, arguments in runs_of.items():
            transcript = run_host(host, env, arguments)
            times[name].append(down_times(transcript))
            if "--edit-box-report" in arguments:
                count, seconds = edit_box_times(transcript)
                appends.append(count)
                in_box.append(seconds)
    bare, into_host, into_window = runs_of
    steps = WALK_STEPS - 1  # the time runs from the first key to the last
    print()
    print("Walk in the test host under Wine, medians of %d rounds (from the first Down key to the last):" % runs)
    print("  %-34s %9s %12s %8s" % ("", "time", "per step", "ratio"))
    bare_median = statistics.median(times[bare])
    for name in runs_of:
        median = statistics.median(times[name])
        ratio = statistics.median([t / b for t, b in zip(times[name], times[bare])])
        target = WALK_TARGETS.get(name)
        verdict = "" if target is None else "  target at most %g: %s" % (target, "met" if ratio <= target else "NOT met")
        print("  %-34s %7.3f s %9.3f ms %8.2f%s" % (name, median, 1e3 * median / steps, ratio, verdict))
    for name in (into_host, into_window):
        overhead = (statistics.median(times[name]) - bare_median) / steps
        print("  the module's share of a step, %s: %.3f ms" % (name.replace("6000-step walk ", ""), 1e3 * overhead))
    # One append of the walk into the window: the time inside the system's edit box (its window
    # procedure: the insertion, its scroll-bar draws and its paints), and the rest of the walk's
    # extra time over the bare keys: the module's walk (its share of a step into the host, above)
    # and the append's conversion, and what Wine does outside the box, such as putting the drawn
    # window on the display.
    box = [seconds / count for seconds, count in zip(in_box, appends) if count]
    rest = [(window - b - seconds) / count
            for window, b, seconds, count in zip(times[into_window], times[bare], in_box, appends) if count]
    if box:
        print("  one append of the walk into the window (%d appends): inside the edit box %.3f ms, the rest %.3f ms"
              % (statistics.median(appends), 1e3 * statistics.median(box), 1e3 * statistics.median(rest)))


PAUSE_TRACE = os.path.join(ROOT, "samples", "traces", "uw_frame_state_for-6000.trace")
PAUSE_LISTING = os.path.join(ROOT, "samples", "uw_frame_state_for.lst")


def pause_times(transcript):
    for line in transcript.splitlines():
        if line.startswith("pause-times "):
            count, module, host = line.split()[1:]
            return int(count), float(module), float(host)
    sys.exit("no pause-times line in the transcript:\n" + transcript[-2000:])


def pause_rounds(host, runs, env):
    """The live commentary's cost per pause: the 6000 steps of the sample's emulator trace, each one
    _ODBG_Paused timed inside the test host, with the mode off and on."""
    steps = sum(1 for line in open(PAUSE_TRACE) if line.startswith("step "))
    base = ["--listing", "Z:" + PAUSE_LISTING, "--pause-trace", "Z:" + PAUSE_TRACE]
    runs_of = {
        "mode off": base + ["--time-pauses", str(steps)],
        "mode on": base + ["--action", "0,1", "--time-pauses", str(steps)],
    }
    log("Timing %d rounds of %d pauses under Wine..." % (runs, steps))
    figures = {name: [] for name in runs_of}
    for _ in range(runs):
        for name, arguments in runs_of.items():
            figures[name].append(pause_times(run_host(host, env, arguments)))
    print()
    print("Live commentary in the test host under Wine, %d pauses of the sample's trace, medians of %d rounds:"
          % (steps, runs))
    print("  %-10s %22s %28s" % ("", "_ODBG_Paused per pause", "the host's own pause work"))
    for name in runs_of:
        module = statistics.median(f[1] for f in figures[name])
        own = statistics.median(f[2] for f in figures[name])
        print("  %-10s %19.3f us %25.3f us" % (name, module, own))


def catalogue_figures(listing):
    """The share of the listing's calls to imported functions that the API catalogue describes."""
    coverage = os.path.join(ROOT, "tools", "catalogue-coverage")
    report = subprocess.run([sys.executable, coverage, "--missing", "5", listing], check=True,
                            capture_output=True, text=True).stdout
    print()
    print("API catalogue, calls to imported functions in the listing:")
    for line in report.splitlines():
        print("  " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the release build folder")
    parser.add_argument("--runs", type=int, default=5, help="rounds of each measurement (default 5)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel converters for the listing")
    parser.add_argument("--wine-host", help="folder with testhost.exe, Quillet.dll and ASM/ for the walk figures")
    parser.add_argument("--walk-runs", type=int, default=3, help="rounds of the walk figures (default 3)")
    args = parser.parse_args()
    print("Machine: %d cores (nproc), %s" % (len(os.sched_getaffinity(0)), cpu_model()))
    listing = engine_figures(args.build, args.runs, args.jobs)
    memory_figures(args.build, listing)
    catalogue_figures(listing)
    print()
    sys.stdout.flush()
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "precise_figures.py"), "--quillet",
                    os.path.join(args.build, "quillet"), listing], check=True)
    if args.wine_host:
        walk_figures(args.build, args.wine_host, listing, args.walk_runs)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown processor"


if __name__ == "__main__":
    main()
