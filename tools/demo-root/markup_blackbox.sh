#!/bin/bash
# The client program itself on a demo root whose Manager.lua prints one script
# line (by default a converted markup line): the printed line reaches the
# program's log file.
# Usage: markup_blackbox.sh QEL2 ZR_DEMO_ROOT [LUA_LINE EXPECTED_LOG_LINE]
# (EXPECTED_LOG_LINE may hold \t for a tab.)
set -u
qel2=$1
demo_root=$2
lua_line=${3:-'print(ZRScript:ProcessScript("a b\\<Buy{color=5}/@buy>", true))'}
work=$(mktemp -d) || exit 1
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

"$demo_root" "$work/res" || { echo "zr-demo-root failed"; exit 1; }
printf '%s\n' "$lua_line" >> "$work/res/Script/Manager.lua"
# The program keeps its writable folder (and its log) beside itself: a link of
# it inside the temporary folder keeps both there.
mkdir -p "$work/bin"
ln "$qel2" "$work/bin/Qel2" 2>/dev/null || cp "$qel2" "$work/bin/Qel2" || exit 1
log="$work/bin/Temp/Qel2.log"
(cd "$work/bin" && exec ./Qel2 127.0.0.1 1 4 pkg:zr+plat:pc "$work/res/" >"$work/out.txt" 2>&1) &
pid=$!
# Wait for the printed line (at most 120 s), then end the program.
for _ in $(seq 1 1200); do
    if [ -f "$log" ] && grep -q '【LUA-print】' "$log"; then break; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
done
expected="【LUA-print】<font>a\`b</font><br/><a href='@buy'><font color='#800080'>Buy</font></a>"
if [ $# -ge 4 ]; then expected=$(printf '%b' "$4"); fi
if [ -f "$log" ] && grep -Fxq "$expected" "$log"; then
    echo "found: $expected"
    exit 0
fi
echo "not in $log: $expected"
[ -f "$log" ] && grep -F 'LUA' "$log" | head -20
tail -20 "$work/out.txt"
exit 1
