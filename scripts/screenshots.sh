#!/usr/bin/env bash
# Takes the five pictures the README shows (docs/screenshots/): the hole phase, a battle, the
# end card of a won stage, a later stage's theme and the collection worn from, with the game's own screenshot mode,
# headless, at a phone's size. The moments come from a trace of the same run, so they follow
# the game's timing as it is tuned.
# Usage: scripts/screenshots.sh [EXECUTABLE] [OUT_DIR]   (default: build/ironsink, docs/screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/ironsink}
out=${2:-$here/docs/screenshots}
[[ -x "$game" ]] || { echo "screenshots: no executable at $game; build it first (./run.sh or scripts/build.sh build)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=540x960
common=(--headless --seed 1 --screen "$size" --autoplay)

# When the first battle starts and when its won stage's end card shows.
"$game" "${common[@]}" --seconds 60 --trace "$work/trace.jsonl" >"$work/trace.log" 2>&1 ||
  { cat "$work/trace.log" >&2; exit 1; }
read -r battle_at card_at < <(python3 - "$work/trace.jsonl" <<'PY'
import json, sys
battle = card = None
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("ev") != "mode":
        continue
    if e["mode"] == "BATTLE" and battle is None:
        battle = e["t"]
    elif battle is not None and card is None and e["mode"] == "NONE":
        card = e["t"]
if battle is None or card is None:
    sys.exit("screenshots: the autoplay run reached no won battle in 60 s")
print(f"{battle + 1.0:.2f} {card + 1.6:.2f}")
PY
)

# The first stage mid-swallow: its heap is gone by about 4 s.
"$game" "${common[@]}" --screenshot "$out/hole_phase.png" --at 2.6 \
  --screenshot "$out/battle.png" --at "$battle_at" \
  --screenshot "$out/end_card.png" --at "$card_at" >"$work/shots.log" 2>&1 ||
  { cat "$work/shots.log" >&2; exit 1; }

# A later stage: a profile that continues from the fifth stage (another theme).
python3 - "$work/profile.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE settings ( key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL,"
           " CHECK ((kind = 'int' AND typeof(value) = 'integer') OR (kind = 'float' AND"
           " typeof(value) = 'real'))) WITHOUT ROWID")
db.executemany("INSERT INTO settings VALUES (?, 'int', ?)",
               [("ContinueStage", 4), ("HighestStage", 4), ("DragHintSeen", 1)])
db.commit()
PY
"$game" "${common[@]}" --profile "$work/profile.db" --screenshot "$out/later_stage.png" --at 4.2 \
  >"$work/later.log" 2>&1 || { cat "$work/later.log" >&2; exit 1; }
# The collection, opened before the first drag by a profile with coins, one outfit bought and
# worn and a skin bought.
python3 - "$work/collector.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE settings ( key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL,"
           " CHECK ((kind = 'int' AND typeof(value) = 'integer') OR (kind = 'float' AND"
           " typeof(value) = 'real'))) WITHOUT ROWID")
db.executemany("INSERT INTO settings VALUES (?, 'int', ?)",
               [("Coins", 140), ("DragHintSeen", 1), ("Owned.outfit_boxer", 1), ("Outfit", 103),
                ("Owned.hole_lava", 1)])
db.commit()
PY
echo '{"t":1.5,"click":"Hole/ButtonCollection"}' >"$work/open_collection.jsonl"
"$game" --headless --seed 1 --screen "$size" --profile "$work/collector.db" \
  --input "$work/open_collection.jsonl" --screenshot "$out/collection.png" --at 2.2 \
  --seconds 2.5 >"$work/collection.log" 2>&1 || { cat "$work/collection.log" >&2; exit 1; }
ls -l "$out"/*.png
