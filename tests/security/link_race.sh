#!/bin/bash
# Two users race on one name in a shared sticky folder. User B ("nobody") keeps swapping
#   S/o.pdf and S/o.ics between a link to A's private file and a file of B's own, and
#   S/d          between a link to A's private folder and a link to a folder of B's,
# while A (root) writes the calendar and the iCalendar export there again and again:
#   almarion-cli -o S/o.pdf, --ics S/o.ics, -o S/d/v.txt.
# A's file must come out untouched after every single run: same bytes, mode, owner.
#
#   link_race.sh ALMARION_CLI [RUNS]     exit 0: untouched; 1: touched; 77: cannot be run
set -u
cli=$1
runs=${2:-300}

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! [ -x /usr/bin/python3 ]; then
    echo "link_race: needs root, setpriv and python3 (a second user races the first)"
    exit 77
fi

base=$(mktemp -d /tmp/almarion-race.XXXXXX) || exit 77
swapper=
cleanup() {
    [ -n "$swapper" ] && kill "$swapper" 2>/dev/null && wait "$swapper" 2>/dev/null
    rm -rf "$base"
}
trap cleanup EXIT
chmod 755 "$base"
shared=$base/condivisa
home=$base/casa
mkdir -m 1777 "$shared"
mkdir -m 700 "$home"
victim=$home/v.txt
printf 'da non perdere\n' >"$victim"
chmod 600 "$victim"
before=$(stat -c '%a %U %G %s' "$victim")
sum=$(sha256sum <"$victim")

setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 - "$shared" "$victim" "$home" <<'PY' &
import os, sys
shared, victim, home = sys.argv[1:4]
os.umask(0)
own_folder = os.path.join(shared, "di-b")
os.makedirs(own_folder, exist_ok=True)
def put(name, make):
    work = os.path.join(shared, ".b-" + name)
    try:
        make(work)
        os.rename(work, os.path.join(shared, name))
    except OSError:
        try:
            os.unlink(work)
        except OSError:
            pass
def own_file(path):
    os.close(os.open(path, os.O_CREAT | os.O_WRONLY | os.O_TRUNC, 0o666))
while True:
    for name in ("o.pdf", "o.ics"):
        put(name, lambda p: os.symlink(victim, p))
        put(name, own_file)
    put("d", lambda p: os.symlink(home, p))
    put("d", lambda p: os.symlink(own_folder, p))
PY
swapper=$!

touched=0
wins=0
for ((run = 1; run <= runs; run++)); do
    for args in "-o $shared/o.pdf" "--ics $shared/o.ics" "-o $shared/d/v.txt"; do
        rm -f "$shared/o.pdf" "$shared/o.ics" "$shared/di-b/v.txt"
        # shellcheck disable=SC2086
        if "$cli" $args 2027 >/dev/null 2>&1; then
            wins=$((wins + 1))
        fi
        if [ "$(stat -c '%a %U %G %s' "$victim")" != "$before" ] ||
            [ "$(sha256sum <"$victim")" != "$sum" ]; then
            echo "link_race: run $run ($args) changed $victim: $(stat -c '%a %U %G %s' "$victim")"
            touched=1
            printf 'da non perdere\n' >"$victim"
            chmod 600 "$victim"
            chown root:root "$victim"
        fi
    done
done
echo "link_race: $runs runs of 3 writes, $wins of them into B's own names; the victim was $( ((touched)) && echo changed || echo untouched)"
exit "$touched"
