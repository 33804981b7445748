# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window benchmarks: the local notes client's account "bench" (password "bench")
# in the folders XDG_CONFIG_HOME and XDG_DATA_HOME name, holding $tags tags as
# scripts/generate-tags makes them, in one notebook of notes with 100 tags each. Needs $here
# (the source tree), $work (a scratch folder), $notes (brindle-notes) and $tags; leaves the names
# stored in $work/names, one a line, and their count in $stored.

"$here/scripts/generate-tags" $((tags * 2)) >"$work/generated"
awk -v tags="$tags" -v names="$work/names" '
# The client keeps one tag of names that differ only in case.
seen[tolower($0)]++ { next }
++distinct > tags { exit }
BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<en-export>"
}
{
    print $0 > names
    if ((distinct - 1) % 100 == 0) {
        if (distinct > 1) print "</note>"
        printf "<note><title>Note %d</title><content><![CDATA[<en-note>x</en-note>]]></content>\n", distinct
    }
    gsub(/&/, "\\&amp;"); gsub(/</, "\\&lt;"); gsub(/>/, "\\&gt;")
    print "<tag>" $0 "</tag>"
}
END { print "</note></en-export>" }' "$work/generated" >"$work/Bench.enex"
"$notes" register >/dev/null
printf 'bench\n' | "$notes" add-account bench --password-stdin >/dev/null
"$notes" import bench "$work/Bench.enex" >/dev/null
stored=$("$notes" tags bench | wc -l)
