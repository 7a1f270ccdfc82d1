#!/usr/bin/env bash
# .ci/check_man_tags.sh on the man pages, and on two small pages made here: one whose tag goes on
# over two lines, as a DIAGNOSTICS item of resunpack(1) once did, which it must refuse, and one
# of whole tags, which it must pass.
#
#   tag_check_test.sh SOURCE-FOLDER
set -euo pipefail
source_folder=$1
check=$source_folder/.ci/check_man_tags.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/tag_check_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for page in "$source_folder"/man/*.1.in; do
    bash "$check" "$page" || fail "$page has a broken tag"
done

cat >"$work/broken.1" <<'PAGE'
.TH T 1
.SH DIAGNOSTICS
.TP
no directory file in it
.B Error no directory files
.TP
more than one game in it (see
.BR LAYOUTS )
.B Error game folder is ambiguous
.TP
.PP
PAGE
if found=$(bash "$check" "$work/broken.1"); then
    fail "the broken page passed"
fi
wanted="$work/broken.1:7: broken .TP tag (its ( and ) do not pair up): more than one game in it (see
$work/broken.1:11: broken .TP tag (a request, not a tag): .PP"
[[ ${found:-} == "$wanted" ]] || fail "the broken page gave \"${found:-}\", wanted \"$wanted\""

cat >"$work/whole.1" <<'PAGE'
.TH T 1
.SH DIAGNOSTICS
.TP
more than one game in it (see \fBLAYOUTS\fP)
.B Error game folder is ambiguous
.TP
.BI "Error output path " output " does not exist"
.TQ
.BI "Error output path " output " is not a folder"
The output folder is missing (\(lqnosuch\(rq).
.TP
a size \(mu 2 \[em] or less (\fBsee\fP below)
.B Error
PAGE
bash "$check" "$work/whole.1" || fail "the page of whole tags was refused"

if ((failures > 0)); then
    exit 1
fi
echo "man page tags: every broken tag is found, and the pages have none"
