#!/usr/bin/env python3
"""Makes a large conversation for the end-to-end checks: the archive JSON of
`saylark-dev archive dump` repeated until it holds at least N messages, each
copy later than the one before, its time squeezed twelvefold, with ids,
sessions, topics, replies and the report counts carried along.
   large-conversation.py IN.json N OUT.json"""
import json
import sys
import uuid

src, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
a = json.load(open(src))
msgs, sessions = a["messages"], a["sessions"]
first = msgs[0]["d"]
squeeze = lambda d: first + (d - first) / 12.0
span = squeeze(msgs[-1]["d"]) - first + 86400.0
copies = -(-count // len(msgs))

def shifted(d, k):
    return squeeze(d) + k * span

new_msgs, new_sessions = [], []
for k in range(copies):
    mo, so = k * len(msgs), k * len(sessions)
    for m in msgs:
        # A shallow copy: only the fields changed below get copies of their own.
        m = dict(m)
        if "r" in m:
            m["r"] = [dict(r) for r in m["r"]]
        if "a" in m:
            m["a"] = [dict(att) for att in m["a"]]
        m["i"] += mo
        m["g"] = str(uuid.UUID(int=mo + m["i"] + 1)).upper()
        m["d"] = shifted(m["d"], k)
        m["n"] += so
        m.pop("q", None)
        for r in m.get("r", []):
            r["d"] = max(m["d"], shifted(r["d"], k))
        for att in m.get("a", []):
            att.pop("v", None)
        new_msgs.append(m)
    for s in sessions:
        s = dict(s)
        s["i"] += so
        s["a"] += mo
        s["b"] += mo
        if "h" in s:
            s["h"] += mo
        s["s"], s["e"] = shifted(s["s"], k), shifted(s["e"], k)
        new_sessions.append(s)
for key in ("topics", "categories"):
    for t in a[key]:
        t["sessions"] = [s + k * len(sessions) for k in range(copies) for s in t["sessions"]]
        t["messageCount"] *= copies
        t["start"], t["end"] = shifted(t["start"], 0), shifted(t["end"], copies - 1)
a["messages"], a["sessions"] = new_msgs, new_sessions
for key in ("rowsRead", "messages", "fromMe", "fromThem", "attachments", "reactions", "sessions"):
    a["report"][key] *= copies
a["title"] = "Large conversation"
a["id"] = str(uuid.uuid4()).upper()
json.dump(a, open(out, "w"))
