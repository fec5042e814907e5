#!/usr/bin/env python3
"""Runs every benchmark of KTV-410 and prints the figures against their targets.

Usage: bench/run.py BUILD_DIR  (bench/run.sh builds a release tree first and calls this)
The figures are reports, not tests: nothing here fails on a missed target.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
SIM = os.path.join(BUILD, "src/sim/ktv410-drive-sim")
KTV = os.path.join(BUILD, "src/app/ktv410")
MDI = os.path.join(BUILD, "bench/bench_baseline_mdi")
LOOP = os.path.join(BUILD, "bench/bench_baseline_loop")
DRAW = os.path.join(BUILD, "bench/bench_draw")
TRANSFER = os.path.join(BUILD, "bench/bench_transfer")
TICKS = os.sysconf("SC_CLK_TCK")
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


class Sim:
    """The simulated drive as a separate program, driven through its console."""

    def __init__(self, link, baud, log=False):
        args = [SIM, "--family", "DV730", "--link", link, "--baud", str(baud)]
        if log:
            args.append("--log")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = []
        self.first_request = None
        self.cond = threading.Condition()
        self.device = self.proc.stdout.readline().strip()
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.proc.stdout:
            with self.cond:
                if self.first_request is None and line.startswith("> "):
                    self.first_request = time.monotonic()
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def command(self, text, until, timeout=5.0):
        with self.cond:
            start = len(self.lines)
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
            deadline = time.monotonic() + timeout
            while True:
                for line in self.lines[start:]:
                    if until in line:
                        return self.lines[start:]
                left = deadline - time.monotonic()
                if left <= 0:
                    return self.lines[start:]
                self.cond.wait(left)

    def wait_first_request(self, timeout=10.0):
        with self.cond:
            deadline = time.monotonic() + timeout
            while self.first_request is None and time.monotonic() < deadline:
                self.cond.wait(0.01)
            return self.first_request

    def stats(self):
        out = "\n".join(self.command("stats", "traffic:"))
        num = lambda pat: float(re.search(pat, out).group(1))
        return {
            "median": num(r"median ([\d.]+) ms"), "p99": num(r"p99 ([\d.]+) ms"),
            "max": num(r"max ([\d.]+) ms"), "requests": num(r"traffic: (\d+) requests"),
            "req_bytes": num(r"requests \((\d+) bytes\)"), "answers": num(r"(\d+) answers"),
            "ans_bytes": num(r"answers \((\d+) bytes\)"), "seconds": num(r"in ([\d.]+) s"),
        }

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
            self.proc.wait(3)
        except Exception:
            self.proc.kill()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start(args, cwd):
    return subprocess.Popen(args, env=ENV, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def stop(proc):
    proc.kill()
    proc.wait()


def polling(tmp, baud, seconds):
    link = os.path.join(tmp, f"tty{baud}")
    sim = Sim(link, baud)
    prog = start([KTV, "--port", link], tmp)
    time.sleep(3)
    sim.command("stats reset", "reset")
    cpu0, t0 = cpu_seconds(prog.pid), time.monotonic()
    time.sleep(seconds)
    cpu1, t1 = cpu_seconds(prog.pid), time.monotonic()
    s = sim.stats()
    stop(prog)
    sim.close()
    s["cpu_share"] = (cpu1 - cpu0) / (t1 - t0)
    return against_wire(s, baud)


def against_wire(s, baud):
    """Exchange rate, and at a baud rate the wire's limit for the same traffic, the ratio of the
    two and what each exchange took beyond its wire time."""
    s["rate"] = s["answers"] / s["seconds"]
    if baud:
        per_exchange = (s["req_bytes"] + s["ans_bytes"]) / max(1, s["answers"])
        s["limit"] = baud / 10 / per_exchange
        s["ratio"] = s["rate"] / s["limit"]
        s["overhead_ms"] = (1 / s["rate"] - 1 / s["limit"]) * 1000
    return s


def baseline_polling(tmp, baud, seconds):
    """The blocking loop against the paced drive: per exchange, the wake-ups and turnaround that
    this machine costs a program that does nothing else."""
    link = os.path.join(tmp, f"ttyloop{baud}")
    sim = Sim(link, baud)
    proc = subprocess.Popen([LOOP, link, str(seconds + 3)], stdout=subprocess.DEVNULL)
    time.sleep(2)
    sim.command("stats reset", "reset")
    time.sleep(seconds)
    s = sim.stats()
    proc.wait()
    sim.close()
    return against_wire(s, baud)


def baseline_loop(tmp, seconds):
    link = os.path.join(tmp, "ttyloop")
    sim = Sim(link, 0)
    out = subprocess.run([LOOP, link, str(seconds)], capture_output=True, text=True).stdout
    sim.close()
    m = re.search(r"exchanges (\d+) seconds ([\d.]+)", out)
    return int(m.group(1)) / float(m.group(2))


def startup(tmp, program, runs=5):
    times, rss = [], []
    for i in range(runs):
        link = os.path.join(tmp, f"ttystart{i}")
        sim = Sim(link, 9600, log=True)
        t0 = time.monotonic()
        prog = start([program, "--port", link] if program == KTV else [program, link], tmp)
        first = sim.wait_first_request()
        times.append((first - t0) * 1000 if first else float("nan"))
        if i == 0:
            time.sleep(10)
            rss.append(rss_kib(prog.pid))
        stop(prog)
        sim.close()
    return statistics.median(times), rss[0]


def drawing():
    out = subprocess.run([DRAW, "3000"], capture_output=True, text=True, env=ENV).stdout
    fig = dict(re.findall(r"(\w+) ([\d.]+)", out))
    result = {"redraw_us": float(fig["redraw_us"]), "measure_us": float(fig["redraw_measure_us"]),
              "csv_us": float(fig["csv_save_load_us"])}
    if shutil.which("valgrind"):
        # Instructions of one redraw and of one CSV save+load: two run lengths, the difference
        # divided by the extra rounds, so start-up costs drop out.
        for part in ("redraw", "measure", "csv"):
            counts = []
            for rounds in (20, 120):
                with tempfile.TemporaryDirectory() as d:
                    out_file = os.path.join(d, "cg.out")
                    subprocess.run(["valgrind", "--tool=callgrind",
                                    f"--callgrind-out-file={out_file}", DRAW, str(rounds), part],
                                   capture_output=True, env=ENV)
                    with open(out_file) as f:
                        total = re.search(r"^summary: (\d+)", f.read(), re.M)
                    counts.append(int(total.group(1)))
            result[f"instr_{part}"] = (counts[1] - counts[0]) / 100
    return result


def transfers(rounds=5):
    out = subprocess.run([TRANSFER, str(rounds)], capture_output=True, text=True, env=ENV).stdout
    return {k: float(v) for k, v in re.findall(r"(\w+) ([\d.]+)", out)}


def console(rounds=5):
    out = subprocess.run([os.path.join(BUILD, "bench/bench_console"), KTV, str(rounds)],
                         capture_output=True, text=True, env=ENV).stdout
    return {k: float(v) for k, v in re.findall(r"(\w+) ([\d.]+)", out)}


def main():
    tmp = tempfile.mkdtemp(prefix="ktvbench")
    rows = []
    p9600 = polling(tmp, 9600, 30)
    p38400 = polling(tmp, 38400, 20)
    p115200 = polling(tmp, 115200, 10)
    loop115200 = baseline_polling(tmp, 115200, 8)
    tr = transfers()
    con = console()
    fast = polling(tmp, 0, 10)
    loop = baseline_loop(tmp, 10)
    ktv_start, ktv_rss = startup(tmp, KTV)
    mdi_start, mdi_rss = startup(tmp, MDI)
    draw = drawing()

    rows.append(("Polling efficiency at 9600 baud (exchanges/s vs wire limit)",
                 f"{p9600['rate']:.2f}/s of {p9600['limit']:.2f}/s = {p9600['ratio']:.3f}", ">= 0.98"))
    rows.append(("Polling efficiency at 38400 baud",
                 f"{p38400['rate']:.2f}/s of {p38400['limit']:.2f}/s = {p38400['ratio']:.3f}", ">= 0.98"))
    rows.append(("Polling efficiency at 115200 baud",
                 f"{p115200['rate']:.2f}/s of {p115200['limit']:.2f}/s = {p115200['ratio']:.3f}", ">= 0.98"))
    rows.append(("The same for a blocking request/answer loop (what this machine allows)",
                 f"{loop115200['ratio']:.3f}; beyond the wire per exchange: ktv410 "
                 f"{p115200['overhead_ms']:.3f} ms, "
                 f"the loop {loop115200['overhead_ms']:.3f} ms", "(reported)"))
    for name, label in (("read", "Full parameter read (both blocks) at 9600 baud"),
                        ("write", "Full parameter write with the EEPROM wait at 9600 baud"),
                        ("capture", "Capture of 8 blocks at 9600 baud")):
        eeprom = tr[name + "_eeprom_ms"]
        ms, wire = tr[name + "_ms"], tr[name + "_wire_ms"]
        if eeprom:
            # The drive's own storing time is not the program's: it is added to the bound.
            rows.append((label, f"{ms:.0f} ms for {wire:.0f} ms of wire and {eeprom:.0f} ms of the "
                                f"drive's EEPROM time (bound 1.1 x {wire:.0f} + {eeprom:.0f} = "
                                f"{1.1 * wire + eeprom:.0f} ms)", "<= 1.1 x wire + EEPROM"))
        else:
            rows.append((label + " (time / wire time)",
                         f"{ms:.0f} ms / {wire:.0f} ms = {tr[name + '_ratio']:.3f}", "<= 1.1"))
    rows.append(("`ktv410 backup` at 9600 baud, whole command (time / wire time)",
                 f"{con['backup_ms']:.0f} ms / {con['backup_wire_ms']:.0f} ms = "
                 f"{con['backup_ratio']:.3f}", "(reported)"))
    rows.append(("Its double read of both blocks against one read's wire time",
                 f"{con['double_read_ms']:.0f} ms / {con['one_read_wire_ms']:.0f} ms = "
                 f"{con['double_read_ratio']:.3f}", "<= 2.2"))
    rows.append(("`ktv410 restore` (one value changed) at 9600 baud, whole command",
                 f"{con['restore_ms']:.0f} ms / {con['restore_wire_ms']:.0f} ms = "
                 f"{con['restore_ratio']:.3f}, drive's EEPROM time {con['restore_eeprom_ms']:.0f} ms",
                 "(reported)"))
    rows.append(("Turnaround, unpaced (last answer byte to next request byte)",
                 f"median {fast['median']:.3f} ms, p99 {fast['p99']:.3f} ms", "p99 < 2 ms"))
    rows.append(("Raw throughput: ktv410 vs blocking loop",
                 f"{fast['rate']:.0f}/s vs {loop:.0f}/s = {fast['rate'] / loop:.2f}", ">= 0.5"))
    rows.append(("Start-up to first request frame: ktv410 vs minimal MDI program",
                 f"{ktv_start:.0f} ms vs {mdi_start:.0f} ms = {ktv_start / mdi_start:.2f}", "<= 1.3"))
    rows.append(("Resident memory after 10 s of polling: ktv410 vs minimal MDI program",
                 f"{ktv_rss / 1024:.1f} MiB vs {mdi_rss / 1024:.1f} MiB = {ktv_rss / mdi_rss:.2f}", "<= 1.3"))
    instr = lambda part: f", {draw['instr_' + part] / 1000:.0f}k instructions" \
        if "instr_" + part in draw else ""
    rows.append(("Full redraw of the three plots, both passes",
                 f"{draw['redraw_us']:.0f} us{instr('redraw')}", "< 800 us"))
    rows.append(("The same with cursors A and B, a reference and its tolerance band",
                 f"{draw['measure_us']:.0f} us{instr('measure')}", "< 800 us"))
    rows.append(("Waveform CSV save and load", f"{draw['csv_us']:.0f} us{instr('csv')}",
                 "(reported)"))
    rows.append(("Idle cost while polling a 9600-baud drive (CPU time per wall second)",
                 f"{p9600['cpu_share'] * 100:.2f} %", "< 2 %"))

    print("| Figure | Measured | Target |\n|---|---|---|")
    for r in rows:
        print(f"| {r[0]} | {r[1]} | {r[2]} |")
    shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
