#!/usr/bin/env bash
# Checks the tags of the .TP items of man pages written by hand: a tag is the one line after
# .TP, so a tag that goes on over two lines renders half as the tag and half as the text below it
# ("more than one game in it (see" over "LAYOUTS) Error game folder ..."). A tag is taken for
# broken when its parentheses or brackets do not pair up, or when it is a request that starts
# something else (.PP, .TP, .SH, ...) or nothing at all.
#   .ci/check_man_tags.sh PAGE...       (the .1.in sources or the built pages)
# Prints each broken tag with its file and line, and exits 1 when there is one.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 PAGE..." >&2; exit 2; }
awk '
    function fail(why) {
        printf "%s:%d: broken .TP tag (%s): %s\n", FILENAME, FNR, why, $0
        broken = 1
    }
    # The text of a line without roff escapes that print a character of their own (\(mu, \[em],
    # \*(lq, \e) or none (\fB, \&, \-), which could hold a parenthesis that pairs with nothing.
    function plain(text) {
        gsub(/\\\*?\(../, "", text)
        gsub(/\\\*?\[[^]]*\]/, "", text)
        gsub(/\\./, "", text)
        return text
    }
    function count(text, character,    n, i) {
        n = 0
        for (i = 1; i <= length(text); i++) {
            if (substr(text, i, 1) == character) {
                n++
            }
        }
        return n
    }
    FNR == 1 { tag = 0 }
    /^\.\\"/ { next }
    tag {
        tag = 0
        if ($0 ~ /^[.'\''][ \t]*$/ || $0 ~ /^$/) {
            fail("empty")
        } else if ($0 ~ /^[.'\''][ \t]*(PP|LP|P|TP|TQ|IP|HP|SH|SS|RS|RE|EX|EE|in|sp|br)([ \t]|$)/) {
            fail("a request, not a tag")
        } else {
            text = plain($0)
            if (count(text, "(") != count(text, ")")) {
                fail("its ( and ) do not pair up")
            } else if (count(text, "[") != count(text, "]")) {
                fail("its [ and ] do not pair up")
            }
        }
        next
    }
    /^[.'\''][ \t]*T[PQ]([ \t]|$)/ { tag = 1 }
    END { exit broken }
' "$@"
