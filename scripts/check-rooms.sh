#!/usr/bin/env bash
# Checks the rooms of acquisition/ against their includes: a room includes files of exactly the rooms that its
# README's "Depends on" line names, and no room includes a file of a room that uses it, directly or through
# other rooms. Prints each fault with the file and the include behind it; exit status 1 when there is one.
#
#   scripts/check-rooms.sh          # the tests run it too
set -euo pipefail
cd "$(dirname "$0")/.."

root=acquisition

# Every header belongs to the room it sits in; the include paths are flat, so a header is named by its file name.
declare -A owner
for dir in "$root"/*/; do
    room=$(basename "$dir")
    while IFS= read -r header; do
        owner[$(basename "$header")]=$room
    done < <(find "$dir" -name '*.h')
done

# "room used-room file include", one line for each include of another room's header.
edges=$(
    for dir in "$root"/*/; do
        room=$(basename "$dir")
        while IFS= read -r source; do
            sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$source" |
                while IFS= read -r include; do
                    used=${owner[$(basename "$include")]:-}
                    if [ -n "$used" ] && [ "$used" != "$room" ]; then
                        echo "$room $used $source $include"
                    fi
                done
        done < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
    done
)

status=0

# The rooms each README allows: the backquoted names ending in "/" from its "Depends on" line to its end, or every
# room when it says "every other room".
for dir in "$root"/*/; do
    room=$(basename "$dir")
    readme="$dir/README.md"
    if [ ! -f "$readme" ]; then
        echo "$room: no README.md"
        status=1
        continue
    fi
    depends=$(sed -n '/^Depends on:/,$p' "$readme" | tr '\n' ' ')
    if [ -z "$depends" ]; then
        echo "$room: README.md has no \"Depends on\" line"
        status=1
        continue
    fi
    if [[ "$depends" == *"every other room"* ]]; then
        continue
    fi
    allowed=$(grep -o '`[a-z_]*/`' <<<"$depends" | tr -d '`/' || true)
    while read -r from used source include; do
        [ "$from" = "$room" ] || continue
        if ! grep -qx "$used" <<<"$allowed"; then
            echo "$source includes $include of $used/, which README.md of $room/ does not name"
            status=1
        fi
    done <<<"$edges"
    for named in $allowed; do
        if ! grep -q "^$room $named " <<<"$edges"; then
            echo "README.md of $room/ names $named/, of which $room/ includes nothing"
            status=1
        fi
    done
done

# A loop: a room that uses, through its includes, a room that uses it.
loops=$(awk '
    NF == 4 { uses[$1, $2] = 1; rooms[$1] = 1; rooms[$2] = 1; line[$1, $2] = line[$1, $2] "\n  " $3 " includes " $4 }
    END {
        for (k in rooms) for (i in rooms) for (j in rooms)
            if (uses[i, k] && uses[k, j]) uses[i, j] = uses[i, j] ? uses[i, j] : 2
        for (i in rooms) for (j in rooms)
            if (line[i, j] != "" && uses[j, i])
                printf "%s/ uses %s/, which uses %s/:%s\n", i, j, i, line[i, j]
    }' <<<"$edges")
if [ -n "$loops" ]; then
    echo "$loops"
    status=1
fi

exit $status
