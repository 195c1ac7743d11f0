#!/usr/bin/env bash
# Printing through a real print service: a private cupsd (its own configuration, spool and a
# socket in this test's folder) with a cups-pdf virtual printer. January to March are printed
# from the window's print path and from almarion-cli --print; three A4 pages must arrive in
# the virtual printer's output folder, with the calendar's text (command-line tool, which hands
# over the PDF itself) or the calendar's pages as pictures (window, which prints the pages
# rendered at the printer's resolution). Then the failures: a printer that refuses jobs, an
# unknown printer, the service stopped. Skips (77) when not root or without cupsd/cups-pdf.
set -uo pipefail

CLI=$1
UI_TESTS=$2
WORK=$3

if [ "$(id -u)" -ne 0 ]; then echo "skip: cupsd needs root here"; exit 77; fi
CUPSD=$(command -v cupsd || true)
[ -n "$CUPSD" ] || CUPSD=/usr/sbin/cupsd
if [ ! -x "$CUPSD" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "skip: cupsd or cups-pdf missing"; exit 77
fi
for tool in lpadmin cupsreject pdfinfo pdftotext pdftoppm python3; do
  command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
done

QUEUE=almariontest$$
CPCONF=/etc/cups/cups-pdf-$QUEUE.conf # cups-pdf reads a queue's settings only from there
rm -rf "$WORK"
mkdir -p "$WORK"/prog
# The service's filters and backend run as the user lp: its folders must be reachable by
# everyone, which a build folder below a private one (mode 0700) is not. They live in a
# folder of their own under /tmp, made afresh (mktemp) and removed at the end.
SERVICE=$(mktemp -d /tmp/almarion-cups-test.XXXXXX) || { echo "FAIL: mktemp"; exit 1; }
mkdir -p "$SERVICE"/{conf,spool,cache,state,log,tmp,out,cpspool}
chmod 0755 "$SERVICE" "$SERVICE"/conf
chmod 0777 "$SERVICE"/out "$SERVICE"/cpspool "$SERVICE"/tmp
SOCK=$SERVICE/cups.sock
export CUPS_SERVER=$SOCK
export TMPDIR=$WORK/prog
CUPSD_PID=

cleanup() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  rm -f "$CPCONF"
  rm -rf "$SERVICE"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$SERVICE/log/error_log" ] && tail -20 "$SERVICE/log/error_log"; exit 1; }

cat > "$SERVICE/conf/cupsd.conf" <<CONF
Listen $SOCK
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$SERVICE/conf/cups-files.conf" <<CONF
ServerRoot $SERVICE/conf
RequestRoot $SERVICE/spool
CacheDir $SERVICE/cache
StateDir $SERVICE/state
TempDir $SERVICE/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $SERVICE/log/access_log
ErrorLog $SERVICE/log/error_log
PageLog $SERVICE/log/page_log
SystemGroup root
CONF
cat > "$CPCONF" <<CONF
Out $SERVICE/out
AnonDirName $SERVICE/out
Spool $SERVICE/cpspool
GSTmp $SERVICE/tmp
Log $SERVICE/log
Grp root
Label 0
CONF

"$CUPSD" -f -c "$SERVICE/conf/cupsd.conf" -s "$SERVICE/conf/cups-files.conf" &
CUPSD_PID=$!
for _ in $(seq 1 100); do [ -S "$SOCK" ] && break; sleep 0.1; done
[ -S "$SOCK" ] || fail "cupsd did not start"

lpadmin -p "$QUEUE" -E -v "cups-pdf:/$QUEUE" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
  -o printer-error-policy=abort-job 2>"$WORK/lpadmin.err" || fail "lpadmin: $(cat "$WORK/lpadmin.err")"

# Waits for the next PDF in the output folder (beyond `seen` files) and prints its path.
wait_output() {
  local seen=$1
  for _ in $(seq 1 600); do
    local files=("$SERVICE"/out/*.pdf)
    if [ -e "${files[0]}" ] && [ "${#files[@]}" -gt "$seen" ]; then
      local newest size=-1
      newest=$(ls -t "$SERVICE"/out/*.pdf | head -1)
      # cups-pdf writes the file while Ghostscript runs: done when it reads as a PDF and
      # its size has stopped changing.
      for _ in $(seq 1 600); do
        if pdfinfo "$newest" >/dev/null 2>&1 && [ "$(stat -c %s "$newest")" = "$size" ]; then
          echo "$newest"
          return 0
        fi
        size=$(stat -c %s "$newest")
        sleep 0.5
      done
      return 1
    fi
    sleep 0.2
  done
  return 1
}

check_a4_pages() {
  local file=$1 info
  info=$(pdfinfo "$file") || fail "pdfinfo $file"
  grep -q "^Pages: *3$" <<<"$info" || fail "$file: not 3 pages: $info"
  grep -q "^Page size: *595\(\.[0-9]*\)\? x 842" <<<"$info" || fail "$file: not A4: $info"
}

# The calendar as the program writes it, for the comparisons.
"$CLI" -o "$WORK/calendar.pdf" 2027 >/dev/null || fail "writing the calendar"

# 1. The command-line tool, January to March.
"$CLI" --printer "$QUEUE" --months 1-3 -o "$WORK/cli.pdf" 2027 >"$WORK/cli.out" 2>"$WORK/cli.err" \
  || fail "almarion-cli --print: $(cat "$WORK/cli.err")"
cli_out=$(wait_output 0) || fail "no output from the command-line tool's job"
check_a4_pages "$cli_out"
norm() { tr -s ' \n\f' ' ' ; }
pdftotext -f 1 -l 3 "$WORK/calendar.pdf" - | norm >"$WORK/expected.txt"
pdftotext "$cli_out" - | norm >"$WORK/printed.txt"
cmp -s "$WORK/expected.txt" "$WORK/printed.txt" || fail "printed text differs from the calendar's"
echo "command-line tool: 3 A4 pages with the calendar's text ($cli_out)"

# 2. The window's print path (the preview's PrintMonths on the real printer).
ALMARION_TEST_PRINTER=$QUEUE QT_QPA_PLATFORM=offscreen \
  "$UI_TESTS" --gtest_filter='PrintThroughCups.*' >"$WORK/ui.out" 2>&1 \
  || { cat "$WORK/ui.out"; fail "window print path"; }
grep -q "\[  PASSED  \] 1 test" "$WORK/ui.out" || { cat "$WORK/ui.out"; fail "window test did not run"; }
ui_out=$(wait_output 1) || fail "no output from the window's job"
check_a4_pages "$ui_out"
pdftoppm -r 40 -f 1 -l 3 "$WORK/calendar.pdf" "$WORK/expected"
pdftoppm -r 40 "$ui_out" "$WORK/printed"
python3 - "$WORK" <<'PY' || fail "the window's printed pages are not the calendar's"
# Compared after 4 x 4 averaging: the two renderers substitute the unembedded Arial and
# antialias differently, which moves single pixels but not lines, boxes or texts.
import glob, sys
def coarse(path):
    data = open(path, 'rb').read()
    parts = data.split(maxsplit=4)
    w, h, px = int(parts[1]), int(parts[2]), parts[4]
    out = []
    for by in range(h // 4):
        for bx in range(w // 4):
            for ch in range(3):
                total = sum(px[((by * 4 + y) * w + bx * 4 + x) * 3 + ch]
                            for y in range(4) for x in range(4))
                out.append(total // 16)
    return (w, h), out
def far(a, b):
    return sum(1 for i in range(0, len(a), 3)
               if max(abs(a[i + c] - b[i + c]) for c in range(3)) > 64) / (len(a) / 3)
work = sys.argv[1]
expected = [coarse(f) for f in sorted(glob.glob(work + '/expected-*.ppm'))]
printed = [coarse(f) for f in sorted(glob.glob(work + '/printed-*.ppm'))]
assert len(expected) == 3 and len(printed) == 3, (len(expected), len(printed))
for month, (e, p) in enumerate(zip(expected, printed), 1):
    assert e[0] == p[0], (month, e[0], p[0])
    same = far(e[1], p[1])
    other = far(e[1], expected[month % 3][1])
    print('month', month, 'differs from the calendar in', round(same, 4),
          'of its area, from another month in', round(other, 4))
    assert same < 0.005 and other > 4 * same, (same, other)
PY
echo "window: 3 A4 pages matching the calendar's pages ($ui_out)"

# 3. Failures: a printer that refuses jobs, an unknown printer, the service stopped.
cupsreject "$QUEUE" || fail "cupsreject"
"$CLI" --printer "$QUEUE" -o "$WORK/r.pdf" 2027 >/dev/null 2>"$WORK/reject.err"
[ $? -eq 1 ] || fail "a refusing printer must give exit status 1"
grep -q "non accetta" "$WORK/reject.err" || fail "refusal not told: $(cat "$WORK/reject.err")"
ALMARION_TEST_PRINTER=$QUEUE ALMARION_TEST_PRINTER_REFUSES=1 QT_QPA_PLATFORM=offscreen \
  "$UI_TESTS" --gtest_filter='PrintThroughCups.*' >"$WORK/ui-reject.out" 2>&1 \
  || { cat "$WORK/ui-reject.out"; fail "window with a refusing printer"; }
"$CLI" --printer nosuchprinter -o "$WORK/n.pdf" 2027 >/dev/null 2>"$WORK/unknown.err"
[ $? -eq 1 ] && grep -q "non esiste" "$WORK/unknown.err" || fail "unknown printer: $(cat "$WORK/unknown.err")"

kill "$CUPSD_PID"; wait "$CUPSD_PID" 2>/dev/null; CUPSD_PID=
"$CLI" --print -o "$WORK/s.pdf" 2027 >/dev/null 2>"$WORK/stopped.err"
[ $? -eq 1 ] && grep -q "non è in esecuzione" "$WORK/stopped.err" || fail "stopped service: $(cat "$WORK/stopped.err")"
[ "$(ls "$SERVICE"/out/*.pdf | wc -l)" -eq 2 ] || fail "a refused job produced output"
echo "failures: refusing printer, unknown printer, stopped service all exit 1 with the cause"
echo PASS
