#!/usr/bin/env python3
"""Writes a JSON array of task objects shaped like the service's listing answer.

The same seed gives the same bytes, so runs compare like with like.
"""
import argparse
import json
import random

WORDS = (
    "buy milk call plan review draft send fix clean book pay water read write "
    "check order pick return renew Müller café naïve résumé 東京 équipe señal"
).split()


def make_task(rng: random.Random, task_id: int) -> dict:
    title_words = rng.randint(2, 5)
    title = " ".join(rng.choice(WORDS) for _ in range(title_words)).capitalize()
    if task_id % 97 == 0:
        title += ' "quoted" \\ path/with/slashes\ttab'
    due = rng.random() < 0.6
    return {
        "id": 1_000_000 + task_id,
        "title": title,
        "notes": " ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 3))),
        "category": rng.choice([None, 11, 12, 13, 27, 4096]),
        "priority": rng.randint(1, 3),
        "due_date": f"2027-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}" if due else None,
        "due_time": f"{rng.randint(0, 23):02d}:{rng.choice([0, 15, 30, 45]):02d}:00" if due else None,
        "estimated_minutes": rng.choice([None, 5, 15, 30, 60, 90, 240]),
        "completed": rng.random() < 0.3,
        "progress": round(rng.random(), rng.randint(1, 4)),
        "reminders": [],
        "attachments": [{"id": task_id * 3 + n, "name": f"scan-{n}.pdf"} for n in range(rng.choice([0, 0, 0, 1, 2]))],
        "shared_with": [rng.randint(1, 500) for _ in range(rng.choice([0, 0, 0, 2]))],
        "owner": rng.randint(1, 50),
    }


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--tasks", type=int, default=50_000)
    parser.add_argument("--seed", type=int, default=20261213)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    tasks = [make_task(rng, i) for i in range(args.tasks)]
    with open(args.output, "w", encoding="utf-8") as out:
        json.dump(tasks, out, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
