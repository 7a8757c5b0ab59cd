# Shared by the end-to-end scripts, sourced after they set $orvo, $out and
# the pids array: starting Orvo under the compositor and judging screenshots
# of the root window.

. "$(dirname "${BASH_SOURCE[0]}")/x11-windows.sh"

# Starts the compositor and Orvo, then waits for the panel to be mapped;
# sets orvo_pid.
start_orvo() {
    xcompmgr >/dev/null 2>&1 & pids+=($!)
    "$orvo" >"$out/orvo.log" 2>&1 & pids+=($!)
    orvo_pid=$!
    wait_window '^Veyra$' 50 || { echo "FAIL: no island window"; cat "$out/orvo.log"; exit 1; }
    sleep 2
}

fails=0
# Share of the pixels of a W×H rectangle at X,Y that show what is behind the
# panel (the colour of the screen's bottom-left corner, far from the island):
# about 0 on the island whatever it draws, about 1 where the panel is
# see-through or absent.
behind() {
    local root; root=$(convert "$1" -format '%[pixel:p{4,1075}]' info:)
    convert "$1" -crop "$2x$3+$4+$5" +repage -fuzz 3% -fill black +opaque "$root" -fill white -opaque "$root" \
        -colorspace Gray -format '%[fx:mean]' info:
}
expect() { # name shot w h x y island|root
    local m; m=$(behind "$2" "$3" "$4" "$5" "$6")
    if awk -v m="$m" -v want="$7" 'BEGIN { exit !((want == "island") ? (m < 0.05) : (m > 0.95)) }'; then
        echo "ok   $1 ($m behind)"
    else
        echo "FAIL $1: $m of the pixels show what is behind, expected $7"; fails=$((fails + 1))
    fi
}
shot() { import -window root "$out/$1.png"; }
# Shoots until every rectangle shows the island (the island moves in with a
# spring, and a loaded machine may be slow to hand the URL over), or with
# shoot_until_root what is behind the panel (the spring has settled), for at
# most $1 tries 0.1 s apart. The last shot stays for `expect` to judge.
shoot_until() { # island|root tries name w h x y [w h x y …]
    local want=$1 tries=$2 name=$3 i m all
    shift 3
    for i in $(seq "$tries"); do
        shot "$name"
        all=1
        local rest=("$@")
        while [ "${#rest[@]}" -ge 4 ]; do
            m=$(behind "$out/$name.png" "${rest[0]}" "${rest[1]}" "${rest[2]}" "${rest[3]}")
            awk -v m="$m" -v want="$want" 'BEGIN { exit !((want == "island") ? (m < 0.05) : (m > 0.95)) }' || all=0
            rest=("${rest[@]:4}")
        done
        [ "$all" = 1 ] && return 0
        sleep 0.1
    done
    return 0
}
shoot_until_island() { shoot_until island "$@"; }
# For what shows only a moment (the charging wings last 3.2 s): shoots as
# fast as the X server answers, judging nothing meanwhile (on a loaded machine
# the judging alone can outlast the moment), then keeps as $out/NAME.png the
# first shot in which every rectangle shows the island, else the last. Stops
# shooting after $1 shots or 15 s.
shoot_burst_island() { # tries name w h x y [w h x y …]
    local tries=$1 name=$2 i m all
    shift 2
    local taken=0 until=$((SECONDS + 15))
    for i in $(seq "$tries"); do
        import -window root "$out/$name-$i.png"
        taken=$i
        [ "$SECONDS" -lt "$until" ] || break   # the moment is long past
    done
    for i in $(seq "$taken"); do
        cp "$out/$name-$i.png" "$out/$name.png"
        all=1
        local rest=("$@")
        while [ "${#rest[@]}" -ge 4 ]; do
            m=$(behind "$out/$name.png" "${rest[0]}" "${rest[1]}" "${rest[2]}" "${rest[3]}")
            awk -v m="$m" 'BEGIN { exit !(m < 0.05) }' || all=0
            rest=("${rest[@]:4}")
        done
        [ "$all" = 1 ] && return 0
    done
    return 0
}
shoot_until_root() { shoot_until root "$@"; }
