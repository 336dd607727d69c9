#!/usr/bin/env python3
"""Makes a conversation whose newest message holds a very long text, for the
end-to-end checks: the archive JSON of `saylark-dev archive dump` with the
newest plain message's words (not a system message, no attachments)
replaced by BYTES of text in lines of words.
   long-message.py IN.json BYTES OUT.json"""
import json
import sys
import uuid

src, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
a = json.load(open(src))
last = next(m for m in reversed(a["messages"]) if m.get("k", "text") == "text" and "a" not in m)
pieces, total, line = [], 0, 0
while total < size:
    piece = "line %d of a very long message, pasted whole%s" % (line, "\n" if line % 8 == 7 else " ")
    pieces.append(piece)
    total += len(piece)
    line += 1
last["t"] = "".join(pieces)[:size]
a["title"] = "Long message"
a["id"] = str(uuid.uuid4()).upper()
json.dump(a, open(out, "w"))
