#!/usr/bin/env python3
"""Times two commands in alternating pairs and prints one line of results.

Each pair runs ours, then the other, with output thrown away; the ratio of the
pair's wall times is ours / other, and the line shows the median of the
ratios (pairs share the machine's momentary load, which a median of separate
runs would not), the median times and the goal beside them. A command with a
pipe runs through bash; any other runs directly, so no shell start-up is timed.
"""
import argparse
import shlex
import statistics
import subprocess
import sys
import time


def as_argv(command: str) -> list[str]:
    return ["bash", "-c", command] if "|" in command else shlex.split(command)


def run_once(argv: list[str], timeout: float) -> float:
    start = time.perf_counter_ns()
    finished = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    elapsed = (time.perf_counter_ns() - start) / 1e6
    if finished.returncode != 0:
        sys.exit(f"benchmark: {shlex.join(argv)[:200]} failed with status {finished.returncode}")
    return elapsed


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--label", required=True)
    parser.add_argument("--goal", type=float, required=True, help="the ratio to stay at or below")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--timeout", type=float, default=120, help="seconds allowed to one run")
    parser.add_argument("ours")
    parser.add_argument("other")
    args = parser.parse_args()
    ours, other = as_argv(args.ours), as_argv(args.other)
    run_once(ours, args.timeout)  # warms the caches, and fails early
    run_once(other, args.timeout)
    ours_ms, other_ms, ratios = [], [], []
    for _ in range(args.runs):
        ours_ms.append(run_once(ours, args.timeout))
        other_ms.append(run_once(other, args.timeout))
        ratios.append(ours_ms[-1] / other_ms[-1])
    ratio = statistics.median(ratios)
    verdict = "meets" if ratio <= args.goal else "misses"
    print(f"{args.label:<40} {statistics.median(ours_ms):9.1f} ms {statistics.median(other_ms):9.1f} ms"
          f" {ratio:7.2f}x   goal <= {args.goal:.2f}x  {verdict}", flush=True)


if __name__ == "__main__":
    main()
