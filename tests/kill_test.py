#!/usr/bin/env python3
"""Kills the self-playing game with SIGKILL at random moments and checks the save after every kill.

After each kill the save must open as SQLite opens it for the next run (the journal replayed), pass
SQLite's integrity check and keep its one table readable; the wallet ("PlayerMoney") must never be
below the value the previous kill left committed (autoplay only earns); and no key committed before
must be gone. The game then starts again on the same save folder, as a player reopening it would.

    tests/kill_test.py --game build/app/courier [--kills 50] [--seed 1] [--longest 1.5] [--fresh]
"""

import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Keys the game removes by design once they have served; losing them is not a lost commit.
TRANSIENT_KEYS = set()


def read_save(path):
    """The committed rows as {key: (type, value)}, None for a save whose table was never created, or raises
    with the reason the save does not open."""
    con = sqlite3.connect(path, timeout=5)
    try:
        status = con.execute("PRAGMA integrity_check").fetchone()[0]
        if status != "ok":
            raise RuntimeError("integrity check: " + status)
        # A kill between creating the file and creating its table leaves an empty database: nothing was
        # committed yet, and the next start builds the table in it.
        if not con.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").fetchone():
            return None
        return {k: (t, v) for k, t, v in con.execute("SELECT key, type, value FROM prefs")}
    finally:
        con.close()


# The autoplayer's exit code when it cannot reach its goal (kAutoplayGaveUp in app/run.h).
GAVE_UP = 4


def returning_player(path):
    """A save past the first run with consent given: autoplay goes straight to deliveries, so money moves
    within the short runs between kills even in a sanitized build (the first run's tutorial takes longer
    than most runs last there)."""
    con = sqlite3.connect(path)
    try:
        con.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")
        con.executemany("INSERT INTO prefs VALUES (?, 'int', 1)",
                        [(k,) for k in ("tutorial", "FirstLevelComplete", "FirstTime", "policy")])
        con.commit()
    finally:
        con.close()


def money(rows):
    entry = rows.get("PlayerMoney")
    return entry[1] if entry and entry[0] == "int" else 100  # the wallet's default


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the courier executable")
    parser.add_argument("--kills", type=int, default=50)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--longest", type=float, default=1.5, help="longest run before a kill, in seconds")
    parser.add_argument("--keep", action="store_true", help="keep the save folder")
    parser.add_argument("--fresh", action="store_true",
                        help="start from no save (the first run's tutorial) instead of a returning player's")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix="courier-kill-")
    save = os.path.join(folder, "prefs.sqlite3")
    if not args.fresh:
        returning_player(save)
    committed = {}
    start_money = None
    failures = []
    for kill in range(1, args.kills + 1):
        game = subprocess.Popen([args.game, "--data-dir", folder, "--autoplay", "--fast"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wait = rng.uniform(0.02, args.longest)
        time.sleep(wait)
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
            game.wait()
        elif game.returncode != GAVE_UP:
            err = game.stderr.read().decode(errors="replace")
            failures.append(f"kill {kill}: the game ended by itself (exit {game.returncode}) "
                            f"before the kill at {wait:.2f} s:\n{err[-2000:]}")
            break
        # An autoplayer that gave up on its order ended the way a player quitting does: the save it
        # left is checked like any other, and the next start carries on from it.
        game.stderr.close()

        aside = [n for n in os.listdir(folder) if ".corrupt" in n]
        if aside:
            failures.append(f"kill {kill} (after {wait:.2f} s): the game set the save aside: {aside}")
            break
        if not os.path.exists(save):
            if committed:
                failures.append(f"kill {kill} (after {wait:.2f} s): the save file is gone")
                break
            continue  # killed before the first commit
        try:
            rows = read_save(save)
        except Exception as e:  # any reason the save does not open is the failure being looked for
            failures.append(f"kill {kill} (after {wait:.2f} s): the save does not open: {e}")
            break
        if rows is None:
            if committed:
                failures.append(f"kill {kill} (after {wait:.2f} s): the save lost its table")
                break
            continue  # killed while the first start was creating the save
        if start_money is None:
            start_money = money(rows)
        lost = sorted(k for k in committed if k not in rows and k not in TRANSIENT_KEYS)
        if lost:
            failures.append(f"kill {kill} (after {wait:.2f} s): committed keys lost: {lost}")
        if committed and money(rows) < money(committed):
            failures.append(f"kill {kill} (after {wait:.2f} s): the wallet went down from "
                            f"{money(committed)} to {money(rows)}")
        committed = rows
        if failures:
            break

    if not failures and (start_money is None or money(committed) <= start_money):
        failures.append(f"{args.kills} kills and the wallet never grew ({start_money} -> {money(committed)}): "
                        "the runs were too short to test anything")
    if failures:
        print("kill test FAILED (seed %d, save kept in %s):" % (args.seed, folder))
        for f in failures:
            print("  " + f)
        return 1
    level = committed.get("LEVEL", ("int", 0))[1]
    print(f"kill test: {args.kills} kills, the save opened every time; wallet {start_money} -> "
          f"{money(committed)}, \"LEVEL\" {level}, no committed key lost")
    if not args.keep:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
